/*
 * Runs a Winamp DSP module as an effect on a channel of the audio library. Loading opens the
 * library and takes its first module, starting attaches Process to a channel, and freeing undoes
 * both. The mixer calls Process with each block; the module may return more or fewer frames than
 * it got, so its output passes through a queue that evens this out. The handle given to callers is
 * the address of a TWinampDSP, valid until FreeWinampDSP.
 */
#include "ruvo/plugins/WinampDSP.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/plugins/WinampWindow.h"

namespace ruvo {

namespace {

struct TWinampDSP {
    void* Library = nullptr;
    winampDSPModule* Module = nullptr;
    // Set after the first successful Init and kept across stops, so Init runs once and Quit is
    // called only for a module that was started.
    bool Initialised = false;
    uint32_t Channel = 0;
    HDSP Handle = 0;
    std::mutex Lock;            // the queue: the mixer's thread and the main thread
    std::vector<int16_t> Work;  // twice the block
    std::deque<int16_t> Queue;  // what the module gave and the channel has not taken
    int Rate = 0, Channels = 0;
};

TWinampDSP* Of(uintptr_t h)
{
    return reinterpret_cast<TWinampDSP*>(h);
}

// Works on 16-bit samples, so two bytes each. If a stereo block of 512 frames comes back as 400,
// 800 samples are queued and go out, and the remaining 224 are silence. Frames beyond the block
// wait in the queue for the next call.
void Process(HDSP, DWORD, void* buffer, DWORD length, void* user)
{
    auto* d = static_cast<TWinampDSP*>(user);
    std::lock_guard lock(d->Lock);
    const auto samples = static_cast<size_t>(length / 2);
    const auto nch = static_cast<size_t>(std::max(d->Channels, 1));
    const size_t frames = samples / nch;
    if (!frames || !d->Module->ModifySamples) return;
    // The module may stretch the sound to twice its length in place, so the buffer has room for
    // that.
    d->Work.resize(2 * frames * nch);
    std::memcpy(d->Work.data(), buffer, frames * nch * 2);
    int got = d->Module->ModifySamples(d->Module, d->Work.data(), static_cast<int>(frames), 16,
                                       static_cast<int>(nch), d->Rate);
    // The module's answer is not taken on faith: a larger count would read past Work, and a
    // negative one would give a bad range.
    got = std::clamp(got, 0, static_cast<int>(2 * frames));
    d->Queue.insert(d->Queue.end(), d->Work.begin(), d->Work.begin() + static_cast<ptrdiff_t>(got * nch));
    // The block goes out whole: from the queue, silence only when the module
    // has given less than was heard so far.
    auto* out = static_cast<int16_t*>(buffer);
    const size_t take = std::min(d->Queue.size(), frames * nch);
    std::copy(d->Queue.begin(), d->Queue.begin() + static_cast<ptrdiff_t>(take), out);
    std::fill(out + take, out + frames * nch, int16_t{0});
    d->Queue.erase(d->Queue.begin(), d->Queue.begin() + static_cast<ptrdiff_t>(take));
}

}  // namespace

uintptr_t LoadWinampDSP(const WideString& path, TRuvoWinampWindow* window, std::string& name)
{
    // The registry's item has the library open; this reference is our own.
    void* library = dlopen(NativePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    auto get = library ? reinterpret_cast<winampDSPGetHeader2Func>(dlsym(library, kEntryWinampDSP)) : nullptr;
    winampDSPHeader* header = get ? get() : nullptr;
    // Only the first module of the library is used, even if it offers more.
    winampDSPModule* module = header && header->getModule ? header->getModule(0) : nullptr;
    if (!module) {
        if (library) dlclose(library);
        return 0;
    }
    // The module must know its window and library before Init, which StartWinampDSP calls later.
    module->hwndParent = window ? window->Handle() : nullptr;
    module->hDllInstance = library;
    auto* d = new TWinampDSP;
    d->Library = library;
    d->Module = module;
    name = header->description ? header->description : "";
    if (module->description && *module->description)
        name += std::string(name.empty() ? "" : ": ") + module->description;
    return reinterpret_cast<uintptr_t>(d);
}

// Does nothing on a null or unattached handle, so Start and Free can call it freely.
void StopWinampDSP(uintptr_t h)
{
    TWinampDSP* d = Of(h);
    if (!d || !d->Handle) return;
    // Once removed, the mixer never calls Process again.
    BASS_ChannelRemoveDSP(d->Channel, d->Handle);
    d->Handle = 0;
    d->Channel = 0;
    std::lock_guard lock(d->Lock);
    // Leftover sound of the old channel must not be heard at the start of the next one.
    d->Queue.clear();
}

// Attaches the module to a channel, after detaching it from any earlier one. A refusal therefore
// leaves it attached to nothing.
bool StartWinampDSP(uintptr_t h, uint32_t channel)
{
    TWinampDSP* d = Of(h);
    if (!d) return false;
    StopWinampDSP(h);
    BASS_CHANNELINFO info{};
    // Process reads and writes 16-bit samples, so channels with 8-bit or float data are refused.
    if (!BASS_ChannelGetInfo(channel, &info) || (info.flags & (BASS_SAMPLE_FLOAT | BASS_SAMPLE_8BITS)))
        return false;
    if (!d->Initialised) {
        if (d->Module->Init && d->Module->Init(d->Module) != 0) return false;
        d->Initialised = true;
    }
    // The format must be set before the DSP is attached, as the mixer may call Process at once.
    d->Rate = static_cast<int>(info.freq);
    d->Channels = static_cast<int>(info.chans);
    d->Channel = channel;
    d->Handle = BASS_ChannelSetDSP(channel, Process, d, 0);
    return d->Handle != 0;
}

void ConfigureWinampDSP(uintptr_t h)
{
    if (TWinampDSP* d = Of(h); d && d->Module->Config) d->Module->Config(d->Module);
}

// The order is fixed: detach so that Process no longer runs, let the module quit, and only then
// close the library that holds its code.
void FreeWinampDSP(uintptr_t h)
{
    TWinampDSP* d = Of(h);
    if (!d) return;
    StopWinampDSP(h);
    if (d->Initialised && d->Module->Quit) d->Module->Quit(d->Module);
    dlclose(d->Library);
    delete d;
}

void InstallWinampDSPHooks(TRuvoWinampWindow* window)
{
    TRuvoPluginHooks& hooks = PluginHooks();
    // The window is captured as a plain pointer, so it must live as long as this hook can be
    // called.
    hooks.DSPLoad = [window](const WideString& path, std::string& name) {
        return LoadWinampDSP(path, window, name);
    };
    hooks.DSPFree = FreeWinampDSP;
}

}  // namespace ruvo
