/* A player plug-in for the tests: "*.sine" files hold "FREQ SECONDS [MODE]"
 * and play as a 16-bit stereo sine at 44100 Hz, amplitude 8000. Modes:
 * "empty" ends at once, "bad" reports more bytes than asked for, "slow"
 * takes a little time in every Read, "free" frees the handle in Close,
 * "tail" says "no more" together with the last block, "noseek" refuses every Seek and "coarse" seeks to the
 * start of a block of 1000 frames. sine_stats() tells the tests what the host called. */
#include <math.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "ruvo_player.h"
#include "sine_stats.h"

static SineStats stats = {.paused = -1, .last_seek = -1};

typedef struct {
    double freq;
    int64_t frames, pos;
    char mode[16];
    atomic_int busy;
    int closed;
} Sine;

#define RATE 44100
#define CHANS 2

RUVO_PLUGIN_EXPORT SineStats* sine_stats(void)
{
    return &stats;
}

/* The sample every channel has at a frame. */
RUVO_PLUGIN_EXPORT int16_t sine_sample(double freq, int64_t frame)
{
    return (int16_t)lrint(8000.0 * sin(2.0 * M_PI * freq * (double)frame / RATE));
}

static int Enter(Sine* s)
{
    if (atomic_fetch_add(&s->busy, 1) != 0) stats.overlaps++;
    if (s->closed) stats.calls_after_close++;
    if (stats.releases) stats.calls_after_release++;
    return 1;
}
static void Leave(Sine* s)
{
    atomic_fetch_sub(&s->busy, 1);
}

static int HasExt(const RUVO_WCHAR* f)
{
    size_t n = 0;
    while (f && f[n]) n++;
    static const char ext[] = ".sine";
    if (n < 5) return 0;
    for (size_t i = 0; i < 5; i++) {
        RUVO_WCHAR c = f[n - 5 + i];
        if (c >= 'A' && c <= 'Z') c = (RUVO_WCHAR)(c - 'A' + 'a');
        if (c != (RUVO_WCHAR)ext[i]) return 0;
    }
    return 1;
}

/* UTF-16 file names of the tests are ASCII. */
static FILE* OpenWide(const RUVO_WCHAR* f)
{
    char path[4096];
    size_t i = 0;
    for (; f[i] && i + 1 < sizeof path; i++) path[i] = (char)f[i];
    path[i] = 0;
    return fopen(path, "r");
}

static int Parse(const RUVO_WCHAR* f, double* freq, double* secs, char* mode)
{
    FILE* fp = OpenWide(f);
    if (!fp) return 0;
    mode[0] = 0;
    int n = fscanf(fp, "%lf %lf %15s", freq, secs, mode);
    fclose(fp);
    return n >= 2;
}

/* ASCII into a (possibly unaligned) text field of the record. */
static void Put(void* field, size_t width, const char* text)
{
    RUVO_WCHAR wide[64] = {0};
    for (size_t i = 0; i < 63 && text[i]; i++) wide[i] = (RUVO_WCHAR)text[i];
    RuvoSetInfoText(field, width, wide);
}

