/* Recording: devices, their inputs and levels, and recording channels.
 * Devices count from 0 (-1 = the default): the sources of the PulseAudio
 * server, monitors of its sinks included, or the ALSA capture devices when
 * no server answers. A device's inputs are its source's ports (one input
 * when it has none); an input's level is the source's volume. */
#ifndef RUVO_AUDIO_BASS_RECORD_H
#define RUVO_AUDIO_BASS_RECORD_H

#ifdef __cplusplus
extern "C" {
#endif

typedef DWORD HRECORD;

/* Settings of BASS_RecordSetInput and BASS_RecordGetInput: the volume 0..100
 * is in the low word. */
#define BASS_INPUT_OFF 0x10000
#define BASS_INPUT_ON 0x20000
#define BASS_INPUT_LEVEL 0x40000

/* BASS_RecordStart flag: the recording starts paused (BASS_ChannelPlay
 * starts it). The high word of the flags may give the block period in ms
 * (5..1000, default 100). */
#define BASS_RECORD_PAUSE 0x8000

/* Format flags of BASS_RECORDINFO (rate, channels, bits). */
#define WAVE_FORMAT_1M08 0x00000001 /* 11.025 kHz, mono, 8-bit */
#define WAVE_FORMAT_1S08 0x00000002
#define WAVE_FORMAT_1M16 0x00000004
#define WAVE_FORMAT_1S16 0x00000008
#define WAVE_FORMAT_2M08 0x00000010 /* 22.05 kHz */
#define WAVE_FORMAT_2S08 0x00000020
#define WAVE_FORMAT_2M16 0x00000040
#define WAVE_FORMAT_2S16 0x00000080
#define WAVE_FORMAT_4M08 0x00000100 /* 44.1 kHz */
#define WAVE_FORMAT_4S08 0x00000200
#define WAVE_FORMAT_4M16 0x00000400
#define WAVE_FORMAT_4S16 0x00000800

typedef struct {
    DWORD flags;   /* 0: a sound server, no hardware-specific abilities */
    DWORD formats; /* WAVE_FORMAT_ flags; the device's channel count in the high 8 bits */
    DWORD inputs;  /* number of inputs */
    BOOL singlein; /* TRUE: one input at a time */
    DWORD freq;    /* the device's own rate */
} BASS_RECORDINFO;

/* A recording device: its description, the name the sound server (or ALSA)
 * knows it by, which stays the same when other devices come and go, and
 * BASS_DEVICE_ flags. */
typedef struct {
    const char* name;
    const char* driver;
    DWORD flags;
} BASS_DEVICEINFO;
#define BASS_DEVICE_ENABLED 1
#define BASS_DEVICE_DEFAULT 2
#define BASS_DEVICE_INIT 4

/* Called on the recording thread with each block of recorded PCM (in the
 * format BASS_RecordStart asked for); FALSE ends the recording. Once
 * BASS_ChannelStop, BASS_RecordFree or a free returns, it is not running and
 * is never called again. It may call the library, stop its own recording
 * included. */
typedef BOOL (*RECORDPROC)(HRECORD handle, const void* buffer, DWORD length, void* user);

BOOL BASS_RecordInit(int device);
/* Frees the current device; its recordings end. */
BOOL BASS_RecordFree(void);
BOOL BASS_RecordSetDevice(DWORD device);
DWORD BASS_RecordGetDevice(void);
/* The texts stay valid while the process runs. */
const char* BASS_RecordGetDeviceDescription(DWORD device);
BOOL BASS_RecordGetDeviceInfo(DWORD device, BASS_DEVICEINFO* info);
BOOL BASS_RecordGetInfo(BASS_RECORDINFO* info);
/* input -1 is the device's own (master) level. */
const char* BASS_RecordGetInputName(int input);
DWORD BASS_RecordGetInput(int input);
BOOL BASS_RecordSetInput(int input, DWORD setting);
/* freq 0 / chans 0: 44100 Hz / 2 channels. flags: BASS_SAMPLE_8BITS (unsigned
 * 8-bit), BASS_SAMPLE_FLOAT, BASS_RECORD_PAUSE. The handle is a channel:
 * BASS_ChannelIsActive, BASS_ChannelPause, BASS_ChannelPlay (resume),
 * BASS_ChannelGetLevel, BASS_ChannelGetData (the newest data, FFT) and
 * BASS_ChannelGetPosition (bytes recorded); BASS_ChannelStop ends the
 * recording and frees the handle. */
HRECORD BASS_RecordStart(DWORD freq, DWORD chans, DWORD flags, RECORDPROC proc, void* user);

#ifdef __cplusplus
}
#endif

#endif
