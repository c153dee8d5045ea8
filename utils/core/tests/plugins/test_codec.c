/* A codec plug-in for the codec layer's tests, built once per record layout:
 * TEST_CODEC_NARROW exports RUVO_QueryEncoder (8-bit names), TEST_CODEC_WIDE
 * RUVO_QueryCodec (UTF-16 names).
 *
 * The decoder takes "*.wav" files, so it competes with the built-in decoder:
 * it skips a 44-byte header and hands out the rest as 16-bit stereo PCM at
 * 44100 Hz, with the layout's name as title. A file whose name holds
 * "refuse" passes CanDecode but fails to open.
 * The one encoder writes the PCM it gets to "<name>.tcn" / "<name>.tcw"; a
 * name holding "refuse" fails to open. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ruvo_codec.h"

#ifdef TEST_CODEC_NARROW
#define LAYOUT_NAME "Test Codec Narrow"
#define EXTENSION ".tcn"
typedef char Char;
typedef TConverterEntryOLD Entry;
#else
#define LAYOUT_NAME "Test Codec Wide"
#define EXTENSION ".tcw"
typedef RUVO_WCHAR Char;
typedef TConverterEntry Entry;
#endif

/* File names as UTF-8 for fopen; the tests use ASCII names only. */
static int ToPath(const Char* in, char* out, size_t room)
{
    size_t i = 0;
    for (; in[i]; i++) {
        if (i + 1 >= room || (unsigned)in[i] > 0x7F) return 0;
        out[i] = (char)in[i];
    }
    out[i] = 0;
    return 1;
}

static int EndsWith(const char* s, const char* tail)
{
    size_t a = strlen(s), b = strlen(tail);
    return a >= b && strcasecmp(s + a - b, tail) == 0;
}

static const char* Name(void)
{
    return LAYOUT_NAME;
}
static const char* Masks(void)
{
    return "*.wav;";
}
static uint8_t Count(int32_t kind)
{
    return kind == 0 ? 1 : 1;
}
static int32_t DefaultFormat(int32_t index)
{
    return index == 0 ? 7 : -1;
}
static const char* FormatText(int32_t index, int32_t setting)
{
    static char text[32];
    snprintf(text, sizeof text, "setting %d of %d", setting, index);
    return text;
}
static int32_t Configure(int32_t index, int32_t setting)
{
    return index == 0 ? setting + 1 : setting;
}

static RUVO_BOOL CanDecode(const Char* file)
{
    char path[4096];
    return ToPath(file, path, sizeof path) && EndsWith(path, ".wav");
}

static RUVO_HANDLE OpenDecoder(const Char* file, TStreamFormat* format, Entry* tags)
{
#ifdef TEST_CODEC_NARROW
    static const char title[] = LAYOUT_NAME;
#else
    static const RUVO_WCHAR title[] = {'T', 'e', 's', 't', ' ', 'W', 'i', 'd', 'e', 0};
#endif
    char path[4096];
    if (!ToPath(file, path, sizeof path) || strstr(path, "refuse")) return 0;
    FILE* f = fopen(path, "rb");
    if (!f) return 0;
    fseek(f, 44, SEEK_SET);
    format->SampleRate = 44100;
    format->Bits = 16;
    format->Channels = 2;
    format->Duration = 1;
    tags->Title = title;
    tags->Track = 9;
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

static RUVO_HANDLE OpenEncoder(const Char* file, TStreamFormat format, int32_t reserved, const Entry* tags)
{
    char path[4096];
    (void)format;
    (void)reserved;
    (void)tags;
    if (!ToPath(file, path, sizeof path) || strstr(path, "refuse")) return 0;
    return (RUVO_HANDLE)fopen(path, "wb");
}

static int32_t Write(RUVO_HANDLE h, const void* buffer, int32_t* size)
{
    return (int32_t)fwrite(buffer, 1, (size_t)*size, (FILE*)h);
}

static void CloseEncoder(RUVO_HANDLE h)
{
    fclose((FILE*)h);
}

#ifdef TEST_CODEC_NARROW
static const char* EncoderName(int32_t zero, int32_t index)
{
    (void)zero;
    return index == 0 ? "Raw PCM (narrow)" : NULL;
}
static const char* Extension(int32_t index)
{
    return index == 0 ? EXTENSION : NULL;
}
static const TRuvoCodecRecordA Record = {
    .Name = Name,
    .DecoderMasks = Masks,
    .Count = Count,
    .EncoderName = EncoderName,
    .DefaultFormat = DefaultFormat,
    .FormatText = FormatText,
    .Configure = Configure,
    .CanDecode = CanDecode,
    .OpenDecoder = OpenDecoder,
    .Read = Read,
    .CloseDecoder = CloseDecoder,
    .Extension = Extension,
    .OpenEncoder = OpenEncoder,
    .Write = Write,
    .CloseEncoder = CloseEncoder,
};
RUVO_PLUGIN_EXPORT const TRuvoCodecRecordA* RUVO_QueryEncoder(void)
{
    return &Record;
}
#else
static const char* Info(int32_t type)
{
    switch (type) {
        case RUVO_INFO_NAME:
            return Name();
        case RUVO_INFO_MASKS:
            return Masks();
        default:
            return NULL;
    }
}
static const char* EncoderName(int32_t index)
{
    return index == 0 ? "Raw PCM (wide)" : NULL;
}
static const RUVO_WCHAR* Extension(int32_t index)
{
    static const RUVO_WCHAR ext[] = {'.', 't', 'c', 'w', 0};
    return index == 0 ? ext : NULL;
}
static const TRuvoCodecRecordW Record = {
    .Info = Info,
    .Count = Count,
    .EncoderName = EncoderName,
    .DefaultFormat = DefaultFormat,
    .FormatText = FormatText,
    .Configure = Configure,
    .CanDecode = CanDecode,
    .OpenDecoder = OpenDecoder,
    .Read = Read,
    .CloseDecoder = CloseDecoder,
    .Extension = Extension,
    .OpenEncoder = OpenEncoder,
    .Write = Write,
    .CloseEncoder = CloseEncoder,
};
RUVO_PLUGIN_EXPORT const TRuvoCodecRecordW* RUVO_QueryCodec(void)
{
    return &Record;
}
#endif
