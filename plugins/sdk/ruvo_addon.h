/* Ruvo Classic plug-in SDK: decoder add-ons of the audio library, shared
 * objects in Plugins/ that BASS_PluginLoad opens. It exports one function, RuvoAudioAddon, returning a
 * record that lives until the object is unloaded. When the library's own
 * decoders do not know a file, BASS_StreamCreateFile asks each loaded add-on
 * in load order; the first that opens it makes the stream.
 *
 * Threads: open may be called from any thread; the calls on one decoder come
 * from one thread at a time (the thread that renders its channel). No C++
 * exception may leave any of these functions. */
#ifndef RUVO_ADDON_H
#define RUVO_ADDON_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define RUVO_AUDIO_ADDON_ABI 1

/* The error codes open reports (the audio library's numbers). */
#define RUVO_ADDON_ERROR_MEM 1
#define RUVO_ADDON_ERROR_FILEOPEN 2
#define RUVO_ADDON_ERROR_FILEFORM 41 /* not data of this add-on */
#define RUVO_ADDON_ERROR_CODEC 44

/* A format the add-on decodes, and the list of them (the audio library's
 * BASS_PLUGINFORM and BASS_PLUGININFO are these types). */
typedef struct {
    uint32_t ctype;   /* the channel type it reports, BASS_CTYPE_... */
    const char* name; /* "FLAC" */
    const char* exts; /* "*.flac;*.fla" */
} RUVO_ADDON_FORMAT;

typedef struct {
    uint32_t version;
    uint32_t formatc;
    const RUVO_ADDON_FORMAT* formats;
} RUVO_ADDON_INFO;

/* What to open: a file (path in UTF-8, bytes offset..offset+length, length 0
 * = to the end) or memory (data, size). */
typedef struct {
    const char* path;
    const void* data;
    uint64_t size;
    uint64_t offset;
    uint64_t length;
} RUVO_ADDON_INPUT;

/* An open decoder: interleaved float PCM, nominally -1..1. */
typedef struct {
    void* self;
    int rate;
    int chans;
    uint32_t ctype;
    int origres; /* bits per sample of the original data */
    /* Frames read into out (at most frames), 0 at the end, -1 on an error. */
    int64_t (*read)(void* self, float* out, int64_t frames);
    int64_t (*length)(void* self);                  /* frames, -1 when unknown */
    int (*seek)(void* self, int64_t frame);         /* 1 when it moved there */
    const char* (*tags)(void* self, uint32_t type); /* may be null; text valid until the next call */
    void (*close)(void* self);
} RUVO_ADDON_DECODER;

typedef struct {
    uint32_t abi; /* RUVO_AUDIO_ADDON_ABI */
    RUVO_ADDON_INFO info;
    /* Fills *out and returns 1, or returns 0 with *error set to a
     * RUVO_ADDON_ERROR_ code (RUVO_ADDON_ERROR_FILEFORM when the data is not
     * for this add-on). flags are the stream flags the caller passed. */
    int (*open)(const RUVO_ADDON_INPUT* in, uint32_t flags, RUVO_ADDON_DECODER* out, int* error);
} RUVO_AUDIO_ADDON;

typedef const RUVO_AUDIO_ADDON* (*RuvoAudioAddonFunc)(void);
#define RUVO_AUDIO_ADDON_ENTRY "RuvoAudioAddon"

#ifdef __cplusplus
}
#endif

#endif
