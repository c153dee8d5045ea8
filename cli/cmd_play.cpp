// ruvo play [--device default|null|wav:PATH|N] [--json] [options] SOURCE...:
// plays files, CD tracks and internet addresses in order through the player
// engine, polling it once a second as the main window does, so the end of a
// track crossfades into the next as in the player. The WAV-file device runs
// on the manual clock: the file is written as fast as it can be mixed.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <list>
#include <memory>

#include "Commands.h"
#include "Host.h"
#include "play_options.h"
#include "ruvo/audio/IcyMeta.h"
#include "ruvo/audio/Tools.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Player.h"

namespace ruvo::cli {

namespace {

std::atomic<bool> g_interrupted{false};

void OnInterrupt(int)
{
    g_interrupted = true;
}

struct TitleSink {
    std::string file;
    bool json = false;
};

void PrintTitle(DWORD channel, const TitleSink& sink)
{
    const char* meta = BASS_ChannelGetTags(channel, BASS_TAG_META);
    const auto title = meta ? audio::StreamTitleOf(meta) : std::nullopt;
    if (!title) return;
    if (sink.json)
        std::printf("{\"event\":\"title\",\"file\":%s,\"title\":%s,\"text\":%s}\n",
                    JsonString(sink.file).c_str(), JsonString(*title).c_str(), JsonString(*title).c_str());
    else
        std::printf("Title: %s\n", title->c_str());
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

class Session {
public:
    Session(const PlayOptions& options) : o_(options) {}

    int Run()
    {
        bool address = false;
        for (const auto& s : o_.sources) address |= SourceExists(Utf8ToWide(s), kSourceAddress);
        TRuvoEngineSettings settings;
        if (o_.device == "null" || o_.device.rfind("wav:", 0) == 0) {
            BASS_SetConfigPtr(BASS_CONFIG_RUVO_DEVICE, o_.device.c_str());
        } else if (o_.device != "default") {
            try {
                settings.Device = std::stoi(o_.device);
            } catch (...) {
                PrintError("play: bad device " + o_.device);
                return kExitUsage;
            }
        }
        std::shared_ptr<IRuvoEngineClock> clock;
        if (EffectiveDevice(o_.device).rfind("wav:", 0) == 0 && !address) {
            BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 1);
            clock = std::make_shared<TRuvoManualClock>(10);
        }
        player_ = std::make_unique<TRuvoClassicPlayer>(settings, clock);
        if (player_->CurrentDevice < 0) {
            if (o_.device != "default") {
                PrintError("play: cannot open device " + o_.device + ": " +
                           audio::ErrorText(BASS_ErrorGetCode()));
                return kExitFileFailed;
            }
            std::fprintf(stderr,
                         "ruvo: no sound server or sound card answered; playing to the null device\n");
            player_.reset();
            BASS_SetConfigPtr(BASS_CONFIG_RUVO_DEVICE, "null");
            player_ = std::make_unique<TRuvoClassicPlayer>(settings, clock);
        }
        SetUpPlayOptions(o_, *player_);
        auto previous = player_->OnEnd;
        player_->OnEnd = [this, previous](TRuvoClassicPlayer& p) {
            // A station that went away ends like a track, but it failed.
            if (p.SourceKind == 2 && p.Channel) {
                const int lost =
                    static_cast<int>(BASS_StreamGetFilePosition(p.Channel, BASS_FILEPOS_RUVO_ERROR));
                if (lost) Error(Source(), lost, WideToUtf8(ErrorText(lost)));
            }
            if (previous) previous(p);
            Finish();
            StartNext();
        };
        for (const auto& s : o_.sources) {
            entries_.emplace_back();
            entries_.back().SetText(slFileName, Utf8ToWide(s));
        }
        StartNext();
        Loop();
        // The last track may still be fading out.
        for (int i = 0; i < 100 && player_->FadeOutChannel &&
                        BASS_ChannelIsActive(player_->FadeOutChannel) != BASS_ACTIVE_STOPPED;
             ++i)
            player_->Clock().Wait(100);
        player_.reset();
        BASS_SetConfig(BASS_CONFIG_RUVO_MANUALCLOCK, 0);
        return status_;
    }

private:
    void Loop()
    {
        const int64_t seconds = o_.Has("--seconds") ? std::stoll(o_.Value("--seconds")) : 0;
        int stoppedPolls = 0;
        while (current_ >= 0) {
            for (int k = 0; k < 10 && current_ >= 0 && !g_interrupted; ++k) player_->Clock().Wait(100);
            if (g_interrupted) {
                player_->Stop(false);
                Finish();
                return;
            }
            if (current_ < 0) return;
            const int64_t position = player_->PositionMs();  // the crossfade and stall checks
            TRuvoClassicPlayer& p = *player_;
            // A track of known length that makes no progress for half a
            // minute is given up, so a stuck decoder cannot keep the tool (and
            // a WAV file on the manual clock) going for ever.
            const bool stuck = p.Channel && p.SourceKind != 2 && position == lastPosition_ &&
                               BASS_ChannelIsActive(p.Channel) != BASS_ACTIVE_PAUSED;
            lastPosition_ = position;
            stuckPolls_ = stuck ? stuckPolls_ + 1 : 0;
            if (stuckPolls_ >= 30) {
                stuckPolls_ = 0;
                Error(Source(), BASS_ERROR_TIMEOUT, WideToUtf8(ErrorText(BASS_ERROR_TIMEOUT)));
                p.Stop(true);
                Finish();
                StartNext();
                continue;
            }
            if (seconds > 0 && static_cast<int64_t>(p.Clock().NowMs() - startedAt_) >= seconds * 1000) {
                p.Stop(true);
                Finish();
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
                if (lost) Error(Source(), lost, WideToUtf8(ErrorText(lost)));
                p.Stop(true);
                Finish();
                StartNext();
            } else {
                stoppedPolls = 0;
            }
        }
    }

    std::string Source() const { return current_ >= 0 ? o_.sources[static_cast<size_t>(current_)] : ""; }

    void Error(const std::string& file, int code, const std::string& text)
    {
        if (o_.json)
            std::printf("{\"event\":\"error\",\"file\":%s,\"code\":%d,\"text\":%s}\n",
                        JsonString(file).c_str(), code, JsonString(text).c_str());
        else
            PrintError(file + ": " + text + " (error " + std::to_string(code) + ")");
        std::fflush(stdout);
        status_ = kExitFileFailed;
    }

    void StartNext()
    {
        TRuvoClassicPlayer& p = *player_;
        current_ = -1;
        while (next_ < entries_.size()) {
            const size_t i = next_++;
            const std::string& file = o_.sources[i];
            const int code = p.Open(&entries_[i]);
            if (code != 0) {
                Error(file, code, WideToUtf8(ErrorText(code)));
                continue;
            }
            current_ = static_cast<int>(i);
            PrintStart(file);
            if (p.SourceKind == 2) {
                titles_.push_back({file, o_.json});
                PrintTitle(p.Channel, titles_.back());
                BASS_ChannelSetSync(p.Channel, BASS_SYNC_META, 0, &OnMeta, &titles_.back());
            }
            if (BASS_ChannelIsActive(p.Channel) != BASS_ACTIVE_PLAYING) p.Play();
            startedAt_ = p.Clock().NowMs();
            return;
        }
    }

    void Finish()
    {
        if (current_ < 0) return;
        if (o_.json) std::printf("{\"event\":\"end\",\"file\":%s}\n", JsonString(Source()).c_str());
        std::fflush(stdout);
        current_ = -1;
    }

    void PrintStart(const std::string& file)
    {
        TRuvoClassicPlayer& p = *player_;
        const long long ms = p.LengthMs();
        if (o_.json) {
            std::printf("{\"event\":\"start\",\"file\":%s,\"length_ms\":%lld}\n", JsonString(file).c_str(),
                        ms);
        } else {
            if (ms < 0)
                std::printf("Playing %s (live)\n", file.c_str());
            else
                std::printf("Playing %s (%lld:%02lld)\n", file.c_str(), ms / 60000, ms / 1000 % 60);
            const TRuvoPlaylistEntry& info = p.CurrentInfo();
            const std::string artist = WideToUtf8(info.GetText(slArtist)),
                              title = WideToUtf8(info.GetText(slTitle));
            if (!artist.empty() || !title.empty())
                std::printf("  %s%s%s\n", artist.c_str(), artist.empty() || title.empty() ? "" : " - ",
                            title.c_str());
            if (info.Numbers.SampleRate)
                std::printf("  %u kbit/s, %u Hz, %u channel%s\n", info.Numbers.Bitrate,
                            info.Numbers.SampleRate, info.Numbers.Channels,
                            info.Numbers.Channels == 1 ? "" : "s");
        }
        std::fflush(stdout);
    }

    const PlayOptions& o_;
    std::unique_ptr<TRuvoClassicPlayer> player_;
    std::vector<TRuvoPlaylistEntry> entries_;
    std::list<TitleSink> titles_;
    size_t next_ = 0;
    int current_ = -1;
    uint64_t startedAt_ = 0;
    int64_t lastPosition_ = -1;
    int stuckPolls_ = 0;
    int status_ = kExitOk;
};

}  // namespace

int RunPlay(const Args& args)
{
    PlayOptions options;
    std::string error;
    if (!ParsePlayOptions(args, options, error)) {
        PrintError(error.rfind("usage:", 0) == 0 ? error : "play: " + error);
        return kExitUsage;
    }
    InstallPlayerHost();
    g_interrupted = false;
    auto previous = std::signal(SIGINT, OnInterrupt);
    const int status = Session(options).Run();
    std::signal(SIGINT, previous);
    return status;
}

}  // namespace ruvo::cli
