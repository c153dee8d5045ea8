/* Effect types and parameter records of the audio library's built-in effects
 * (BASS_ChannelSetFX, BASS_FXSetParameters, BASS_FXGetParameters). The records
 * keep the DirectX 8 layouts and meanings callers read and write; this header
 * stands on its own so that C and C++ callers can include it directly. */
#ifndef RUVO_AUDIO_BASS_FX_H
#define RUVO_AUDIO_BASS_FX_H

#include <stdint.h>

/* Effect types of BASS_ChannelSetFX. Only chorus, echo, flanger and reverb are
 * built; the others are refused with BASS_ERROR_ILLTYPE. */
#define BASS_FX_CHORUS 0
#define BASS_FX_COMPRESSOR 1
#define BASS_FX_DISTORTION 2
#define BASS_FX_ECHO 3
#define BASS_FX_FLANGER 4
#define BASS_FX_GARGLE 5
#define BASS_FX_I3DL2REVERB 6
#define BASS_FX_PARAMEQ 7
#define BASS_FX_REVERB 8

/* lPhase of chorus and flanger: the right channel's oscillator phase relative
 * to the left one's. */
#define BASS_FX_PHASE_NEG_180 0
#define BASS_FX_PHASE_NEG_90 1
#define BASS_FX_PHASE_ZERO 2
#define BASS_FX_PHASE_90 3
#define BASS_FX_PHASE_180 4

/* lWaveform of chorus and flanger. */
#define BASS_FX_WAVE_TRIANGLE 0
#define BASS_FX_WAVE_SINE 1

#ifdef __cplusplus
extern "C" {
#endif

/* Ranges (values outside are refused): wet/dry 0..100 %, depth 0..100 %,
 * feedback -99..99 %, frequency 0..10 Hz, waveform 0..1, delay 0..20 ms,
 * phase 0..4. Defaults 50, 10, 25, 1.1, 1 (sine), 16, 3 (90 degrees). */
typedef struct {
    float fWetDryMix;
    float fDepth;
    float fFeedback;
    float fFrequency;
    uint32_t lWaveform;
    float fDelay;
    uint32_t lPhase;
} BASS_FXCHORUS;

/* Ranges: wet/dry 0..100 %, feedback 0..100 %, delays 1..2000 ms, pan delay
 * 0..1 (1 swaps the sides at each repeat). Defaults 50, 50, 500, 500, 0. */
typedef struct {
    float fWetDryMix;
    float fFeedback;
    float fLeftDelay;
    float fRightDelay;
    int32_t lPanDelay;
} BASS_FXECHO;

/* Same fields and ranges as the chorus, but delay 0..4 ms. Defaults 50, 100,
 * -50, 0.25, 1 (sine), 2, 2 (0 degrees). */
typedef struct {
    float fWetDryMix;
    float fDepth;
    float fFeedback;
    float fFrequency;
    uint32_t lWaveform;
    float fDelay;
    uint32_t lPhase;
} BASS_FXFLANGER;

/* Ranges: input gain -96..0 dB, reverb mix -96..0 dB, reverb time
 * 0.001..3000 ms (the time the tail takes to fall by 60 dB), high-frequency
 * ratio 0.001..0.999 (the high-frequency reverb time as a part of the reverb
 * time). Defaults 0, 0, 1000, 0.001. */
typedef struct {
    float fInGain;
    float fReverbMix;
    float fReverbTime;
    float fHighFreqRTRatio;
} BASS_FXREVERB;

#ifdef __cplusplus
}
#endif

#endif
