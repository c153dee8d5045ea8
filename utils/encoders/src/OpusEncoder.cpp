// The Opus writer over libopusenc: Ogg Opus at the setting's bit rate and
// channels. The source is converted to 16-bit with those channels at its own
// rate; libopusenc resamples to Opus's 48000 Hz itself. The tags go into the
// comment header.
#include <opusenc.h>

#include <memory>
#include <vector>

#include "EncoderCommon.h"
#include "ruvo/audio/WaveProcessor.h"
#include "ruvo/common/Stream.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo::encoders {

namespace {

// Write and Finish gather converted PCM in carry, Encode passes on its whole frames, and
// libopusenc returns finished pages through WriteOut. The library keeps the object's address for
// that callback, so the object must not move.
struct TOpusEncoder {
    static constexpr const char* kName = "Ruvo Opus Encoder";
    static constexpr const char* kEncoderName = "Opus Encoder";
    static constexpr const char16_t* kSection = kOpusSection;
    static constexpr int32_t kDefault = kOpusDefaultSetting;
    static constexpr const char16_t* kExtension = u".opus";
    static std::string Description() { return std::string("with ") + ope_get_version_string(); }
    static std::string FormatText(int32_t setting) { return OpusFormatText(setting); }

    static std::unique_ptr<TOpusEncoder> Open(const WideString& file, const TStreamFormat& format,
                                              const TEncoderTags& tags)
    {
        const TOpusSetting s = UnpackOpus(format.Setting);
        auto e = std::make_unique<TOpusEncoder>();
        e->Channels = s.Channels;
        // Same rate in and out: only the sample format and the channel count change here.
        if (!e->Converter.Setup(format.SampleRate, format.Bits, format.Channels, format.SampleRate, 16,
                                s.Channels))
            return nullptr;
        e->Comments = ope_comments_create();
        if (!e->Comments) return nullptr;
        for (const auto& [key, value] : VorbisComments(tags, false))
            ope_comments_add(e->Comments, key, value.c_str());
        // The file must be open before the encoder exists, since WriteOut writes to Stream without
        // checking it.
        e->Stream = std::make_unique<TRuvoFileStreamW>(file, TRuvoFileStreamW::fmCreate);
        if (!e->Stream->Valid()) return nullptr;
        // The close callback does nothing because Stream owns the file and closes it with the
        // object.
        static const OpusEncCallbacks callbacks = {WriteOut, [](void*) { return 0; }};
        int error = 0;
        // The 0 is the channel mapping family for plain mono or stereo, which are the only counts
        // UnpackOpus gives.
        e->Encoder = ope_encoder_create_callbacks(&callbacks, e.get(), e->Comments, format.SampleRate,
                                                  s.Channels, 0, &error);
        if (!e->Encoder) return nullptr;
        // The setting counts kbit/s and Opus bit/s, so 96 is passed as 96000. Both options are set
        // before any audio goes in.
        if (ope_encoder_ctl(e->Encoder, OPUS_SET_BITRATE(s.Kbps * 1000)) != OPE_OK ||
            ope_encoder_ctl(e->Encoder, OPUS_SET_VBR(s.Cbr ? 0 : 1)) != OPE_OK)
            return nullptr;
        return e;
    }

    int32_t Write(const uint8_t* pcm, size_t n)
    {
        pcm = Converter.Convert(pcm, n);
        carry.insert(carry.end(), pcm, pcm + n);
        // Only WriteOut moves written, so the difference is this call's output; it is 0 while
        // libopusenc is still filling a page.
        const int64_t before = written;
        Encode();
        return static_cast<int32_t>(written - before);
    }

    void Finish()
    {
        size_t n = 0;
        const uint8_t* rest = Converter.Flush(n);
        // The converter's remainder goes behind the bytes in carry, so a frame split between them
        // is joined again.
        carry.insert(carry.end(), rest, rest + n);
        Encode();
        // Encodes what libopusenc has buffered and ends the stream; nothing may be written to the
        // encoder afterwards.
        ope_encoder_drain(Encoder);
    }

    ~TOpusEncoder()
    {
        // Null when Open failed early. The encoder goes before the comments it was created with.
        if (Encoder) ope_encoder_destroy(Encoder);
        if (Comments) ope_comments_destroy(Comments);
    }

    // Hands the whole frames gathered to the encoder.
    void Encode()
    {
        const size_t frameBytes = static_cast<size_t>(Channels) * 2;
        // Ten stereo bytes make two frames, that is four samples, and two bytes stay in carry.
        const size_t frames = carry.size() / frameBytes;
        if (!frames) return;
        samples.resize(frames * static_cast<size_t>(Channels));
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<opus_int16>(carry[2 * i] | carry[2 * i + 1] << 8);
        carry.erase(carry.begin(), carry.begin() + static_cast<long>(frames * frameBytes));
        // The length is in frames, samples per channel, not in the size of the array.
        ope_encoder_write(Encoder, samples.data(), static_cast<int>(frames));
    }

    static int WriteOut(void* client, const unsigned char* data, opus_int32 len)
    {
        auto* e = static_cast<TOpusEncoder*>(client);
        // A nonzero result tells libopusenc that the write failed; a short write counts as a
        // failure.
        if (e->Stream->Write(data, len) != len) return 1;
        e->written += len;
        return 0;
    }

    audio::TWaveProcessor Converter;
    OggOpusComments* Comments = nullptr;
    OggOpusEnc* Encoder = nullptr;
    std::unique_ptr<TRuvoFileStreamW> Stream;
    int Channels = 2;
    int64_t written = 0;
    std::vector<uint8_t> carry;  // a partial frame between writes
    std::vector<opus_int16> samples;
};

}  // namespace

const TRuvoCodecRecordW kOpusRecord = TEncoderRecord<TOpusEncoder>::kRecord;

}  // namespace ruvo::encoders
