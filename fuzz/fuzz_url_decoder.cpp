// The internet-stream decoder as a station feeds it: the first bytes give
// the ICY metadata interval, how the body is cut into reads and the content
// type, the rest is the body, de-interleaved and handed to FFmpeg through
// the same read callback a transfer gives. Whatever arrives, the decoder opens or refuses
// with an error code, decodes a bounded amount, and its samples are whole
// frames of the channel count it reported; chained Ogg streams' comments
// give titles.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "UrlDecoder.h"
#include "UrlIcy.h"
#include "ruvo/audio/IcyMeta.h"

using namespace ruvo::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    const long interval = (data[0] | data[1] << 8) % 8192;  // 0: no metadata
    const uint8_t cut = data[2];
    data += 3;
    size -= 3;
    IcyDemuxer demux(interval);
    IcyDemuxer::Output out;
    if (!demux.Feed(data, size, out)) return 0;  // a station the transfer drops
    const std::vector<uint8_t>& body = out.audio;
    size_t at = 0, step = 1 + cut % 61;
    auto read = [&](uint8_t* buf, int n) {
        // The transfer hands over what has arrived: pieces of varying size.
        const size_t k = std::min({static_cast<size_t>(n), step, body.size() - at});
        std::copy_n(body.begin() + static_cast<long>(at), k, buf);
        at += k;
        step = 1 + (step * 37 + 11) % 4096;
        return static_cast<int>(k);
    };
    // The cut's top bits pick the content type the server named, right,
    // wrong or none.
    static const char* const kTypes[] = {"", "audio/mpeg", "application/ogg", "audio/aac"};
    StreamDecoder dec;
    const int r = dec.Open(read, "stream", {}, kTypes[cut >> 6]);
    if (r != BASS_OK) {
        if (r != BASS_ERROR_FILEFORM && r != BASS_ERROR_CODEC && r != BASS_ERROR_MEM) std::abort();
        return 0;
    }
    if (dec.Rate() <= 0 || dec.Channels() <= 0) std::abort();
    std::vector<float> pcm;
    for (int i = 0; i < 256 && pcm.size() < (size_t{1} << 22); ++i) {
        const bool more = dec.Decode(pcm);
        if (pcm.size() % static_cast<size_t>(dec.Channels()) != 0) std::abort();
        // A chained Ogg stream's comments are what owners take titles from.
        if (dec.TakeMetadataChange()) OggStreamTitleOf(dec.Comments().c_str());
        if (!more) break;
    }
    const std::string comments = dec.Comments();
    if (!comments.empty() && comments.back() != '\0') std::abort();
    return 0;
}
