// The player engine: the one object that owns the audio output and the
// channel that is heard. It opens playlist entries (files, CD tracks,
// internet streams, plug-in formats), plays, pauses, stops, seeks, fades,
// overlaps the end of one track with the next and reports to its owner
// through seven events.
//
// Threads: everything runs on the owner's thread. The audio library's end and
// slide syncs are posted to that thread (PostToMainThread) before they touch
// the engine. Fades that wait keep the owner's events running through the
// clock's Wait, so an Open or Stop may arrive during one: a waiting operation
// that finds its channel replaced gives up without touching the new one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "ruvo/audio/bass.h"
#include "ruvo/common/WideString.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/playlist/Entry.h"

namespace ruvo {

struct TRuvoSettings;

// The clock of fades and waits. The default one is the wall clock; tests and
// the WAV-file device drive TRuvoManualClock, which moves the audio library's
// manual clock too, so a fade takes no wall time. A window layer gives a
// clock whose Wait runs its event loop for that long (a local event loop
// ended by a timer).
class IRuvoEngineClock {
public:
    virtual ~IRuvoEngineClock() = default;
    virtual uint64_t NowMs() = 0;
    // Lets about ms pass while the owner's pending events run (the window's
    // messages, or the posted calls of DrainPostedCalls).
    virtual void Wait(uint32_t ms) = 0;
};

// Wall clock; Wait runs DrainPostedCalls every few milliseconds.
class TRuvoWallClock : public IRuvoEngineClock {
public:
    uint64_t NowMs() override;
    void Wait(uint32_t ms) override;
};

// The audio library's manual clock (BASS_CONFIG_RUVO_MANUALCLOCK with a
// "wav:" device): Wait advances it in slices of SliceMs, running the posted
// calls after each slice, so syncs reach the owner as they would in real time.
class TRuvoManualClock : public IRuvoEngineClock {
public:
    explicit TRuvoManualClock(uint32_t sliceMs = 10) : SliceMs(sliceMs) {}
    uint64_t NowMs() override { return now_; }
    void Wait(uint32_t ms) override;
    uint32_t SliceMs;

private:
    uint64_t now_ = 0;
};

// The settings the engine reads (RUVO.INI `Player` and `System`).
struct TRuvoEngineSettings {
    int32_t Device = -1;    // Player/Device
    int32_t Mixing = 500;   // Player/Mixing: fade time in ms
    bool UseEffect = true;  // System/UseEffect: fades on start, pause, resume, stop
    bool UseFade = true;    // Player/UseFade: crossfade between tracks

    static TRuvoEngineSettings From(const TRuvoSettings& settings);
};

// What an internet-stream connection gives back: the error code (0 on
// success) and the stream, which the engine starts on its own thread.
struct TRuvoConnectResult {
    int Code = 0;
    HSTREAM Stream = 0;
    // No stream and no error: the connection gave way (to another address,
    // or the owner aborted it), so Open reports nothing either.
    bool Cancelled = false;
};

class TRuvoClassicPlayer;

// Parts that later pieces of the program provide; each does nothing (or the
// plain default) until the owner sets it.
struct TRuvoEngineHooks {
    // Connects to an internet address. The default opens it with
    // BASS_StreamCreateURL on the calling thread.
    std::function<TRuvoConnectResult(TRuvoClassicPlayer&, const WideString& address)> ConnectStream;
    // Stops a running stream capture.
    std::function<void()> StopCapture;
    // The add-on control interface's notification (event 1 = status).
    std::function<void(int event)> AddonEvent;
    // The Winamp-compatible window's message (WM_USER with wParam, lParam).
    std::function<void(int wParam, intptr_t lParam)> WinampMessage;
};

class TRuvoClassicPlayer {
public:
    using TNotifyEvent = std::function<void(TRuvoClassicPlayer& sender)>;
    using TInfoEvent = std::function<void(TRuvoClassicPlayer& sender, const TRuvoPlaylistEntry& info,
                                          const TRuvoPlaylistEntry* entry)>;
    using TStartEvent = std::function<void(TRuvoClassicPlayer& sender, HCHANNEL channel)>;

