// Channel operations: play state, attributes and slides, positions, info,
// tags, device and syncs.
#include <cmath>
#include <new>

#include "Channel.h"
#include "Device.h"

using namespace ruvo::audio;

namespace ruvo::audio {
// Asked by BASS_ChannelSetSync, with the channel locked, before a sync is added; false refuses the
// sync, and the code it leaves is passed on to the caller.
bool UserStreamAllowsSync(Source* s, DWORD type, QWORD param);
}

namespace {

// Runs fn with the live channel locked; a stale handle gives error 5.
template <typename R, typename F>
R WithChannel(DWORD handle, R failure, F fn)
{
    // The shared pointer keeps the Channel object alive, but another thread may free the channel
    // between the lookup and the lock. Freed() is therefore asked again once the lock is held, and
    // fn never sees a channel that went in between.
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, failure);
    ChannelLock lock(*ch);
    if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, failure);
    return fn(*ch);
}

BOOL ByCode(int code)
{
    return code == BASS_OK ? Ok(TRUE) : Fail(code, FALSE);
}

// Pause, stop and seek return once the output has dropped the old sound
// (not from inside a callback, which may hold a channel's lock).
BOOL AfterFlush(BOOL result, const std::shared_ptr<Device>& device)
{
    // The error code is read before the wait and put back after it, so the caller sees the code of
    // its own operation whatever the wait does to it. A failed operation or a channel without a
    // device has nothing to wait for.
    if (result && device && ChannelLockDepth() == 0) {
        const int error = BASS_ErrorGetCode();
        device->WaitFlushed();
        SetError(error);
    }
    return result;
}

}  // namespace

extern "C" {

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart)
{
    return WithChannel(handle, FALSE, [&](Channel& ch) { return ByCode(ch.Play(restart != 0)); });
}

BOOL BASS_ChannelPause(DWORD handle)
{
    // Carried out of the lambda so that the wait in AfterFlush starts after WithChannel has
    // released the channel's lock. It stays null for a decoding channel, which is refused before
    // it is set.
    std::shared_ptr<Device> device;
    const BOOL r = WithChannel(handle, FALSE, [&](Channel& ch) {
        if (ch.IsDecode()) return Fail(BASS_ERROR_DECODE, FALSE);
        device = ch.GetDevice();
        return ByCode(ch.Pause());
    });
    return AfterFlush(r, device);
}

BOOL BASS_ChannelStop(DWORD handle)
{
    // Written out instead of using WithChannel, because the waits and the freeing below must come
    // after the lock is released while the flag and device have to be read under it.
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    bool autoFree = false;
    std::shared_ptr<Device> device;
    {
        ChannelLock lock(*ch);
        if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, FALSE);
        ch->Stop();
        autoFree = (ch->Flags() & BASS_STREAM_AUTOFREE) != 0;
        device = ch->GetDevice();
    }
    AfterFlush(TRUE, device);
    // Waits for work running on the library thread before the channel may be freed. A caller that
    // holds a channel's lock, as a callback may, skips this, since that work could need the same
    // lock.
    if (ChannelLockDepth() == 0) LibraryThread().WaitForRunning();
    if (autoFree) FreeChannel(handle);  // auto-free channels go when stopped
    return Ok(TRUE);
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    auto ch = Handles().FindChannel(handle);
    // A stale handle also reads as stopped; only the error code tells it from a channel that
    // really stopped.
    if (!ch) return Fail(BASS_ERROR_HANDLE, DWORD{BASS_ACTIVE_STOPPED});
    ChannelLock lock(*ch);  // the stall state asks the source
    return Ok(ch->State());
}

BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan)
{
    return WithChannel(handle, FALSE, [&](Channel& ch) {
        ch.SetAttributes(freq, volume, pan);
        return Ok(TRUE);
    });
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan)
{
    return WithChannel(handle, FALSE, [&](Channel& ch) {
        ch.GetAttributes(freq, volume, pan);
        return Ok(TRUE);
    });
}

BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time)
{
    return WithChannel(handle, FALSE, [&](Channel& ch) {
        ch.Slide(freq, volume, pan, time);
        return Ok(TRUE);
    });
}

