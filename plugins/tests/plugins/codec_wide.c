/* A UTF-16 codec plug-in for the tests (RUVO_QueryCodec): a decoder only,
 * its encoder entries null and Count(0) = 0, so the host must never call
 * them. "*.wde" files decode like the narrow codec's "*.nrw" (raw 16-bit
 * stereo PCM at 22050 Hz). Define WIDE_ALSO_NARROW to export an 8-bit record
 * as well (the host must take that one). */
#include <stdio.h>
#include <stdlib.h>

#include "ruvo_codec.h"

static const char* Info(int32_t type)
{
    switch (type) {
        case RUVO_INFO_NAME:
            return "Wide Codec";
        case RUVO_INFO_MASKS:
            return "*.wde;";
        default:
            return NULL;
    }
}
static uint8_t Count(int32_t kind)
{
    return kind == 0 ? 0 : 1;
}

static int HasExt(const RUVO_WCHAR* f)
{
    size_t n = 0;
    while (f[n]) n++;
    return n >= 4 && f[n - 4] == '.' && (f[n - 3] | 0x20) == 'w' && (f[n - 2] | 0x20) == 'd' &&
           (f[n - 1] | 0x20) == 'e';
}

static RUVO_BOOL CanDecode(const RUVO_WCHAR* file)
{
    return HasExt(file);
}

static RUVO_HANDLE OpenDecoder(const RUVO_WCHAR* file, TStreamFormat* format, TConverterEntry* tags)
{
    static const RUVO_WCHAR title[] = {'W', 'i', 'd', 'e', 0x263A, 0};
    if (!HasExt(file)) return 0;
    char path[4096];
    size_t i = 0;
    for (; file[i] && i + 1 < sizeof path; i++) path[i] = (char)file[i];
    path[i] = 0;
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    format->SampleRate = 22050;
    format->Bits = 16;
    format->Channels = 2;
    tags->Title = title;
    return (RUVO_HANDLE)f;
}

static uint8_t Read(RUVO_HANDLE h, void* buffer, int32_t* size)
{
    size_t got = fread(buffer, 1, (size_t)*size, (FILE*)h);
    *size = (int32_t)got;
    return got ? 50 : RUVO_READ_END;
}

static void CloseDecoder(RUVO_HANDLE h)
{
    fclose((FILE*)h);
}

static const TRuvoCodecRecordW Record = {
    .Info = Info,
    .Count = Count,
    .CanDecode = CanDecode,
    .OpenDecoder = OpenDecoder,
    .Read = Read,
    .CloseDecoder = CloseDecoder,
};

RUVO_PLUGIN_EXPORT const TRuvoCodecRecordW* RUVO_QueryCodec(void)
{
    return &Record;
}

#ifdef WIDE_ALSO_NARROW
static const char* NarrowName(void)
{
    return "Both: narrow";
}
static uint8_t NarrowCount(int32_t kind)
{
    return kind == 0 ? 0 : 1;
}
static const TRuvoCodecRecordA Narrow = {.Name = NarrowName, .Count = NarrowCount};
RUVO_PLUGIN_EXPORT const TRuvoCodecRecordA* RUVO_QueryEncoder(void)
{
    return &Narrow;
}
#endif
