// Stream and module creation and freeing.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Addons.h"
#include "Channel.h"
#include "Device.h"
#include "FileSource.h"

#if __has_include("ModuleSource.h")
#include "ModuleSource.h"
// Without this macro BASS_MusicLoad still reads the file but then reports BASS_ERROR_FILEFORM.
#define RUVO_HAVE_MODULES 1
#endif
#if __has_include("MidiSource.h")
#include "MidiSource.h"
// Without this macro BASS_StreamCreateFile goes straight from the file decoders to the add-ons.
#define RUVO_HAVE_MIDI 1
#endif

using namespace ruvo::audio;

namespace ruvo::audio {

// Puts a source behind a new channel handle, for streams and modules alike. A decoding channel
// gets a null device; any other needs a current device, and without one the call fails before a
// channel exists and the source is destroyed with the parameter.
HSTREAM RegisterChannel(SourcePtr source, DWORD flags, bool music, HPLUGIN plugin)
{
    std::shared_ptr<Device> device;
    if (!(flags & BASS_STREAM_DECODE)) {
        device = CurrentDevice();
        if (!device) return Fail(BASS_ERROR_INIT, HSTREAM{0});
    }
    auto ch = std::make_shared<Channel>(std::move(source), flags, music, plugin);
    ch->self = ch;
    const uint32_t h = Handles().Add(HandleKind::Channel, ch);
    {
        // The handle can already be looked up at this point, so the channel's own fields are
        // filled in under its lock.
        ChannelLock lock(*ch);
        ch->handle = h;
        ch->SetDevice(device);
    }
    // The device learns of the channel only once the handle and device are set, and outside the
    // channel lock; FreeChannel detaches outside it too.
    if (device) device->Attach(ch);
    return Ok(h);
}

// Removes the handle first so no new lookup succeeds, takes the source out under the lock, and
// destroys that source last. It sets no error code itself; BASS_StreamFree turns false into
// BASS_ERROR_HANDLE.
bool FreeChannel(uint32_t handle)
{
    auto ch = Handles().FindChannel(handle);
    if (!ch) return false;
    Handles().Remove(handle);
    std::vector<uint32_t> sub;
    SourcePtr source;
    std::shared_ptr<Device> device;
    {
        ChannelLock lock(*ch);
        // Lookup and locking are separate steps, so another thread may have freed the channel in
        // between.
        if (ch->Freed()) return false;
        device = ch->GetDevice();
        source = ch->Release(sub);
    }
    for (uint32_t h : sub) Handles().Remove(h);
    if (device) device->Detach(ch.get());
    if (ChannelLockDepth() > 0) {
        // Called from inside a render (a DSP freeing its channel): the
        // source is still on this thread's stack, so it goes later.
        auto keep = std::make_shared<SourcePtr>(std::move(source));
        // The lambda holds a shared_ptr, so it can be copied whatever kind of pointer SourcePtr
        // is.
        LibraryThread().Post([keep] { keep->reset(); });
    } else {
        LibraryThread().WaitForRunning();  // a sync of this channel may be running
        source.reset();
    }
    return true;
}

}  // namespace ruvo::audio

