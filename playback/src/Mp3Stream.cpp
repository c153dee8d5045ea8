// The MP3 capture writer over the run-time loaded encoder.
#include <cstring>

#include "ruvo/playback/LameLibrary.h"
#include "ruvo/playback/Capture.h"

namespace ruvo::playback {

namespace {

bool EncodesAsItIs(int rate, int bits, int channels)
{
    // The MPEG-1 rates; others would make the encoder resample on its own.
    return bits == 16 && channels == 2 && (rate == 32000 || rate == 44100 || rate == 48000);
}

}  // namespace

int CaptureBitrate(int index)
{
    static constexpr int kRates[] = {96, 128, 160, 192, 256, 320};
    // An index outside the table falls back to 128.
    return index >= 0 && index < 6 ? kRates[index] : 128;
}

std::unique_ptr<TMP3Stream> TMP3Stream::Create(const WideString& fileName, int rate, int bits, int channels,
                                               int kbps, std::string& error)
{
    TLameSettings settings;
    // Any mismatch leads to 44100, not just an odd rate: 48000 Hz stereo with 8 bits is also
    // written at 44100.
    settings.Rate = EncodesAsItIs(rate, bits, channels) ? rate : 44100;
    settings.Kbps = kbps;
    return Create(fileName, rate, bits, channels, settings, error);
}

std::unique_ptr<TMP3Stream> TMP3Stream::Create(const WideString& fileName, int rate, int bits, int channels,
                                               const TLameSettings& settings, std::string& error)
{
    // Set in advance for the early returns; only success clears it. The file is created last, so a
    // failing converter or encoder leaves no empty file behind.
    error = "MP3 Initialize fail!";
    TLameSettings s = settings;
    s.Channels = 2;  // the writer always hands the encoder stereo
    auto converter = std::make_unique<audio::TWaveProcessor>();
    if (!converter->Setup(rate, bits, channels, s.Rate, 16, 2)) return nullptr;
    // Without a converter Write passes the caller's block straight to Encode.
    if (!converter->Active()) converter.reset();
    auto encoder = TLameEncoder::Open(s);
    if (!encoder) return nullptr;
    std::unique_ptr<TMP3Stream> stream(new TMP3Stream(fileName, std::move(encoder), std::move(converter)));
    if (!stream->Valid()) {
        error = "cannot create the file";
        return nullptr;
    }
    error.clear();
    return stream;
}

TMP3Stream::TMP3Stream(const WideString& fileName, std::unique_ptr<TLameEncoder> encoder,
                       std::unique_ptr<audio::TWaveProcessor> converter)
    : TCaptureStream(fileName, fmCreate), Encoder(std::move(encoder)), Converter(std::move(converter))
{
    fileName_ = fileName;
    OutBuffer.resize(Encoder->OutputCapacity());
    // In bytes, 4 for each stereo 16-bit frame, while frames_ counts samples, 2 per frame.
    // OutBuffer is sized for exactly one such chunk.
    ChunkSize = TLameEncoder::kChunkFrames * 4;
    frames_.resize(TLameEncoder::kChunkFrames * 2);
}

// Finishes the file in a fixed order: the converter's rest goes through the encoder, then the
// encoder's own rest is written, and only then is the info frame complete.
TMP3Stream::~TMP3Stream()
{
    if (Converter) {
        size_t n = 0;
        const uint8_t* rest = Converter->Flush(n);
        if (n) Encode(rest, n);
        Converter.reset();
    }
    const int n = Encoder->Flush(OutBuffer.data(), OutBuffer.size());
    // The base class's Write is named on purpose; this class's own Write would encode the MP3 data
    // again.
    if (n > 0 && Valid()) TRuvoFileStreamW::Write(OutBuffer.data(), n);
    // The encoder left room for the info frame at the start.
    const size_t info = Encoder->InfoFrame(OutBuffer.data(), OutBuffer.size());
    // After a failed write the frame is left out, as it would describe data that is not all there.
    if (info > 0 && Valid() && !failed_) {
        Seek(0, SeekOrigin::Begin);
        TRuvoFileStreamW::Write(OutBuffer.data(), static_cast<int64_t>(info));
        Seek(0, SeekOrigin::End);
    }
    Encoder.reset();
    if (Valid()) Flush();
}

int TMP3Stream::EncoderRate() const
{
    return Encoder ? Encoder->Rate() : 0;
}

// The result counts the caller's PCM bytes, not the MP3 bytes, so success returns count even if
// nothing has reached the file yet. One failure sets failed_, and every later call returns 0.
int64_t TMP3Stream::Write(const void* buffer, int64_t count)
{
    if (!Valid() || failed_ || count <= 0) return 0;
    size_t n = static_cast<size_t>(count);
    const uint8_t* pcm = static_cast<const uint8_t*>(buffer);
    if (Converter) pcm = Converter->Convert(buffer, n);
    return Encode(pcm, n) ? count : 0;
}

bool TMP3Stream::Encode(const uint8_t* pcm, size_t bytes)
{
    // Works in whole frames of 4 bytes. Of 10 bytes 8 are encoded and the other 2 are not carried
    // over to the next call.
    while (bytes >= 4) {
        const size_t take = std::min(bytes, ChunkSize) / 4 * 4;
        // Aligned copy: the block may start anywhere.
        std::memcpy(frames_.data(), pcm, take);
        const int n =
            Encoder->Encode(frames_.data(), static_cast<int>(take / 4), OutBuffer.data(), OutBuffer.size());
        // Zero bytes from the encoder is no error, only samples it still holds.
        if (n < 0 || (n > 0 && TRuvoFileStreamW::Write(OutBuffer.data(), n) != n)) {
            failed_ = true;
            return false;
        }
        pcm += take;
        bytes -= take;
    }
    return true;
}

}  // namespace ruvo::playback
