// ruvo play [--device default|null|wav:PATH|N|list] [--json] [options] SOURCE...:
// plays files, CD tracks and internet addresses in order through the player
// engine, polling it once a second as the main window does, so the end of a
// track crossfades into the next as in the player. The WAV-file device runs
// on the manual clock: the file is written as fast as it can be mixed. On a
// terminal a status line shows the track and keys steer it; SIGINT, SIGTERM
// and SIGHUP stop after a fade with the status 128 + the signal.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <list>
#include <memory>
#include <thread>
#include <chrono>
#include <cstring>

#include "Commands.h"
#include "Host.h"
#include "play_options.h"
#include "play_terminal.h"
#include "ruvo/audio/IcyMeta.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Player.h"

namespace ruvo::cli {

namespace {

// The status line, when there is one: other output clears it first.
PlayTerminal* g_terminal = nullptr;

void ClearStatus()
{
    if (g_terminal) g_terminal->Clear();
}

struct TitleSink {
    std::string file;
    bool json = false;
};

void PrintTitle(DWORD channel, const TitleSink& sink)
{
    // The in-band title, else an Ogg station's artist and title.
    const char* meta = BASS_ChannelGetTags(channel, BASS_TAG_META);
    auto title = meta ? audio::StreamTitleOf(meta) : std::nullopt;
    if (!title) title = audio::OggStreamTitleOf(BASS_ChannelGetTags(channel, BASS_TAG_OGG));
    if (!title) return;
    if (sink.json)
        std::printf("{\"event\":\"title\",\"file\":%s,\"title\":%s,\"text\":%s}\n",
                    JsonString(sink.file).c_str(), JsonString(*title).c_str(), JsonString(*title).c_str());
    else {
        ClearStatus();
        std::printf("Title: %s\n", title->c_str());
    }
    std::fflush(stdout);
}

void OnMeta(HSYNC, DWORD channel, DWORD, void* user)
{
    const auto* sink = static_cast<const TitleSink*>(user);
    PostToMainThread([channel, sink] { PrintTitle(channel, *sink); });
}

// Where the output goes, as the audio library will resolve it.
std::string EffectiveDevice(const std::string& device)
{
    if (const char* env = std::getenv("RUVO_AUDIO_DEVICE"); env && *env) return env;
    return device;
}

// The reason a source could not be played, in the tool's words.
std::string OpenReason(const std::string& source, int code)
{
    const WideString path = PathFromNative(source);
    if (SourceExists(path, kSourceAddress)) {
        switch (code) {
            case BASS_ERROR_TIMEOUT:
                return "the server did not answer in time";
            case BASS_ERROR_NONET:
            case BASS_ERROR_FILEOPEN:
                return "cannot connect";
            default:
                return "the server sent no audio stream";
        }
    }
    if (IsCDTrackPath(path)) return "no such CD track";
    return UnreadableReason(source);
}

// Device numbers: 0 no sound, 1..n the devices the library lists.
int DeviceCount()
{
    int n = 0;
    while (BASS_GetDeviceDescription(static_cast<DWORD>(n))) ++n;
    return n;
}

int ListDevices(bool json)
{
    for (int n = 0; const char* name = BASS_GetDeviceDescription(static_cast<DWORD>(n)); ++n) {
        if (json)
            std::printf("{\"device\":%d,\"name\":%s}\n", n, JsonString(std::string(name)).c_str());
        else
            std::printf("%d\t%s\n", n, name);
    }
    return kExitOk;
}

// The wall clock, which also passes a stop signal on to a station being
// connected: the engine's connection waits in its Wait.
class StopAwareClock : public TRuvoWallClock {
public:
    void Wait(uint32_t ms) override
    {
        if (player && PlaySignals::Caught()) player->AbortConnecting = true;
        TRuvoWallClock::Wait(ms);
    }
    TRuvoClassicPlayer* player = nullptr;
};

// What the end sync saw, while the channel still existed (it frees itself
// after its end).
struct EndSeen {
    std::atomic<bool> ended{false}, early{false};
};

void OnEndEarly(HSYNC, DWORD channel, DWORD, void* user)
{
    auto* seen = static_cast<EndSeen*>(user);
    seen->early = BASS_RuvoChannelEndedEarly(channel) != FALSE;
    seen->ended = true;
}

void OnDeviceFailure(HSYNC, DWORD, DWORD, void* user)
{
    static_cast<std::atomic<bool>*>(user)->store(true);
}

class Session {
public:
    explicit Session(const PlayOptions& options) : o_(options), terminal_(!options.json) {}

