/* A decoder add-on of the audio library's own kind (RuvoAudioAddon) for the
 * tests: "*.rtone" files hold "FREQ SECONDS" and decode as a mono float sine
 * at 8000 Hz. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "ruvo/audio/bass.h"
#include "ruvo_addon.h"

/* Offers a sine generator to the audio library as a decoder. RuvoAudioAddon hands out the table,
   ToneOpen parses the text file into a Tone, and the read, length and seek callbacks work on that
   state until ToneClose frees it. The file must hold a word starting with "TO", then the frequency
   and the seconds. */
typedef struct {
    double freq;
    int64_t frames, pos;
} Tone;

static int64_t ToneRead(void* self, float* out, int64_t frames)
{
    Tone* t = self;
    /* Cuts the request to what is left, so at the end it returns 0. */
    int64_t n = t->frames - t->pos < frames ? t->frames - t->pos : frames;
    for (int64_t i = 0; i < n; i++)
        out[i] = (float)(0.25 * sin(2 * M_PI * t->freq * (double)(t->pos + i) / 8000));
    t->pos += n;
    return n;
}
static int64_t ToneLength(void* self)
{
    return ((Tone*)self)->frames;
}
static int ToneSeek(void* self, int64_t frame)
{
    Tone* t = self;
    /* A seek to exactly the end is allowed; the next read then gives 0 frames. */
    if (frame < 0 || frame > t->frames) return 0;
    t->pos = frame;
    return 1;
}
static void ToneClose(void* self)
{
    free(self);
}

static int ToneOpen(const RUVO_ADDON_INPUT* in, DWORD flags, RUVO_ADDON_DECODER* out, int* error)
{
    (void)flags;
    double freq = 0, secs = 0;
    char magic[8] = {0};
    FILE* f = in->path ? fopen(in->path, "r") : NULL;
    int ok = f && fscanf(f, "%7s %lf %lf", magic, &freq, &secs) == 3 && magic[0] == 'T' && magic[1] == 'O';
    if (f) fclose(f);
    if (!ok) {
        *error = BASS_ERROR_FILEFORM;
        return 0;
    }
    Tone* t = calloc(1, sizeof *t);
    t->freq = freq;
    /* Two seconds become 16000 frames. */
    t->frames = (int64_t)(secs * 8000);
    out->self = t;
    out->rate = 8000;
    out->chans = 1;
    out->ctype = 0x1f001;
    out->origres = 16;
    out->read = ToneRead;
    out->length = ToneLength;
    out->seek = ToneSeek;
    out->tags = NULL;
    out->close = ToneClose;
    return 1;
}

static const BASS_PLUGINFORM Forms[] = {{0x1f001, "Test Tone", "*.rtone"}};
static const RUVO_AUDIO_ADDON Addon = {RUVO_AUDIO_ADDON_ABI, {0x0100, 1, Forms}, ToneOpen};

__attribute__((visibility("default"))) const RUVO_AUDIO_ADDON* RuvoAudioAddon(void)
{
    return &Addon;
}
