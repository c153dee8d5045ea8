// Play, pause, stop, fades, volume, balance, speed and seeking.
#include <cmath>

#include "ruvo/playback/Player.h"

namespace ruvo {

namespace {

// The Winamp-compatible window's status notification.
// The emulation window's notices: lParam 603, wParam what changed.
constexpr intptr_t kWinampNotice = 603;
constexpr int kWinampStatus = 2;
constexpr int kWinampVolume = 1;

// All bits set is taken as no slide: the mask test alone would find BASS_SLIDE_VOL in it.
bool VolumeSliding(HCHANNEL channel)
{
    const DWORD s = BASS_ChannelIsSliding(channel);
    return s != static_cast<DWORD>(-1) && (s & BASS_SLIDE_VOL);
}

}  // namespace

// The result tells that a slide was started, not that it has ended. With wait set, a playing
// channel holds the call until the slide ends, the time is up or another channel takes over.
bool TRuvoClassicPlayer::Fade(FadeKind kind, int32_t ms, bool wait)
{
    // The wait below runs posted calls, which can enter the player again; the busy flag refuses a
    // second fade meanwhile.
    if (SoundOn == 0 || !Settings.UseEffect || FadeBusy) return false;
    FadeBusy = true;
    const QWORD bytes = BASS_ChannelGetLength(Channel);
    // Only channels longer than 5 s fade; a live stream has no length.
    const double seconds = bytes == static_cast<QWORD>(-1) ? 0 : BASS_ChannelBytes2Seconds(Channel, bytes);
    bool started = false;
    if (Channel && seconds > 5) {
        const DWORD time = static_cast<DWORD>(std::max(ms, 0));
        if (kind == FadeKind::In) {
            // The volume drops to 0 first so that the slide has something to climb; -1 and -101
            // leave rate and balance as they are.
            BASS_ChannelSetAttributes(Channel, -1, 0, Pan);
            BASS_ChannelSlideAttributes(Channel, -1, Volume, -101, time);
        } else {
            BASS_ChannelSlideAttributes(Channel, -1, 0, -101, time);
        }
        started = true;
    }
    if (wait && Channel && BASS_ChannelIsActive(Channel) == BASS_ACTIVE_PLAYING) {
        const HCHANNEL channel = Channel;
        const uint64_t generation = generation_;
        auto alive = alive_;
        const uint64_t start = clock_->NowMs();
        // Both limits count: with ms 400 there are at most 14 waits of 30 ms, and with ms 0 or
        // less there are none.
        while (VolumeSliding(channel) && clock_->NowMs() - start < static_cast<uint64_t>(std::max(ms, 0))) {
            clock_->Wait(30);
            if (!*alive) return started;           // the engine is gone: touch nothing
            if (generation != generation_) break;  // another Open or Stop took over
        }
        // While the slide ran, ApplyVolume left the level alone, so a volume or mute change made
        // during the wait takes effect here.
        if (kind == FadeKind::In && generation == generation_) ApplyVolume();
    }
    FadeBusy = false;
    return started;
}

void TRuvoClassicPlayer::FadeIn()
{
    // Play has set the channel to volume 0, so a refused fade must still bring the volume up.
    if (!Fade(FadeKind::In, Settings.Mixing, false)) ApplyVolume();
}

// A stopped or playing channel starts from the beginning, a paused one resumes. In any other state
// only the status notice goes out and the result is false.
bool TRuvoClassicPlayer::Play()
{
    const DWORD state = BASS_ChannelIsActive(Channel);
    bool result = false;
    auto alive = alive_;
    const uint64_t generation = generation_;
    if (state == BASS_ACTIVE_STOPPED || state == BASS_ACTIVE_PLAYING) {
        // Starting silent keeps the first moment from sounding at full level before the fade-in
        // takes hold.
        BASS_ChannelSetAttributes(Channel, -1, 0, Pan);
        result = BASS_ChannelPlay(Channel, TRUE) != 0;
        PluginPaused(false);
        FadeIn();
    } else if (state == BASS_ACTIVE_PAUSED) {
        // Setting the position to itself drops the sound buffered before the
        // pause, so the resume starts clean.
        BASS_ChannelSetPosition(Channel, BASS_ChannelGetPosition(Channel));
        // The fade before the pause may have left the level at 0; this restores it in case the
        // fade below is refused.
        BASS_ChannelSetAttributes(Channel, -1, Volume * SoundOn, Pan);
        result = BASS_ChannelPlay(Channel, FALSE) != 0;
        PluginPaused(false);
        Fade(FadeKind::In, Settings.Mixing / 2, true);
        if (!*alive) return result;
        if (generation != generation_) return false;  // replaced while fading in
    }
    Notify(kWinampStatus, kWinampNotice);
    if (result) Raise(OnPlay);
    return result;
}

void TRuvoClassicPlayer::Pause()
{
    // A second call during a fade is ignored, and streams opened from an address are not paused at
    // all.
    if (VolumeSliding(Channel) || SourceKind == 2) return;
    const DWORD state = BASS_ChannelIsActive(Channel);
    if (state == BASS_ACTIVE_PLAYING) {
        auto alive = alive_;
        const uint64_t generation = generation_;
        Fade(FadeKind::Out, Settings.Mixing / 2, true);
        // The fade may have let another Open or Stop in; pausing now would hit the wrong channel.
        if (!*alive || generation != generation_) return;
        BASS_ChannelPause(Channel);
        Raise(OnPause);
        if (!*alive) return;
        Notify(kWinampStatus, kWinampNotice);
        PluginPaused(true);
    } else if (state == BASS_ACTIVE_PAUSED) {
        Play();
    }
}

void TRuvoClassicPlayer::Stop(bool noFade)
{
    auto alive = alive_;
    const uint64_t generation = generation_;
    if (!noFade) {
        // While stopping_ names the channel, EndReached ignores its end, so a track that runs out
        // during the fade does not raise OnEnd. The earlier value is put back because Stop can be
        // nested through the wait.
        const HCHANNEL outer = stopping_;
        stopping_ = Channel;
        Fade(FadeKind::Out, Settings.Mixing, true);
        if (!*alive) return;
        stopping_ = outer;
        // Another Open or Stop came while the sound faded: it has already
        // dealt with this channel.
        if (generation != generation_) return;
    }
    ReleaseChannel();
    Raise(OnStop);
    if (!*alive) return;
    Notify(kWinampStatus, kWinampNotice);
}

// A running slide comes first: volume -1 leaves it undisturbed. Otherwise the level is 0 during
// start-up or when muted, as SoundOn is a factor of 0 or 1.
void TRuvoClassicPlayer::ApplyVolume()
{
    int volume = Volume * SoundOn;
    if (VolumeSliding(Channel))
        volume = -1;
    else if (StartingUp)
        volume = 0;
    BASS_ChannelSetAttributes(Channel, -1, volume, Pan);
}

void TRuvoClassicPlayer::SetVolume(int32_t volume)
{
    Volume = volume;
    ApplyVolume();
    Notify(kWinampVolume, kWinampNotice);
}

// Volume itself is kept while muted, so switching the sound on again restores the old level.
void TRuvoClassicPlayer::SetSoundOn(uint8_t on)
{
    SoundOn = on ? 1 : 0;
    SetVolume(Volume);
}

void TRuvoClassicPlayer::ApplyRate()
{
    // BaseRate is a hundredth of the channel's rate and Speed a percentage: 44100 Hz gives 441,
    // and Speed 150 gives 66150. Streams from an address ignore Speed.
    const int rate = SourceKind == 2 ? static_cast<int>(BaseRate * 100)
                                     : static_cast<int>(static_cast<float>(Speed) * BaseRate);
    BASS_ChannelSetAttributes(Channel, rate, -1, Pan);
    ApplyVolume();
}

void TRuvoClassicPlayer::SetSpeed(uint8_t percent)
{
    Speed = percent;
    ApplyRate();
}

void TRuvoClassicPlayer::SetPan(int32_t pan)
{
    Pan = pan;
    ApplyRate();
}

void TRuvoClassicPlayer::SeekSeconds(double seconds)
{
    BASS_ChannelSetPosition(Channel, BASS_ChannelSeconds2Bytes(Channel, static_cast<float>(seconds)));
    Raise(OnSeek);
}

void TRuvoClassicPlayer::SeekPercent(double percent)
{
    const QWORD length = BASS_ChannelGetLength(Channel);
    // Without a known length there is nothing to take a percentage of, so the position stays. With
    // 8000000 bytes, 25 percent goes to byte 2000000.
    if (length != static_cast<QWORD>(-1))
        BASS_ChannelSetPosition(Channel, static_cast<QWORD>(static_cast<double>(length) * percent / 100));
    Raise(OnSeek);
}

}  // namespace ruvo