    int Run()
    {
        g_terminal = &terminal_;
        const int status = RunSession();
        g_terminal = nullptr;
        return status;
    }

private:
    int RunSession()
    {
        bool address = false;
        for (const auto& s : o_.sources) address |= SourceExists(PathFromNative(s), kSourceAddress);
        TRuvoEngineSettings settings;
        if (o_.device == "null" || o_.device.rfind("wav:", 0) == 0) {
            BASS_SetConfigPtr(BASS_CONFIG_RUVO_DEVICE, o_.device.c_str());
        } else if (o_.device != "default") {
            // A device named on the command line must exist: the engine's
            // fallback is for a stored setting that went stale.
            size_t used = 0;
            int n = -2;
            try {
                n = std::stoi(o_.device, &used);
            } catch (...) {
                used = 0;
            }
            if (used != o_.device.size() || n < 0 || n >= DeviceCount())
                return UsageError("play", "no device " + o_.device + " (ruvo play --device list shows them)");
            settings.Device = n;
        }
        std::shared_ptr<IRuvoEngineClock> clock;
        const auto wallClock = std::make_shared<StopAwareClock>();
        if (EffectiveDevice(o_.device).rfind("wav:", 0) == 0 && !address) {
            BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
            clock = std::make_shared<TRuvoManualClock>(10);
        } else {
            clock = wallClock;
        }
        player_ = std::make_unique<TRuvoClassicPlayer>(settings, clock);
        if (player_->CurrentDevice < 0) {
            if (o_.device != "default")
                return FileError("device " + o_.device, "the sound device cannot be opened");
            PrintError("no sound server or sound card answered; playing to the null device");
            player_.reset();
            BASS_SetConfigPtr(BASS_CONFIG_RUVO_DEVICE, "null");
            player_ = std::make_unique<TRuvoClassicPlayer>(settings, clock);
        }
        wallClock->player = player_.get();
        SetUpPlayOptions(o_, *player_);
        auto previous = player_->OnEnd;
        player_->OnEnd = [this, previous](TRuvoClassicPlayer& p) {
            // A station that went away ends like a track, but it failed.
            bool failed = false;
            if (p.SourceKind == 2 && p.Channel) {
                const int lost =
                    static_cast<int>(BASS_StreamGetFilePosition(p.Channel, BASS_FILEPOS_RUVO_ERROR));
                if (lost) failed = true, Error(Source(), OpenReason(Source(), lost));
            }
            if (previous) previous(p);
            Finish(failed ? "error" : "eof");
            StartNext();
        };
        for (const auto& s : o_.sources) {
            entries_.emplace_back();
            entries_.back().SetText(slFileName, PathFromNative(s));
        }
        StartNext();
        Loop();
        // The last track may still be fading out; a second signal cuts it short.
        const int signalsBefore = PlaySignals::Count();
        for (int i = 0; i < 100 && player_->FadeOutChannel && PlaySignals::Count() == signalsBefore &&
                        BASS_ChannelIsActive(player_->FadeOutChannel) != BASS_ACTIVE_STOPPED;
             ++i)
            player_->Clock().Wait(100);
        terminal_.Clear();
        wallClock->player = nullptr;
        player_.reset();  // finishes a capture file too
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 0);
        BASS_SetConfigPtr(BASS_CONFIG_RUVO_MEDIANAME, nullptr);
        if (const int sig = PlaySignals::Caught()) return 128 + sig;
        return status_;
    }

