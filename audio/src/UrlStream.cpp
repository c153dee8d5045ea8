// Internet streams: BASS_StreamCreateURL and BASS_StreamGetFilePosition.
#include "Channel.h"
#include "Device.h"
#include "UrlSource.h"

using namespace ruvo::audio;

extern "C" {

// With a null abort pointer there is no flag for the caller to raise, so the call lasts until the
// connection is made or fails.
HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user)
{
    return BASS_RuvoStreamCreateURLAbortable(url, offset, flags, proc, user, nullptr);
}

HSTREAM BASS_RuvoStreamCreateURLAbortable(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc,
                                          void* user, const volatile int* abort)
{
    // Nothing may be thrown across the C interface, so each exception ends here as an error code
    // and a zero handle.
    try {
        if (!url || !*url) return Fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
        // No device for a playing stream: fail before connecting for nothing.
        if (!(flags & BASS_STREAM_DECODE) && !CurrentDevice()) return Fail(BASS_ERROR_INIT, HSTREAM{0});
        UrlRequest request;
        request.url = url;
        request.offset = offset;
        request.flags = flags;
        request.proc = proc;
        request.user = user;
        request.abort = abort;
        int error = BASS_OK;
        SourcePtr src = OpenUrlSource(request, CurrentNetOptions(), error);
        if (!src) return Fail(error, HSTREAM{0});
        // The request above keeps BASS_STREAM_STATUS, but the registered channel's flags do not.
        return RegisterChannel(std::move(src), flags & ~DWORD{BASS_STREAM_STATUS}, false, 0);
    } catch (const std::bad_alloc&) {
        return Fail(BASS_ERROR_MEM, HSTREAM{0});
    } catch (...) {
        return Fail(BASS_ERROR_UNKNOWN, HSTREAM{0});
    }
}

QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode)
{
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, static_cast<QWORD>(-1));
    ChannelLock lock(*ch);
    // The channel can be freed between the lookup and the lock, so this is checked again once the
    // lock is held.
    if (ch->Freed()) return Fail(BASS_ERROR_HANDLE, static_cast<QWORD>(-1));
    uint64_t value = 0;
    if (UrlFilePosition(ch->GetSource(), mode, value)) return Ok(static_cast<QWORD>(value));
    // A known mode on a source that cannot answer it gives BASS_ERROR_NOTAVAIL; an unknown mode
    // gives BASS_ERROR_ILLPARAM. Either way the result is all ones, since 0 is a valid position.
    return Fail(
        mode <= BASS_FILEPOS_DOWNLOAD || mode == BASS_FILEPOS_RUVO_ERROR || mode == BASS_FILEPOS_RUVO_LOST
            ? BASS_ERROR_NOTAVAIL
            : BASS_ERROR_ILLPARAM,
        static_cast<QWORD>(-1));
}

}  // extern "C"
