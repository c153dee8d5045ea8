/* The audio library's operations: output devices and configuration, streams
 * from files and from callbacks, tracker modules, channels with attributes,
 * slides and syncs, sample data, DSP and effects, decoder add-ons and MIDI
 * SoundFonts. Every call sets the calling thread's error code (0 after a
 * success); handles are checked, so a freed or foreign handle gives
 * BASS_ERROR_HANDLE and never reaches another object. */
#ifndef RUVO_AUDIO_BASS_H
#define RUVO_AUDIO_BASS_H

#include <stdint.h>

#include "ruvo_addon.h"

#include "ruvo/audio/bass_fx.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t DWORD;
typedef uint64_t QWORD;
typedef int BOOL;
typedef DWORD HSTREAM;
typedef DWORD HMUSIC;
typedef DWORD HCHANNEL;
typedef DWORD HSYNC;
typedef DWORD HDSP;
typedef DWORD HFX;
typedef DWORD HPLUGIN;
typedef DWORD HSOUNDFONT;

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

/* Error codes of BASS_ErrorGetCode. */
#define BASS_OK 0
#define BASS_ERROR_MEM 1
#define BASS_ERROR_FILEOPEN 2
#define BASS_ERROR_DRIVER 3
#define BASS_ERROR_BUFLOST 4
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_POSITION 7
#define BASS_ERROR_INIT 8
#define BASS_ERROR_START 9
#define BASS_ERROR_ALREADY 14
#define BASS_ERROR_NOPAUSE 16
#define BASS_ERROR_NOTAUDIO 17
#define BASS_ERROR_NOCHAN 18
#define BASS_ERROR_ILLTYPE 19
#define BASS_ERROR_ILLPARAM 20
#define BASS_ERROR_NO3D 21
#define BASS_ERROR_NOEAX 22
#define BASS_ERROR_DEVICE 23
#define BASS_ERROR_NOPLAY 24
#define BASS_ERROR_FREQ 25
#define BASS_ERROR_NOTFILE 27
#define BASS_ERROR_NOHW 29
#define BASS_ERROR_EMPTY 31
#define BASS_ERROR_NONET 32
#define BASS_ERROR_CREATE 33
#define BASS_ERROR_NOFX 34
#define BASS_ERROR_PLAYING 35
#define BASS_ERROR_NOTAVAIL 37
#define BASS_ERROR_DECODE 38
#define BASS_ERROR_DX 39
#define BASS_ERROR_TIMEOUT 40
#define BASS_ERROR_FILEFORM 41
#define BASS_ERROR_SPEAKER 42
#define BASS_ERROR_VERSION 43
#define BASS_ERROR_CODEC 44
#define BASS_ERROR_UNKNOWN -1

/* Configuration options of BASS_SetConfig / BASS_SetConfigPtr. */
#define BASS_CONFIG_BUFFER 0       /* playback buffer length, ms (10..5000, default 500) */
#define BASS_CONFIG_UPDATEPERIOD 1 /* mixer update period, ms (5..1000, default 100) */
#define BASS_CONFIG_NET_AGENT 16   /* text */
/* Our own: the device every output goes to ("", "null" or "wav:PATH"); the
 * environment variable RUVO_AUDIO_DEVICE wins over it. */
#define BASS_CONFIG_RUVO_DEVICE 0x10800
/* Our own: 1 makes the clock of the WAV-file device advance only through
 * BASS_RuvoAdvanceClock, so tests see exact timing without waiting. */
#define BASS_CONFIG_RUVO_MANUALCLOCK 0x10801
/* Our own (BASS_SetConfigPtr, text): the name the sound server shows for the
 * devices' playback streams ("Artist - Title"); it applies at once to the open
 * devices. Null or "" gives "Playback". */
#define BASS_CONFIG_RUVO_MEDIANAME 0x10802
/* Our own: the largest tracker module or MIDI file read into memory, MiB
 * (1..4095, default 256); a larger one is refused with BASS_ERROR_MEM. The
 * header is checked first, so a file that is no module is refused without
 * being read. */
