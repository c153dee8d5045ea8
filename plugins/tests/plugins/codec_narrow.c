/* An 8-bit codec plug-in for the tests (RUVO_QueryEncoder only). It decodes
 * "*.nrw" files (raw 16-bit stereo PCM at 22050 Hz) in blocks of at most
 * 1000 bytes, fills the tag record with texts it owns until CloseDecoder, and
 * has one encoder that writes the PCM it is given to the output file.
 * narrow_stats() tells the tests how it was called. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ruvo_codec.h"

/* Acts as a codec whose behaviour towards its host can be checked afterwards. The host gets the
   function table from RUVO_QueryEncoder, opens a decoder or encoder, passes the returned handle to
   the read or write calls and closes it. Along the way the functions record calls, bad arguments
   and received tags in one static block, which tests read through narrow_stats. That block is not
   reset here, so its counts add up for as long as the library stays loaded. */
typedef struct {
    int encoder_name_bad_first; /* EncoderName called with a first argument other than 0 */
    int encoder_calls_out_of_range;
    int opens, closes, enc_opens, enc_closes;
    TStreamFormat enc_format;
    char enc_title[64];
    char enc_artist[64];
    int enc_track;
} NarrowStats;

static NarrowStats stats;
RUVO_PLUGIN_EXPORT NarrowStats* narrow_stats(void)
{
    return &stats;
}

typedef struct {
    FILE* f;
    long size;
    char title[32];
} Dec;

static int HasExt(const char* f, const char* ext)
{
    const char* dot = strrchr(f, '.');
    /* A dot before the last slash belongs to a folder name: "/a.nrw/file" has no extension. */
    const char* slash = strrchr(f, '/');
    return dot && (!slash || dot > slash) && strcasecmp(dot, ext) == 0;
}

static const char* Author(void)
{
    return NULL; /* a null text counts as empty */
}
static const char* Name(void)
{
    return "Narrow Codec";
}
static const char* Description(void)
{
    return "8-bit test codec";
}
static const char* Masks(void)
{
    return "*.nrw;";
}
static uint8_t Count(int32_t kind)
{
    return kind == 0 ? 1 : 1;
}

static const char* EncoderName(int32_t zero, int32_t index)
{
    if (zero != 0) stats.encoder_name_bad_first++;
    if (index != 0) stats.encoder_calls_out_of_range++;
    return "Raw PCM";
}
static int32_t DefaultFormat(int32_t index)
{
    if (index != 0) stats.encoder_calls_out_of_range++;
    /* Setting 3 is the one FormatText names specially, so a test can tell that the default was
       passed on. */
    return 3;
}
static const char* FormatText(int32_t index, int32_t setting)
{
    if (index != 0) stats.encoder_calls_out_of_range++;
    return setting == 3 ? "Setting three" : "Other";
}
static int32_t Configure(int32_t index, int32_t setting)
{
    if (index != 0) stats.encoder_calls_out_of_range++;
    /* Returns a changed setting, 3 becoming 4, so a host that ignores the result can be noticed. */
    return setting + 1;
}
static const char* Extension(int32_t index)
{
    if (index != 0) stats.encoder_calls_out_of_range++;
    return ".nrw";
}

static RUVO_BOOL CanDecode(const char* file)
{
    /* Both answers carry 0x200 and differ just in the lowest bit, which is set for a match. */
    return HasExt(file, ".nrw") ? 0x201 : 0x200;
}

static RUVO_HANDLE OpenDecoder(const char* file, TStreamFormat* format, TConverterEntryOLD* tags)
{
    if (!HasExt(file, ".nrw")) return 0;
    FILE* f = fopen(file, "rb");
    if (!f) return 0;
    Dec* d = calloc(1, sizeof *d);
    d->f = f;
    fseek(f, 0, SEEK_END);
    d->size = ftell(f);
    fseek(f, 0, SEEK_SET);
    format->SampleRate = 22050;
    format->Bits = 16;
    format->Channels = 2;
    /* A stereo 16-bit frame takes 4 bytes and the result is in milliseconds: 88200 bytes are 22050
       frames, giving 1000. */
    format->Duration = (int32_t)(d->size / 4 * 1000 / 22050);
    strcpy(d->title, "Narrow Title");
    tags->Track = 5;
    tags->Title = d->title; /* the decoder's until CloseDecoder */
    tags->Artist = "Narrow Artist";
    stats.opens++;
    return (RUVO_HANDLE)d;
}

static uint8_t Read(RUVO_HANDLE h, void* buffer, int32_t* size)
{
    Dec* d = (Dec*)h;
    /* The size is in and out: the host may ask for more than 1000 bytes but must go by the count
       stored back. */
    size_t want = *size < 1000 ? (size_t)*size : 1000;
    size_t got = fread(buffer, 1, want, d->f);
    *size = (int32_t)got;
    long pos = ftell(d->f);
    /* The end is reported together with the last block, so the host must still use the bytes that
       came with it. */
    if (got == 0 || pos >= d->size) return RUVO_READ_END;
    /* Progress in percent: 2000 of 5000 bytes gives 40. The test above keeps size above zero here
       and the result below 100. */
    return (uint8_t)(pos * 100 / d->size);
}

static void CloseDecoder(RUVO_HANDLE h)
{
    Dec* d = (Dec*)h;
    /* Leaves the last byte alone, so the overwritten text stays terminated. */
    memset(d->title, 'X', sizeof d->title - 1); /* texts are gone after close */
    fclose(d->f);
    free(d);
    stats.closes++;
}

static RUVO_HANDLE OpenEncoder(const char* file, TStreamFormat format, int32_t reserved,
                               const TConverterEntryOLD* tags)
{
    (void)reserved;
    if (format.EncoderIndex != 0) stats.encoder_calls_out_of_range++;
    FILE* f = fopen(file, "wb");
    if (!f) return 0;
    stats.enc_format = format;
    /* The texts are copied, cut to 63 characters, so tests can read them after the host's tags are
       gone. "(null)" keeps a missing text apart from an empty one. */
    snprintf(stats.enc_title, sizeof stats.enc_title, "%s", tags && tags->Title ? tags->Title : "(null)");
    snprintf(stats.enc_artist, sizeof stats.enc_artist, "%s", tags && tags->Artist ? tags->Artist : "(null)");
    /* Here -1 means that no tag record was passed at all. */
    stats.enc_track = tags ? tags->Track : -1;
    stats.enc_opens++;
    return (RUVO_HANDLE)f;
}

static int32_t Write(RUVO_HANDLE h, const void* buffer, int32_t* size)
{
    /* The number of bytes written is the return value; the size argument is left as it was. */
    return (int32_t)fwrite(buffer, 1, (size_t)*size, (FILE*)h);
}

static void CloseEncoder(RUVO_HANDLE h)
{
    fclose((FILE*)h);
    stats.enc_closes++;
}

static const TRuvoCodecRecordA Record = {
    .Author = Author,
    .Name = Name,
    .Description = Description,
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