DWORD BASS_ChannelIsSliding(DWORD handle)
{
    return WithChannel(handle, DWORD{0}, [&](Channel& ch) { return Ok(ch.Sliding()); });
}

QWORD BASS_ChannelGetLength(DWORD handle)
{
    return WithChannel(handle, static_cast<QWORD>(-1), [&](Channel& ch) {
        const int64_t frames = ch.LengthFrames();
        // A negative frame count means that the length is not known, as with a live stream.
        // Otherwise frames become bytes in the channel's own format: 44100 frames of 4 bytes give
        // 176400.
        if (frames < 0) return Fail(BASS_ERROR_NOTAVAIL, static_cast<QWORD>(-1));
        return Ok(static_cast<QWORD>(frames) * static_cast<QWORD>(ch.BytesPerFrame()));
    });
}

QWORD BASS_ChannelGetPosition(DWORD handle)
{
    return WithChannel(handle, static_cast<QWORD>(-1), [&](Channel& ch) {
        return Ok(static_cast<QWORD>(ch.HeardFrame()) * static_cast<QWORD>(ch.BytesPerFrame()));
    });
}

BOOL BASS_RuvoChannelEndedEarly(DWORD handle)
{
    return WithChannel(handle, FALSE, [&](Channel& ch) { return Ok(BOOL{ch.EndedEarly()}); });
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos)
{
    std::shared_ptr<Device> device;
    const BOOL r = WithChannel(handle, FALSE, [&](Channel& ch) {
        // The division drops a partial frame, so a seek lands on a frame boundary: byte 10 with
        // 4-byte frames gives frame 2, which starts at byte 8.
        const int64_t frame = static_cast<int64_t>(pos / static_cast<QWORD>(ch.BytesPerFrame()));
        device = ch.GetDevice();
        return ch.Seek(frame) ? Ok(TRUE) : Fail(BASS_ERROR_POSITION, FALSE);
    });
    return AfterFlush(r, device);
}

float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    return WithChannel(handle, -1.0f, [&](Channel& ch) {
        // Whole frames only: byte 176402 with 4-byte frames counts as 44100 frames, which is 1.0
        // second at 44100 Hz.
        const double frames = static_cast<double>(pos / static_cast<QWORD>(ch.BytesPerFrame()));
        return Ok(static_cast<float>(frames / ch.Rate()));
    });
}

QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float secs)
{
    return WithChannel(handle, static_cast<QWORD>(-1), [&](Channel& ch) {
        // Written as a negated comparison so that NaN is caught along with negative times; both
        // give position 0 and no error.
        if (!(secs >= 0)) return Ok(QWORD{0});
        // Rounding down to a frame before multiplying keeps the result on a frame boundary: 0.0001
        // s at 44100 Hz is 4.41 frames, so 4 frames, or 16 bytes with 4-byte frames.
        const auto frames = static_cast<QWORD>(std::floor(static_cast<double>(secs) * ch.Rate()));
        return Ok(frames * static_cast<QWORD>(ch.BytesPerFrame()));
    });
}

BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info)
{
    if (!info) return Fail(BASS_ERROR_ILLPARAM, FALSE);
    return WithChannel(handle, FALSE, [&](Channel& ch) {
        ch.GetInfo(*info);
        return Ok(TRUE);
    });
}

const char* BASS_ChannelGetTags(DWORD handle, DWORD tags)
{
    return WithChannel(handle, static_cast<const char*>(nullptr), [&](Channel& ch) {
        // A channel without a source and a source without the requested tags both end in
        // BASS_ERROR_NOTAVAIL.
        const char* t = ch.GetSource() ? ch.GetSource()->Tags(tags) : nullptr;
        return t ? Ok(t) : Fail(BASS_ERROR_NOTAVAIL, static_cast<const char*>(nullptr));
    });
}