    // One poll a second, as the main window's timer; keys and signals are
    // looked at every tenth of a second.
    void Loop()
    {
        const int64_t seconds = o_.Has("--seconds") ? std::stoll(o_.Value("--seconds")) : 0;
        int stoppedPolls = 0;
        while (current_ >= 0) {
            for (int k = 0; k < 10 && current_ >= 0 && !quit_ && !PlaySignals::Caught(); ++k) {
                HandleKey(terminal_.ReadKey());
                if (current_ >= 0 && !quit_) ShowStatus();
                player_->Clock().Wait(100);
            }
            if (PlaySignals::Caught() || quit_) {
                player_->Stop(false);  // with its fade
                Finish("stopped");
                return;
            }
            if (current_ < 0) return;
            TRuvoClassicPlayer& p = *player_;
            if (deviceFailed_) {
                deviceFailed_ = false;
                Error(Source(), "the sound device failed");
                p.Stop(true);
                Finish("error");
                StartNext();
                continue;
            }
            const int64_t position = p.PositionMs();  // the crossfade and stall checks
            // A track of known length that makes no progress for half a
            // minute is given up, so a stuck decoder cannot keep the tool (and
            // a WAV file on the manual clock) going for ever.
            const bool stuck = p.Channel && p.SourceKind != 2 && position == lastPosition_ &&
                               BASS_ChannelIsActive(p.Channel) != BASS_ACTIVE_PAUSED;
            lastPosition_ = position;
            stuckPolls_ = stuck ? stuckPolls_ + 1 : 0;
            if (stuckPolls_ >= 30) {
                stuckPolls_ = 0;
                Error(Source(), "decoding made no progress for 30 seconds");
                p.Stop(true);
                Finish("error");
                StartNext();
                continue;
            }
            if (seconds > 0 && static_cast<int64_t>(p.Clock().NowMs() - startedAt_) >= seconds * 1000) {
                p.Stop(true);
                Finish("seconds");
                StartNext();
                continue;
            }
            // A channel that stopped without an end (a station that went away).
            if (p.Channel && BASS_ChannelIsActive(p.Channel) == BASS_ACTIVE_STOPPED) {
                if (++stoppedPolls < 2) continue;
                stoppedPolls = 0;
                const int lost =
                    p.SourceKind == 2
                        ? static_cast<int>(BASS_StreamGetFilePosition(p.Channel, BASS_FILEPOS_RUVO_ERROR))
                        : 0;
                if (lost) Error(Source(), OpenReason(Source(), lost));
                p.Stop(true);
                Finish(lost ? "error" : "eof");
                StartNext();
            } else {
                stoppedPolls = 0;
            }
        }
    }

    void HandleKey(PlayKey key)
    {
        TRuvoClassicPlayer& p = *player_;
        switch (key) {
            case PlayKey::Pause:
                if (BASS_ChannelIsActive(p.Channel) == BASS_ACTIVE_PAUSED)
                    p.Play();
                else
                    p.Pause();
                break;
            case PlayKey::Next:
            case PlayKey::Previous:
                if (key == PlayKey::Previous) next_ = current_ > 0 ? static_cast<size_t>(current_ - 1) : 0;
                p.Stop(true);
                Finish("skipped");
                StartNext();
                break;
            case PlayKey::Back:
            case PlayKey::Forward: {
                const double at =
                    static_cast<double>(p.PositionMs()) / 1000.0 + (key == PlayKey::Back ? -5 : 5);
                p.SeekSeconds(std::max(0.0, at));
                break;
            }
            case PlayKey::VolumeDown:
            case PlayKey::VolumeUp:
                p.SetVolume(std::clamp(p.Volume + (key == PlayKey::VolumeDown ? -5 : 5), 0, 100));
                break;
            case PlayKey::Quit:
                quit_ = true;
                break;
            case PlayKey::None:
                break;
        }
    }

    void ShowStatus()
    {
        if (!terminal_.Active() || !player_->Channel) return;
        TRuvoClassicPlayer& p = *player_;
        const bool paused = BASS_ChannelIsActive(p.Channel) == BASS_ACTIVE_PAUSED;
        const int64_t length = p.SourceKind == 2 ? -1 : p.LengthMs();
        terminal_.Status(StatusLine(title_, p.PositionMs(), length, paused));
    }

    std::string Source() const { return current_ >= 0 ? o_.sources[static_cast<size_t>(current_)] : ""; }

    void Error(const std::string& file, const std::string& reason)
    {
        terminal_.Clear();
        if (o_.json)
            std::printf("{\"event\":\"error\",\"file\":%s,\"text\":%s}\n", JsonString(file).c_str(),
                        JsonString(reason).c_str());
        else
            FileError(file, reason);
        std::fflush(stdout);
        status_ = kExitFileFailed;
    }

    void StartNext()
    {
        TRuvoClassicPlayer& p = *player_;
        current_ = -1;
        while (next_ < entries_.size() && !PlaySignals::Caught() && !quit_) {
            const size_t i = next_++;
            const std::string& file = o_.sources[i];
            const int code = p.Open(&entries_[i]);
            if (PlaySignals::Caught()) break;  // a connection given up: no error of the source
            if (code != 0 || !p.Channel) {
                Error(file, code ? OpenReason(file, code) : "cannot be played");
                continue;
            }
            current_ = static_cast<int>(i);
            PrintStart(file);
            if (p.SourceKind == 2) {
                titles_.push_back({file, o_.json});
                PrintTitle(p.Channel, titles_.back());
                BASS_ChannelSetSync(p.Channel, BASS_SYNC_META, 0, &OnMeta, &titles_.back());
                BASS_ChannelSetSync(p.Channel, BASS_SYNC_OGG_CHANGE, 0, &OnMeta, &titles_.back());
            }
            BASS_ChannelSetSync(p.Channel, BASS_SYNC_DEV_FAIL, 0, &OnDeviceFailure, &deviceFailed_);
            end_.ended = end_.early = false;
            BASS_ChannelSetSync(p.Channel, BASS_SYNC_END, 0, &OnEndEarly, &end_);
            if (BASS_ChannelIsActive(p.Channel) != BASS_ACTIVE_PLAYING) p.Play();
            startedAt_ = p.Clock().NowMs();
            return;
        }
    }

