/* A Winamp input module for the tests, built from the SDK headers only: a
 * "*.wsine" file holds "BITS SECONDS [MODE]" and plays as a mono sine at
 * 8000 Hz in that sample size. Modes: "noopen" never opens the output,
 * "slow" delivers nothing the first time, "live" has no length. It writes
 * as published modules do: asks CanWrite, writes blocks of 576 frames, and
 * at the end waits for IsPlaying to fall and posts WM_WA_MPEG_EOF. */
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "winamp/ruvo_winamp.h"

#define EXPORT __attribute__((visibility("default")))
#define RATE 8000

static In_Module g_mod;
static pthread_t g_thread;
static volatile int g_stop, g_running, g_seekMs = -1;
static int g_bits, g_seconds, g_plays, g_stops, g_refused, g_wasSlow;
static char g_mode[16];

EXPORT double TestSineValue(long n)
{
    return sin(2.0 * M_PI * (double)n / 40.0);
}

static void Fill(unsigned char* out, long from, int frames)
{
    for (int i = 0; i < frames; i++) {
        const double v = TestSineValue(from + i);
        if (g_bits == 8) {
            out[i] = (unsigned char)(128 + (int)(100.0 * v));
        } else if (g_bits == 16) {
            const short s = (short)(12000.0 * v);
            memcpy(out + 2 * i, &s, 2);
        } else {
            const float f = (float)(1.25 * v); /* beyond full scale at the peaks */
            memcpy(out + 4 * i, &f, 4);
        }
    }
}

static void* Decode(void* arg)
{
    (void)arg;
    Out_Module* out = g_mod.outMod;
    if (strcmp(g_mode, "noopen") == 0) return NULL;
    if (out->Open(RATE, 1, g_bits, 0, 0) < 0) return NULL;
    if (strcmp(g_mode, "slow") == 0 && !g_wasSlow) {
        g_wasSlow = 1;
        while (!g_stop) usleep(1000);
        return NULL;
    }
    const int bytes = g_bits / 8;
    const long total = (long)g_seconds * RATE;
    long pos = 0;
    unsigned char block[576 * 4];
    while (!g_stop && pos < total) {
        if (g_seekMs >= 0) {
            const int ms = g_seekMs;
            g_seekMs = -1;
            pos = (long)ms * RATE / 1000;
            out->Flush(ms);
            continue;
        }
        const int frames = total - pos < 576 ? (int)(total - pos) : 576;
        Fill(block, pos, frames);
        while (!g_stop && g_seekMs < 0 && out->CanWrite() < frames * bytes) usleep(500);
        if (g_stop || g_seekMs >= 0) continue;
        if (out->Write((char*)block, frames * bytes) != 0) {
            g_refused++;
            continue;
        }
        pos += frames;
    }
    while (!g_stop && out->IsPlaying()) usleep(500);
    if (!g_stop) PostMessage(g_mod.hMainWindow, WM_WA_MPEG_EOF, 0, 0);
    return NULL;
}

static int Read(const char* fn)
{
    FILE* f = fopen(fn, "r");
    if (!f) return 0;
    g_mode[0] = 0;
    const int n = fscanf(f, "%d %d %15s", &g_bits, &g_seconds, g_mode);
    fclose(f);
    return n >= 2;
}

static int IsOurFile(const char* fn)
{
    const size_t n = strlen(fn);
    return n > 6 && strcmp(fn + n - 6, ".wsine") == 0;
}

static void Stop(void)
{
    g_stops++;
    if (!g_running) return;
    g_stop = 1;
    pthread_join(g_thread, NULL);
    g_running = 0;
}

static int Play(const char* fn)
{
    if (g_running) Stop();
    if (!Read(fn)) return 1;
    g_plays++;
    g_stop = 0;
    g_seekMs = -1;
    if (pthread_create(&g_thread, NULL, Decode, NULL) != 0) return 1;
    g_running = 1;
    return 0;
}

static int GetLength(void)
{
    return strcmp(g_mode, "live") == 0 ? -1000 : g_seconds * 1000;
}

static void SetOutputTime(int ms)
{
    g_seekMs = ms;
}

static void GetFileInfo(const char* file, char* title, int* length)
{
    if (!file || !Read(file)) return;
    /* A title longer than the host keeps. */
    memset(title, 'x', 600);
    memcpy(title, "Sine", 4);
    title[600] = 0;
    *length = g_seconds * 1000;
}

static void Nothing(void) {}

static In_Module g_mod = {
    .version = IN_VER,
    .description = "Sine Input Module",
    .FileExtensions = "wsine\0Winamp sine\0",
    .is_seekable = 1,
    .UsesOutputPlug = 1,
    .Init = Nothing,
    .Quit = Nothing,
    .GetFileInfo = GetFileInfo,
    .IsOurFile = IsOurFile,
    .Play = Play,
    .Stop = Stop,
    .GetLength = GetLength,
    .SetOutputTime = SetOutputTime,
};

EXPORT In_Module* winampGetInModule2(void)
{
    return &g_mod;
}

EXPORT void TestSineCounts(int* plays, int* stops, int* refused)
{
    *plays = g_plays;
    *stops = g_stops;
    *refused = g_refused;
}
