// ruvo decode SOURCE -o OUT.wav: SOURCE decoded to a 16-bit WAV file at its
// own rate and channels, by the audio library (files, CD tracks) or, for the
// formats they decode, by a codec plug-in of the Plugins folder (video files
// through ruvo_dsa), as the utilities program's converter does. "-" reads
// standard input; "-o -" writes to standard output. A failed decode leaves no
// output file.
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Commands.h"
#include "Host.h"
#include "Input.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/plugins/Extensions.h"

namespace ruvo::cli {

namespace {

// 16-bit PCM from somewhere.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    // Bytes delivered, 0 at the end.
    virtual size_t Read(uint8_t* buffer, size_t size) = 0;
    uint32_t Rate = 0;
    uint16_t Channels = 0;
    std::string Decoder;  // who decodes, for --verbose
};

class LibrarySource : public PcmSource {
public:
    explicit LibrarySource(HSTREAM h) : h_(h)
    {
        BASS_CHANNELINFO info{};
        BASS_ChannelGetInfo(h, &info);
        Rate = info.freq;
        Channels = static_cast<uint16_t>(info.chans);
        Decoder = "the audio library";
    }
    ~LibrarySource() override { BASS_StreamFree(h_); }
    size_t Read(uint8_t* buffer, size_t size) override
    {
        const DWORD n = BASS_ChannelGetData(h_, buffer, static_cast<DWORD>(size));
        return n == DWORD(-1) ? 0 : n;  // -1 is the end
    }

private:
    HSTREAM h_;
};

class CodecSource : public PcmSource {
public:
    CodecSource(const TRuvoCodec& codec, RUVO_HANDLE h, const TStreamFormat& format) : codec_(codec), h_(h)
    {
        Rate = static_cast<uint32_t>(format.SampleRate);
        Channels = static_cast<uint16_t>(format.Channels);
    }
    ~CodecSource() override { codec_.CloseDecoder(h_); }
    size_t Read(uint8_t* buffer, size_t size) override
    {
        // Data delivered with the end mark counts; the next call is the end.
        while (!ended_) {
            int32_t n = static_cast<int32_t>(std::min<size_t>(size, 1 << 20));
            ended_ = codec_.Read(h_, buffer, n) == RUVO_READ_END;
            if (n > 0) return static_cast<size_t>(n);
        }
        return 0;
    }

private:
    TRuvoCodec codec_;
    RUVO_HANDLE h_;
    bool ended_ = false;
};

// The first codec plug-in whose decoder masks take the file and that opens it.
std::unique_ptr<PcmSource> OpenWithCodec(const std::string& path)
{
    TRuvoPluginManager& reg = CodecRegistry();
    const WideString file = Utf8ToWide(path);
    for (int i = 0; i < reg.Count(); ++i) {
        const auto* plugin = dynamic_cast<const TRuvoCodecPlugin*>(reg.Items(i)->Slot(psCodec));
        if (!plugin) continue;
        const TRuvoCodec codec(*plugin);
        if (!codec.Decodes() || !FileInMaskList(file, codec.DecoderMasks()) || !codec.CanDecode(file))
            continue;
        TStreamFormat format{};
        TRuvoCodecTags tags;
        const RUVO_HANDLE h = codec.OpenDecoder(file, format, tags);
        if (!h) continue;
        if (format.Bits == 16 && format.SampleRate > 0 && format.Channels > 0 && format.Channels <= 32) {
            auto source = std::make_unique<CodecSource>(codec, h, format);
            source->Decoder = WideToUtf8(reg.Items(i)->Name) + " (" + WideToUtf8(codec.InfoText(1)) + ")";
            return source;
        }
        codec.CloseDecoder(h);
    }
    return nullptr;
}

std::unique_ptr<PcmSource> Open(const std::string& path)
{
    const WideString file = Utf8ToWide(path);
    // The library's own formats first, as the converter's built-in codec.
    const bool builtIn = SupportedExtensions(seFlagAudio | seFlagCD, "")
                             .find(WideLowerCase(u"*" + WideExtractFileExt(file) + u";")) != WideString::npos;
    if (!builtIn)
        if (auto codec = OpenWithCodec(path)) return codec;
    if (const HSTREAM h = audio::OpenAnyFile(path, BASS_STREAM_DECODE))
        return std::make_unique<LibrarySource>(h);
    return nullptr;
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A canonical 44-byte header; an unknown size (a pipe) is written as the
// largest, which readers of streamed WAV take as "to the end".
void WavHeader(uint8_t* h, uint32_t rate, uint16_t chans, uint64_t dataBytes)
{
    const uint32_t data = dataBytes > 0xFFFFFFD3u ? 0xFFFFFFD3u : static_cast<uint32_t>(dataBytes);
    std::memcpy(h, "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0", 22);
    Put32(h + 4, 36 + data);
    h[22] = static_cast<uint8_t>(chans);
    h[23] = 0;
    Put32(h + 24, rate);
    Put32(h + 28, rate * chans * 2);
    h[32] = static_cast<uint8_t>(chans * 2);
    h[33] = 0;
    h[34] = 16;
    h[35] = 0;
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}

// Standard output as a stream; it can seek only when it is a file.
class StdoutStream : public TRuvoStream {
public:
    int64_t Read(void*, int64_t) override { return -1; }
    int64_t Write(const void* buffer, int64_t count) override
    {
        const auto* p = static_cast<const uint8_t*>(buffer);
        int64_t done = 0;
        while (done < count) {
            const ssize_t n = ::write(STDOUT_FILENO, p + done, static_cast<size_t>(count - done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return done;
            done += n;
        }
        return done;
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override
    {
        const int whence = origin == SeekOrigin::Begin     ? SEEK_SET
                           : origin == SeekOrigin::Current ? SEEK_CUR
                                                           : SEEK_END;
        return ::lseek(STDOUT_FILENO, offset, whence);
    }
    int64_t Size() override { return -1; }
    bool SetSize(int64_t) override { return false; }
};

// Writes the WAV file; false when a write failed (errno tells why).
bool WriteWav(PcmSource& source, TRuvoStream& out)
{
    uint8_t header[44];
    // Seekable output gets its sizes patched at the end.
    const bool seekable = out.Seek(0, SeekOrigin::Current) >= 0;
    WavHeader(header, source.Rate, source.Channels, seekable ? 0 : UINT64_MAX);
    if (out.Write(header, sizeof header) != sizeof header) return false;
    std::vector<uint8_t> buf(65536);
    uint64_t total = 0;
    for (size_t n; (n = source.Read(buf.data(), buf.size())) > 0; total += n)
        if (out.Write(buf.data(), static_cast<int64_t>(n)) != static_cast<int64_t>(n)) return false;
    if (!seekable) return true;
    WavHeader(header, source.Rate, source.Channels, total);
    return out.Seek(0, SeekOrigin::Begin) == 0 && out.Write(header, sizeof header) == sizeof header;
}

}  // namespace

int RunDecode(const Args& args)
{
    ParsedArgs p;
    std::string error;
    if (!ParseArgs(FindCommand("decode")->options, args, p, error)) return UsageError("decode", error);
    if (p.operands.size() != 1 || !p.Has("--output"))
        return UsageError("decode",
                          p.operands.size() > 1 ? "one SOURCE only" : "needs SOURCE and -o OUT.wav");
    const std::string out = p.Value("--output");
    if (out != "-" && WideLowerCase(WideExtractFileExt(Utf8ToWide(out))) != u".wav")
        return UsageError("decode", out + ": writes WAV files only (OUT.wav, or - for standard output)");

    const InputFile input(p.operands[0]);
    if (!input.Error().empty()) return FileError(input.Name(), input.Error());
    const auto source = Open(input.Path());
    if (!source) {
        const std::string& path = input.Path();
        const bool cd = path.rfind("cda:", 0) == 0;
        return FileError(input.Name(), cd ? "no such CD track" : UnreadableReason(path));
    }
    if (p.Has("--verbose")) PrintError(input.Name() + ": decoded by " + source->Decoder);
    if (out == "-") {
        StdoutStream stdoutStream;
        if (!WriteWav(*source, stdoutStream)) return FileError("standard output", ErrnoReason(errno));
        return kExitOk;
    }
    TRuvoAtomicFileW file(out);
    if (!file.Valid()) {
        // The file's own refusals are already words; the rest come from errno.
        const int why = errno;
        const std::string& e = file.Error();
        return FileError(out, e == kIsFolder || e == "the file is read-only" ? e : ErrnoReason(why));
    }
    if (!WriteWav(*source, file)) {
        const int why = errno;
        file.Discard();
        return FileError(out, ErrnoReason(why));
    }
    if (!file.Commit()) return FileError(out, ErrnoReason(errno));
    return kExitOk;
}

}  // namespace ruvo::cli
