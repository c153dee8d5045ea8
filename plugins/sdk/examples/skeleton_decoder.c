/* A skeleton codec plug-in: a decoder of raw PCM files ("*.raw": 16-bit
 * signed little-endian stereo at 44100 Hz) through the 8-bit codec record.
 *
 * Build:  cc -shared -fPIC -fvisibility=hidden -I<sdk> skeleton_decoder.c \
 *            -o Plugins/skeleton_decoder.so
 *
 * It has no encoders: Count(0) answers 0 and the encoder entries stay null,
 * so the host never calls them. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ruvo_codec.h"

typedef struct {
    FILE* file;
    long size;
} RawDecoder;

static const char* Author(void)
{
    return "Ruvo Classic SDK";
}
static const char* Name(void)
{
    return "Raw PCM decoder";
}
static const char* Masks(void)
{
    return "*.raw;";
}
static uint8_t Count(int32_t kind)
{
    return kind == RUVO_COUNT_ENCODERS ? 0 : 1;
}

/* Compares the extension ignoring ASCII case; the host may pass any name. */
static int HasRawExtension(const char* file)
{
    const char* slash = strrchr(file, '/');
    const char* dot = strrchr(file, '.');
    if (!dot || (slash && dot < slash)) return 0;
    const char* want = ".raw";
    for (size_t i = 0; i < 5; i++) {
        char c = dot[i];
        if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
        if (c != want[i]) return 0;
    }
    return 1;
}

static RUVO_BOOL CanDecode(const char* file)
{
    return file && HasRawExtension(file);
}

static RUVO_HANDLE OpenDecoder(const char* file, TStreamFormat* format, TConverterEntryOLD* tags)
{
    (void)tags; /* no tags: the record stays as the host passed it */
    if (!CanDecode(file)) return 0;
    RawDecoder* d = calloc(1, sizeof *d);
    if (!d) return 0;
    d->file = fopen(file, "rb");
    if (!d->file || fseek(d->file, 0, SEEK_END) != 0 || (d->size = ftell(d->file)) < 0 ||
        fseek(d->file, 0, SEEK_SET) != 0) {
        if (d->file) fclose(d->file);
        free(d);
        return 0;
    }
    format->SampleRate = 44100;
    format->Bits = 16;
    format->Channels = 2;
    format->Duration = (int32_t)(d->size / 4 * 1000 / 44100);
    return (RUVO_HANDLE)d;
}

static uint8_t Read(RUVO_HANDLE handle, void* buffer, int32_t* size)
{
    RawDecoder* d = (RawDecoder*)handle;
    /* Never more than the host asked for. */
    size_t got = *size > 0 ? fread(buffer, 1, (size_t)*size, d->file) : 0;
    *size = (int32_t)got;
    long pos = ftell(d->file);
    if (got == 0 || pos >= d->size) return RUVO_READ_END;
    return (uint8_t)(pos * 100 / d->size);
}

static void CloseDecoder(RUVO_HANDLE handle)
{
    RawDecoder* d = (RawDecoder*)handle;
    fclose(d->file);
    free(d);
}

static const TRuvoCodecRecordA Record = {
    .Author = Author,
    .Name = Name,
    .Description = Name,
    .DecoderMasks = Masks,
    .Count = Count,
    .CanDecode = CanDecode,
    .OpenDecoder = OpenDecoder,
    .Read = Read,
    .CloseDecoder = CloseDecoder,
};

RUVO_PLUGIN_EXPORT const TRuvoCodecRecordA* RUVO_QueryEncoder(void)
{
    return &Record;
}
