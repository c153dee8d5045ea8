/* What the sine player plug-in tells the tests about the host's calls
 * (shared by the plug-in and the C++ tests). */
#ifndef RUVO_TEST_SINE_STATS_H
#define RUVO_TEST_SINE_STATS_H

#include <stdint.h>

typedef struct {
    int set_control_calls;
    int info_calls_before_control;
    int opens, closes, releases, reads, seeks;
    int overlaps;          /* two calls on one handle at once */
    int calls_after_close; /* a call on a handle after its Close */
    int calls_after_release;
    int paused; /* the last SetPaused value, -1 before any */
    int pause_calls;
    int64_t last_seek;
} SineStats;

#endif