    void Finish(const char* reason)
    {
        if (current_ < 0) return;
        terminal_.Clear();
        // A file shorter than its headers say plays to its last frame. The
        // engine's end and ours come on the same thread, ours second.
        for (int i = 0; i < 100 && std::strcmp(reason, "eof") == 0 && !end_.ended; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const bool early = end_.early;
        if (o_.json)
            std::printf("{\"event\":\"end\",\"file\":%s,\"reason\":\"%s\"%s}\n", JsonString(Source()).c_str(),
                        reason, early ? ",\"early\":true" : "");
        else if (early)
            PrintError(Source() + ": ended early: the file is shorter than its headers say");
        std::fflush(stdout);
        current_ = -1;
    }

    void PrintStart(const std::string& file)
    {
        TRuvoClassicPlayer& p = *player_;
        const long long ms = p.LengthMs();
        const TRuvoPlaylistEntry& info = p.CurrentInfo();
        const std::string artist = WideToUtf8(info.GetText(slArtist)),
                          title = WideToUtf8(info.GetText(slTitle));
        // The name the sound server shows for the stream.
        title_ = artist.empty() || title.empty() ? (title.empty() ? file : title) : artist + " - " + title;
        BASS_SetConfigPtr(BASS_CONFIG_RUVO_MEDIANAME, title_.c_str());
        if (o_.json) {
            std::printf(
                "{\"event\":\"start\",\"file\":%s,\"length_ms\":%lld,\"title\":%s,\"artist\":%s,\"rate\":%u,"
                "\"channels\":%u}\n",
                JsonString(file).c_str(), ms, JsonString(title).c_str(), JsonString(artist).c_str(),
                unsigned(info.Numbers.SampleRate), unsigned(info.Numbers.Channels));
        } else {
            terminal_.Clear();
            if (ms < 0)
                std::printf("Playing %s (live)\n", file.c_str());
            else
                std::printf("Playing %s (%lld:%02lld)\n", file.c_str(), ms / 60000, ms / 1000 % 60);
            if (!artist.empty() || !title.empty())
                std::printf("  %s%s%s\n", artist.c_str(), artist.empty() || title.empty() ? "" : " - ",
                            title.c_str());
            if (info.Numbers.SampleRate)
                std::printf("  %u kbit/s, %u Hz, %u channel%s\n", unsigned(info.Numbers.Bitrate),
                            unsigned(info.Numbers.SampleRate), unsigned(info.Numbers.Channels),
                            info.Numbers.Channels == 1 ? "" : "s");
        }
        std::fflush(stdout);
    }

    const PlayOptions& o_;
    PlayTerminal terminal_;
    std::unique_ptr<TRuvoClassicPlayer> player_;
    std::vector<TRuvoPlaylistEntry> entries_;
    std::list<TitleSink> titles_;
    std::string title_;
    size_t next_ = 0;
    int current_ = -1;
    uint64_t startedAt_ = 0;
    int64_t lastPosition_ = -1;
    int stuckPolls_ = 0;
    int status_ = kExitOk;
    bool quit_ = false;
    EndSeen end_;  // of the current entry
    std::atomic<bool> deviceFailed_{false};
};

}  // namespace

int RunPlay(const Args& args)
{
    PlayOptions options;
    std::string error;
    const bool list = std::find(args.begin(), args.end(), "list") != args.end() &&
                      std::find(args.begin(), args.end(), "--device") != args.end();
    if (!ParsePlayOptions(args, options, error) && !(list && options.device == "list"))
        return UsageError("play", error.rfind("usage:", 0) == 0 ? "needs a SOURCE" : error);
    if (options.device == "list") return ListDevices(options.json);
    InstallPlayerHost();
    const PlaySignals signals;
    return Session(options).Run();
}

}  // namespace ruvo::cli
