// Sound from an address: a libcurl transfer thread fills a buffer with the
// body (in-band ICY metadata taken out), a decoding thread runs FFmpeg over
// it through a custom reader, and the mixer takes decoded blocks without
// ever waiting. Every wait is on a condition variable, ends when the stream
// is freed, and is bounded by the network time-out.
#pragma once

#include <cstdint>
#include <string>

#include "Source.h"
#include "ruvo/audio/bass.h"

namespace ruvo::audio {

// The network options in force for new streams.
struct NetOptions {
    int timeoutMs = 5000;
    int bufferMs = 5000;
    int prebufPercent = 75;
    std::string agent = "Ruvo Classic";
    std::string proxy;  // empty: no proxy, whatever the environment says
};
NetOptions CurrentNetOptions();
// BASS_SetConfigPtr's texts: BASS_CONFIG_NET_AGENT and BASS_CONFIG_NET_PROXY.
void SetNetText(DWORD option, const char* text);

struct UrlRequest {
    std::string url;
    uint64_t offset = 0;
    DWORD flags = 0;
    DOWNLOADPROC proc = nullptr;
    void* user = nullptr;
    const volatile int* abort = nullptr;  // read only while the stream is being made
};

// Connects and opens the decoder; null with a BASS error code when the
// address cannot be played (BASS_ERROR_NONET, BASS_ERROR_TIMEOUT,
// BASS_ERROR_FILEOPEN, BASS_ERROR_FILEFORM, BASS_ERROR_CODEC).
SourcePtr OpenUrlSource(const UrlRequest& request, NetOptions options, int& error);

// BASS_StreamGetFilePosition of a URL stream's source; false when the source
// is not one.
bool UrlFilePosition(Source* source, DWORD mode, uint64_t& value);

}  // namespace ruvo::audio