namespace {

// The largest module or MIDI file read into memory (BASS_CONFIG_RUVO_LOADLIMIT).
uint64_t LoadLimit()
{
    // Both -1 (the option could not be read) and 0 fall back to 256 MiB. Other values are MiB
    // capped at 4095, so 64 gives 67,108,864 bytes and the largest result stays below 4 GiB.
    const DWORD mib = BASS_GetConfig(BASS_CONFIG_RUVO_LOADLIMIT);
    return uint64_t{mib == static_cast<DWORD>(-1) || mib == 0 ? 256u : std::min<DWORD>(mib, 4095)} << 20;
}

// Reads a file part into memory once its first bytes (up to 2 KiB) pass
// `wanted`, so a file of the wrong kind is never read whole. A BASS error
// code: FILEOPEN, FILEFORM (not wanted) or MEM (over the limit).
template <typename Wanted>
int ReadFilePart(const std::string& path, uint64_t offset, uint64_t length, std::vector<uint8_t>& out,
                 Wanted wanted)
{
    FILE* f = OpenRegularFile(path);
    if (!f) return BASS_ERROR_FILEOPEN;
    bool ok = fseeko(f, 0, SEEK_END) == 0;
    const uint64_t size = ok ? static_cast<uint64_t>(ftello(f)) : 0;
    // An offset past the end gives 0 here instead of a wrapped subtraction, and the offset test
    // below then rejects it. With 5000 bytes and offset 1000, length 0 gives 4000, length 500
    // gives 500 and length 9000 gives 4000.
    uint64_t n = size > offset ? size - offset : 0;
    if (length > 0 && length < n) n = length;
    int error = BASS_ERROR_FILEOPEN;
    if (ok && offset <= size && fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0) {
        // For n = 4000 this reads 2048 bytes now and the other 1952 only after the checks.
        // `wanted` also gets the full n, since the head alone does not show how long the part is.
        out.resize(static_cast<size_t>(std::min<uint64_t>(n, 2048)));
        if (std::fread(out.data(), 1, out.size(), f) != out.size()) {
            error = BASS_ERROR_FILEOPEN;
        } else if (!wanted(out.data(), out.size(), n)) {
            error = BASS_ERROR_FILEFORM;
        } else if (n > LoadLimit()) {
            // The limit is tested after the kind, so MEM tells the caller that the file was of the
            // wanted kind but too large.
            error = BASS_ERROR_MEM;
        } else {
            const size_t head = out.size();
            // Growing the vector keeps the head already read. A part of 2048 bytes or less leaves
            // nothing to read, and 0 == 0 counts as success.
            out.resize(static_cast<size_t>(n));
            error = std::fread(out.data() + head, 1, out.size() - head, f) == out.size() - head
                        ? BASS_OK
                        : BASS_ERROR_FILEOPEN;
        }
    }
    std::fclose(f);
    // Callers get the whole part or an empty vector, never a partial one.
    if (error != BASS_OK) out.clear();
    return error;
}

// Accepts a bare MIDI header or a RIFF container whose form type at byte 8 is RMID. The size tests
// come first so that memcmp stays inside a short buffer. The unnamed parameter is there to fit the
// call in ReadFilePart.
bool IsMidi(const uint8_t* p, size_t size, uint64_t)
{
    return (size >= 4 && std::memcmp(p, "MThd", 4) == 0) ||
           (size >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMID", 4) == 0);
}

// A source over a user's callbacks, reading the user's 8-bit, 16-bit or
// float data.
class UserSource : public Source {
public:
    // Float wins when both format flags are set, and neither flag means 16-bit. The callback table
    // is copied, so the caller's struct may go away after creation; `user` is kept only as a
    // pointer.
    UserSource(DWORD freq, DWORD chans, DWORD flags, const BASS_STREAMFUNCS& funcs, void* user)
        : rate_(static_cast<int>(freq)),
          chans_(static_cast<int>(chans)),
          bps_((flags & BASS_SAMPLE_FLOAT)   ? 4
               : (flags & BASS_SAMPLE_8BITS) ? 1
                                             : 2),
          funcs_(funcs),
          user_(user)
    {
    }
    ~UserSource() override
    {
        // Only a stream that was made is released: when creation fails the
        // caller still owns its user data and cleans up itself.
        if (handle && funcs_.release) funcs_.release(handle, user_);
    }
    int Rate() const override { return rate_; }
    int Channels() const override { return chans_; }
    uint32_t ChannelType() const override { return BASS_CTYPE_STREAM; }
    int OriginalBits() const override { return bps_ * 8; }
    // Asks for the bytes of `frames` frames and converts the whole frames it has. With 16-bit
    // stereo (4 bytes a frame), 10 bytes give 2 frames and carry 2 bytes; 6 more bytes then give
    // another 2 frames.
    int64_t Read(float* out, int64_t frames) override
    {
        if (ended_) return 0;
        const size_t frameBytes = static_cast<size_t>(chans_ * bps_);
        bytes_.resize(static_cast<size_t>(frames) * frameBytes);
        const DWORD r = funcs_.data(handle, bytes_.data(), static_cast<DWORD>(bytes_.size()), user_);
        // The end flag shares the value with the byte count, so data that arrives together with it
        // is still converted; later calls return 0 until a seek.
        if (r & BASS_STREAMPROC_END) ended_ = true;
        // No data and no end: the stream waits for its maker (stalled).
        stalled_ = !ended_ && (r & ~BASS_STREAMPROC_END) == 0;
        // Clamped so that a callback reporting more than it was asked for cannot cause a read past
        // the buffer.
        size_t n = std::min<size_t>(r & ~BASS_STREAMPROC_END, bytes_.size());
        // Keep a partial frame for the next call so the channels stay aligned.
        carry_.insert(carry_.end(), bytes_.begin(), bytes_.begin() + static_cast<long>(n));
        // At most `frames`: the carry is shorter than one frame before the new bytes are added, so
        // `out` cannot overflow.
        const size_t whole = carry_.size() / frameBytes;
        FormatToFloat(carry_.data(), whole * chans_, bps_, out);
        carry_.erase(carry_.begin(), carry_.begin() + static_cast<long>(whole * frameBytes));
        return static_cast<int64_t>(whole);
    }
    int64_t LengthFrames() override
    {
        const QWORD b = funcs_.length ? funcs_.length(handle, user_) : 0;
        // The callback counts in bytes: 176400 bytes of 16-bit stereo are 44100 frames. No
        // callback, or a length of 0, gives -1.
        return b ? static_cast<int64_t>(b / static_cast<QWORD>(chans_ * bps_)) : -1;
    }
    bool SeekFrame(int64_t frame) override
    {
        const QWORD frameBytes = static_cast<QWORD>(chans_ * bps_);
        const QWORD pos = static_cast<QWORD>(frame) * frameBytes;
        // seekto is preferred because it reports the position it reached. At 4 bytes a frame,
        // frame 1000 asks for byte 4000, and an answer of 3840 lands on frame 960. Plain seek is
        // taken to land exactly.
        if (funcs_.seekto) {
            const QWORD reached = funcs_.seekto(handle, pos, user_);
            if (reached == static_cast<QWORD>(-1)) return false;
            landed_ = static_cast<int64_t>(reached / frameBytes);
        } else if (!funcs_.seek || !funcs_.seek(handle, pos, user_)) {
            return false;
        } else {
            landed_ = frame;
        }
        // Only a successful seek clears the end, so reading can resume, and drops the carried
        // bytes, which belong to the old position.
        ended_ = false;
        carry_.clear();
        return true;
    }
    // Ignores its argument and returns where the last successful SeekFrame landed.
    int64_t LandedFrame(int64_t) const override { return landed_; }
    bool Stalled() const override { return stalled_; }
    bool AllowSync(DWORD type, QWORD param)
    {
        return !funcs_.setsync || funcs_.setsync(handle, type, param, user_);
    }
    // Passed to the callbacks. It stays 0 until BASS_StreamCreateUser has a registered channel,
    // and the destructor uses that to decide whether to call release.
    HSTREAM handle = 0;

private:
    int rate_, chans_, bps_;
    BASS_STREAMFUNCS funcs_;
    void* user_;
    bool ended_ = false;
    bool stalled_ = false;
    int64_t landed_ = 0;
    std::vector<uint8_t> bytes_, carry_;
};

}  // namespace

namespace ruvo::audio {
// BASS_ChannelSetSync asks a user stream first.
bool UserStreamAllowsSync(Source* s, DWORD type, QWORD param)
{
    // Other kinds of source, and a null one, give a null cast and so allow the sync.
    auto* u = dynamic_cast<UserSource*>(s);
    return !u || u->AllowSync(type, param);
}
}  // namespace ruvo::audio

extern "C" {

// Tries the file decoders, then MIDI, then the add-ons, and stops at once on FILEOPEN. Exceptions
// become error codes because none may cross the C interface.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags)
{
    try {
        if (!file) return Fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
        SourceInput in;
        if (mem) {
            // length bytes from file + offset, as a file part would be
            in.data = static_cast<const uint8_t*>(file) + offset;
            in.size = length;
        } else {
            in.path = PathArgument(file, flags);
            in.offset = offset;
            in.length = length;
        }
        int error = BASS_OK;
        HPLUGIN plugin = 0;
        SourcePtr src = OpenFileSource(in, (flags & BASS_STREAM_PRESCAN) != 0, error);
#ifdef RUVO_HAVE_MIDI
        if (!src && error != BASS_ERROR_FILEOPEN) {
            int midiError = BASS_OK;
            std::vector<uint8_t> bytes;
            const uint8_t* data = in.data ? in.data + in.offset : nullptr;
            size_t size = in.data ? in.size - in.offset : 0;
            if (!data) {
                const int read = ReadFilePart(in.path, in.offset, in.length, bytes, &IsMidi);
                if (read == BASS_OK) {
                    data = bytes.data();
                    size = bytes.size();
                } else if (read == BASS_ERROR_MEM) {
                    // Only MEM replaces the decoders' error, because it means the file is MIDI but
                    // over the limit. After other read failures the first error stands.
                    error = read;
                }
            }
            if (data && IsMidi(data, size, size)) {
                src = OpenMidiSource(data, size, flags, midiError);
                if (!src) error = midiError;
            }
        }
#endif
        if (!src && error != BASS_ERROR_FILEOPEN) {
            int addonError = error;
            src = OpenWithAddons(in, flags, plugin, addonError);
            // FILEFORM from the add-ons adds nothing, so the earlier and perhaps more exact error
            // is kept.
            if (!src && addonError != BASS_ERROR_FILEFORM) error = addonError;
        }
        if (!src) return Fail(error, HSTREAM{0});
        return RegisterChannel(std::move(src), flags, false, plugin);
    } catch (const std::bad_alloc&) {
        return Fail(BASS_ERROR_MEM, HSTREAM{0});
    } catch (...) {
        return Fail(BASS_ERROR_UNKNOWN, HSTREAM{0});
    }
}

HSTREAM BASS_StreamCreateUser(DWORD freq, DWORD chans, DWORD flags, const BASS_STREAMFUNCS* funcs, void* user)
{
    if (!funcs || !funcs->data) return Fail(BASS_ERROR_ILLPARAM, HSTREAM{0});
    if (freq < 100 || freq > 768000) return Fail(BASS_ERROR_FREQ, HSTREAM{0});
    if (chans < 1 || chans > 32) return Fail(BASS_ERROR_ILLPARAM, HSTREAM{0});
    auto src = std::make_unique<UserSource>(freq, chans, flags, *funcs, user);
    // Moving the pointer does not move the object, so `raw` still reaches it after the channel has
    // taken ownership.
    UserSource* raw = src.get();
    // The release callback must not run for a stream that was never made.
    const HSTREAM h = RegisterChannel(std::move(src), flags, false, 0);
    if (!h) return 0;
    auto ch = Handles().FindChannel(h);
    ChannelLock lock(*ch);
    // From here on the callbacks see the real handle and destroying the source calls release.
    raw->handle = h;
    return Ok(h);
}

HSTREAM BASS_StreamCreate(DWORD freq, DWORD chans, DWORD flags, STREAMPROC proc, void* user)
{
    // Zeroed, so there is no length, seek, sync or release callback: the length is -1 and seeking
    // fails. A null proc is rejected by BASS_StreamCreateUser.
    BASS_STREAMFUNCS funcs{};
    funcs.data = proc;
    return BASS_StreamCreateUser(freq, chans, flags, &funcs, user);
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    return FreeChannel(handle) ? Ok(TRUE) : Fail(BASS_ERROR_HANDLE, FALSE);
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq)
{
    try {
        if (!file) return Fail(BASS_ERROR_FILEOPEN, HMUSIC{0});
        std::vector<uint8_t> bytes;
        const uint8_t* data = nullptr;
        size_t size = 0;
        if (mem) {
            data = static_cast<const uint8_t*>(file) + offset;
            size = length;
        } else {
            // Files are screened by MayBeModule before being read whole; a memory block goes to
            // the loader unscreened.
            const int read = ReadFilePart(PathArgument(file, flags), offset, length, bytes, &MayBeModule);
            if (read != BASS_OK) return Fail(read, HMUSIC{0});
            data = bytes.data();
            size = bytes.size();
        }
#ifdef RUVO_HAVE_MODULES
        int error = BASS_OK;
        SourcePtr src = OpenModuleSource(data, size, flags, error, static_cast<int>(freq));
        // A loader that fails without setting a code still yields a real error.
        if (!src) return Fail(error ? error : BASS_ERROR_FILEFORM, HMUSIC{0});
        return RegisterChannel(std::move(src), flags, true, 0);
#else
        (void)data;
        (void)size;
        (void)freq;
        return Fail(BASS_ERROR_FILEFORM, HMUSIC{0});
#endif
    } catch (const std::bad_alloc&) {
        return Fail(BASS_ERROR_MEM, HMUSIC{0});
    } catch (...) {
        return Fail(BASS_ERROR_UNKNOWN, HMUSIC{0});
    }
}

BOOL BASS_MusicFree(HMUSIC handle)
{
    // Music and streams are registered as the same kind of handle, so one routine frees both.
    return BASS_StreamFree(handle);
}

}  // extern "C"