#define BASS_CONFIG_RUVO_LOADLIMIT 0x10803

/* Flags. */
#define BASS_SAMPLE_8BITS 1
#define BASS_SAMPLE_MONO 2
#define BASS_SAMPLE_LOOP 4
#define BASS_SAMPLE_FLOAT 256
#define BASS_STREAM_PRESCAN 0x20000
#define BASS_STREAM_AUTOFREE 0x40000
#define BASS_STREAM_DECODE 0x200000
#define BASS_MUSIC_RAMP 0x200
#define BASS_MUSIC_LOOP BASS_SAMPLE_LOOP
#define BASS_MUSIC_PRESCAN BASS_STREAM_PRESCAN
#define BASS_MUSIC_AUTOFREE BASS_STREAM_AUTOFREE
#define BASS_MUSIC_STOPBACK 0x80000
#define BASS_MUSIC_DECODE BASS_STREAM_DECODE
#define BASS_UNICODE 0x80000000

/* Channel states of BASS_ChannelIsActive. */
#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2
#define BASS_ACTIVE_PAUSED 3

/* Flags of BASS_ChannelIsSliding. */
#define BASS_SLIDE_FREQ 1
#define BASS_SLIDE_VOL 2
#define BASS_SLIDE_PAN 4

/* Sync types of BASS_ChannelSetSync. */
#define BASS_SYNC_POS 0   /* param: byte position */
#define BASS_SYNC_END 2   /* the end of the channel (each loop of a looping module) */
#define BASS_SYNC_META 4  /* a new stream title */
#define BASS_SYNC_SLIDE 5 /* an attribute slide finished */
/* A chained Ogg stream (an Ogg Vorbis or Opus station) began its next logical
 * stream: its comments are BASS_TAG_OGG's from the first of its samples read. */
#define BASS_SYNC_OGG_CHANGE 12
/* The output device failed (its sound server went away) while the channel
 * played; data is the error code (BASS_ERROR_BUFLOST). The device is opened
 * again by itself once it can be, and playing goes on from the last frame
 * heard. */
#define BASS_SYNC_DEV_FAIL 14
#define BASS_SYNC_ONETIME 0x80000000

/* Channel types of BASS_CHANNELINFO. */
#define BASS_CTYPE_SAMPLE 1
#define BASS_CTYPE_RECORD 2
#define BASS_CTYPE_STREAM 0x10000
#define BASS_CTYPE_STREAM_OGG 0x10002
#define BASS_CTYPE_STREAM_MP1 0x10003
#define BASS_CTYPE_STREAM_MP2 0x10004
#define BASS_CTYPE_STREAM_MP3 0x10005
#define BASS_CTYPE_STREAM_AIFF 0x10006
#define BASS_CTYPE_STREAM_WAV 0x40000
#define BASS_CTYPE_STREAM_WAV_PCM 0x50001
#define BASS_CTYPE_STREAM_WAV_FLOAT 0x50003
#define BASS_CTYPE_MUSIC_MOD 0x20000
#define BASS_CTYPE_MUSIC_MTM 0x20001
#define BASS_CTYPE_MUSIC_S3M 0x20002
#define BASS_CTYPE_MUSIC_XM 0x20003
#define BASS_CTYPE_MUSIC_IT 0x20004
#define BASS_CTYPE_MUSIC_MO3 0x00100
/* Our own types for what the file source decodes beyond the classic set. */
#define BASS_CTYPE_STREAM_FLAC 0x10900
#define BASS_CTYPE_STREAM_OPUS 0x11200
#define BASS_CTYPE_STREAM_WMA 0x10300
#define BASS_CTYPE_STREAM_MIDI 0x10d00
#define BASS_CTYPE_STREAM_OTHER 0x1f000

/* Tag types of BASS_ChannelGetTags. */
#define BASS_TAG_ID3 0
#define BASS_TAG_ID3V2 1
#define BASS_TAG_OGG 2
#define BASS_TAG_HTTP 3
#define BASS_TAG_ICY 4
#define BASS_TAG_META 5
#define BASS_TAG_MUSIC_NAME 0x10000

