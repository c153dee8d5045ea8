#include "MpegScan.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ruvo/audio/bass.h"

namespace ruvo::audio {
namespace {

struct FrameHeader {
    int version = 0;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;
    int rate = 0;
    int channels = 0;
    int length = 0;    // bytes, header included
    int samples = 0;   // PCM frames per MPEG frame
    int sideInfo = 0;  // bytes of layer III side information
};

constexpr int kBitrates[5][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // MPEG-1 layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // MPEG-1 layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // MPEG-1 layer III
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},     // MPEG-2 layer I
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},          // MPEG-2 layers II, III
};
constexpr int kRates[3] = {44100, 48000, 32000};

// Free-format frames (bit-rate index 0) are refused: their length is not in the header.
bool ParseHeader(const uint8_t* h, FrameHeader& f)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return false;
    const int version = (h[1] >> 3) & 3, layerBits = (h[1] >> 1) & 3;
    const int brIndex = h[2] >> 4, srIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (version == 1 || layerBits == 0 || brIndex == 0 || brIndex == 15 || srIndex == 3) return false;
    f.version = version;
    f.layer = 4 - layerBits;
    f.rate = kRates[srIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    f.channels = (h[3] >> 6) == 3 ? 1 : 2;
    const bool mpeg1 = version == 3;
    const int kbps = kBitrates[mpeg1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4)][brIndex];
    if (f.layer == 1) {
        f.samples = 384;
        f.length = (12 * kbps * 1000 / f.rate + padding) * 4;
    } else {
        f.samples = (f.layer == 3 && !mpeg1) ? 576 : 1152;
        f.length = f.samples / 8 * kbps * 1000 / f.rate + padding;
    }
    f.sideInfo = mpeg1 ? (f.channels == 1 ? 17 : 32) : (f.channels == 1 ? 9 : 17);
    return f.length >= 4;
}

bool SameStream(const FrameHeader& a, const FrameHeader& b)
{
    return a.version == b.version && a.layer == b.layer && a.rate == b.rate && a.channels == b.channels;
}

uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A window over the input that refills only when a read leaves it.
class Window {
public:
    Window(uint64_t size, const MpegReadAt& readAt) : size_(size), readAt_(readAt) {}

    // n bytes at pos, or null when they lie past the end.
    const uint8_t* At(uint64_t pos, size_t n)
    {
        if (pos > size_ || n > size_ - pos) return nullptr;
        if (pos < base_ || pos + n > base_ + buf_.size()) {
            buf_.resize(std::max<size_t>(n, static_cast<size_t>(std::min<uint64_t>(kBlock, size_ - pos))));
            const size_t got = readAt_(pos, buf_.data(), buf_.size());
            buf_.resize(got);
            base_ = pos;
            if (got < n) return nullptr;
        }
        return buf_.data() + (pos - base_);
    }

private:
    static constexpr size_t kBlock = 8192;  // the first frames lie in one block; the scan reads on in blocks
    uint64_t size_;
    const MpegReadAt& readAt_;
    std::vector<uint8_t> buf_;
    uint64_t base_ = 0;
};

// Where the audio ends: before an ID3v1 tag and an APEv2 tag at the end.
uint64_t AudioEnd(uint64_t size, Window& w)
{
    uint64_t end = size;
    if (const uint8_t* t = end >= 128 ? w.At(end - 128, 3) : nullptr; t && std::memcmp(t, "TAG", 3) == 0)
        end -= 128;
    if (const uint8_t* a = end >= 32 ? w.At(end - 32, 32) : nullptr;
        a && std::memcmp(a, "APETAGEX", 8) == 0) {
        const uint64_t tagSize =
            uint64_t(a[12]) | uint64_t(a[13]) << 8 | uint64_t(a[14]) << 16 | uint64_t(a[15]) << 24;
        const bool header = (a[23] & 0x80) != 0;
        const uint64_t whole = tagSize + (header ? 32 : 0);
        if (whole <= end) end -= whole;
    }
    return end;
}

