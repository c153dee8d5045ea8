// ruvo record: one input of a recording device (a sink's monitor records
// what the computer plays) through the recorder's noise gate into an
// encoder, until --seconds have passed or a signal ends it; the counters at
// the end.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "Commands.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_record.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/utils/CodecHost.h"
#include "ruvo/utils/Encoders.h"
#include "ruvo/utils/Recorder.h"

namespace ruvo::cli {

namespace {

namespace fs = std::filesystem;

// Records one input into an encoder's file. RunRecord checks the options, opens the device, finds
// the encoder and hands a job to a TRecorder. It then loops, polling about once a second, until
// the time is up, the recorder reports an end or a signal arrives. g_recording links the signal
// handler to that loop: the handler clears it, the loop reads it. Once the device is open, the
// ways out of RunRecord free it again.
std::atomic<bool> g_recording{false};

// The handler does no more than store to an atomic, since few other operations are allowed inside
// a signal handler. The loop sees the change at its next turn, and the output is then finished in
// normal code.
extern "C" void StopRecording(int)
{
    g_recording = false;
}

// The status line on a terminal: the time and the counters.
void Progress(std::chrono::steady_clock::duration elapsed, const TRecordGate& gate)
{
    // Whole seconds, cut and not rounded: 3725 gives 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725
    // % 60 = 5, shown as 01:02:05.
    const auto s = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    const auto size = [](int64_t bytes) { return WideToUtf8(FormatSize(bytes, true)); };
    // The line is erased before it is redrawn, so a shorter text leaves no rest of a longer one.
    // The strings behind c_str() are temporaries that live until the call has returned.
    std::fprintf(stderr, "\r\033[K%02lld:%02lld:%02lld  level %3d %3d  input %s  passed %s  skipped %s",
                 static_cast<long long>(s / 3600), static_cast<long long>(s / 60 % 60),
                 static_cast<long long>(s % 60), gate.LeftLevel.load(), gate.RightLevel.load(),
                 size(gate.InputBytes).c_str(), size(gate.PassedBytes).c_str(),
                 size(gate.SkippedBytes()).c_str());
}

int ListDevices()
{
    for (const TRecordDevice& d : ListRecordingDevices()) {
        std::printf("%d\t%s\t%s\n", d.Index, d.Name.c_str(), d.Description.c_str());
        // The inputs are asked of an open device, so each device is opened in turn and freed
        // before the next. One that will not open keeps the line already printed for it.
        if (!BASS_RecordInit(d.Index)) continue;
        BASS_RECORDINFO info{};
        if (BASS_RecordGetInfo(&info))
            for (DWORD i = 0; i < info.inputs; ++i)
                if (const char* name = BASS_RecordGetInputName(static_cast<int>(i)))
                    std::printf("\tinput %u\t%s\n", i, name);
        BASS_RecordFree();
    }
    return kExitOk;
}

}  // namespace

int RunRecord(const Args& args)
{
    const Command& command = *FindCommand("record");
    ParsedArgs parsed;
    std::string error;
    if (!ParseArgs(command.AllOptions(), args, parsed, error)) return UsageError("record", error);
    if (!parsed.operands.empty()) return UsageError("record", "unexpected " + parsed.operands.front());
    if (parsed.Has("--list")) return ListDevices();

    // 0 seconds means no limit; --seconds itself starts at 1, so the two cannot be confused.
    // setting stays at -1 when the option is absent.
    long long input = 0, threshold = 0, seconds = 0, setting = -1;
    if (parsed.Has("--input") && !WholeNumber(parsed.Value("--input"), 0, 255, input))
        return UsageError("record", "--input takes a number from 0");
    if (parsed.Has("--threshold") && !WholeNumber(parsed.Value("--threshold"), 0, 100, threshold))
        return UsageError("record", "--threshold takes a number from 0 to 100");
    if (parsed.Has("--seconds") && !WholeNumber(parsed.Value("--seconds"), 1, 31LL * 24 * 3600, seconds))
        return UsageError("record", "--seconds takes a number from 1");
    if (parsed.Has("--setting") && !WholeNumber(parsed.Value("--setting"), INT32_MIN, UINT32_MAX, setting))
        return UsageError("record", "--setting takes a number");
    const std::string output = parsed.Value("--output");
    if (output.empty() || output == "-") return UsageError("record", "-o FILE names the file to write");

    const auto devices = ListRecordingDevices();
    int device = -1;
    if (parsed.Has("--device")) {
        const std::string d = parsed.Value("--device");
        long long n = 0;
        // A name is tried before a number, so a device whose name is made of digits is found by
        // that name. Without --device the value stays -1, which BASS takes as the default device.
        for (const TRecordDevice& r : devices)
            if (r.Name == d) device = r.Index;
        if (device < 0 && WholeNumber(d, 0, static_cast<long long>(devices.size()) - 1, n))
            device = static_cast<int>(n);
        if (device < 0) return FileError(d, "no such recording device (see ruvo record --list)");
    }
    if (devices.empty()) return FileError("record", "no recording device");
    if (!BASS_RecordInit(device)) return FileError(parsed.Value("--device"), "the device cannot be opened");
    BASS_RECORDINFO info{};
    const auto formats =
        BASS_RecordGetInfo(&info) ? ListRecordFormats(info.formats) : std::vector<TRecordFormat>{};
    // Inputs count from 0: with two inputs, 0 and 1 pass and 2 is refused. info is a local copy,
    // so the message can still use it after the device is freed.
    if (formats.empty() || input >= static_cast<long long>(info.inputs)) {
        BASS_RecordFree();
        return formats.empty()
                   ? FileError(parsed.Value("--device"), "the device records no format")
                   : UsageError("record", "the device has " + std::to_string(info.inputs) + " inputs");
    }

    TRuvoIniFileW config;  // in memory: the tool writes no settings
    TRuvoCodecHost host(ProgramFolder() + u"Plugins/", u"ruvo");
    for (const TRuvoCodecRecordW* encoder : BuiltInEncoders()) host.AddBuiltInEncoder(encoder);
    host.StartCodecHost(config);
    const auto encoders = ListEncoders(*host.Manager());
    const std::string key = parsed.Has("--encoder") ? parsed.Value("--encoder") : "wav";
    const TEncoderObj* encoder = FindEncoder(encoders, Utf8ToWide(key));
    int status = kExitOk;
    if (!encoder) {
        status = FileError(key, "the encoder is not installed");
    } else {
        // -o take.mp3 with the MP3 encoder writes take.mp3, not take.mp3.mp3.
        const fs::path path(output);
        const std::string ext = WideToUtf8(TRuvoCodec(*encoder->Plugin).Extension(encoder->Index));
        const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
        // The extension is cut when it matches the encoder's. take.live with an encoder for .mp3
        // keeps its whole file name, take.live.
        const std::string name = WideSameText(Utf8ToWide(path.extension().string()), Utf8ToWide(ext))
                                     ? path.stem().string()
                                     : path.filename().string();
        TRecorder recorder;
        recorder.Gate.Threshold = static_cast<int>(threshold);
        TRecorder::TJob job;
        job.Encoder = *encoder;
        job.Setting = EncoderSettings(*encoder, static_cast<int32_t>(setting), false).first;
        job.Format = formats[static_cast<size_t>(PreferredRecordFormat(formats))];
        job.Input = static_cast<int>(input);
        job.Volume = static_cast<int>(BASS_RecordGetInput(job.Input) & 0xFFFF);
        job.Folder = Utf8ToWide(fs::absolute(folder).string());
        job.Name = Utf8ToWide(name);
        // A failed start leaves its reason in status and goes on to the cleanup at the end instead
        // of returning.
        switch (recorder.Start(job)) {
            case TRecorder::TStart::Started:
                break;
            case TRecorder::TStart::FolderMissing:
                status = FileError(folder.string(), "the folder cannot be made");
                break;
            case TRecorder::TStart::NoTarget:
                status = FileError(output, "the encoder could not open its output");
                break;
            case TRecorder::TStart::RecorderError:
                status = FileError(parsed.Value("--device"),
                                   "the device cannot record (error " + std::to_string(recorder.Error) + ")");
                break;
        }
        if (recorder.Recording()) {
            // Set before the handlers are installed; the other way round, a signal arriving
            // between the two steps would be overwritten and lost.
            g_recording = true;
            std::signal(SIGINT, StopRecording);
            std::signal(SIGTERM, StopRecording);
            const bool terminal = ::isatty(STDERR_FILENO) == 1;
            const auto started = std::chrono::steady_clock::now();
            auto nextPoll = started;
            TRecorder::TEnd end = TRecorder::TEnd::Running;
            while (g_recording && end == TRecorder::TEnd::Running) {
                const auto now = std::chrono::steady_clock::now();
                // Tested before the poll: with --seconds 5 the polls due at 0 to 4 seconds run,
                // and the loop ends at 5 without another.
                if (seconds && now - started >= std::chrono::seconds(seconds)) break;
                if (now >= nextPoll) {
                    end = recorder.Poll();
                    // Advanced from the due time and not from now, so the polls do not drift.
                    // After a stall the overdue polls follow on successive turns, about 20 ms
                    // apart.
                    nextPoll += std::chrono::seconds(1);
                    if (terminal) Progress(now - started, recorder.Gate);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // The default actions return before Stop, so Ctrl-C can end the tool while the output
            // is being finished.
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
            if (terminal) std::fputs("\r\033[K", stderr);
            const bool closed = recorder.Stop();
            const std::string file = WideToUtf8(recorder.OutputName);
            if (end == TRecorder::TEnd::LowSpace)
                status = FileError(file, "not enough space on the disk; the recording was ended there");
            else if (end == TRecorder::TEnd::DeviceLost)
                status = FileError(file, "the recording device went away; the recording was ended there");
            // An early end has already set a failing status, yet a file that closed well is still
            // named with its counters. A failed close replaces that status and prints no counters.
            if (!closed) {
                status = FileError(file, "the output could not be finished");
            } else {
                std::printf("%s\n", file.c_str());
                std::printf("input %lld passed %lld skipped %lld written %lld\n",
                            static_cast<long long>(recorder.Gate.InputBytes.load()),
                            static_cast<long long>(recorder.Gate.PassedBytes.load()),
                            static_cast<long long>(recorder.Gate.SkippedBytes()),
                            static_cast<long long>(recorder.Gate.WrittenBytes.load()));
            }
        }
    }
    // The recorder went out of scope with the block above, so it is gone before the host that
    // supplied its encoder stops.
    host.StopCodecHost(config);
    BASS_RecordFree();
    return status;
}

}  // namespace ruvo::cli
