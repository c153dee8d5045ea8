// Decoder add-ons: shared objects exporting RuvoAudioAddon.
#include <dlfcn.h>

#include <mutex>
#include <vector>

#include "Addons.h"
#include "Library.h"
#include "ruvo_addon.h"

using namespace ruvo::audio;

namespace {

// The addon record is supplied by the loaded library, so it can be used only while that library
// stays mapped.
struct Plugin {
    HPLUGIN handle;
    void* lib;
    const RUVO_AUDIO_ADDON* addon;
};

// Guards g_plugins.
std::mutex g_mutex;
std::vector<Plugin> g_plugins;  // in load order

// A Source over an add-on's decoder record.
class AddonSource : public Source {
public:
    // Copies the record and takes over the decoder: the destructor closes it, so whoever passes it
    // in must not.
    explicit AddonSource(const RUVO_ADDON_DECODER& d) : d_(d) {}
    ~AddonSource() override
    {
        if (d_.close) d_.close(d_.self);
    }
    int Rate() const override { return d_.rate; }
    int Channels() const override { return d_.chans; }
    uint32_t ChannelType() const override { return d_.ctype; }
    // An add-on that reports no original resolution (0 or less) counts as 16-bit.
    int OriginalBits() const override { return d_.origres > 0 ? d_.origres : 16; }
    int64_t Read(float* out, int64_t frames) override { return d_.read ? d_.read(d_.self, out, frames) : -1; }
    // -1 stands for an unknown length, which BASS_ChannelGetLength reports as BASS_ERROR_NOTAVAIL.
    int64_t LengthFrames() override { return d_.length ? d_.length(d_.self) : -1; }
    bool SeekFrame(int64_t frame) override { return d_.seek && d_.seek(d_.self, frame) == 1; }
    const char* Tags(uint32_t type) override { return d_.tags ? d_.tags(d_.self, type) : nullptr; }

private:
    RUVO_ADDON_DECODER d_;
};

}  // namespace

namespace ruvo::audio {

SourcePtr OpenWithAddons(const SourceInput& input, DWORD flags, HPLUGIN& plugin, int& error)
{
    // Works on a copy so that the add-ons' open calls run without g_mutex. An add-on freed
    // meanwhile can still be called, because BASS_PluginFree leaves its library mapped.
    std::vector<Plugin> plugins;
    {
        std::lock_guard lock(g_mutex);
        plugins = g_plugins;
    }
    error = BASS_ERROR_FILEFORM;
    RUVO_ADDON_INPUT in{};
    // The input is either memory or a path. For memory the offset is folded into the pointer and
    // size: 1000 bytes with offset 100 become 900 bytes starting at data + 100, with offset 0.
    in.path = input.data ? nullptr : input.path.c_str();
    in.data = input.data ? input.data + input.offset : nullptr;
    in.size = input.data ? input.size - input.offset : 0;
    in.offset = input.data ? 0 : input.offset;
    in.length = input.data ? 0 : input.length;
    for (const Plugin& p : plugins) {
        RUVO_ADDON_DECODER d{};
        int e = BASS_ERROR_FILEFORM;
        if (p.addon->open && p.addon->open(&in, flags, &d, &e) == 1) {
            // A decoder with values out of range or without a read function is closed at once, and
            // the next add-on is asked.
            if (d.rate < 1000 || d.rate > 768000 || d.chans < 1 || d.chans > 32 || !d.read) {
                if (d.close) d.close(d.self);
                continue;
            }
            plugin = p.handle;
            return std::make_unique<AddonSource>(d);
        }
        // A more specific code replaces the general one; if several add-ons give one, the last
        // wins.
        if (e != BASS_ERROR_FILEFORM) error = e;
    }
    return nullptr;
}

}  // namespace ruvo::audio

extern "C" {

HPLUGIN BASS_PluginLoad(const char* file, DWORD flags)
{
    if (!file) return Fail(BASS_ERROR_FILEOPEN, HPLUGIN{0});
    const std::string path = PathArgument(file, flags);
    // RTLD_NOW makes a library with unresolved functions fail here rather than in the middle of
    // decoding; RTLD_LOCAL keeps its symbols from serving libraries loaded later.
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) return Fail(BASS_ERROR_FILEOPEN, HPLUGIN{0});
    auto entry = reinterpret_cast<RuvoAudioAddonFunc>(dlsym(lib, RUVO_AUDIO_ADDON_ENTRY));
    const RUVO_AUDIO_ADDON* addon = entry ? entry() : nullptr;
    if (!addon || addon->abi != RUVO_AUDIO_ADDON_ABI) {
        dlclose(lib);
        return Fail(BASS_ERROR_FILEFORM, HPLUGIN{0});
    }
    std::lock_guard lock(g_mutex);
    for (const Plugin& p : g_plugins) {
        if (p.addon == addon) {
            // dlopen counts references, so this drops only the extra one and the first load stays
            // mapped.
            dlclose(lib);  // the same library again
            return Fail(BASS_ERROR_ALREADY, HPLUGIN{0});
        }
    }
    const HPLUGIN h = Handles().NextValue();
    g_plugins.push_back({h, lib, addon});
    return Ok(h);
}

BOOL BASS_PluginFree(HPLUGIN handle)
{
    // Streams an add-on made keep their decoder; the library is unloaded
    // only when nothing may call it, so it stays mapped (no dlclose while a
    // decoder may run).
    std::lock_guard lock(g_mutex);
    // Handle 0 frees all add-ons and succeeds even when none is loaded.
    if (handle == 0) {
        g_plugins.clear();
        return Ok(TRUE);
    }
    for (auto it = g_plugins.begin(); it != g_plugins.end(); ++it) {
        if (it->handle == handle) {
            g_plugins.erase(it);
            return Ok(TRUE);
        }
    }
    return Fail(BASS_ERROR_HANDLE, FALSE);
}

const BASS_PLUGININFO* BASS_PluginGetInfo(HPLUGIN handle)
{
    std::lock_guard lock(g_mutex);
    // The returned pointer leads into the add-on's own record, not a copy.
    for (const Plugin& p : g_plugins)
        if (p.handle == handle) return Ok(&p.addon->info);
    return Fail(BASS_ERROR_HANDLE, static_cast<const BASS_PLUGININFO*>(nullptr));
}

}  // extern "C"
