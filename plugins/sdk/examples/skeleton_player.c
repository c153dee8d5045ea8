/* A skeleton player plug-in: plays raw PCM files ("*.raw": 16-bit signed
 * little-endian stereo at 44100 Hz) through the player record.
 *
 * Build:  cc -shared -fPIC -fvisibility=hidden -I<sdk> skeleton_player.c \
 *            -o Plugins/skeleton_player.so
 *
 * The host calls CanOpen, GetFileInfo and Open one at a time, possibly from a
 * thread other than its main one; Read, GetLength and Seek come from the
 * audio thread; the host never overlaps two calls on one handle. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ruvo_player.h"

RUVO_DECLARE_ABI_VERSION()

typedef struct {
    FILE* file;
    long size;
} RawPlayer;

/* The host passes UTF-16 names; this skeleton handles the ASCII ones. */
static int ToPath(const RUVO_WCHAR* name, char* path, size_t room)
{
    size_t i = 0;
    for (; name[i]; i++) {
        if (name[i] > 0x7F || i + 1 >= room) return 0;
        path[i] = (char)name[i];
    }
    path[i] = 0;
    return 1;
}

static int HasRawExtension(const RUVO_WCHAR* name)
{
    size_t n = 0;
    while (name && name[n]) n++;
    if (n < 4) return 0;
    const char* want = ".raw";
    for (size_t i = 0; i < 4; i++) {
        RUVO_WCHAR c = name[n - 4 + i];
        if (c >= 'A' && c <= 'Z') c = (RUVO_WCHAR)(c - 'A' + 'a');
        if (c != (RUVO_WCHAR)want[i]) return 0;
    }
    return 1;
}

static long FileSize(const RUVO_WCHAR* name)
{
    char path[4096];
    if (!HasRawExtension(name) || !ToPath(name, path, sizeof path)) return -1;
    FILE* f = fopen(path, "rb");
    if (!f) return -1;
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    fclose(f);
    return size;
}

static void Describe(TRuvoFileInfoRecord* info, long size)
{
    info->Channels = 2;
    info->SampleRate = 44100;
    info->Bitrate = 1411;
    info->Duration = (uint32_t)(size / 4 * 1000 / 44100);
    info->FileSize = (uint64_t)size;
}

static RUVO_BOOL GetFileInfo(const RUVO_WCHAR* file, TRuvoFileInfoRecord* info)
{
    const long size = FileSize(file);
    if (size < 0) return 0;
    Describe(info, size);
    return 1;
}

static const char* Info(int32_t type)
{
    return type == RUVO_PLAYER_INFO_NAME    ? "Raw PCM player"
           : type == RUVO_PLAYER_INFO_MASKS ? "*.raw;"
                                            : NULL;
}

static RUVO_BOOL CanOpen(const RUVO_WCHAR* file)
{
    return HasRawExtension(file);
}

static RUVO_HANDLE Open(const RUVO_WCHAR* file, TRuvoPlayerFormat* format, TRuvoFileInfoRecord* info)
{
    char path[4096];
    if (!HasRawExtension(file) || !ToPath(file, path, sizeof path)) return 0;
    RawPlayer* p = calloc(1, sizeof *p);
    if (!p) return 0;
    p->file = fopen(path, "rb");
    if (!p->file || fseek(p->file, 0, SEEK_END) != 0 || (p->size = ftell(p->file)) < 0 ||
        fseek(p->file, 0, SEEK_SET) != 0) {
        if (p->file) fclose(p->file);
        free(p);
        return 0;
    }
    format->SampleRate = 44100;
    format->Channels = 2;
    Describe(info, p->size);
    return (RUVO_HANDLE)p;
}

/* Up to *length bytes; false (or 0 bytes) is the end. */
static RUVO_BOOL Read(RUVO_HANDLE handle, void* buffer, int32_t* length)
{
    RawPlayer* p = (RawPlayer*)handle;
    const size_t got = *length > 0 ? fread(buffer, 1, (size_t)*length, p->file) : 0;
    *length = (int32_t)got;
    return got > 0;
}

static void Close(RUVO_HANDLE handle)
{
    RawPlayer* p = (RawPlayer*)handle;
    fclose(p->file);
    free(p);
}

static int32_t GetLength(RUVO_HANDLE handle, int64_t* length, int64_t* second)
{
    RawPlayer* p = (RawPlayer*)handle;
    *length = p->size / 4 * 4;
    *second = 0;
    return 0;
}

/* Returns the position reached; a negative result refuses the seek. */
static int64_t Seek(RUVO_HANDLE handle, int64_t position)
{
    RawPlayer* p = (RawPlayer*)handle;
    if (position < 0 || position > p->size) return -1;
    position -= position % 4;
    return fseek(p->file, (long)position, SEEK_SET) == 0 ? position : -1;
}

static const TRuvoPlayerRecord Record = {
    .GetFileInfo = GetFileInfo,
    .Info = Info,
    .CanOpen = CanOpen,
    .Open = Open,
    .Read = Read,
    .Close = Close,
    .GetLength = GetLength,
    .Seek = Seek,
};

RUVO_PLUGIN_EXPORT const TRuvoPlayerRecord* RUVO_QueryPlayer(void)
{
    return &Record;
}