BOOL BASS_ChannelSetDevice(DWORD handle, DWORD device)
{
    // Finds only devices that BASS_Init has opened, so a device that is merely listed gives
    // BASS_ERROR_INIT.
    auto target = DeviceByNumber(static_cast<int>(device));
    if (!target) return Fail(BASS_ERROR_INIT, FALSE);
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    std::shared_ptr<Device> old;
    {
        ChannelLock lock(*ch);
        if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, FALSE);
        if (ch->IsDecode()) return Fail(BASS_ERROR_DECODE, FALSE);
        old = ch->GetDevice();
        // Moving to the device it is already on succeeds without detaching and attaching again.
        if (old == target) return Ok(TRUE);
        ch->SetDevice(target);
    }
    // Both devices are told after the channel's lock is released; by then the channel already
    // names the new device. The local shared pointers keep the channel and both devices alive
    // until this is done.
    if (old) old->Detach(ch.get());
    target->Attach(ch);
    return Ok(TRUE);
}

DWORD BASS_ChannelGetDevice(DWORD handle)
{
    return WithChannel(handle, static_cast<DWORD>(-1), [&](Channel& ch) {
        auto d = ch.GetDevice();
        return d ? Ok(static_cast<DWORD>(d->Number())) : Fail(BASS_ERROR_NOTAVAIL, static_cast<DWORD>(-1));
    });
}

HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC proc, void* user)
{
    if (!proc) return Fail(BASS_ERROR_ILLPARAM, HSYNC{0});
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, HSYNC{0});
    ChannelLock lock(*ch);
    if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, HSYNC{0});
    // The low 24 bits hold the type and the high byte holds flags such as BASS_SYNC_ONETIME, which
    // is read from the full value below. A type of 0x80000002 leaves 2 here.
    const DWORD base = type & 0x00FFFFFF;
    if (base != BASS_SYNC_POS && base != BASS_SYNC_END && base != BASS_SYNC_META && base != BASS_SYNC_SLIDE &&
        base != BASS_SYNC_DEV_FAIL && base != BASS_SYNC_OGG_CHANGE)
        return Fail(BASS_ERROR_ILLTYPE, HSYNC{0});
    // Cleared first so that a code found after a refusal comes from this call and not from an
    // earlier one.
    SetError(BASS_OK);
    if (!UserStreamAllowsSync(ch->GetSource(), base, param)) {
        // The stream's maker refused and set the code; keep a code in any case.
        if (BASS_ErrorGetCode() == BASS_OK) SetError(BASS_ERROR_ILLTYPE);
        return 0;
    }
    SyncItem s;
    s.handle = Handles().Add(HandleKind::Sync, ch);
    s.type = base;
    s.param = param;
    s.proc = proc;
    s.user = user;
    s.oneTime = (type & BASS_SYNC_ONETIME) != 0;
    // Copied out because the item is moved into the channel on the next line.
    const HSYNC h = s.handle;
    ch->AddSync(std::move(s));
    return Ok(h);
}

BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync)
{
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, FALSE);
    {
        ChannelLock lock(*ch);
        // Fails when the sync does not belong to this channel, and the handle then stays in the
        // table. Only after the channel has given it up is the handle removed.
        if (!ch->RemoveSync(sync)) return Fail(BASS_ERROR_HANDLE, FALSE);
    }
    Handles().Remove(sync);
    if (ChannelLockDepth() == 0) LibraryThread().WaitForRunning();
    return Ok(TRUE);
}

DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length)
{
    if (!buffer) return Fail(BASS_ERROR_ILLPARAM, static_cast<DWORD>(-1));
    // Exceptions must not leave a function with C linkage that C callers use, so they become error
    // codes here. Unwinding releases the channel's lock on the way.
    try {
        return WithChannel(handle, static_cast<DWORD>(-1),
                           [&](Channel& ch) { return ch.GetData(buffer, length); });
    } catch (const std::bad_alloc&) {
        return Fail(BASS_ERROR_MEM, static_cast<DWORD>(-1));
    } catch (...) {
        return Fail(BASS_ERROR_UNKNOWN, static_cast<DWORD>(-1));
    }
}

DWORD BASS_ChannelGetLevel(DWORD handle)
{
    return WithChannel(handle, static_cast<DWORD>(-1), [&](Channel& ch) { return ch.GetLevel(); });
}

}  // extern "C"