/* Length flags of BASS_ChannelGetData. */
#define BASS_DATA_AVAILABLE 0
#define BASS_DATA_FLOAT 0x40000000
#define BASS_DATA_FFT512 0x80000000
#define BASS_DATA_FFT1024 0x80000001
#define BASS_DATA_FFT2048 0x80000002
#define BASS_DATA_FFT4096 0x80000003

/* End flag of a user stream's data callback result. */
#define BASS_STREAMPROC_END 0x80000000

typedef struct {
    DWORD freq;     /* sample rate, Hz */
    DWORD chans;    /* channel count */
    DWORD flags;    /* BASS_SAMPLE_8BITS, BASS_SAMPLE_FLOAT, BASS_STREAM_DECODE, ... */
    DWORD ctype;    /* BASS_CTYPE_... */
    DWORD origres;  /* bits per sample of the original data */
    HPLUGIN plugin; /* the add-on that decodes it, 0 for built-in */
} BASS_CHANNELINFO;

/* The formats of a decoder add-on, as its record in the plug-in SDK lists them. */
typedef RUVO_ADDON_FORMAT BASS_PLUGINFORM;
typedef RUVO_ADDON_INFO BASS_PLUGININFO;

typedef struct {
    HSOUNDFONT font;
    int preset; /* -1 = all presets */
    int bank;
} BASS_MIDI_FONT;

/* Callbacks. Syncs run on a thread of the library, one at a time; DSPs run on
 * the thread that renders the channel. Both may call the library, even free
 * their own channel. Once BASS_ChannelRemoveDSP, BASS_ChannelRemoveSync,
 * BASS_ChannelStop or a free returns, the callback is not running and is
 * never called again. */
typedef void (*SYNCPROC)(HSYNC handle, DWORD channel, DWORD data, void* user);
typedef void (*DSPPROC)(HDSP handle, DWORD channel, void* buffer, DWORD length, void* user);
/* Fills up to length bytes; returns the bytes written, with BASS_STREAMPROC_END
 * set when the stream ends after them. */
typedef DWORD (*STREAMPROC)(HSTREAM handle, void* buffer, DWORD length, void* user);

/* The callbacks of a user stream made by BASS_StreamCreateUser. Any of them
 * but data may be null. Byte values are in the stream's own sample format. */
typedef struct {
    STREAMPROC data;
    QWORD (*length)(HSTREAM handle, void* user);         /* 0 = unknown */
    BOOL (*seek)(HSTREAM handle, QWORD pos, void* user); /* FALSE refuses */
    /* Asked before a sync is set on the stream; FALSE refuses it (the creator
     * sets the error code with BASS_SetErrorCode). */
    BOOL (*setsync)(HSTREAM handle, DWORD type, QWORD param, void* user);
    /* The stream is being freed: called once for every stream that
     * BASS_StreamCreateUser returned, never when it returned 0 (the creator
     * still owns `user` then). */
    void (*release)(HSTREAM handle, void* user);
    /* In place of seek when set: moves as near the byte position as it can
     * and returns the position reached, or (QWORD)-1 to refuse (the position
     * is then unchanged). */
    QWORD (*seekto)(HSTREAM handle, QWORD pos, void* user);
} BASS_STREAMFUNCS;

/* Output and configuration. Device 0 is "no sound" (time runs, nothing is
 * heard), 1..n the real devices (1 = the system default), -1 the default. */
BOOL BASS_Init(int device, DWORD freq, DWORD flags, void* win, const void* clsid);
BOOL BASS_Free(void);
BOOL BASS_Start(void);
BOOL BASS_Stop(void);
DWORD BASS_GetDevice(void);
BOOL BASS_SetDevice(DWORD device);
const char* BASS_GetDeviceDescription(DWORD device);
DWORD BASS_SetConfig(DWORD option, DWORD value);
DWORD BASS_GetConfig(DWORD option);
BOOL BASS_SetConfigPtr(DWORD option, const void* value);
int BASS_ErrorGetCode(void);
/* Sets the calling thread's error code; for the makers of user streams. */
void BASS_SetErrorCode(int code);
/* Advances every manual-clock device by ms and returns once that much has been
 * mixed and written. */
