// The Ogg Vorbis writer over libvorbisenc, loaded at run time: the encoder
// is optional, as the MP3 one is. The source is converted to the setting's
// rate and channels first; the tags go into the comment header.
#include <dlfcn.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "EncoderCommon.h"
#include "ruvo/audio/WaveProcessor.h"
#include "ruvo/common/DynamicSymbol.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {

// ---- settings ----

const std::vector<int>& OggRates()
{
    static const std::vector<int> rates = {16000, 22050, 24000, 32000, 44100, 48000};
    return rates;
}

const std::vector<int>& OggBitrates()
{
    static const std::vector<int> bitrates = {80, 96, 112, 128, 160, 192, 224, 256, 320, 498};
    return bitrates;
}

// The rate is in the top 16 bits, the index into OggBitrates in the second byte and the channel
// code in the lowest. 0xAC44040A reads as 44100 Hz, index 4 for 160 kbit/s, and code 10 for
// stereo. The value is treated as unsigned because rates from 32768 up set the sign bit.
TOggSetting UnpackOgg(int32_t setting)
{
    const auto v = static_cast<uint32_t>(setting);
    int chans = static_cast<int>(v & 0xFF);
    // Codes from 100 up lose the 100 first, so 110 reads like 10 and gives stereo, and 100 reads
    // like 0 and gives mono.
    if (chans >= 100) chans -= 100;
    TOggSetting s;
    s.Channels = chans / 10 >= 1 ? 2 : 1;
    const size_t index = (v >> 8) & 0xFF;
    // An index past the list gives 160 kbit/s, and a rate not in OggRates gives 44100, so a
    // setting of 0 is still usable: mono, 80 kbit/s, 44100 Hz.
    s.Kbps = index < OggBitrates().size() ? OggBitrates()[index] : 160;
    s.Rate = static_cast<int>(v >> 16);
    if (std::find(OggRates().begin(), OggRates().end(), s.Rate) == OggRates().end()) s.Rate = 44100;
    return s;
}

// The reverse of UnpackOgg. It takes an index into OggBitrates, not a bit rate, and the rate must
// fit 16 bits, as those in OggRates do. One channel gives code 0, two give 10.
int32_t PackOgg(int rate, int channels, int bitrateIndex)
{
    return static_cast<int32_t>((static_cast<uint32_t>(rate) << 16) |
                                (static_cast<uint32_t>(bitrateIndex & 0xFF) << 8) |
                                static_cast<uint32_t>((channels - 1) * 10));
}

std::string OggFormatText(int32_t setting)
{
    const TOggSetting s = UnpackOgg(setting);
    char text[96];
    // Whole kilohertz only: 22050 is shown as 22 and 44100 as 44.
    std::snprintf(text, sizeof text, "%d KHz, Mode: %s, %d Kbps", s.Rate / 1000,
                  s.Channels == 1 ? "Mono" : "Stereo", s.Kbps);
    return text;
}

