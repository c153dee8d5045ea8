// ruvo decode SOURCE -o OUT.wav: SOURCE decoded to a 16-bit WAV file at its
// own rate and channels, by the audio library (files, CD tracks) or, for the
// formats they decode, by a codec plug-in of the Plugins folder (video files
// through ruvo_dsa), as the utilities program's converter does. "-" reads
// standard input; "-o -" writes to standard output. A failed decode leaves no
// output file.
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Commands.h"
#include "Host.h"
#include "Input.h"
#include "wav_out.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Extensions.h"

namespace ruvo::cli {

namespace {

// A decode-only channel of the audio library for the file: through a codec
// plug-in for the formats those decode, else the library's own decoders (its
// classic formats always).
HSTREAM Open(const std::string& path, std::string& decoder)
{
    const WideString file = PathFromNative(path);
    const bool builtIn = SupportedExtensions(seFlagAudio | seFlagCD, "")
                             .find(WideLowerCase(u"*" + WideExtractFileExt(file) + u";")) != WideString::npos;
    if (!builtIn)
        if (const TCodecStream codec = OpenCodecStream(path, BASS_STREAM_DECODE); codec.Channel) {
            decoder = codec.Decoder;
            return codec.Channel;
        }
    decoder = "the audio library";
    return audio::OpenAnyFile(path, BASS_STREAM_DECODE);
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

// Writes blocks on a thread of its own, so that decoding the next block
// overlaps writing this one: two buffers change hands. A failed write keeps
// its errno for the caller and refuses every later block.
class BlockWriter {
public:
    static constexpr size_t kBlock = 1 << 20;

    explicit BlockWriter(TRuvoStream& out) : out_(out), thread_([this] { Run(); }) {}
    ~BlockWriter() { Finish(); }

    // The buffer to fill next; its size is what gets written.
    std::vector<uint8_t>& Next() { return spare_; }
    // Hands the filled buffer over once the one before is written; false
    // when a write failed (errno set).
    bool Submit()
    {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return !busy_; });
        if (error_) return errno = error_, false;
        std::swap(spare_, writing_);
        busy_ = true;
        cv_.notify_all();
        return true;
    }
    // Waits for the last block; false when a write failed (errno set).
    bool Finish()
    {
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [&] { return !busy_; });
            done_ = true;
        }
        cv_.notify_all();
        if (thread_.joinable()) thread_.join();
        return error_ ? (errno = error_, false) : true;
    }

private:
    void Run()
    {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [&] { return busy_ || done_; });
            if (!busy_) return;
            lock.unlock();
            const auto n = static_cast<int64_t>(writing_.size());
            const bool ok = out_.Write(writing_.data(), n) == n;
            const int why = errno;
            lock.lock();
            if (!ok) error_ = why ? why : EIO;
            busy_ = false;
            cv_.notify_all();
        }
    }

    TRuvoStream& out_;
    std::vector<uint8_t> spare_, writing_;
    std::mutex m_;
    std::condition_variable cv_;
    bool busy_ = false, done_ = false;
    int error_ = 0;
    std::thread thread_;
};

// Writes the channel's PCM as a WAV file; false when a write failed (errno
// tells why).
bool WriteWav(HSTREAM channel, TRuvoStream& out)
{
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(channel, &info);
    const auto chans = static_cast<uint16_t>(info.chans);
    uint8_t header[44];
    // Seekable output gets its sizes patched at the end.
    const bool seekable = out.Seek(0, SeekOrigin::Current) >= 0;
    WavHeader(header, info.freq, chans, seekable ? 0 : UINT64_MAX);
    if (out.Write(header, sizeof header) != sizeof header) return false;
    uint64_t total = 0;
    {
        BlockWriter writer(out);
        for (bool more = true; more;) {
            // The library decodes straight into the block; -1 is the end.
            std::vector<uint8_t>& block = writer.Next();
            block.resize(BlockWriter::kBlock);
            size_t filled = 0;
            while (filled < block.size()) {
                const DWORD n = BASS_ChannelGetData(channel, block.data() + filled,
                                                    static_cast<DWORD>(block.size() - filled));
                if (n == DWORD(-1)) {
                    more = false;
                    break;
                }
                filled += n;
            }
            block.resize(filled);
            total += filled;
            if (filled > 0 && !writer.Submit()) return false;
        }
        if (!writer.Finish()) return false;
    }
    if (!seekable) return true;
    WavHeader(header, info.freq, chans, total);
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
    if (out != "-" && WideLowerCase(WideExtractFileExt(PathFromNative(out))) != u".wav")
        return UsageError("decode", out + ": writes WAV files only (OUT.wav, or - for standard output)");

    const InputFile input(p.operands[0]);
    if (!input.Error().empty()) return FileError(input.Name(), input.Error());
    std::string decoder;
    const HSTREAM source = Open(input.Path(), decoder);
    if (!source) {
        const std::string& path = input.Path();
        const bool cd = path.rfind("cda:", 0) == 0;
        return FileError(input.Name(), cd ? "no such CD track" : UnreadableReason(path));
    }
    if (p.Has("--verbose")) PrintError(input.Name() + ": decoded by " + decoder);
    struct Freed {
        HSTREAM h;
        ~Freed() { BASS_StreamFree(h); }
    } freed{source};  // on every way out
    if (out == "-") {
        StdoutStream stdoutStream;
        if (!WriteWav(source, stdoutStream)) return FileError("standard output", ErrnoReason(errno));
        return kExitOk;
    }
    TRuvoAtomicFileW file(out);
    if (!file.Valid()) {
        // The file's own refusals are already words; the rest come from errno.
        const int why = errno;
        const std::string& e = file.Error();
        return FileError(out, e == kIsFolder || e == "the file is read-only" ? e : ErrnoReason(why));
    }
    if (!WriteWav(source, file)) {
        const int why = errno;
        file.Discard();
        return FileError(out, ErrnoReason(why));
    }
    if (!file.Commit()) return FileError(out, ErrnoReason(errno));
    return kExitOk;
}

}  // namespace ruvo::cli
