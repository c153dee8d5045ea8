// The end of a track: the polled crossfade and stall checks, the hand-over to
// the next track, and the end and slide syncs (posted to the owner's thread).
#include <algorithm>

#include "ruvo/common/Posting.h"
#include "ruvo/playback/Player.h"

namespace ruvo {

namespace {

// Two calls closer than this are one poll for the stall check, so asking for
// the position and then the length does not look like a stall.
constexpr uint64_t kSamePollMs = 500;

int64_t Ms(HCHANNEL channel, QWORD bytes)
{
    return static_cast<int64_t>(BASS_ChannelBytes2Seconds(channel, bytes) * 1000);
}

void FreeAnyChannel(HCHANNEL channel)
{
    if (!BASS_StreamFree(channel)) BASS_MusicFree(channel);
}

}  // namespace

int64_t TRuvoClassicPlayer::PositionMs()
{
    int64_t position = 0, length = 0;
    Poll(position, length);
    return position;
}

int64_t TRuvoClassicPlayer::LengthMs()
{
    int64_t position = 0, length = 0;
    Poll(position, length);
    return length;
}

void TRuvoClassicPlayer::Poll(int64_t& position, int64_t& length)
{
    position = 0;
    length = 0;
    if (!Channel) return;
    const QWORD bytes = BASS_ChannelGetLength(Channel);
    length = bytes == static_cast<QWORD>(-1) ? -1 : Ms(Channel, bytes);
    const QWORD at = BASS_ChannelGetPosition(Channel);
    position = at == static_cast<QWORD>(-1) ? 0 : Ms(Channel, at);
    if (length < 0) return;  // a live stream: no end to look for

    const DWORD state = BASS_ChannelIsActive(Channel);
    const int64_t remaining = length - position;
    if (state == BASS_ACTIVE_PLAYING && HandleKind != 2) {
        const bool oldDone =
            FadeOutChannel == 0 || BASS_ChannelIsActive(FadeOutChannel) == BASS_ACTIVE_STOPPED;
        if (remaining < 5000 && length > 10000 && Settings.UseFade && oldDone)
            HandOver(static_cast<int32_t>(std::max<int64_t>(remaining - 1000, 0)), true);
        return;
    }
    if (state != BASS_ACTIVE_STALLED && !(state == BASS_ACTIVE_PLAYING && HandleKind == 2)) return;
    const uint64_t now = clock_->NowMs();
    if (polled_ && now - lastPollTime_ < kSamePollMs) return;
    const bool stalled = polled_ && position > 0 && position == LastPollPosition && remaining < 2000;
    polled_ = true;
    lastPollTime_ = now;
    LastPollPosition = position;
    if (!stalled) return;
    BASS_StreamFree(Channel);
    SetChannel(0);
    Raise(OnEnd);
}

void TRuvoClassicPlayer::HandOver(int32_t fadeMs, bool raiseEnd)
{
    if (HandleKind == 2 || !Channel) return;
    if (FadeOutChannel && BASS_ChannelIsActive(FadeOutChannel) != BASS_ACTIVE_STOPPED)
        FreeAnyChannel(FadeOutChannel);
    FadeOutChannel = 0;
    if (!Settings.UseFade || SourceKind == 1) return;  // CD tracks play to their end
    const HCHANNEL old = Channel;
    FadeOutChannel = old;
    SetChannel(0);
    if (!raiseEnd)
        BASS_ChannelSetSync(old, BASS_SYNC_SLIDE, 0, &TRuvoClassicPlayer::SlideSync, syncTarget_.get());
    BASS_ChannelSlideAttributes(old, -1, 0, -101, static_cast<DWORD>(std::max(fadeMs, 0)));
    // The owner starts the next track, which plays while this one fades.
    if (raiseEnd) Raise(OnEnd);
}

void TRuvoClassicPlayer::EndSync(HSYNC, DWORD channel, DWORD, void* user)
{
    auto target = static_cast<SyncTarget*>(user)->shared_from_this();
    PostToMainThread([target, channel] {
        if (target->player) target->player->EndReached(channel);
    });
}

void TRuvoClassicPlayer::SlideSync(HSYNC, DWORD channel, DWORD, void* user)
{
    auto target = static_cast<SyncTarget*>(user)->shared_from_this();
    PostToMainThread([target, channel] {
        if (target->player) target->player->SlideDone(channel);
    });
}

void TRuvoClassicPlayer::EndReached(HCHANNEL channel)
{
    // The end arrives posted: the channel may since have been handed over,
    // stopped or replaced. Only the channel that is heard ends the track.
    if (!channel || channel == stopping_) return;
    if (channel == FadeOutChannel) {
        FreeAnyChannel(channel);
        FadeOutChannel = 0;
        return;
    }
    if (channel == Channel) Raise(OnEnd);
}

void TRuvoClassicPlayer::SlideDone(HCHANNEL channel)
{
    if (Settings.UseFade && channel && channel == FadeOutChannel) {
        FreeAnyChannel(channel);
        FadeOutChannel = 0;
    }
}

}  // namespace ruvo