namespace encoders {

namespace {

// The calls taken from the library by name (it brings libvorbis and libogg).
struct VorbisApi {
    // decltype takes just the type from the headers and calls nothing, so the program does not
    // have to link against the library.
    decltype(&vorbis_info_init) infoInit = nullptr;
    decltype(&vorbis_info_clear) infoClear = nullptr;
    decltype(&vorbis_encode_init) encodeInit = nullptr;
    decltype(&vorbis_comment_init) commentInit = nullptr;
    decltype(&vorbis_comment_add_tag) commentAdd = nullptr;
    decltype(&vorbis_comment_clear) commentClear = nullptr;
    decltype(&vorbis_analysis_init) analysisInit = nullptr;
    decltype(&vorbis_block_init) blockInit = nullptr;
    decltype(&vorbis_block_clear) blockClear = nullptr;
    decltype(&vorbis_dsp_clear) dspClear = nullptr;
    decltype(&vorbis_analysis_headerout) headerOut = nullptr;
    decltype(&vorbis_analysis_buffer) buffer = nullptr;
    decltype(&vorbis_analysis_wrote) wrote = nullptr;
    decltype(&vorbis_analysis_blockout) blockOut = nullptr;
    decltype(&vorbis_analysis) analysis = nullptr;
    decltype(&vorbis_bitrate_addblock) addBlock = nullptr;
    decltype(&vorbis_bitrate_flushpacket) flushPacket = nullptr;
    decltype(&ogg_stream_init) streamInit = nullptr;
    decltype(&ogg_stream_clear) streamClear = nullptr;
    decltype(&ogg_stream_packetin) packetIn = nullptr;
    decltype(&ogg_stream_pageout) pageOut = nullptr;
    decltype(&ogg_stream_flush) flush = nullptr;
    // True only when every function above was found; the others must not be called otherwise.
    bool ok = false;
};

// Loaded once and kept: encoders hold its functions.
const VorbisApi& Api()
{
    static VorbisApi api;
    static std::once_flag once;
    // One attempt per process: a library missing at the first call is not looked for again.
    std::call_once(once, [] {
        void* lib = dlopen("libvorbisenc.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        // The chain stops at the first name not found. dlsym also searches the dependencies of the
        // handle, which is how the vorbis and ogg names are found through libvorbisenc.
        api.ok = TakeSymbol(lib, "vorbis_info_init", api.infoInit) &&
                 TakeSymbol(lib, "vorbis_info_clear", api.infoClear) &&
                 TakeSymbol(lib, "vorbis_encode_init", api.encodeInit) &&
                 TakeSymbol(lib, "vorbis_comment_init", api.commentInit) &&
                 TakeSymbol(lib, "vorbis_comment_add_tag", api.commentAdd) &&
                 TakeSymbol(lib, "vorbis_comment_clear", api.commentClear) &&
                 TakeSymbol(lib, "vorbis_analysis_init", api.analysisInit) &&
                 TakeSymbol(lib, "vorbis_block_init", api.blockInit) &&
                 TakeSymbol(lib, "vorbis_block_clear", api.blockClear) &&
                 TakeSymbol(lib, "vorbis_dsp_clear", api.dspClear) &&
                 TakeSymbol(lib, "vorbis_analysis_headerout", api.headerOut) &&
                 TakeSymbol(lib, "vorbis_analysis_buffer", api.buffer) &&
                 TakeSymbol(lib, "vorbis_analysis_wrote", api.wrote) &&
                 TakeSymbol(lib, "vorbis_analysis_blockout", api.blockOut) &&
                 TakeSymbol(lib, "vorbis_analysis", api.analysis) &&
                 TakeSymbol(lib, "vorbis_bitrate_addblock", api.addBlock) &&
                 TakeSymbol(lib, "vorbis_bitrate_flushpacket", api.flushPacket) &&
                 TakeSymbol(lib, "ogg_stream_init", api.streamInit) &&
                 TakeSymbol(lib, "ogg_stream_clear", api.streamClear) &&
                 TakeSymbol(lib, "ogg_stream_packetin", api.packetIn) &&
                 TakeSymbol(lib, "ogg_stream_pageout", api.pageOut) &&
                 TakeSymbol(lib, "ogg_stream_flush", api.flush);
        // After this the pointers already filled in lead nowhere, and ok is what keeps callers off
        // them. On success the library is never closed.
        if (!api.ok) dlclose(lib);
    });
    return api;
}

// Declared ahead because Open calls InitClamped, whose definition needs the complete struct.
struct TOGGEncoder;
bool InitClamped(TOGGEncoder& e, int channels, int rate, int kbps);

// PCM goes through Converter into whole 16-bit frames, then as floats into the Vorbis analysis,
// whose packets are collected into Ogg pages and written to Stream. Write and Finish both drive
// this path through Encode and Drain.
struct TOGGEncoder {
    static constexpr const char* kName = "Ruvo OGG Encoder";
    static constexpr const char* kEncoderName = "OGG Encoder";
    static constexpr const char16_t* kSection = kOggSection;
    static constexpr int32_t kDefault = kOggDefaultSetting;
    static constexpr const char16_t* kExtension = u".ogg";
    static std::string Description() { return "with libvorbisenc.so.2"; }
    static std::string FormatText(int32_t setting) { return OggFormatText(setting); }

    static std::unique_ptr<TOGGEncoder> Open(const WideString& file, const TStreamFormat& format,
                                             const TEncoderTags& t)
    {
        // This has to precede make_unique, because the destructor calls commentClear and infoClear
        // unconditionally.
        if (!Api().ok) return nullptr;
        const TOggSetting s = UnpackOgg(format.Setting);
        auto e = std::make_unique<TOGGEncoder>();
        e->Channels = s.Channels;
        // The later code counts two bytes a sample, which rests on the 16 given here.
        if (!e->Converter.Setup(format.SampleRate, format.Bits, format.Channels, s.Rate, 16, s.Channels))
            return nullptr;
        // Done before the file is created, so a format that libvorbisenc refuses at every bit rate
        // leaves no file.
        if (!InitClamped(*e, s.Channels, s.Rate, s.Kbps)) return nullptr;
        e->Stream = std::make_unique<TRuvoFileStreamW>(file, TRuvoFileStreamW::fmCreate);
        if (!e->Stream->Valid()) return nullptr;
        e->api.commentInit(&e->comment);
        for (const auto& [key, value] : VorbisComments(t, true))
            e->api.commentAdd(&e->comment, key, value.c_str());
        // The order is fixed: the analysis state is built from info, and the block and headers
        // from the analysis state.
        e->api.analysisInit(&e->dsp, &e->info);
        e->api.blockInit(&e->dsp, &e->block);
        e->api.streamInit(&e->ogg, 0x52757630);  // any serial number; one stream per file
        e->started = true;
        ogg_packet header, comments, codebooks;
        e->api.headerOut(&e->dsp, &e->comment, &header, &comments, &codebooks);
        // Vorbis requires these three first and in this order: identification, comments,
        // codebooks.
        e->api.packetIn(&e->ogg, &header);
        e->api.packetIn(&e->ogg, &comments);
        e->api.packetIn(&e->ogg, &codebooks);
        ogg_page page;
        // The headers on pages of their own, before the audio.
        while (e->api.flush(&e->ogg, &page) != 0) e->Page(page);
        return e;
    }

    int32_t Write(const uint8_t* pcm, size_t n)
    {
        // From here on, pcm and n describe the converted block instead of the caller's.
        pcm = Converter.Convert(pcm, n);
        // An unconverted source may split frames between blocks.
        carry.insert(carry.end(), pcm, pcm + n);
        const size_t frameBytes = static_cast<size_t>(Channels) * 2;
        // Rounds down to whole frames: in stereo, 1026 bytes give 1024 to encode and leave 2 in
        // carry.
        const size_t whole = carry.size() / frameBytes * frameBytes;
        const int64_t out = Encode(carry.data(), whole);
        carry.erase(carry.begin(), carry.begin() + static_cast<long>(whole));
        return static_cast<int32_t>(out);
    }

    // Pushes out what the converter still holds, marks the end, and collects the final packets. No
    // Write may follow, since the analysis has been told that the stream is over.
    void Finish()
    {
        size_t n = 0;
        const uint8_t* rest = Converter.Flush(n);
        if (n) Encode(rest, n);
        api.wrote(&dsp, 0);  // the end of the stream
        Drain();
        // pageOut holds back a page until it is full enough; flush forces out the last,
        // part-filled one.
        ogg_page page;
        while (api.flush(&ogg, &page) != 0) Page(page);
    }

    const VorbisApi& api = Api();
    audio::TWaveProcessor Converter;
    std::unique_ptr<TRuvoFileStreamW> Stream;
    int Channels = 2;
    // The library's structures start zeroed, so that clearing them is harmless when Open stopped
    // before their init calls.
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state ogg{};
    bool started = false;
    std::vector<uint8_t> carry;  // a partial frame between writes

    // Frees in the reverse order of the setup; info goes last because the other Vorbis states
    // refer to it.
    ~TOGGEncoder()
    {
        if (started) {
            api.streamClear(&ogg);
            api.blockClear(&block);
            api.dspClear(&dsp);
        }
        api.commentClear(&comment);
        api.infoClear(&info);
    }

    int64_t Page(const ogg_page& page)
    {
        const int64_t a = Stream->Write(page.header, page.header_len);
        const int64_t b = Stream->Write(page.body, page.body_len);
        // A failed write counts as nothing instead of lowering the total.
        return std::max<int64_t>(a, 0) + std::max<int64_t>(b, 0);
    }

    // Hands the blocks the analysis has ready to the stream; the bytes of
    // the pages written.
    int64_t Drain()
    {
        int64_t out = 0;
        ogg_packet packet;
        ogg_page page;
        while (api.blockOut(&dsp, &block) == 1) {
            // No packet is asked for here: the block goes to the bitrate management, and
            // flushPacket hands the packets out.
            api.analysis(&block, nullptr);
            api.addBlock(&block);
            while (api.flushPacket(&dsp, &packet) == 1) {
                // A packet seldom fills a page, so this loop often writes nothing and the bytes
                // turn up in a later call.
                api.packetIn(&ogg, &packet);
                while (api.pageOut(&ogg, &page) != 0) out += Page(page);
            }
        }
        return out;
    }

    int64_t Encode(const uint8_t* pcm, size_t bytes)
    {
        const size_t frameBytes = static_cast<size_t>(Channels) * 2;
        const size_t frames = bytes / frameBytes;
        // Needed for more than speed: telling the analysis that 0 samples were written marks the
        // end of the stream, so an empty block must not get that far.
        if (!frames) return 0;
        float** buffer = api.buffer(&dsp, static_cast<int>(frames));
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < Channels; ++c) {
                // The interleaved input is split into one array per channel. In stereo, frame 3 of
                // channel 1 starts at byte 3 * 4 + 2 = 14.
                const uint8_t* p = pcm + i * frameBytes + static_cast<size_t>(c) * 2;
                // Little-endian 16-bit to float: -32768 becomes -1.0 and 16384 becomes 0.5.
                buffer[c][i] = static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
            }
        api.wrote(&dsp, static_cast<int>(frames));
        return Drain();
    }
};

// The -1 on either side of the nominal rate sets no maximum or minimum. A refusal leaves info in
// need of clearing, so each attempt starts from a fresh infoInit and a failed one cleans up after
// itself.
bool InitAtRate(TOGGEncoder& e, int channels, int rate, int kbps)
{
    e.api.infoInit(&e.info);
    if (e.api.encodeInit(&e.info, channels, rate, -1, kbps * 1000L, -1) == 0) return true;
    e.api.infoClear(&e.info);
    return false;
}

// libvorbisenc refuses some rates for some formats (320 kbit/s mono, 320 at
// 22050 Hz): the nearest bit rate it takes, downwards first.
bool InitClamped(TOGGEncoder& e, int channels, int rate, int kbps)
{
    if (InitAtRate(e, channels, rate, kbps)) return true;
    const auto& list = OggBitrates();
    // The list ascends, so reading it backwards tries the closest lower rate first: after 320 come
    // 256, 224 and so on.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it < kbps && InitAtRate(e, channels, rate, *it)) return true;
    // Reached only when no lower rate was accepted; going forwards, the closest higher one comes
    // first.
    for (int k : list)
        if (k > kbps && InitAtRate(e, channels, rate, k)) return true;
    return false;
}

}  // namespace

const TRuvoCodecRecordW kOggRecord = TEncoderRecord<TOGGEncoder>::kRecord;

bool OggAvailable()
{
    // The first call loads the library, and the answer then stays the same for the life of the
    // process.
    return Api().ok;
}

}  // namespace encoders

}  // namespace ruvo
