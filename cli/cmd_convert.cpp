// ruvo convert: files (or CD track paths) converted by the utilities
// program's encoders, several jobs at once, each named by a naming pattern
// and never replacing a file.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/utils/CodecHost.h"
#include "ruvo/utils/CodecLayer.h"
#include "ruvo/utils/EncodeThread.h"
#include "ruvo/utils/Encoders.h"
#include "ruvo/utils/OutputNames.h"

namespace ruvo::cli {

namespace {

namespace fs = std::filesystem;

// The signal handler clears this flag, the source loop in RunConvert tests it before opening a
// file, and each worker is given a reference to it. Being global and atomic, it can be reached
// from a handler that takes no context.
std::atomic<bool> g_converting{false};

// A signal handler may do very little, so it just stores to the atomic. The messages, the waiting
// and the exit code are left to RunConvert, which sees the flag on its own thread.
extern "C" void StopConverting(int)
{
    g_converting = false;
}

struct Choice {
    std::string encoder = "mp3";
    int32_t setting = -1;  // the encoder's default
};

// The key typed after --encoder is mapped to the name that RunConvert later looks for among the
// listed encoders, so these texts must match those names exactly. Null marks an unknown key and is
// tested before the name is used.
const char* EncoderName(const std::string& key)
{
    if (key == "wav") return "WAV Encoder";
    if (key == "mp3") return "MP3 Encoder";
    if (key == "ogg") return "OGG Encoder";
    if (key == "wma") return "WMA Encoder";
    if (key == "flac") return "FLAC Encoder";
    if (key == "opus") return "Opus Encoder";
    return nullptr;
}

// --bitrate K and --quality Q (-1 when not given): MP3 at 44100 Hz (48000 Hz
// for rates only it offers), joint stereo as lame makes it, at a constant bit
// rate, or with Q as VBR of that quality at most K (320 without K); Ogg
// Vorbis at 44100 Hz, stereo, a mean rate; WMA at a constant rate; Opus
// stereo VBR; FLAC's Q is its level.
bool Setting(const std::string& encoder, int kbps, int quality, int32_t& setting)
{
    if (encoder == "flac") {
        // A value that does not apply to the chosen encoder is refused, not ignored: FLAC with a
        // bit rate fails here even when its level is valid.
        if (kbps >= 0 || quality < 0 || quality > 8) return false;
        setting = quality;
        return true;
    }
    if (encoder == "opus") {
        if (quality >= 0 || kbps < 6 || kbps > 510) return false;
        setting = PackOpus({kbps, 2, false});
        return true;
    }
    if (encoder == "wma") {
        if (quality >= 0 || kbps < 1 || kbps > 0xFFFF) return false;
        setting = PackWma(1, 2, false, kbps);  // the encoder refuses rates it does not offer
        return true;
    }
    if (encoder == "ogg") {
        const auto& list = OggBitrates();
        // The position in the table is packed, not the rate itself, so a rate that is not listed
        // has no setting. With a quality given nothing matches, and the loop falls through to
        // false.
        for (size_t i = 0; i < list.size(); ++i)
            if (quality < 0 && list[i] == kbps) {
                setting = PackOgg(44100, 2, static_cast<int>(i));
                return true;
            }
        return false;
    }
    // WAV has neither a rate nor a quality and is turned away here. Below this line quality alone
    // is enough: "--quality 2" gives mode 2 and looks up 320, while "--bitrate 192" gives mode 0
    // with quality 0.
    if (encoder != "mp3" || quality > 9) return false;
    const int mode = quality >= 0 ? 2 : 0;
    if (kbps < 0) kbps = 320;
    // Table 4 is searched before table 5, so a bit rate found in both is packed with 4. The index
    // belongs to the table it was found in, and the two must be packed together.
    for (int rate : {4, 5}) {
        const auto& list = Mp3Bitrates(rate);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == kbps) {
                setting = PackMp3({mode, std::max(quality, 0), rate, static_cast<int>(i), 1});
                return true;
            }
    }
    return false;
}

// Takes signed and unsigned spellings of the same 32 bits: 4294967295 and -1 both give -1. Callers
// that need a positive number therefore test the sign after the conversion, not before it. On
// failure value is left as it was.
bool Number(const std::string& text, int32_t& value)
{
    long long v = 0;
    if (!WholeNumber(text, INT32_MIN, UINT32_MAX, v)) return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(v));
    return true;
}

}  // namespace

