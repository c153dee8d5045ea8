// The WAV capture writer.
#include <algorithm>
#include <cstring>

#include "ruvo/playback/Capture.h"

namespace ruvo::playback {

namespace {

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

TWAVStream::TWAVStream(const WideString& fileName, int rate, int bits, int channels, uint64_t maxDataBytes)
    : TCaptureStream(fileName, fmCreate)
{
    fileName_ = fileName;
    const int stored = bits == 8 ? 8 : 16;
    if (bits != 8 && bits != 16) converter_.Setup(rate, bits, channels, rate, 16, channels);
    block_ = channels * stored / 8;
    max_ = maxDataBytes - maxDataBytes % static_cast<uint64_t>(block_ > 0 ? block_ : 1);
    bytesPerSecond_ = static_cast<uint64_t>(rate) * static_cast<uint64_t>(block_);
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put32(h + 4, 36);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, static_cast<uint16_t>(channels));
    Put32(h + 24, static_cast<uint32_t>(rate));
    Put32(h + 28, static_cast<uint32_t>(rate * block_));
    Put16(h + 32, static_cast<uint16_t>(block_));
    Put16(h + 34, static_cast<uint16_t>(stored));
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, 0);
    if (Valid() && TRuvoFileStreamW::Write(h, 44) != 44) SetSize(0);
}

TWAVStream::~TWAVStream()
{
    // What the converter still holds is sound of the end of the file.
    if (converter_.Active() && Valid()) {
        size_t n = 0;
        const uint8_t* rest = converter_.Flush(n);
        Put(rest, n);
    }
    WriteSizes();
}

int64_t TWAVStream::Write(const void* buffer, int64_t count)
{
    if (!Valid() || count <= 0) return 0;
    size_t n = static_cast<size_t>(count);
    const uint8_t* pcm =
        converter_.Active() ? converter_.Convert(buffer, n) : static_cast<const uint8_t*>(buffer);
    return Put(pcm, n) ? count : 0;
}

bool TWAVStream::Put(const uint8_t* pcm, size_t n)
{
    // A block that would carry the sizes past 32 bits is refused: the file
    // is finished as it is.
    if (data_ + n > max_) return false;
    if (!n) return true;
    const int64_t written = TRuvoFileStreamW::Write(pcm, static_cast<int64_t>(n));
    if (written > 0) {
        data_ += static_cast<uint64_t>(written);
        sinceSizes_ += static_cast<uint64_t>(written);
    }
    if (sinceSizes_ >= bytesPerSecond_) {
        sinceSizes_ = 0;
        WriteSizes();
    }
    return written == static_cast<int64_t>(n);
}

void TWAVStream::WriteSizes()
{
    if (!Valid()) return;
    const int64_t size = Seek(0, SeekOrigin::End);
    if (size < 44) return;
    // Past 4 GiB the sizes say the most they can; readers then take the
    // data to the end of the file.
    const auto clamp = [](int64_t v) { return static_cast<uint32_t>(std::min<int64_t>(v, 0xFFFFFFFF)); };
    uint8_t v[4];
    Put32(v, clamp(size - 8));
    Seek(4, SeekOrigin::Begin);
    TRuvoFileStreamW::Write(v, 4);
    Put32(v, clamp(size - 44));
    Seek(40, SeekOrigin::Begin);
    TRuvoFileStreamW::Write(v, 4);
    Seek(0, SeekOrigin::End);
    Flush();
}

}  // namespace ruvo::playback
