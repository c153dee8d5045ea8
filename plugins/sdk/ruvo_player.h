/* Ruvo Classic plug-in SDK: the player record (input plug-ins that decode
 * further formats for the player).
 *
 * A player plug-in exports RUVO_QueryPlayer, returning a TRuvoPlayerRecord.
 * The utilities program recognises such a library but does not load it.
 *
 * Calling order:
 *   1. Right after loading: SetControl(control or null), then Info(1) and
 *      Info(4). SetControl is called once; the interface may be null.
 *   2. CanOpen(file) to ask whether the plug-in plays a file.
 *   3. GetFileInfo(file, &info) to read facts without opening for playback.
 *   4. Open(file, &format, &info) -> handle; then SetPaused(handle, 0) and the
 *      audio thread's Read / GetLength / Seek calls; SetPaused(handle, 1) on
 *      pause and before the stream is released; Close(handle) last.
 *   5. Release() once before the library is unloaded.
 *
 * PCM is 16-bit signed, interleaved, native byte order, at the sample rate
 * and channel count Open stored in the format record. Byte positions and
 * lengths count bytes of that PCM.
 *
 * Threads: SetControl, Info, SetPaused and Release come from the host's
 * main thread. CanOpen, GetFileInfo and Open may come from any thread (the
 * player's playlist scanner reads file information on a thread of its own),
 * but never two of them at once and never during loading or Release. Read,
 * GetLength and Seek come from the audio library's mixing thread; Close from
 * whichever thread frees the stream. The host never overlaps two calls on
 * one handle: Close waits for a running Read to return, and no call on a
 * handle follows its Close.
 *
 * Texts: file name arguments are the host's, valid for the call. The file
 * information record is the host's memory; the plug-in fills it during the
 * call only. */
#ifndef RUVO_PLAYER_H
#define RUVO_PLAYER_H

#include "ruvo_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The PCM format Open fills. */
typedef struct TRuvoPlayerFormat {
    int32_t SampleRate; /* Hz */
    int32_t Unused;     /* not read by the host */
    int32_t Channels;
} TRuvoPlayerFormat;

#define RUVO_FILEINFO_SIZE 787

/* Facts about one file, 787 bytes with no padding on every build (also the
 * record of the player's add-on control interface). The host sets Size to
 * RUVO_FILEINFO_SIZE and zeroes the rest before every call. Texts are UTF-16,
 * NUL-padded; a text that fills its field has no NUL. Fields of a packed
 * record may be unaligned: copy them rather than taking their address. */
#pragma pack(push, 1)
typedef struct TRuvoFileInfoRecord {
    uint32_t Size;     /* always RUVO_FILEINFO_SIZE */
    uint8_t Filled;    /* 1 when the host filled the record */
    uint8_t Available; /* the playlist entry's availability flag */
    uint8_t Channels;
    uint32_t Rating;     /* 0 none, 1..5 (only the low byte is read) */
    uint32_t Bitrate;    /* kbit/s */
    uint32_t Duration;   /* ms */
    uint32_t SampleRate; /* Hz */
    uint64_t FileSize;   /* bytes */
    uint32_t Track;
    RUVO_WCHAR FileName[256];
    RUVO_WCHAR Artist[32];
    RUVO_WCHAR Album[32];
    RUVO_WCHAR Title[32];
    RUVO_WCHAR Year[12];
    RUVO_WCHAR Genre[12];
} TRuvoFileInfoRecord;
#pragma pack(pop)

/* Stores a UTF-16 text into a text field of TRuvoFileInfoRecord, e.g.
 *   RuvoSetInfoText(info->Artist, 32, artist);
 * up to its NUL or the field's width (the rest of the field is left as it
 * is: zero as the host passes it). The fields lie at odd offsets, so they are
 * written byte by byte rather than through a RUVO_WCHAR pointer. */