// Bytes of ID3v2 tags (one after another) and zero padding at the start.
uint64_t LeadingTags(uint64_t size, Window& w)
{
    uint64_t pos = 0;
    for (int tags = 0; tags < 4; ++tags) {
        const uint8_t* h = w.At(pos, 10);
        if (!h || std::memcmp(h, "ID3", 3) != 0 || ((h[6] | h[7] | h[8] | h[9]) & 0x80)) break;
        const uint64_t body = uint64_t(h[6]) << 21 | uint64_t(h[7]) << 14 | uint64_t(h[8]) << 7 | h[9];
        pos += 10 + body + ((h[5] & 0x10) ? 10 : 0);
    }
    // Some taggers leave zero bytes between the tag and the first frame.
    for (uint64_t limit = std::min(size, pos + 4096); pos < limit; ++pos) {
        const uint8_t* b = w.At(pos, 1);
        if (!b || *b != 0) break;
    }
    return pos;
}

// The frame count of a Xing/Info or VBRI header in the first frame, the
// stream's byte count when it gives one (else 0), and the encoder delay and
// padding of a LAME extension; false when there is none.
bool ReadInfoHeader(const FrameHeader& f, uint64_t at, Window& w, int64_t& frames, int64_t& bytes,
                    int64_t& trim)
{
    const uint8_t* p = w.At(at, static_cast<size_t>(f.length));
    if (!p) return false;
    trim = 0;
    bytes = 0;
    const int x = 4 + f.sideInfo;
    if (f.layer == 3 && f.length >= x + 8 &&
        (!std::memcmp(p + x, "Xing", 4) || !std::memcmp(p + x, "Info", 4))) {
        const uint32_t flags = BigEndian32(p + x + 4);
        if (!(flags & 1) || f.length < x + 12) return false;
        frames = BigEndian32(p + x + 8);
        if ((flags & 2) && f.length >= x + 16) bytes = BigEndian32(p + x + 12);
        int lame = x + 12 + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
        if (f.length >= lame + 24 &&
            (!std::memcmp(p + lame, "LAME", 4) || !std::memcmp(p + lame, "Lavf", 4) ||
             !std::memcmp(p + lame, "Lavc", 4))) {
            const uint32_t delays = uint32_t(p[lame + 21]) << 16 | uint32_t(p[lame + 22]) << 8 | p[lame + 23];
            trim = (delays >> 12) + (delays & 0xFFF);
        }
        return true;
    }
    if (f.length >= 36 + 18 && !std::memcmp(p + 36, "VBRI", 4)) {
        bytes = BigEndian32(p + 36 + 10);
        frames = BigEndian32(p + 36 + 14);
        return true;
    }
    return false;
}

}  // namespace

bool ScanMpegAudio(uint64_t size, const MpegReadAt& readAt, MpegFacts& facts)
{
    Window w(size, readAt);
    const uint64_t end = AudioEnd(size, w);
    const uint64_t start = LeadingTags(end, w);
    FrameHeader first;
    const uint8_t* h = w.At(start, 4);
    if (!h || !ParseHeader(h, first)) return false;
    facts = MpegFacts{};
    facts.rate = first.rate;
    facts.channels = first.channels;
    facts.layer = first.layer;
    facts.firstFrame = static_cast<int64_t>(start);

    int64_t infoFrames = 0, infoBytes = 0, trim = 0;
    const bool info = ReadInfoHeader(first, start, w, infoFrames, infoBytes, trim);
    // The frames after the first must chain: two more, or one after an info frame.
    uint64_t pos = start + static_cast<uint64_t>(first.length);
    for (int i = 0; i < (info ? 1 : 2); ++i) {
        FrameHeader next;
        const uint8_t* n = w.At(pos, 4);
        if (!n || !ParseHeader(n, next) || !SameStream(first, next)) return false;
        pos += static_cast<uint64_t>(next.length);
    }
    if (info && infoFrames > 0) {
        facts.infoHeader = true;
        // A cut file holds only its share of the frames the header counts.
        const auto have = static_cast<int64_t>(end - start);
        facts.cut = infoBytes > 0 && have < infoBytes;
        if (facts.cut)
            infoFrames = std::max<int64_t>(
                1, static_cast<int64_t>(static_cast<double>(infoFrames) * have / infoBytes));
        facts.audioFrames = infoFrames;
        facts.frames = std::max<int64_t>(0, infoFrames * first.samples - trim);
        return true;
    }
    // No usable info header: count the frames, reading their headers only.
    // A damaged stretch is skipped up to the next header of the same stream.
    int64_t count = 0;
    pos = info ? start + static_cast<uint64_t>(first.length) : start;
    while (pos + 4 <= end) {
        FrameHeader f;
        const uint8_t* b = w.At(pos, 4);
        if (!b) break;
        if (ParseHeader(b, f) && SameStream(first, f)) {
            if (pos + static_cast<uint64_t>(f.length) > end) break;  // a cut last frame does not decode
            ++count;
            pos += static_cast<uint64_t>(f.length);
            continue;
        }
        ++pos;
    }
    facts.audioFrames = count;
    facts.frames = count * first.samples;
    return true;
}

