// The functions of libmp3lame taken by name with dlsym; the library stays
// loaded until the program ends, as encoders come and go.
#include "ruvo/playback/LameLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "ruvo/common/DynamicSymbol.h"

namespace ruvo::playback {

namespace {

// The encoder's state is passed as void*, so no LAME header is needed; each signature must match
// the library's by hand. The pointers may be used only when ok is true.
struct LameApi {
    void* (*init)() = nullptr;
    int (*setInRate)(void*, int) = nullptr;
    int (*setOutRate)(void*, int) = nullptr;
    int (*setChannels)(void*, int) = nullptr;
    int (*setMode)(void*, int) = nullptr;
    int (*setBitrate)(void*, int) = nullptr;
    int (*setVbr)(void*, int) = nullptr;
    int (*setVbrTag)(void*, int) = nullptr;
    int (*setVbrQuality)(void*, int) = nullptr;
    int (*setAbrMean)(void*, int) = nullptr;
    int (*setVbrMin)(void*, int) = nullptr;
    int (*setVbrMax)(void*, int) = nullptr;
    size_t (*lametagFrame)(void*, unsigned char*, size_t) = nullptr;
    int (*initParams)(void*) = nullptr;
    int (*encodeInterleaved)(void*, short*, int, unsigned char*, int) = nullptr;
    int (*encodeBuffer)(void*, const short*, const short*, int, unsigned char*, int) = nullptr;
    int (*flush)(void*, unsigned char*, int) = nullptr;
    int (*close)(void*) = nullptr;
    const char* (*version)() = nullptr;
    bool ok = false;
};

// LAME's vbr_mode values.
constexpr int kVbrOff = 0, kVbrAbr = 3, kVbrDefault = 4;

// A static inside a function exists from the first call on, whatever the order in which other
// globals are set up.
std::string& NameSlot()
{
    static std::string name = "libmp3lame.so.0";
    return name;
}

// One loaded library per name, kept for the program's life (encoders hold
// its functions).
const LameApi& Api()
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<LameApi>> loaded;
    std::lock_guard guard(lock);
    // An empty slot means the name has not been tried yet. A failed load leaves an entry with ok
    // false, so the same name is not tried a second time.
    auto& slot = loaded[NameSlot()];
    if (slot) return *slot;
    // Held by pointer, so the table's address stays the same as the map grows; encoders keep that
    // address in api_.
    slot = std::make_unique<LameApi>();
    LameApi& api = *slot;
    // RTLD_NOW makes unresolved symbols fail here instead of during encoding, and RTLD_LOCAL keeps
    // the library's names from serving other libraries.
    void* lib = dlopen(NameSlot().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return api;
    // The chain stops at the first missing symbol. The library is then closed, and the pointers
    // already taken are dead although they are not null.
    api.ok =
        TakeSymbol(lib, "lame_init", api.init) && TakeSymbol(lib, "lame_set_in_samplerate", api.setInRate) &&
        TakeSymbol(lib, "lame_set_out_samplerate", api.setOutRate) &&
        TakeSymbol(lib, "lame_set_num_channels", api.setChannels) &&
        TakeSymbol(lib, "lame_set_mode", api.setMode) && TakeSymbol(lib, "lame_set_brate", api.setBitrate) &&
        TakeSymbol(lib, "lame_set_VBR", api.setVbr) &&
        TakeSymbol(lib, "lame_set_bWriteVbrTag", api.setVbrTag) &&
        TakeSymbol(lib, "lame_set_VBR_q", api.setVbrQuality) &&
        TakeSymbol(lib, "lame_set_VBR_mean_bitrate_kbps", api.setAbrMean) &&
        TakeSymbol(lib, "lame_set_VBR_min_bitrate_kbps", api.setVbrMin) &&
        TakeSymbol(lib, "lame_set_VBR_max_bitrate_kbps", api.setVbrMax) &&
        TakeSymbol(lib, "lame_get_lametag_frame", api.lametagFrame) &&
        TakeSymbol(lib, "lame_init_params", api.initParams) &&
        TakeSymbol(lib, "lame_encode_buffer_interleaved", api.encodeInterleaved) &&
        TakeSymbol(lib, "lame_encode_buffer", api.encodeBuffer) &&
        TakeSymbol(lib, "lame_encode_flush", api.flush) && TakeSymbol(lib, "lame_close", api.close) &&
        TakeSymbol(lib, "get_lame_version", api.version);
    if (!api.ok) dlclose(lib);
    return api;
}

// Turns the untyped api_ of an encoder back into its table.
const LameApi& Lib(const void* api)
{
    return *static_cast<const LameApi*>(api);
}

}  // namespace

void SetLameLibraryName(const std::string& name)
{
    // Takes effect at the next Api() call; encoders already open stay with the library they came
    // from.
    NameSlot() = name;
}

const std::string& LameLibraryName()
{
    return NameSlot();
}

bool LameAvailable()
{
    // The first call for a name loads the library.
    return Api().ok;
}

std::string LameVersion()
{
    return Api().ok ? Api().version() : "";
}

// Shorthand for a plain rate and bit rate; the remaining settings keep their defaults.
std::unique_ptr<TLameEncoder> TLameEncoder::Open(int rate, int channels, int kbps)
{
    TLameSettings s;
    s.Rate = rate;
    s.Channels = channels;
    s.Kbps = kbps;
    return Open(s);
}

// Returns null if the library is unavailable, the channel count is not 1 or 2, or LAME refuses the
// settings.
std::unique_ptr<TLameEncoder> TLameEncoder::Open(const TLameSettings& s)
{
    using Mode = TLameSettings::TBitrateMode;
    const LameApi& api = Api();
    if (!api.ok || s.Channels < 1 || s.Channels > 2) return nullptr;
    std::unique_ptr<TLameEncoder> e(new TLameEncoder);
    // Set before flags_, because the destructor closes flags_ through api_, also on the early
    // returns below.
    e->api_ = &api;
    e->flags_ = api.init();
    if (!e->flags_) return nullptr;
    e->rate_ = s.Rate;
    e->channels_ = s.Channels;
    e->infoFrame_ = s.InfoFrame;
    api.setInRate(e->flags_, s.Rate);
    // Left to itself LAME picks a lower output rate for low bit rates (32 kHz
    // at 96 kbit/s); we keep the stream's rate.
    api.setOutRate(e->flags_, s.Rate);
    api.setChannels(e->flags_, s.Channels);
    // One channel is always encoded as mono, whatever mode was asked for. The enum goes to LAME as
    // a plain number, so its values must keep LAME's order.
    const auto mode = s.Channels == 1 ? TLameSettings::TChannelMode::Mono : s.ChannelMode;
    api.setMode(e->flags_, static_cast<int>(mode));
    switch (s.Mode) {
        case Mode::Cbr:
            api.setVbr(e->flags_, kVbrOff);
            api.setBitrate(e->flags_, s.Kbps);
            break;
        case Mode::Abr:
            api.setVbr(e->flags_, kVbrAbr);
            api.setAbrMean(e->flags_, s.Kbps);
            break;
        case Mode::Vbr:
            api.setVbr(e->flags_, kVbrDefault);
            api.setVbrQuality(e->flags_, s.Quality);
            break;
    }
    // Limits matter only when the bit rate may vary; 0 leaves LAME's own limit in force.
    if (s.Mode != Mode::Cbr) {
        if (s.MinKbps > 0) api.setVbrMin(e->flags_, s.MinKbps);
        if (s.MaxKbps > 0) api.setVbrMax(e->flags_, s.MaxKbps);
    }
    // Written out in both cases because LAME writes the tag by default. When on, it reserves a
    // frame at the start that InfoFrame later fills.
    api.setVbrTag(e->flags_, s.InfoFrame ? 1 : 0);
    // Checks and applies the settings above, so every setter has to come before it.
    if (api.initParams(e->flags_) < 0) return nullptr;
    return e;
}

TLameEncoder::~TLameEncoder()
{
    if (flags_) Lib(api_).close(flags_);
}

size_t TLameEncoder::OutputCapacity() const
{
    // LAME's own bound: 1.25 x samples + 7200.
    return kChunkFrames * 5 / 4 + 7200;
}

// Returns the bytes written to out. 0 is normal while LAME is still gathering a frame, and a
// negative number is an error.
int TLameEncoder::Encode(const int16_t* pcm, int frames, uint8_t* out, size_t capacity)
{
    if (frames <= 0) return 0;
    const int cap = static_cast<int>(capacity);
    if (channels_ == 2) return Lib(api_).encodeInterleaved(flags_, const_cast<short*>(pcm), frames, out, cap);
    // For one channel the same samples are passed as left and right.
    return Lib(api_).encodeBuffer(flags_, pcm, pcm, frames, out, cap);
}

int TLameEncoder::Flush(uint8_t* out, size_t capacity)
{
    return Lib(api_).flush(flags_, out, static_cast<int>(capacity));
}

// Meaningful only after Flush, when the totals are known.
size_t TLameEncoder::InfoFrame(uint8_t* out, size_t capacity)
{
    if (!infoFrame_) return 0;
    const size_t n = Lib(api_).lametagFrame(flags_, out, capacity);
    // For a buffer that is too small LAME returns the size it needs and writes nothing, so such a
    // result counts as no frame.
    return n <= capacity ? n : 0;
}

}  // namespace ruvo::playback
