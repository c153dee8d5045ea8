/* Internet streams and WMA: BASS_StreamCreateURL with its network options,
 * BASS_StreamGetFilePosition, WMA decoding and encoding. Included by bass.h
 * after its types. */
#ifndef RUVO_AUDIO_BASS_WMA_H
#define RUVO_AUDIO_BASS_WMA_H

#include "ruvo/audio/bass.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef DWORD HWMENCODE;

/* Network options of BASS_SetConfig (numbers) and BASS_SetConfigPtr (texts;
 * BASS_CONFIG_NET_AGENT is in bass.h). They apply to streams made later. */
#define BASS_CONFIG_NET_TIMEOUT 11 /* connect and read time-out, ms (default 5000) */
#define BASS_CONFIG_NET_BUFFER 12  /* download buffer, ms of sound (default 5000) */
#define BASS_CONFIG_NET_PREBUF 15  /* part of the buffer filled before sound starts, % (above 100 = 100) */
#define BASS_CONFIG_NET_PROXY 17   /* "[user:pass@]host:port"; null or "" = no proxy */

/* Flag of BASS_StreamCreateURL: the server's status and header lines go to
 * the download callback (length 0) while connecting. */
#define BASS_STREAM_STATUS 0x800000

/* Modes of BASS_StreamGetFilePosition. */
#define BASS_FILEPOS_CURRENT 0  /* bytes the decoder has taken */
#define BASS_FILEPOS_DOWNLOAD 1 /* bytes downloaded */
/* Our own: why the transfer ended; 0 while it runs or when a file of known
 * size arrived whole, else BASS_ERROR_NONET, BASS_ERROR_TIMEOUT, ... (a live
 * stream that ends has lost its server). */
#define BASS_FILEPOS_RUVO_ERROR 0x10000
/* Our own: 1 once a stream that had started lost its server (the transfer
 * broke off or a live stream ended), else 0; the owner says so in its own
 * words rather than with the text of BASS_FILEPOS_RUVO_ERROR's code. */
#define BASS_FILEPOS_RUVO_LOST 0x10001
/* Our own: the bytes the stream pre-buffered before it was made (the
 * pre-buffer share of BASS_CONFIG_NET_BUFFER at the stream's bit rate). */
#define BASS_FILEPOS_RUVO_PREBUF 0x10002

/* Flag of BASS_WMA_EncodeGetRates: VBR qualities instead of bit rates. */
#define BASS_WMA_ENCODE_RATES_VBR 0x10000

/* Gets the downloaded sound data (audio bytes, no in-band metadata), then
 * null/0 at the end of the transfer; with BASS_STREAM_STATUS also each status
 * and header line as text with length 0. Runs on the stream's transfer
 * thread: it may not free the stream. */
typedef void (*DOWNLOADPROC)(const void* buffer, DWORD length, void* user);

/* An HTTP, HTTPS or FTP address (8-bit text). Returns once the format is
 * known; a live stream has no length. Tags: BASS_TAG_HTTP (the status line and
 * headers), BASS_TAG_ICY (the icy- headers), BASS_TAG_META (the last in-band
 * metadata text); BASS_SYNC_META fires on each new one. */
HSTREAM BASS_StreamCreateURL(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc, void* user);
/* Our own: BASS_StreamCreateURL that its owner can end. While it connects and
 * fills the pre-buffer it reads *abort (from any thread or a signal handler;
 * the flag must outlive the call); once that is non-zero it returns 0 within
 * 100 ms with BASS_ERROR_UNKNOWN (an error without a text: the owner asked).
 * The flag is not read after the call returns. */
HSTREAM BASS_RuvoStreamCreateURLAbortable(const char* url, DWORD offset, DWORD flags, DOWNLOADPROC proc,
                                          void* user, const volatile int* abort);
QWORD BASS_StreamGetFilePosition(HSTREAM handle, DWORD mode);

/* WMA (ASF) files and addresses, decoded like BASS_StreamCreateFile. */
HSTREAM BASS_WMA_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);

/* The CBR bit rates (bit/s) the encoder opens at this rate and channel
 * count, ended by 0; an empty list for VBR, which is not offered. The list
 * stays valid until the program ends. */
const DWORD* BASS_WMA_EncodeGetRates(DWORD freq, DWORD chans, DWORD flags);
/* A WMA file encoded at bitrate bit/s (one of EncodeGetRates) from 16-bit
 * PCM (float with BASS_SAMPLE_FLOAT); file is UTF-16 with BASS_UNICODE, else
 * UTF-8. */
HWMENCODE BASS_WMA_EncodeOpenFile(DWORD freq, DWORD chans, DWORD flags, DWORD bitrate, const void* file);
/* Encodes the PCM and writes what it gives to the file at once. */
BOOL BASS_WMA_EncodeWrite(HWMENCODE handle, const void* buffer, DWORD length);
/* Encodes what is left and finishes the file. */
void BASS_WMA_EncodeClose(HWMENCODE handle);

#ifdef __cplusplus
}
#endif

#endif