int RunConvert(const Args& args)
{
    const Command& command = *FindCommand("convert");
    ParsedArgs parsed;
    std::string error;
    if (!ParseArgs(command.AllOptions(), args, parsed, error)) return UsageError("convert", error);
    Choice choice;
    if (parsed.Has("--encoder")) choice.encoder = parsed.Value("--encoder");
    if (!EncoderName(choice.encoder))
        return UsageError("convert",
                          "unknown encoder " + choice.encoder + " (wav, mp3, ogg, wma, flac, opus)");
    // --setting hands over the packed number as it is, while the other two options are packed by
    // Setting. Both write choice.setting, which is why they cannot be combined.
    const bool byRate = parsed.Has("--bitrate") || parsed.Has("--quality");
    if (parsed.Has("--setting") && byRate)
        return UsageError("convert", "--setting excludes --bitrate and --quality");
    if (parsed.Has("--setting") && !Number(parsed.Value("--setting"), choice.setting))
        return UsageError("convert", "--setting takes a number");
    if (byRate) {
        // -1 stands for an option that was not given, so a negative number typed by the user has
        // to be refused before Setting could mistake it for a missing one.
        int32_t kbps = -1, quality = -1;
        if ((parsed.Has("--bitrate") && (!Number(parsed.Value("--bitrate"), kbps) || kbps < 0)) ||
            (parsed.Has("--quality") && (!Number(parsed.Value("--quality"), quality) || quality < 0)) ||
            !Setting(choice.encoder, kbps, quality, choice.setting)) {
            std::string asked;
            if (parsed.Has("--bitrate")) asked += " bit rate " + parsed.Value("--bitrate");
            if (parsed.Has("--quality")) asked += " quality " + parsed.Value("--quality");
            return UsageError("convert",
                              "no " + choice.encoder + asked +
                                  " (--bitrate: mp3, ogg, wma, opus; --quality: mp3 0..9, flac 0..8)");
        }
    }
    int32_t pattern = 0;
    if (parsed.Has("--pattern") &&
        (!Number(parsed.Value("--pattern"), pattern) || pattern < 0 || pattern >= kOutputPatternCount))
        return UsageError("convert", "--pattern takes a number from 0 to 8");
    if (parsed.operands.empty()) return UsageError("convert", "SOURCE...");
    const std::string folder = parsed.Value("--output");
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        // The folder itself is tested, not the result of create_directories, which also returns
        // false when the folder was there already.
        if (!fs::is_directory(folder)) return FileError(folder, "the folder cannot be made");
    }

    TRuvoIniFileW config;  // in memory: the tool writes no settings
    TRuvoCodecHost host(ProgramFolder() + u"Plugins/", u"ruvo");
    for (const TRuvoCodecRecordW* encoder : BuiltInEncoders()) host.AddBuiltInEncoder(encoder);
    host.StartCodecHost(config);
    const TRuvoPluginManager& manager = *host.Manager();
    const TEncoderObj* encoder = nullptr;
    // The encoder pointer chosen below points into this list, so the list must stay alive and
    // unchanged until the last OpenTarget call.
    const auto encoders = ListEncoders(manager);
    for (const TEncoderObj& e : encoders)
        if (e.Plugin && e.Name == AsciiToWide(EncoderName(choice.encoder))) {
            encoder = &e;
            break;
        }
    if (!encoder) {
        host.StopCodecHost(config);
        return FileError(choice.encoder, "the encoder is not installed");
    }
    const int32_t setting = EncoderSettings(*encoder, choice.setting, false).first;

    int jobs = PhysicalCores();
    if (parsed.Has("--jobs")) {
        int32_t n = 0;
        if (!Number(parsed.Value("--jobs"), n) || n < 1 || n > 256)
            return UsageError("convert", "--jobs takes a number from 1 to 256");
        jobs = n;
    }

    // Set before the handlers are installed. In the other order a Ctrl-C arriving in between would
    // be overwritten and lost.
    g_converting = true;
    std::signal(SIGINT, StopConverting);
    std::signal(SIGTERM, StopConverting);
    int status = kExitOk;
    // Jobs run on workers of their own; this thread opens sources and
    // targets, so names are chosen here one after another, and reports.
    struct Job {
        std::string source;
        std::unique_ptr<TEncodeThread> worker;
        std::atomic<bool> ended{false};
        bool alone = false;  // a plug-in codec's: nothing else touches the plug-ins meanwhile
    };
    // One budget is shared by all the workers, since they may be filling the same disk at once.
    const auto budget = std::make_shared<TFreeSpaceBudget>();
    // A list, because each worker's callback keeps a pointer to its Job: adding or erasing other
    // jobs must not move it. Only this thread adds or removes entries; the workers just set ended,
    // under the lock.
    std::list<Job> running;
    std::mutex lock;
    std::condition_variable changed;
    // The progress line, on a terminal only: files done, the file last
    // started, the decoding speed and the time left.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    const auto started = std::chrono::steady_clock::now();
    const size_t total = parsed.operands.size();
    size_t done = 0;
    int64_t doneBytes = 0;
    std::string current;
    // The time left assumes that files take about equally long. With 4 files, 1 done and 1 running
    // at 50 percent, fraction is 1.5; after 30 seconds, 30 * (4 / 1.5 - 1) leaves 50 seconds. A
    // fraction of zero shows no estimate instead of dividing by it.
    const auto progress = [&] {
        if (!terminal) return;
        int64_t bytes = doneBytes;
        double fraction = static_cast<double>(done);
        for (const Job& j : running) {
            bytes += j.worker->DecodedBytes;
            fraction += std::min(j.worker->Percent.load(), 100) / 100.0;
        }
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const double left = fraction > 0 ? secs * (static_cast<double>(total) / fraction - 1) : 0;
        std::fprintf(stderr, "\r\033[K[%zu/%zu] %s  %.1f MB/s  %02d:%02d:%02d", done, total, current.c_str(),
                     secs > 0 ? static_cast<double>(bytes) / secs / 1e6 : 0.0, static_cast<int>(left) / 3600,
                     static_cast<int>(left) / 60 % 60, static_cast<int>(left) % 60);
    };
    // Waits for the worker first, because ended is set from the worker's own callback, before its
    // thread is through. The progress line is wiped before anything else is printed. A job that
    // ran out of space still has its output name printed, but makes the command fail; a failed one
    // prints no name.
    const auto report = [&](Job& job) {
        job.worker->Wait();
        ++done;
        doneBytes += job.worker->DecodedBytes;
        if (terminal) std::fputs("\r\033[K", stderr);
        const TEncodeThread& w = *job.worker;
        if (w.Result == TEncodeThread::TResult::Failed) {
            status = FileError(job.source, w.Error);
            return;
        }
        if (w.Result == TEncodeThread::TResult::LowSpace)
            status = FileError(job.source, "not enough space on the disk; the output was ended there");
        std::printf("%s\n", WideToUtf8(w.OutputName).c_str());
        std::fflush(stdout);
    };
    // Reports and removes the jobs that have ended. With all false it also returns when there is a
    // free place; with all true it waits until at least one job has ended, so callers loop until
    // their own condition holds. The wait wakes twice a second to redraw the progress line.
    const auto reap = [&](bool all) {
        std::unique_lock guard(lock);
        const auto ready = [&] {
            if (running.empty()) return true;
            for (const Job& j : running)
                if (j.ended) return true;
            return all ? false : static_cast<int>(running.size()) < jobs;
        };
        while (!changed.wait_for(guard, std::chrono::milliseconds(500), ready)) progress();
        for (auto it = running.begin(); it != running.end();) {
            if (!it->ended) {
                ++it;
                continue;
            }
            // The lock is released while reporting so that other workers can mark their end
            // meanwhile. The iterator stays valid, as no other thread erases from the list.
            guard.unlock();
            report(*it);
            guard.lock();
            it = running.erase(it);
        }
    };
    for (size_t index = 0; index < parsed.operands.size(); ++index) {
        const std::string& source = parsed.operands[index];
        while (static_cast<int>(running.size()) >= jobs) reap(false);
        while (std::any_of(running.begin(), running.end(), [](const Job& j) { return j.alone; })) reap(true);
        // Tested after the waits above, which may last as long as a whole conversion. Leaving the
        // loop still goes through the final reap, so running workers are waited for.
        if (!g_converting) break;
        auto reader = OpenSource(manager, Utf8ToWide(source));
        // A source that fails here, or whose target fails below, sets the exit status and the loop
        // goes on with the next one.
        if (!reader) {
            status = FileError(source, UnreadableReason(source));
            continue;
        }
        // Without --output the result goes beside its source. A bare file name has no parent path,
        // and the current folder is used.
        const std::string outFolder = folder.empty() ? fs::path(source).parent_path().string() : folder;
        const fs::path where = outFolder.empty() ? fs::path(".") : fs::path(outFolder);
        TStreamFormat format = reader->Format;
        format.Setting = setting;
        // The number comes from the place on the command line, counted from 1: the third source
        // gets 3 even when the second could not be opened.
        const WideString name =
            OutputPatternName(pattern, static_cast<int>(index + 1), reader->Tags, Utf8ToWide(source));
        auto writer = OpenTarget(*encoder, reader->Tags, format, Utf8ToWide(where.string()) + u"/" + name);
        if (!writer) {
            status = FileError(source, "the encoder could not open its output");
            continue;
        }
        writer->CarryFrom = Utf8ToWide(source);  // the source's tags are carried, pictures too
        Job* job = nullptr;
        {
            std::lock_guard guard(lock);
            job = &running.emplace_back();
        }
        job->source = source;
        // Must be asked before the reader is moved into the worker below. While such a job is in
        // the list, the loop above opens no further source.
        job->alone = RunsAlone(*reader, *encoder);
        current = fs::path(source).filename().string();
        job->worker = std::make_unique<TEncodeThread>(std::move(reader), std::move(writer),
                                                      Utf8ToWide(where.string()), g_converting);
        job->worker->Budget = budget;
        // The flag changes under the lock that reap waits with, so the wake-up cannot be missed.
        // The callback refers to locals of RunConvert, which is why the function waits for the
        // list to empty before it returns.
        job->worker->Start([&, job](TEncodeThread&) {
            std::lock_guard guard(lock);
            job->ended = true;
            changed.notify_all();
        });
    }
    while (!running.empty()) reap(true);
    if (terminal) std::fputs("\r\033[K", stderr);
    // The default handling comes back once no worker is left to stop.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    const bool stopped = !g_converting;
    host.StopCodecHost(config);
    // An interrupted run without failures returns 128 + 2 = 130, the shell's convention for
    // SIGINT, and does so after SIGTERM too. A file's failure takes precedence over it.
    return stopped && status == kExitOk ? 128 + SIGINT : status;
}

}  // namespace ruvo::cli