static inline void RuvoSetInfoText(void* field, size_t width, const RUVO_WCHAR* text)
{
    unsigned char* out = (unsigned char*)field;
    for (size_t i = 0; text && i < width && text[i]; i++) {
        const RUVO_WCHAR c = text[i];
        const unsigned char* b = (const unsigned char*)&c;
        out[2 * i] = b[0];
        out[2 * i + 1] = b[1];
    }
}

/* Information types of TRuvoPlayerRecord.Info. */
#define RUVO_PLAYER_INFO_NAME 1  /* display name */
#define RUVO_PLAYER_INFO_MASKS 4 /* "*.ext;" for every extension it plays */

typedef struct TRuvoPlayerRecord {
    void* Reserved0; /* not used */
    /* Fills info without opening the file for playback. */
    RUVO_BOOL (*GetFileInfo)(const RUVO_WCHAR* file, TRuvoFileInfoRecord* info);
    const char* (*Info)(int32_t type); /* RUVO_PLAYER_INFO_..., 8-bit text */
    void* Reserved12;                  /* not used */
    RUVO_BOOL (*CanOpen)(const RUVO_WCHAR* file);
    /* Once, right after loading and before Info. control is the player's
     * add-on control interface (the record the player hands its add-ons),
     * or null where the host has none (the ruvo tool, tests): check it. It
     * stays valid until Release and belongs to the host; never free it. */
    void (*SetControl)(void* control);
    void (*Release)(void); /* once, before the library is unloaded */
    /* 0 on failure; fills format and info. */
    RUVO_HANDLE (*Open)(const RUVO_WCHAR* file, TRuvoPlayerFormat* format, TRuvoFileInfoRecord* info);
    /* Delivers up to *length bytes of PCM and stores the number delivered;
     * false (or 0 bytes) = the end. Bytes delivered in the call that returns
     * false are played: the last block may come with the end. */
    RUVO_BOOL (*Read)(RUVO_HANDLE handle, void* buffer, int32_t* length);
    void (*Close)(RUVO_HANDLE handle);
    /* Stores the total PCM length in bytes in *length; *second is not read.
     * The result is ignored. */
    int32_t (*GetLength)(RUVO_HANDLE handle, int64_t* length, int64_t* second);
    /* Moves to a byte position, or as near it as the plug-in can; returns the
     * position reached in bytes, which the host then reports as the
     * stream's. A negative result refuses the seek: the position stays where
     * it was and the next Read goes on from there. */
    int64_t (*Seek)(RUVO_HANDLE handle, int64_t position);
    /* 0: the host plays the stream; non-zero: it pauses or stops it. */
    void (*SetPaused)(RUVO_HANDLE handle, RUVO_BOOL paused);
} TRuvoPlayerRecord;

typedef const TRuvoPlayerRecord* (*TRuvoQueryPlayerFunc)(void);

RUVO_CHECK_SIZE(TRuvoPlayerFormat, 12, 12);

RUVO_STATIC_ASSERT(sizeof(TRuvoFileInfoRecord) == RUVO_FILEINFO_SIZE,
                   "the file information record is packed");
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Filled, 4, 4);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Channels, 6, 6);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Rating, 7, 7);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Bitrate, 11, 11);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Duration, 15, 15);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, SampleRate, 19, 19);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, FileSize, 23, 23);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Track, 31, 31);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, FileName, 35, 35);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Artist, 547, 547);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Album, 611, 611);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Title, 675, 675);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Year, 739, 739);
RUVO_CHECK_OFFSET(TRuvoFileInfoRecord, Genre, 763, 763);

RUVO_CHECK_SIZE(TRuvoPlayerRecord, 52, 104);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, GetFileInfo, 4, 8);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, Info, 8, 16);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, CanOpen, 16, 32);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, SetControl, 20, 40);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, Release, 24, 48);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, Open, 28, 56);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, Read, 32, 64);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, Close, 36, 72);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, GetLength, 40, 80);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, Seek, 44, 88);
RUVO_CHECK_OFFSET(TRuvoPlayerRecord, SetPaused, 48, 96);

#ifdef __cplusplus
}
#endif

#endif
