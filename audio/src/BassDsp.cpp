// DSP callbacks and effects: one chain per channel.
#include "Channel.h"
#include "fx/Effect.h"

using namespace ruvo::audio;

namespace ruvo::audio {

void EffectDeleter::operator()(Effect* e) const
{
    delete e;
}

void ProcessEffect(Effect& e, float* interleaved, int frames, int channels, int rate)
{
    e.Process(interleaved, frames, channels, rate);
}

void ResetEffect(Effect& e)
{
    e.Reset();
}

}  // namespace ruvo::audio

namespace {

// Finds the channel owning a DSP or effect handle, checked against the
// channel handle when one is given.
std::shared_ptr<Channel> OwnerOf(DWORD handle, HandleKind kind, DWORD channel)
{
    HandleTable::Entry e;
    if (!Handles().Find(handle, e) || e.kind != kind || !e.channel) return nullptr;
    if (channel && e.channel->handle != channel) return nullptr;
    return e.channel;
}

// Puts a DSP or effect into the channel's chain under a new handle of the
// kind; 0 when the channel was freed meanwhile.
DWORD AddToChain(const std::shared_ptr<Channel>& ch, HandleKind kind, ChainItem item)
{
    ChannelLock lock(*ch);
    if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, DWORD{0});
    item.handle = Handles().Add(kind, ch);
    const DWORD h = item.handle;
    ch->AddChainItem(std::move(item));
    return Ok(h);
}

BOOL RemoveFromChain(DWORD channel, DWORD handle, HandleKind kind)
{
    auto ch = OwnerOf(handle, kind, channel);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    {
        // Taking the lock waits for a render that is running the item now.
        ChannelLock lock(*ch);
        if (!ch->RemoveChainItem(handle)) return Fail(BASS_ERROR_HANDLE, FALSE);
    }
    Handles().Remove(handle);
    return Ok(TRUE);
}

// Runs fn on the effect of the handle under its channel's lock; fn's result,
// or a failure when there is no record or no such effect.
template <typename F>
BOOL WithEffect(HFX handle, const void* params, F fn)
{
    if (!params) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    auto ch = OwnerOf(handle, HandleKind::Fx, 0);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    ChannelLock lock(*ch);
    Effect* e = ch->FindEffect(handle);
    if (!e) return Fail(BASS_ERROR_HANDLE, FALSE);
    return fn(*e);
}

}  // namespace

extern "C" {

HDSP BASS_ChannelSetDSP(DWORD handle, DSPPROC proc, void* user, int priority)
{
    if (!proc) return Fail(BASS_ERROR_ILLPARAM, HDSP{0});
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, HDSP{0});
    ChainItem item;
    item.priority = priority;
    item.proc = proc;
    item.user = user;
    return AddToChain(ch, HandleKind::Dsp, std::move(item));
}

BOOL BASS_ChannelRemoveDSP(DWORD handle, HDSP dsp)
{
    return RemoveFromChain(handle, dsp, HandleKind::Dsp);
}

HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority)
{
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, HFX{0});
    std::unique_ptr<Effect> made = CreateEffect(type);
    if (!made) return Fail(BASS_ERROR_ILLTYPE, HFX{0});
    ChainItem item;
    item.priority = priority;
    item.effect = EffectPtr(made.release());
    return AddToChain(ch, HandleKind::Fx, std::move(item));
}

BOOL BASS_ChannelRemoveFX(DWORD handle, HFX fx)
{
    return RemoveFromChain(handle, fx, HandleKind::Fx);
}

BOOL BASS_FXSetParameters(HFX handle, const void* params)
{
    return WithEffect(handle, params, [&](Effect& e) {
        return e.SetParameters(params) ? Ok(TRUE) : Fail(BASS_ERROR_ILLPARAM, FALSE);
    });
}

BOOL BASS_FXGetParameters(HFX handle, void* params)
{
    return WithEffect(handle, params, [&](Effect& e) {
        e.GetParameters(params);
        return Ok(TRUE);
    });
}

}  // extern "C"