static void Fill(TRuvoFileInfoRecord* info, double secs)
{
    info->Channels = CHANS;
    info->SampleRate = RATE;
    info->Duration = (uint32_t)(secs * 1000);
    info->Bitrate = 1411;
    info->Rating = 0x103; /* only the low byte counts */
    info->Track = 7;
    info->FileSize = 0x100000002ULL;
    /* Exactly 32 characters: the field has no NUL. */
    Put(info->Artist, 32, "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    Put(info->Title, 32, "Sine");
    Put(info->Year, 12, "2026");
    Put(info->Genre, 12, "Test");
}

static RUVO_BOOL GetFileInfo(const RUVO_WCHAR* file, TRuvoFileInfoRecord* info)
{
    double freq, secs;
    char mode[16];
    if (!HasExt(file) || !Parse(file, &freq, &secs, mode)) return 0;
    if (strcmp(mode, "badinfo") == 0) info->Size = 12;
    Fill(info, secs);
    return 0x100 | 1; /* true in the low byte, noise above it */
}

static const char* Info(int32_t type)
{
    if (stats.set_control_calls == 0) stats.info_calls_before_control++;
    return type == RUVO_PLAYER_INFO_NAME ? "Sine Player" : type == RUVO_PLAYER_INFO_MASKS ? "*.sine;" : NULL;
}

static RUVO_BOOL CanOpen(const RUVO_WCHAR* file)
{
    return HasExt(file) ? 1 : 0x100; /* 0x100: false */
}
static void SetControl(void* control)
{
    (void)control;
    stats.set_control_calls++;
}
static void Release(void)
{
    stats.releases++;
}

static RUVO_HANDLE Open(const RUVO_WCHAR* file, TRuvoPlayerFormat* format, TRuvoFileInfoRecord* info)
{
    double freq, secs;
    char mode[16];
    if (!HasExt(file) || !Parse(file, &freq, &secs, mode)) return 0;
    Sine* s = calloc(1, sizeof *s);
    if (!s) return 0;
    s->freq = freq;
    s->frames = (int64_t)(secs * RATE);
    strcpy(s->mode, mode);
    format->SampleRate = RATE;
    format->Channels = CHANS;
    Fill(info, secs);
    stats.opens++;
    return (RUVO_HANDLE)s;
}

static RUVO_BOOL Read(RUVO_HANDLE h, void* buffer, int32_t* length)
{
    Sine* s = (Sine*)h;
    Enter(s);
    stats.reads++;
    if (strcmp(s->mode, "slow") == 0) {
        struct timespec t = {0, 2000000};
        nanosleep(&t, NULL);
    }
    RUVO_BOOL more = 1;
    if (strcmp(s->mode, "empty") == 0 || s->pos >= s->frames) {
        *length = 0;
        more = 0;
    } else {
        int64_t want = *length / (CHANS * 2);
        if (want > s->frames - s->pos) want = s->frames - s->pos;
        int16_t* out = buffer;
        for (int64_t i = 0; i < want; i++) {
            int16_t v = sine_sample(s->freq, s->pos + i);
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
        s->pos += want;
        *length = (int32_t)(want * CHANS * 2);
        if (strcmp(s->mode, "bad") == 0) *length += 64;
        if (strcmp(s->mode, "tail") == 0 && s->pos >= s->frames) more = 0; /* the last block with the end */
    }
    Leave(s);
    return more;
}

static Sine* closed_handles[1024];
static int closed_count;

static void Close(RUVO_HANDLE h)
{
    Sine* s = (Sine*)h;
    Enter(s);
    stats.closes++;
    s->closed = 1;
    Leave(s);
    /* Kept, not freed, so that a call after Close is counted rather than a
     * crash; the list keeps them reachable. Mode "free" frees it, as a real
     * plug-in does, so a second Close is a double free. */
    if (strcmp(s->mode, "free") == 0)
        free(s);
    else if (closed_count < 1024)
        closed_handles[closed_count++] = s;
}

static int32_t GetLength(RUVO_HANDLE h, int64_t* length, int64_t* second)
{
    Sine* s = (Sine*)h;
    Enter(s);
    *length = s->frames * CHANS * 2;
    *second = s->frames / RATE;
    Leave(s);
    return 0;
}

static int64_t Seek(RUVO_HANDLE h, int64_t position)
{
    Sine* s = (Sine*)h;
    Enter(s);
    stats.seeks++;
    stats.last_seek = position;
    if (strcmp(s->mode, "noseek") == 0) {
        Leave(s);
        return -1;
    }
    int64_t frame = position / (CHANS * 2);
    if (frame > s->frames) frame = s->frames;
    if (frame < 0) frame = 0;
    if (strcmp(s->mode, "coarse") == 0) frame -= frame % 1000; /* lands on a block start */
    s->pos = frame;
    Leave(s);
    return frame * CHANS * 2;
}

static void SetPaused(RUVO_HANDLE h, RUVO_BOOL paused)
{
    Sine* s = (Sine*)h;
    Enter(s);
    stats.pause_calls++;
    stats.paused = (paused & 0xFF) != 0;
    Leave(s);
}

static const TRuvoPlayerRecord Record = {
    .GetFileInfo = GetFileInfo,
    .Info = Info,
    .CanOpen = CanOpen,
    .SetControl = SetControl,
    .Release = Release,
    .Open = Open,
    .Read = Read,
    .Close = Close,
    .GetLength = GetLength,
    .Seek = Seek,
    .SetPaused = SetPaused,
};

RUVO_PLUGIN_EXPORT const TRuvoPlayerRecord* RUVO_QueryPlayer(void)
{
    return &Record;
}
