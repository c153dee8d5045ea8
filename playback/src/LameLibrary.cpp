// The functions of libmp3lame taken by name with dlsym; the library stays
// loaded until the program ends, as encoders come and go.
#include "LameLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace ruvo::playback {

namespace {

struct LameApi {
    void* (*init)() = nullptr;
    int (*setInRate)(void*, int) = nullptr;
    int (*setOutRate)(void*, int) = nullptr;
    int (*setChannels)(void*, int) = nullptr;
    int (*setMode)(void*, int) = nullptr;
    int (*setBitrate)(void*, int) = nullptr;
    int (*setVbr)(void*, int) = nullptr;
    int (*setVbrTag)(void*, int) = nullptr;
    int (*initParams)(void*) = nullptr;
    int (*encodeInterleaved)(void*, short*, int, unsigned char*, int) = nullptr;
    int (*encodeBuffer)(void*, const short*, const short*, int, unsigned char*, int) = nullptr;
    int (*flush)(void*, unsigned char*, int) = nullptr;
    int (*close)(void*) = nullptr;
    const char* (*version)() = nullptr;
    bool ok = false;
};

// LAME's MPEG_mode and vbr_mode values.
constexpr int kModeStereo = 0, kModeMono = 3, kVbrOff = 0;

std::string& NameSlot()
{
    static std::string name = "libmp3lame.so.0";
    return name;
}

template <typename F>
bool Take(void* lib, const char* name, F& fn)
{
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// One loaded library per name, kept for the program's life (encoders hold
// its functions).
const LameApi& Api()
{
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<LameApi>> loaded;
    std::lock_guard guard(lock);
    auto& slot = loaded[NameSlot()];
    if (slot) return *slot;
    slot = std::make_unique<LameApi>();
    LameApi& api = *slot;
    void* lib = dlopen(NameSlot().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return api;
    api.ok = Take(lib, "lame_init", api.init) && Take(lib, "lame_set_in_samplerate", api.setInRate) &&
             Take(lib, "lame_set_out_samplerate", api.setOutRate) &&
             Take(lib, "lame_set_num_channels", api.setChannels) && Take(lib, "lame_set_mode", api.setMode) &&
             Take(lib, "lame_set_brate", api.setBitrate) && Take(lib, "lame_set_VBR", api.setVbr) &&
             Take(lib, "lame_set_bWriteVbrTag", api.setVbrTag) &&
             Take(lib, "lame_init_params", api.initParams) &&
             Take(lib, "lame_encode_buffer_interleaved", api.encodeInterleaved) &&
             Take(lib, "lame_encode_buffer", api.encodeBuffer) && Take(lib, "lame_encode_flush", api.flush) &&
             Take(lib, "lame_close", api.close) && Take(lib, "get_lame_version", api.version);
    if (!api.ok) dlclose(lib);
    return api;
}

const LameApi& Lib(const void* api)
{
    return *static_cast<const LameApi*>(api);
}

}  // namespace

void SetLameLibraryName(const std::string& name)
{
    NameSlot() = name;
}

const std::string& LameLibraryName()
{
    return NameSlot();
}

bool LameAvailable()
{
    return Api().ok;
}

std::string LameVersion()
{
    return Api().ok ? Api().version() : "";
}

std::unique_ptr<TLameEncoder> TLameEncoder::Open(int rate, int channels, int kbps)
{
    const LameApi& api = Api();
    if (!api.ok || channels < 1 || channels > 2) return nullptr;
    std::unique_ptr<TLameEncoder> e(new TLameEncoder);
    e->api_ = &api;
    e->flags_ = api.init();
    if (!e->flags_) return nullptr;
    e->rate_ = rate;
    e->channels_ = channels;
    api.setInRate(e->flags_, rate);
    // Left to itself LAME picks a lower output rate for low bit rates (32 kHz
    // at 96 kbit/s); the capture keeps the stream's rate.
    api.setOutRate(e->flags_, rate);
    api.setChannels(e->flags_, channels);
    api.setMode(e->flags_, channels == 2 ? kModeStereo : kModeMono);
    api.setBitrate(e->flags_, kbps);
    api.setVbr(e->flags_, kVbrOff);
    api.setVbrTag(e->flags_, 0);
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

int TLameEncoder::Encode(const int16_t* pcm, int frames, uint8_t* out, size_t capacity)
{
    if (frames <= 0) return 0;
    const int cap = static_cast<int>(capacity);
    if (channels_ == 2) return Lib(api_).encodeInterleaved(flags_, const_cast<short*>(pcm), frames, out, cap);
    return Lib(api_).encodeBuffer(flags_, pcm, pcm, frames, out, cap);
}

int TLameEncoder::Flush(uint8_t* out, size_t capacity)
{
    return Lib(api_).flush(flags_, out, static_cast<int>(capacity));
}

}  // namespace ruvo::playback
