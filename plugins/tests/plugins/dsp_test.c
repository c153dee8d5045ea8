/* A Winamp DSP plug-in for the tests, built from the SDK headers only.
 * Mode 0 halves every sample; mode 1 returns twice the frames (each one
 * doubled), then half (every other one), by turns. It logs what it returns. */
#include <string.h>

#include "winamp/ruvo_winamp.h"

#define EXPORT __attribute__((visibility("default")))
#define LOG_MAX 200000

static int g_mode, g_turn, g_inits, g_quits;
static short g_log[LOG_MAX];
static long g_logged;

static void Log(const short* s, int n)
{
    for (int i = 0; i < n && g_logged < LOG_MAX; i++) g_log[g_logged++] = s[i];
}

static int Modify(winampDSPModule* m, short int* samples, int frames, int bps, int nch, int srate)
{
    (void)m;
    (void)srate;
    if (bps != 16) return frames;
    const int n = frames * nch;
    if (g_mode == 0) {
        for (int i = 0; i < n; i++) samples[i] = (short)(samples[i] / 2);
        Log(samples, n);
        return frames;
    }
    if (g_turn++ % 2 == 0) {
        /* twice: each frame doubled, back to front so nothing is overwritten */
        for (int f = frames - 1; f >= 0; f--)
            for (int c = 0; c < nch; c++)
                samples[(2 * f + 1) * nch + c] = samples[(2 * f) * nch + c] = samples[f * nch + c];
        Log(samples, 2 * n);
        return 2 * frames;
    }
    for (int f = 0; f < frames / 2; f++)
        for (int c = 0; c < nch; c++) samples[f * nch + c] = samples[(2 * f) * nch + c];
    Log(samples, (frames / 2) * nch);
    return frames / 2;
}

static int Init(winampDSPModule* m)
{
    (void)m;
    g_inits++;
    return 0;
}
static void Quit(winampDSPModule* m)
{
    (void)m;
    g_quits++;
}

static winampDSPModule g_module = {"Test DSP", 0, 0, 0, Init, Modify, Quit, 0};

static winampDSPModule* GetModule(int i)
{
    return i == 0 ? &g_module : 0;
}

static winampDSPHeader g_header = {DSP_HDRVER, "Test DSP Plug-in", GetModule};

EXPORT winampDSPHeader* winampDSPGetHeader2(void)
{
    return &g_header;
}

EXPORT void TestDspMode(int mode)
{
    g_mode = mode;
    g_turn = 0;
    g_logged = 0;
}

EXPORT const short* TestDspLog(long* n, int* inits, int* quits)
{
    *n = g_logged;
    *inits = g_inits;
    *quits = g_quits;
    return g_log;
}
