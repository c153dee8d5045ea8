// The BASS_CD_ operations over the drive list, the disc's table and the
// track source.
#include <string>

#include "CdSource.h"
#include "Channel.h"
#include "ruvo/audio/bass_cd.h"

using namespace ruvo::audio;

namespace {

thread_local std::string t_text;  // the texts handed out, valid until the thread's next call

// The buffer is shared by the description, path and ID functions, so a caller that needs two texts
// must copy the first before asking for the second on the same thread.
const char* Text(std::string s)
{
    t_text = std::move(s);
    return t_text.c_str();
}

// Opens the track before registering it, so disc and track errors are reported ahead of a missing
// output device. BASS_UNICODE only describes a path argument and is dropped from the channel's
// flags.
HSTREAM CreateTrackStream(int drive, int track, DWORD flags)
{
    int error = BASS_OK;
    SourcePtr source = OpenCdTrack(drive, track, error);
    if (!source) return Fail(error, HSTREAM{0});
    return RegisterChannel(std::move(source), flags & ~static_cast<DWORD>(BASS_UNICODE), false, 0);
}

}  // namespace

extern "C" {

// There are no drive letters here: a valid index is returned unchanged, and -1 marks a drive that
// is not in the list.
DWORD BASS_CD_GetDriveLetter(DWORD drive)
{
    if (drive >= ListCdDrives().size()) return Fail(BASS_ERROR_DEVICE, static_cast<DWORD>(-1));
    return Ok(drive);
}

const char* BASS_CD_GetDriveDescription(DWORD drive)
{
    const auto drives = ListCdDrives();
    if (drive >= drives.size()) return Fail(BASS_ERROR_DEVICE, static_cast<const char*>(nullptr));
    return Ok(Text(CdDriveDescription(drives[drive])));
}

const char* BASS_CD_RuvoGetDrivePath(DWORD drive)
{
    const auto drives = ListCdDrives();
    if (drive >= drives.size()) return Fail(BASS_ERROR_DEVICE, static_cast<const char*>(nullptr));
    return Ok(Text(drives[drive].path));
}

DWORD BASS_CD_GetTracks(DWORD drive)
{
    int error = BASS_OK;
    // The disc is opened anew for each call and closed when `disc` goes out of scope, so a changed
    // disc is noticed.
    auto disc = CdDisc::Open(static_cast<int>(drive), error);
    if (!disc) return Fail(error, static_cast<DWORD>(-1));
    return Ok(static_cast<DWORD>(disc->Toc().tracks.size()));
}

DWORD BASS_CD_GetTrackLength(DWORD drive, DWORD track)
{
    int error = BASS_OK;
    auto disc = CdDisc::Open(static_cast<int>(drive), error);
    if (!disc) return Fail(error, static_cast<DWORD>(-1));
    const auto& tracks = disc->Toc().tracks;
    if (track >= tracks.size()) return Fail(BASS_ERROR_CDTRACK, static_cast<DWORD>(-1));
    // A data track returns 0, while the other failures return -1; callers can tell the two apart.
    if (!tracks[track].audio) return Fail(BASS_ERROR_NOTAUDIO, DWORD{0});
    // The length is in bytes: 75 sectors of 2352 bytes are 176400 bytes, one second of CD audio.
    return Ok(static_cast<DWORD>(tracks[track].sectors) * kCdSectorBytes);
}

const char* BASS_CD_GetID(DWORD drive, DWORD id)
{
    if (id != BASS_CDID_CDDB) return Fail(BASS_ERROR_NOTAVAIL, static_cast<const char*>(nullptr));
    int error = BASS_OK;
    auto disc = CdDisc::Open(static_cast<int>(drive), error);
    if (!disc) return Fail(error, static_cast<const char*>(nullptr));
    return Ok(Text(CddbQuery(disc->Toc())));
}

HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags)
{
    return CreateTrackStream(static_cast<int>(drive), static_cast<int>(track), flags);
}

HSTREAM BASS_CD_StreamCreateFile(const void* file, DWORD flags)
{
    if (!file) return Fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
    const std::string path = PathArgument(file, flags);
    int drive = -1, track = -1;
    if (!ParseCdTrackPath(path, drive, track)) return Fail(BASS_ERROR_FILEOPEN, HSTREAM{0});
    if (drive < 0) return Fail(BASS_ERROR_DEVICE, HSTREAM{0});
    if (track < 0) return Fail(BASS_ERROR_CDTRACK, HSTREAM{0});
    return CreateTrackStream(drive, track, flags);
}

DWORD BASS_CD_StreamGetTrack(HSTREAM handle)
{
    auto ch = Handles().FindChannel(handle);
    if (!ch) return Fail(BASS_ERROR_HANDLE, static_cast<DWORD>(-1));
    // The lock keeps the source from being released while its drive and track are read.
    ChannelLock lock(*ch);
    int drive = 0, track = 0;
    if (ch->Freed() || !CdSourceTrack(ch->GetSource(), drive, track))
        return Fail(BASS_ERROR_HANDLE, static_cast<DWORD>(-1));
    // The drive is in the high 16 bits and the track index in the low 16: drive 1, track 4 gives
    // 0x00010004.
    return Ok((static_cast<DWORD>(drive) << 16) | static_cast<DWORD>(track));
}

BOOL BASS_CD_RuvoSetImages(const char* images)
{
    SetCdImages(images ? images : "");
    return Ok(TRUE);
}

void BASS_CD_RuvoCancelWaits(void)
{
    CancelCdWaits();
}

}  // extern "C"