namespace {

// Rate, channels and length from the headers; FFmpeg behind it on first use.
class MpegSource : public Source {
public:
    MpegSource(const SourceInput& input, const MpegFacts& facts) : input_(input), facts_(facts) {}

    int Rate() const override { return facts_.rate; }
    int Channels() const override { return facts_.channels; }
    int64_t LengthFrames() override { return facts_.frames; }
    bool Cut() const override { return facts_.cut; }
    uint32_t ChannelType() const override
    {
        return facts_.layer == 3   ? BASS_CTYPE_STREAM_MP3
               : facts_.layer == 2 ? BASS_CTYPE_STREAM_MP2
                                   : BASS_CTYPE_STREAM_MP1;
    }
    int64_t Read(float* out, int64_t frames) override
    {
        Source* s = Inner();
        return s ? s->Read(out, frames) : -1;
    }
    bool SeekFrame(int64_t frame) override
    {
        Source* s = Inner();
        return s && s->SeekFrame(frame);
    }
    const char* Tags(uint32_t type) override
    {
        Source* s = Inner();
        return s ? s->Tags(type) : nullptr;
    }

private:
    Source* Inner()
    {
        if (!inner_ && !failed_) {
            int error = BASS_OK;
            inner_ = OpenFfmpegSource(input_, false, error);
            // The decoder must give what the headers promised, or nothing.
            failed_ = !inner_ || inner_->Rate() != facts_.rate || inner_->Channels() != facts_.channels;
            if (failed_) inner_.reset();
        }
        return inner_.get();
    }

    SourceInput input_;
    MpegFacts facts_;
    SourcePtr inner_;
    bool failed_ = false;
};

}  // namespace

SourcePtr OpenMpegSource(const SourceInput& input)
{
    MpegFacts facts;
    if (input.data) {
        if (input.offset > input.size) return nullptr;
        const uint8_t* data = input.data + input.offset;
        uint64_t size = input.size - input.offset;
        if (input.length > 0) size = std::min(size, input.length);
        auto readAt = [&](uint64_t pos, uint8_t* buf, size_t n) -> size_t {
            if (pos >= size) return 0;
            const size_t k = static_cast<size_t>(std::min<uint64_t>(n, size - pos));
            std::memcpy(buf, data + pos, k);
            return k;
        };
        if (!ScanMpegAudio(size, readAt, facts)) return nullptr;
    } else {
        FILE* f = OpenRegularFile(input.path);  // a pipe or a folder must not block
        if (!f) return nullptr;
        uint64_t size = 0;
        if (fseeko(f, 0, SEEK_END) == 0) size = static_cast<uint64_t>(ftello(f));
        size = input.offset <= size ? size - input.offset : 0;
        if (input.length > 0) size = std::min(size, input.length);
        auto readAt = [&](uint64_t pos, uint8_t* buf, size_t n) -> size_t {
            if (fseeko(f, static_cast<off_t>(input.offset + pos), SEEK_SET) != 0) return 0;
            return std::fread(buf, 1, n, f);
        };
        const bool ok = size > 0 && ScanMpegAudio(size, readAt, facts);
        std::fclose(f);
        if (!ok) return nullptr;
    }
    if (facts.rate <= 0 || facts.channels <= 0) return nullptr;
    return std::make_unique<MpegSource>(input, facts);
}

SourcePtr OpenFileSource(const SourceInput& input, bool prescan, int& error)
{
    // A pre-scan asks for the length counted by decoding: FFmpeg it is.
    if (!prescan) {
        if (SourcePtr mpeg = OpenMpegSource(input)) {
            error = BASS_OK;
            return mpeg;
        }
    }
    return OpenFfmpegSource(input, prescan, error);
}

}  // namespace ruvo::audio
