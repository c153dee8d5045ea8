/* Ruvo Classic plug-in SDK: codec records (decoders and encoders).
 *
 * A codec plug-in exports one parameterless function returning its record:
 *   RUVO_QueryEncoder -> TRuvoCodecRecordA (file names and texts in 8-bit text)
 *   RUVO_QueryCodec   -> TRuvoCodecRecordW (file names in UTF-16)
 * When a library exports both, the host takes the 8-bit record, so put each
 * style in a library of its own. The utilities program decodes and encodes
 * through these records; the player lists codec plug-ins but does not play
 * through them.
 *
 * 8-bit text is in the system code page (UTF-8 on Linux). PCM is
 * interleaved in native byte order, as in a WAV file: 16-bit signed or 8-bit
 * unsigned samples (TStreamFormat.Bits).
 *
 * Calling order, decoding:
 *   CanDecode(file) -> OpenDecoder(file, &format, &tags) -> Read(...) until
 *   it returns 101 or delivers 0 bytes -> CloseDecoder(handle).
 * Encoding:
 *   OpenEncoder(file, format, 0, &tags) -> Write(...) for every block ->
 *   CloseEncoder(handle).
 * The encoder entries (EncoderName, DefaultFormat, FormatText, Configure,
 * Extension, OpenEncoder, Write, CloseEncoder) are called only for encoder
 * indexes below Count(0); a decoder-only plug-in leaves them null and answers
 * Count(0) with 0.
 *
 * Threads: the calls on one handle come from one thread at a time (the
 * converter's worker); several handles may be open on several threads.
 *
 * Ownership of texts that records point to:
 * - file name arguments: the host's, valid for the duration of the call;
 * - the tag record a decoder fills in OpenDecoder: its texts are the
 *   decoder's and must stay valid until CloseDecoder of that handle (the host
 *   copies them right after OpenDecoder);
 * - the tag record passed to OpenEncoder: the host's texts, valid only for
 *   the duration of that call (copy what you keep). */
#ifndef RUVO_CODEC_H
#define RUVO_CODEC_H

#include "ruvo_plugin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The PCM format: OpenDecoder fills the last four fields (the host zeroes the
 * record and leaves EncoderIndex and Setting at 0); OpenEncoder receives all
 * six by value. */
typedef struct TStreamFormat {
    int32_t EncoderIndex; /* the encoder chosen, below Count(0) */
    int32_t Setting;      /* that encoder's setting value (DefaultFormat / Configure) */
    int32_t Duration;     /* ms */
    int32_t SampleRate;   /* Hz */
    int32_t Bits;         /* bits per sample, 8 or 16 */
    int32_t Channels;
} TStreamFormat;

/* Tags, UTF-16 form (TRuvoCodecRecordW). Null texts count as empty. */
typedef struct TConverterEntry {
    uint8_t Track; /* track number; the bytes up to the next field are not read */
    const RUVO_WCHAR* FileName;
    const RUVO_WCHAR* Artist;
    const RUVO_WCHAR* Album;
    const RUVO_WCHAR* Genre;
    const RUVO_WCHAR* Year;
    const RUVO_WCHAR* Title;
} TConverterEntry;

/* Tags, 8-bit form (TRuvoCodecRecordA): the same fields with 8-bit text. */
typedef struct TConverterEntryOLD {
    uint8_t Track;
    const char* FileName;
    const char* Artist;
    const char* Album;
    const char* Genre;
    const char* Year;
    const char* Title;
} TConverterEntryOLD;

/* Progress results of Read: 0..100 percent, or this when no more data comes. */
#define RUVO_READ_END 101

/* Count(kind): kind 0 gives the number of encoder formats; any other kind
 * gives non-zero when the plug-in decodes. */
#define RUVO_COUNT_ENCODERS 0
#define RUVO_COUNT_DECODER 1

/* OpenEncoder (file, format by value, reserved 0, tags) -> handle, 0 on
 * failure. */
typedef RUVO_HANDLE (*TRuvoOpenEncoderA)(const char* file, TStreamFormat format, int32_t reserved,
                                         const TConverterEntryOLD* tags);
typedef RUVO_HANDLE (*TRuvoOpenEncoderW)(const RUVO_WCHAR* file, TStreamFormat format, int32_t reserved,
                                         const TConverterEntry* tags);