BOOL BASS_RuvoAdvanceClock(DWORD ms);

/* Streams and modules. With mem FALSE, file is a path (UTF-16 with
 * BASS_UNICODE, else UTF-8) and offset/length select a part of it (0 = to
 * the end); with mem TRUE, file is length bytes of memory that must stay
 * valid while the stream lives. */
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);
HSTREAM BASS_StreamCreate(DWORD freq, DWORD chans, DWORD flags, STREAMPROC proc, void* user);
HSTREAM BASS_StreamCreateUser(DWORD freq, DWORD chans, DWORD flags, const BASS_STREAMFUNCS* funcs,
                              void* user);
BOOL BASS_StreamFree(HSTREAM handle);
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, QWORD offset, DWORD length, DWORD flags, DWORD freq);
BOOL BASS_MusicFree(HMUSIC handle);

/* Channels. Positions and lengths are bytes of the channel's PCM (16-bit, or
 * 8-bit / float when its flags say), whole frames. */
BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
/* freq in Hz (0 = the channel's own rate, -1 keeps), volume 0..100 (-1
 * keeps), pan -100..100 (-101 keeps). */
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan);
BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan);
BOOL BASS_ChannelSlideAttributes(DWORD handle, int freq, int volume, int pan, DWORD time);
DWORD BASS_ChannelIsSliding(DWORD handle);
QWORD BASS_ChannelGetLength(DWORD handle);
QWORD BASS_ChannelGetPosition(DWORD handle);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
float BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, float secs);
BOOL BASS_ChannelGetInfo(DWORD handle, BASS_CHANNELINFO* info);
const char* BASS_ChannelGetTags(DWORD handle, DWORD tags);
BOOL BASS_ChannelSetDevice(DWORD handle, DWORD device);
DWORD BASS_ChannelGetDevice(DWORD handle);
HSYNC BASS_ChannelSetSync(DWORD handle, DWORD type, QWORD param, SYNCPROC proc, void* user);
BOOL BASS_ChannelRemoveSync(DWORD handle, HSYNC sync);

/* Sample data. */
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
DWORD BASS_ChannelGetLevel(DWORD handle);
/* Our own: TRUE once the channel's stream has ended well before the length
 * its headers stated (a cut file; its length is now what it held), FALSE
 * otherwise (error code 0). */
BOOL BASS_RuvoChannelEndedEarly(DWORD handle);

/* DSP and effects: one chain per channel, highest priority first, equal
 * priorities in the order they were set, on the channel's own PCM at its own
 * rate. */
HDSP BASS_ChannelSetDSP(DWORD handle, DSPPROC proc, void* user, int priority);
BOOL BASS_ChannelRemoveDSP(DWORD handle, HDSP dsp);
HFX BASS_ChannelSetFX(DWORD handle, DWORD type, int priority);
BOOL BASS_ChannelRemoveFX(DWORD handle, HFX fx);
BOOL BASS_FXSetParameters(HFX handle, const void* params);
BOOL BASS_FXGetParameters(HFX handle, void* params);

/* Decoder add-ons (shared objects exporting RuvoAudioAddon, see addon.h). */
HPLUGIN BASS_PluginLoad(const char* file, DWORD flags);
BOOL BASS_PluginFree(HPLUGIN handle); /* 0 frees all */
const BASS_PLUGININFO* BASS_PluginGetInfo(HPLUGIN handle);

/* MIDI SoundFonts. */
HSOUNDFONT BASS_MIDI_FontInit(const void* file, DWORD flags);
BOOL BASS_MIDI_FontFree(HSOUNDFONT handle);
/* handle 0 sets the default fonts of MIDI streams made later. */
BOOL BASS_MIDI_StreamSetFonts(HSTREAM handle, const BASS_MIDI_FONT* fonts, DWORD count);

#ifdef __cplusplus
}
#endif

#include "ruvo/audio/bass_wma.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/audio/bass_record.h"

#endif
