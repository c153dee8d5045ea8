/* Audio CDs: drives, tracks, the disc identifier and a stream per track.
 * Drives count from 0: first the CD devices of the system, then the CD
 * images (cue sheets, BIN/CUE, TOC or NRG files) named by
 * BASS_CD_RuvoSetImages and by the environment variable RUVO_CD_IMAGES
 * (both ':'-separated). Track indexes count from 0. A track path is
 * "cda://DRIVE/INDEX/AudioTrack NUMBER.cda"; the form
 * "cda:\\DRIVE\INDEX\AudioTrack NUMBER.cda" is read too. */
#ifndef RUVO_AUDIO_BASS_CD_H
#define RUVO_AUDIO_BASS_CD_H

#ifdef __cplusplus
extern "C" {
#endif

#define BASS_ERROR_NOCD 12    /* no disc in the drive */
#define BASS_ERROR_CDTRACK 13 /* no such track */

/* Reading options of BASS_SetConfig. */
#define BASS_CONFIG_CD_RETRY 0x10201 /* read retries; 0 reads without verification (default 2) */
#define BASS_CONFIG_CD_SKIPERROR \
    0x10203 /* 1: a sector that stays unreadable is skipped; 0: it ends the stream */

#define BASS_CDID_CDDB 2 /* the CDDB query text: "id count offset... seconds" */

#define BASS_CTYPE_STREAM_CD 0x10200

/* The drive number itself (there are no drive letters), -1 when there is
 * no such drive. */
DWORD BASS_CD_GetDriveLetter(DWORD drive);
/* "VENDOR MODEL REVISION" of a device, the file name of an image; null when
 * there is no such drive. */
const char* BASS_CD_GetDriveDescription(DWORD drive);
/* Our own: the device path of a drive ("/dev/sr0") or the path of an image
 * as it was named; null when there is no such drive. */
const char* BASS_CD_RuvoGetDrivePath(DWORD drive);
/* Number of tracks, audio and data; -1 without a disc. */
DWORD BASS_CD_GetTracks(DWORD drive);
/* Bytes of 44.1 kHz 16-bit stereo PCM; 0 for a data track, -1 when there is
 * no such track. */
DWORD BASS_CD_GetTrackLength(DWORD drive, DWORD track);
/* Only BASS_CDID_CDDB; the text stays valid until the thread's next call. */
const char* BASS_CD_GetID(DWORD drive, DWORD id);
HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags);
/* file: a track path (UTF-16 with BASS_UNICODE, else UTF-8). */
HSTREAM BASS_CD_StreamCreateFile(const void* file, DWORD flags);
/* The drive in the high 16 bits, the track index in the low 16 bits; -1 when
 * the handle is no CD stream. */
DWORD BASS_CD_StreamGetTrack(HSTREAM handle);
/* Our own: the images added as drives after the devices (':'-separated
 * paths; null or "" for none). */
BOOL BASS_CD_RuvoSetImages(const char* images);
/* Our own: a call that waits for a drive to spin up (at most 10 s) returns
 * now, without a disc (BASS_ERROR_NOCD). */
void BASS_CD_RuvoCancelWaits(void);

#ifdef __cplusplus
}
#endif

#endif