/* The codec record of RUVO_QueryEncoder, texts and file names in 8-bit text. */
typedef struct TRuvoCodecRecordA {
    void* Reserved; /* never used by the host */
    const char* (*Author)(void);
    const char* (*Name)(void);
    const char* (*Description)(void);
    const char* (*DecoderMasks)(void); /* "*.ext;" for each extension it decodes */
    uint8_t (*Count)(int32_t kind);
    const char* (*EncoderName)(int32_t zero, int32_t index); /* the host passes 0 first */
    int32_t (*DefaultFormat)(int32_t index);
    const char* (*FormatText)(int32_t index, int32_t setting);
    int32_t (*Configure)(int32_t index, int32_t setting); /* returns the new setting */
    RUVO_BOOL (*CanDecode)(const char* file);
    /* 0 on failure; fills format (Duration, SampleRate, Bits, Channels) and may
     * fill tags (see the ownership rules above) or leave them untouched. */
    RUVO_HANDLE (*OpenDecoder)(const char* file, TStreamFormat* format, TConverterEntryOLD* tags);
    /* Decodes at most *size bytes of PCM into buffer and stores the number
     * delivered in *size; returns the progress 0..100, or RUVO_READ_END.
     * Bytes delivered with RUVO_READ_END count (the host writes them, then
     * stops); 0 bytes is the end whatever the result. *size may be less
     * than one sample frame: deliver what fits and keep the rest. */
    uint8_t (*Read)(RUVO_HANDLE handle, void* buffer, int32_t* size);
    void (*CloseDecoder)(RUVO_HANDLE handle);
    const char* (*Extension)(int32_t index); /* output extension with the dot, ".ogg" */
    TRuvoOpenEncoderA OpenEncoder;
    /* Encodes *size bytes of PCM; returns the bytes written to the output. */
    int32_t (*Write)(RUVO_HANDLE handle, const void* buffer, int32_t* size);
    void (*CloseEncoder)(RUVO_HANDLE handle); /* finishes and closes the output */
} TRuvoCodecRecordA;

/* Information types of TRuvoCodecRecordW.Info. */
#define RUVO_INFO_NAME 1
#define RUVO_INFO_DESCRIPTION 2
#define RUVO_INFO_AUTHOR 3
#define RUVO_INFO_MASKS 4

/* The codec record of RUVO_QueryCodec: file names in UTF-16; the entries mean
 * what those of TRuvoCodecRecordA mean. The utilities program builds its own
 * built-in codecs as records of this form. */
typedef struct TRuvoCodecRecordW {
    uint8_t Reserved;                  /* 0; not interpreted */
    const char* (*Info)(int32_t type); /* RUVO_INFO_... */
    uint8_t (*Count)(int32_t kind);
    const char* (*EncoderName)(int32_t index);
    int32_t (*DefaultFormat)(int32_t index);
    const char* (*FormatText)(int32_t index, int32_t setting);
    int32_t (*Configure)(int32_t index, int32_t setting);
    RUVO_BOOL (*CanDecode)(const RUVO_WCHAR* file);
    RUVO_HANDLE (*OpenDecoder)(const RUVO_WCHAR* file, TStreamFormat* format, TConverterEntry* tags);
    uint8_t (*Read)(RUVO_HANDLE handle, void* buffer, int32_t* size);
    void (*CloseDecoder)(RUVO_HANDLE handle);
    const RUVO_WCHAR* (*Extension)(int32_t index);
    TRuvoOpenEncoderW OpenEncoder;
    int32_t (*Write)(RUVO_HANDLE handle, const void* buffer, int32_t* size);
    void (*CloseEncoder)(RUVO_HANDLE handle);
} TRuvoCodecRecordW;

typedef const TRuvoCodecRecordA* (*TRuvoQueryEncoderFunc)(void);
typedef const TRuvoCodecRecordW* (*TRuvoQueryCodecFunc)(void);

RUVO_CHECK_SIZE(TStreamFormat, 24, 24);
RUVO_CHECK_OFFSET(TStreamFormat, Duration, 8, 8);
RUVO_CHECK_OFFSET(TStreamFormat, Channels, 20, 20);

RUVO_CHECK_SIZE(TConverterEntry, 28, 56);
RUVO_CHECK_OFFSET(TConverterEntry, FileName, 4, 8);
RUVO_CHECK_OFFSET(TConverterEntry, Title, 24, 48);
RUVO_CHECK_SIZE(TConverterEntryOLD, 28, 56);
RUVO_CHECK_OFFSET(TConverterEntryOLD, FileName, 4, 8);
RUVO_CHECK_OFFSET(TConverterEntryOLD, Title, 24, 48);

RUVO_CHECK_SIZE(TRuvoCodecRecordA, 72, 144);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, Author, 4, 8);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, DecoderMasks, 16, 32);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, Count, 20, 40);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, EncoderName, 24, 48);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, Configure, 36, 72);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, CanDecode, 40, 80);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, OpenDecoder, 44, 88);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, Read, 48, 96);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, CloseDecoder, 52, 104);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, Extension, 56, 112);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, OpenEncoder, 60, 120);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, Write, 64, 128);
RUVO_CHECK_OFFSET(TRuvoCodecRecordA, CloseEncoder, 68, 136);

RUVO_CHECK_SIZE(TRuvoCodecRecordW, 60, 120);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, Info, 4, 8);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, Count, 8, 16);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, EncoderName, 12, 24);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, Configure, 24, 48);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, CanDecode, 28, 56);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, OpenDecoder, 32, 64);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, Read, 36, 72);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, CloseDecoder, 40, 80);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, Extension, 44, 88);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, OpenEncoder, 48, 96);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, Write, 52, 104);
RUVO_CHECK_OFFSET(TRuvoCodecRecordW, CloseEncoder, 56, 112);

#ifdef __cplusplus
}
#endif

#endif