    // Initialises the audio library on settings.Device; clock null = the wall
    // clock.
    explicit TRuvoClassicPlayer(const TRuvoEngineSettings& settings = {},
                                std::shared_ptr<IRuvoEngineClock> clock = nullptr);
    ~TRuvoClassicPlayer();
    TRuvoClassicPlayer(const TRuvoClassicPlayer&) = delete;
    TRuvoClassicPlayer& operator=(const TRuvoClassicPlayer&) = delete;

    // Releases the current channel and opens the entry; 0, a library error
    // code (internet streams), 51 or 52. A null entry opens nothing.
    int Open(const TRuvoPlaylistEntry* entry);
    bool Play();
    void Pause();
    void Stop(bool noFade);
    void HandOver(int32_t fadeMs, bool raiseEnd);
    void SetVolume(int32_t volume);
    void SetSoundOn(uint8_t on);
    void SetSpeed(uint8_t percent);
    void SetPan(int32_t pan);
    void SeekSeconds(double seconds);
    void SeekPercent(double percent);
    // Milliseconds; LengthMs is -1 when the length is unknown (a live
    // stream), which skips the end-of-track checks. Each call runs them.
    int64_t PositionMs();
    int64_t LengthMs();
    const TRuvoPlaylistEntry& CurrentInfo() const { return SourceKind == 2 ? StreamInfo : Info; }
    void FadeIn();
    // The options dialog's device change: the playing channel moves along.
    void ChangeDevice(int device);

    // Fields, as the owner and the radio code read them.
    int32_t Pan = 0;
    uint8_t HandleKind = 0;  // 0 module, 1 stream, 2 emulated Winamp input stream
    bool FadeBusy = false;
    TRuvoPlaylistEntry Info;
    uint8_t SoundOn = 1;
    HCHANNEL FadeOutChannel = 0;
    HCHANNEL Channel = 0;
    uint8_t SourceKind = 0;  // 0 file, 1 CD track, 2 internet stream
    int64_t LastPollPosition = 0;
    uint8_t Speed = 100;
    float BaseRate = 0;  // the channel's own rate / 100
    TRuvoPlaylistEntry StreamInfo;
    int32_t Volume = 0;

    TNotifyEvent OnEnd, OnPause, OnSeek, OnPlay, OnStop;
    TInfoEvent OnInfo;
    TStartEvent OnStart;

    TRuvoEngineSettings Settings;
    TRuvoEngineHooks Hooks;
    // True while the main window is being built: the volume stays 0.
    bool StartingUp = false;
    // The output device chosen last.
    int CurrentDevice = -1;
    // Set by every Open; a running internet-stream connection drops what it has.
    std::atomic<bool> AbortConnecting{false};

    IRuvoEngineClock& Clock() { return *clock_; }

private:
    enum class FadeKind { In, Out };
    bool Fade(FadeKind kind, int32_t ms, bool wait);
    void ApplyVolume();
    void ApplyRate();
    void ReleaseChannel();
    void Poll(int64_t& position, int64_t& length);
    void SetChannel(HCHANNEL channel);
    void Notify(int wParam, intptr_t lParam);
    void PluginPaused(bool paused);
    void EndReached(HCHANNEL channel);
    void SlideDone(HCHANNEL channel);
    int OpenAddress(const WideString& path, const TRuvoPlaylistEntry* entry);
    HCHANNEL OpenLocal(const WideString& path, const WideString& mask);
    void Raise(const TNotifyEvent& event);
    static void EndSync(HSYNC, DWORD channel, DWORD, void* user);
    static void SlideSync(HSYNC, DWORD channel, DWORD, void* user);

    std::shared_ptr<IRuvoEngineClock> clock_;
    // Grows whenever Channel is replaced or released, so an operation that
    // waited can tell that its channel is gone.
    uint64_t generation_ = 0;
    // Shared with waiting operations: false once the engine is destroyed.
    std::shared_ptr<bool> alive_;
    // The channel a waiting Stop is fading out: its end is no track end.
    HCHANNEL stopping_ = 0;
    // The last poll the stall check counted (two calls in one timer tick
    // are one poll).
    uint64_t lastPollTime_ = 0;
    bool polled_ = false;
    // What the syncs on the library's thread hold: the posted call finds the
    // engine through it, or nothing once the engine is gone.
    struct SyncTarget : std::enable_shared_from_this<SyncTarget> {
        TRuvoClassicPlayer* player = nullptr;
    };
    std::shared_ptr<SyncTarget> syncTarget_;
};

}  // namespace ruvo
