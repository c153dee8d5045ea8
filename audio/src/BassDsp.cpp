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

}  // namespace

extern "C" {

HDSP BASS_ChannelSetDSP(DWORD handle, DSPPROC proc, void* user, int priority)
{
    if (!proc) return Fail(BASS_ERROR_ILLPARAM, HDSP{0});
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, HDSP{0});
    ChannelLock lock(*ch);
    if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, HDSP{0});
    ChainItem item;
    item.handle = Handles().Add(HandleKind::Dsp, ch);
    item.priority = priority;
    item.proc = proc;
    item.user = user;
    const HDSP h = item.handle;
    ch->AddChainItem(std::move(item));
    return Ok(h);
}

BOOL BASS_ChannelRemoveDSP(DWORD handle, HDSP dsp)
{
    auto ch = OwnerOf(dsp, HandleKind::Dsp, handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    {
        // Taking the lock waits for a render that is running the DSP now.
        ChannelLock lock(*ch);
        if (!ch->RemoveChainItem(dsp)) return Fail(BASS_ERROR_HANDLE, FALSE);
    }
    Handles().Remove(dsp);
    return Ok(TRUE);
}

HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority)
{
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, HFX{0});
    std::unique_ptr<Effect> made = CreateEffect(type);
    if (!made) return Fail(BASS_ERROR_ILLTYPE, HFX{0});
    ChannelLock lock(*ch);
    if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, HFX{0});
    ChainItem item;
    item.handle = Handles().Add(HandleKind::Fx, ch);
    item.priority = priority;
    item.effect = EffectPtr(made.release());
    const HFX h = item.handle;
    ch->AddChainItem(std::move(item));
    return Ok(h);
}

BOOL BASS_ChannelRemoveFX(DWORD handle, HFX fx)
{
    auto ch = OwnerOf(fx, HandleKind::Fx, handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    {
        ChannelLock lock(*ch);
        if (!ch->RemoveChainItem(fx)) return Fail(BASS_ERROR_HANDLE, FALSE);
    }
    Handles().Remove(fx);
    return Ok(TRUE);
}

BOOL BASS_FXSetParameters(HFX handle, const void* params)
{
    if (!params) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    auto ch = OwnerOf(handle, HandleKind::Fx, 0);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    ChannelLock lock(*ch);
    Effect* e = ch->FindEffect(handle);
    if (!e) return Fail(BASS_ERROR_HANDLE, FALSE);
    return e->SetParameters(params) ? Ok(TRUE) : Fail(BASS_ERROR_ILLPARAM, FALSE);
}

BOOL BASS_FXGetParameters(HFX handle, void* params)
{
    if (!params) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    auto ch = OwnerOf(handle, HandleKind::Fx, 0);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    ChannelLock lock(*ch);
    Effect* e = ch->FindEffect(handle);
    if (!e) return Fail(BASS_ERROR_HANDLE, FALSE);
    e->GetParameters(params);
    return Ok(TRUE);
}

}  // extern "C"
