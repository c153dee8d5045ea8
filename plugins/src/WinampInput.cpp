/*
 * Plays files through Winamp input modules by giving them an emulated output and passing what they
 * write to a user stream of the audio library. PlayInputModuleStream starts the module, waits
 * until it opens the output, allocates the buffer and creates the stream. From then on the
 * module's thread fills the buffer through OutWrite and the mixer empties it through DataProc,
 * which converts to 16 bits. The output's functions get no context argument, so they find their
 * playback through g_current, and only one can run at a time. Freeing the stream leads to
 * ReleaseProc, which stops the module.
 */
#include "ruvo/plugins/WinampInput.h"

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/plugins/WinampWindow.h"

namespace ruvo {

namespace {

using namespace std::chrono_literals;

// Modules write blocks of up to 8192 bytes: two always fit.
constexpr size_t kMinimumCapacity = 2 * 8192;
// How long PlayInputModuleStream waits for the module to call OutOpen. The next two limit the
// watchdog's wait for first data and SeekProc's wait for OutFlush.
constexpr auto kOpenWait = 1000ms;
constexpr auto kDataWait = 1000ms;
constexpr auto kSeekWait = 500ms;

// The state of one running file. The stream callbacks and the watchdog hold plain pointers to it,
// so g_current must keep it alive until ReleaseProc has run.
struct Playback {
    std::mutex Lock;  // the buffer and its count: the module's thread and the mixer share them
    // Empty until the output is open and its format known; until then OutWrite refuses data and
    // OutCanWrite reports no room.
    std::vector<uint8_t> Buffer;
    size_t Capacity = 0;
    size_t Used = 0;
    int Channels = 0, Bits = 0, Rate = 0;
    // The module has nothing more to give, though the buffer may still hold sound to be played.
    bool Ended = false;
    std::atomic<bool> Opened{false};
    // The position in output bytes that OutFlush reports to a waiting SeekProc, or -1 while there
    // is no answer.
    std::atomic<int64_t> SeekAnswer{-1};
    std::string Path;  // the file's own bytes
    TRuvoWinampModule* Module = nullptr;
    HSTREAM Channel = 0;
    std::jthread Watchdog;
};

std::mutex g_lock;  // the module list and the current playback
std::vector<TRuvoWinampModule*> g_modules;
std::shared_ptr<Playback> g_current;

// Hands out a shared pointer, so the playback cannot vanish while an output function uses it, even
// if it is released meanwhile.
std::shared_ptr<Playback> Current()
{
    std::lock_guard lock(g_lock);
    return g_current;
}

// Stops the module whenever it plays: a stream of unknown length answers a
// negative GetLength and still has a decoding thread to end.
void StopModule(TRuvoWinampModule* module)
{
    if (module && module->Module->Stop) module->Module->Stop();
}

// ---- The entries that do nothing ----
void NoVisInit(int, int) {}
void NoVoid() {}
void NoPcm(void*, int, int, int) {}
int NoInt()
{
    return 0;
}
int NoAdd(void*, int, int)
{
    return 0;
}
int NoMode(int*, int*)
{
    return 0;
}
int NoVisAdd(void*, int)
{
    return 0;
}
void NoInfo2(int, int) {}
// Reports as many samples as it was given, so the module goes on with its sound untouched.
int SamplesUnchanged(short int*, int numsamples, int, int, int)
{
    return numsamples;
}
void NoSetInfo(int, int, int, int) {}

// ---- The emulated output ----

// The stream's 16-bit bytes of a time, computed here: the library's own
// conversions must not be called from inside its callbacks.
QWORD OutputBytes(const Playback& p, int64_t ms)
{
    // At 44100 Hz stereo, 1500 ms are 66150 frames, or 264600 bytes. Dividing before the channels
    // are multiplied in makes the result fall on a whole frame.
    return static_cast<QWORD>(ms) * static_cast<QWORD>(p.Rate) / 1000 * static_cast<QWORD>(p.Channels) * 2;
}

// Called by the module once it knows its format, often from its own thread. A negative result
// tells it that the output could not be opened.
int OutOpen(int rate, int channels, int bits, int, int)
{
    auto p = Current();
    if (!p || rate <= 0 || channels <= 0) return -1;
    std::lock_guard lock(p->Lock);
    p->Rate = rate;
    p->Channels = channels;
    p->Bits = bits;
    // Two playback buffers of the module's format, and never less than two
    // of its largest blocks.
    const auto ms = static_cast<size_t>(BASS_GetConfig(BASS_CONFIG_BUFFER));
    // Dividing by 500 instead of 1000 doubles the time: with a buffer setting of 500 ms, 44100 Hz
    // in 16-bit stereo gives 176400 bytes, one full second.
    const size_t bytes = static_cast<size_t>(rate) * static_cast<size_t>(std::max(bits / 8, 1)) *
                         static_cast<size_t>(channels) * ms / 500;
    p->Capacity = std::max(bytes, kMinimumCapacity);
    // Set last, because PlayInputModuleStream reads the format and the capacity as soon as it sees
    // this flag.
    p->Opened = true;
    return 500;
}

int OutWrite(char* data, int length)
{
    auto p = Current();
    if (!p) return 1;
    std::lock_guard lock(p->Lock);
    // An empty write is taken as the end of the file; what is already buffered still plays.
    if (!data || length <= 0) {
        p->Ended = true;
        return 0;
    }
    // Never past the buffer and never blocking: a block that does not fit
    // is refused, and the module writes it again once CanWrite says it fits.
    if (p->Buffer.empty() || static_cast<size_t>(length) > p->Capacity - p->Used) return 1;
    std::memcpy(p->Buffer.data() + p->Used, data, static_cast<size_t>(length));
    p->Used += static_cast<size_t>(length);
    return 0;
}

// Gives the free bytes, so a module that asks first never has a block refused.
int OutCanWrite()
{
    auto p = Current();
    if (!p) return 0;
    std::lock_guard lock(p->Lock);
    return p->Buffer.empty() ? 0 : static_cast<int>(p->Capacity - p->Used);
}

int OutIsPlaying()
{
    // Modules wait for this to fall before they post their end.
    auto p = Current();
    if (!p) return 0;
    std::lock_guard lock(p->Lock);
    return p->Used > 0 ? 1 : 0;
}

int OutPause(int)
{
    return 0;
}
void OutSetInt(int) {}
void OutClose() {}
int OutTime()
{
    return 0;
}

// The module calls this after a seek, with its new time. The old sound is dropped before the
// answer is published, so SeekProc cannot return while data from the old position is still
// buffered.
void OutFlush(int ms)
{
    auto p = Current();
    if (!p) return;
    {
        std::lock_guard lock(p->Lock);
        p->Used = 0;
        p->Ended = false;
    }
    p->SeekAnswer = static_cast<int64_t>(OutputBytes(*p, std::max(ms, 0)));
}

// One table serves all modules. It is filled by position, so the order must follow Out_Module
// exactly. Volume, pan and pause are ignored, and both time functions answer 0.
Out_Module g_output = {
    OUT_VER,     const_cast<char*>("Ruvo Classic Emulator"),
    200,         nullptr,
    nullptr,     nullptr,
    nullptr,     nullptr,
    nullptr,     OutOpen,
    OutClose,    OutWrite,
    OutCanWrite, OutIsPlaying,
    OutPause,    OutSetInt,
    OutSetInt,   OutFlush,
    OutTime,     OutTime,
};

// ---- The user stream ----

int16_t FromFloat(float f)
{
    // 0.5 becomes 16384, while 1.0 gives 32768, one more than fits, and is held at 32767.
    const double v = std::trunc(static_cast<double>(f) * 32768.0);
    return static_cast<int16_t>(std::clamp(v, -32768.0, 32767.0));
}

// Gives the mixer up to length bytes of 16-bit sound. It never waits: when the module is behind,
// it returns less, and the stream goes on until the end flag is set.
DWORD DataProc(HSTREAM, void* buffer, DWORD length, void* user)
{
    auto* p = static_cast<Playback*>(user);
    std::lock_guard lock(p->Lock);
    auto* out = static_cast<uint8_t*>(buffer);
    // An odd last byte could not hold a 16-bit sample.
    const size_t n = length & ~DWORD{1};
    const size_t frameIn = static_cast<size_t>(std::max(p->Channels, 1)) * static_cast<size_t>(p->Bits / 8);
    size_t taken = 0, produced = 0;
    // Other sample sizes, such as 24 bits, take nothing from the buffer and produce nothing.
    if (p->Bits == 16 || p->Bits == 8 || p->Bits == 32) {
        // Whole frames of the module's format.
        const size_t want = p->Bits == 16 ? n : p->Bits == 8 ? n / 2 : n * 2;
        taken = std::min(p->Used, want);
        // A split frame would swap the channels from then on, so the rest of it waits for the next
        // call.
        if (frameIn) taken -= taken % frameIn;
        if (p->Bits == 16) {
            std::memcpy(out, p->Buffer.data(), taken);
            produced = taken;
        } else if (p->Bits == 8) {
            // 8-bit PCM is unsigned, 128 the silence.
            for (size_t i = 0; i < taken; ++i) {
                // 128 gives 0, 255 gives 32512 and 0 gives -32768.
                const auto s = static_cast<int16_t>((static_cast<int>(p->Buffer[i]) - 128) * 256);
                std::memcpy(out + 2 * i, &s, 2);
            }
            produced = taken * 2;
        } else {
            for (size_t i = 0; i + 4 <= taken; i += 4) {
                float f;
                std::memcpy(&f, p->Buffer.data() + i, 4);
                const int16_t s = FromFloat(f);
                std::memcpy(out + i / 2, &s, 2);
            }
            produced = taken / 2;
        }
    }
    // The rest moves to the front, so OutWrite can always append at Used without wrapping round.
    std::memmove(p->Buffer.data(), p->Buffer.data() + taken, p->Used - taken);
    p->Used -= taken;
    DWORD result = static_cast<DWORD>(produced);
    // The end is reported only once the buffer has been played out. Clearing the mark keeps it
    // from being reported a second time.
    if (produced < n && p->Ended && p->Used == 0) {
        p->Ended = false;
        result |= BASS_STREAMPROC_END;
    }
    return result;
}

// Returns 0 for an unknown length, and the seek and sync checks then skip their limit.
QWORD LengthProc(HSTREAM, void* user)
{
    auto* p = static_cast<Playback*>(user);
    const int ms = p->Module->Module->GetLength ? p->Module->Module->GetLength() : -1;
    return ms > 0 ? OutputBytes(*p, ms) : 0;
}

// Asks the module to move and waits for OutFlush to tell where it landed. The position returned is
// the module's, which may differ from the one asked for.
QWORD SeekProc(HSTREAM handle, QWORD pos, void* user)
{
    auto* p = static_cast<Playback*>(user);
    In_Module* m = p->Module->Module;
    const QWORD length = LengthProc(handle, user);
    if (!m->SetOutputTime || (length && pos > length)) return static_cast<QWORD>(-1);
    // Must be cleared before the request: the module may flush at once, and that answer would
    // otherwise be wiped out.
    p->SeekAnswer = -1;
    const QWORD perSecond = static_cast<QWORD>(p->Rate) * static_cast<QWORD>(p->Channels) * 2;
    // Bytes to milliseconds: at 44100 Hz stereo a second is 176400 bytes, so position 264600
    // becomes 1500.
    m->SetOutputTime(static_cast<int>(pos * 1000 / std::max<QWORD>(perSecond, 1)));
    const auto until = std::chrono::steady_clock::now() + kSeekWait;
    while (p->SeekAnswer < 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
    // A module that never flushed did not move: the position stays.
    const int64_t answer = p->SeekAnswer;
    return answer < 0 ? static_cast<QWORD>(-1) : static_cast<QWORD>(answer);
}

BOOL SetSyncProc(HSTREAM handle, DWORD type, QWORD param, void* user)
{
    // Leaves the bare sync type without the one-time flag and the bits of the top byte.
    const DWORD kind = type & ~BASS_SYNC_ONETIME & 0x00FFFFFF;
    if (kind != BASS_SYNC_POS && kind != BASS_SYNC_END) {
        BASS_SetErrorCode(BASS_ERROR_ILLTYPE);
        return FALSE;
    }
    if (kind == BASS_SYNC_POS) {
        const QWORD length = LengthProc(handle, user);
        if (length && param > length) {
            BASS_SetErrorCode(BASS_ERROR_ILLPARAM);
            return FALSE;
        }
    }
    return TRUE;
}

void ReleaseProc(HSTREAM, void* user)
{
    auto* raw = static_cast<Playback*>(user);
    std::shared_ptr<Playback> p;
    {
        std::lock_guard lock(g_lock);
        // Taken out under the lock, so output functions called from here on find no playback and
        // refuse data. Moving it into p keeps the object alive to the end of this function.
        if (g_current.get() == raw) p = std::move(g_current);
    }
    // The watchdog may be restarting the module: it ends before the module
    // is stopped and the playback freed.
    raw->Watchdog.request_stop();
    if (raw->Watchdog.joinable()) raw->Watchdog.join();
    StopModule(raw->Module);
    raw->Module->Playing = false;
    // p, when it was current, frees the playback here.
}

// Filled by position in the order of BASS_STREAMFUNCS.
const BASS_STREAMFUNCS kFuncs = {DataProc, LengthProc, nullptr, SetSyncProc, ReleaseProc, SeekProc};

// Runs beside a new stream and ends as soon as data is seen. It restarts the module at most once,
// and its plain pointer holds because ReleaseProc joins this thread before the playback is freed.
void Watch(std::stop_token stop, Playback* p)
{
    const auto until = std::chrono::steady_clock::now() + kDataWait;
    while (!stop.stop_requested() && std::chrono::steady_clock::now() < until) {
        {
            std::lock_guard lock(p->Lock);
            if (p->Used > 0) return;
        }
        std::this_thread::sleep_for(10ms);
    }
    if (stop.stop_requested()) return;
    // No data within a second: once more from the start.
    StopModule(p->Module);
    {
        std::lock_guard lock(p->Lock);
        // An end marked during the first try must not finish the second one.
        p->Ended = false;
    }
    p->Module->Module->Play(p->Path.c_str());
}

TRuvoWinampWindow* g_window = nullptr;

bool ModuleFileInfo(In_Module* m, const WideString& path, std::string& title, int& lengthMs)
{
    if (!m->GetFileInfo) return false;
    // Modules write titles of up to 2048 bytes (the published buffer size);
    // the host keeps 255 of them.
    std::vector<char> buffer(2048, 0);
    // Stays -1, meaning unknown, when the module does not set it.
    int length = -1;
    const std::string native = NativePath(path);
    m->GetFileInfo(native.c_str(), buffer.data(), &length);
    // Guarantees a terminator for strlen if the module filled the whole buffer.
    buffer.back() = 0;
    title.assign(buffer.data(), std::min<size_t>(std::strlen(buffer.data()), 255));
    lengthMs = length;
    return true;
}

}  // namespace

Out_Module* EmulatedOutput()
{
    return &g_output;
}

// The list alternates extensions and descriptions, each ended by a zero, with an empty string
// closing it. "MP3;MP2", "MPEG", "WAV", "Wave" gives "*.mp3;*.mp2;*.wav;". The final semicolon is
// needed by InputModuleClaims.
std::string InputModuleMasks(const char* list)
{
    std::string joined;
    for (int item = 0; list && *list; ++item) {
        const size_t n = std::strlen(list);
        // Even items are extensions; odd ones are descriptions and are skipped.
        if (item % 2 == 0) joined.append(list, n).push_back(';');
        list += n + 1;
    }
    while (!joined.empty() && joined.back() == ';') joined.pop_back();
    if (joined.empty()) return {};
    std::string masks = "*.";
    for (char c : joined) {
        if (c == ';')
            masks += ";*.";
        else
            masks += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return masks + ";";
}

// Returns null if the library lacks the entry or the module lacks a function needed to play. The
// result belongs to the caller, who must give it to UnloadInputModule; the library handle itself
// is not closed there.
TRuvoWinampModule* LoadInputModule(void* library, TRuvoWinampWindow* window)
{
    auto get =
        library ? reinterpret_cast<winampGetInModule2Func>(dlsym(library, kEntryWinampInput)) : nullptr;
    In_Module* m = get ? get() : nullptr;
    if (!m || !m->UsesOutputPlug || !m->Play) {
        BASS_SetErrorCode(BASS_ERROR_START);
        return nullptr;
    }
    m->hMainWindow = window ? window->Handle() : nullptr;
    m->hDllInstance = library;
    // Modules call these without checking for null, so each visual and DSP entry gets a function
    // that does nothing. All of it must be in place before Init.
    m->SAVSAInit = NoVisInit;
    m->SAVSADeInit = NoVoid;
    m->SAAddPCMData = NoPcm;
    m->SAGetMode = NoInt;
    m->SAAdd = NoAdd;
    m->VSAAddPCMData = NoPcm;
    m->VSAGetMode = NoMode;
    m->VSAAdd = NoVisAdd;
    m->VSASetInfo = NoInfo2;
    m->dsp_isactive = NoInt;
    m->dsp_dosamples = SamplesUnchanged;
    m->SetInfo = NoSetInfo;
    m->outMod = &g_output;
    if (m->Init) m->Init();
    auto* module = new TRuvoWinampModule;
    module->Library = library;
    module->Module = m;
    module->Masks = InputModuleMasks(m->FileExtensions);
    std::lock_guard lock(g_lock);
    g_modules.push_back(module);
    return module;
}

void UnloadInputModule(TRuvoWinampModule* module)
{
    if (!module) return;
    HSTREAM playing = 0;
    {
        std::lock_guard lock(g_lock);
        // Only the handle is fetched under the lock. Freeing the stream here would deadlock, as
        // ReleaseProc takes g_lock as well.
        if (g_current && g_current->Module == module) playing = g_current->Channel;
    }
    if (playing) BASS_StreamFree(playing);  // stops the module and waits for its release
    // Quit comes after the stream is gone, so the module is no longer decoding when it shuts down.
    if (module->Module->Quit) module->Module->Quit();
    {
        std::lock_guard lock(g_lock);
        std::erase(g_modules, module);
    }
    delete module;
}

// The module's own test comes first, which lets it claim paths by other signs than the extension;
// the masks are the fallback.
bool InputModuleClaims(const TRuvoWinampModule& module, const WideString& path)
{
    const std::string native = NativePath(path);
    if (module.Module->IsOurFile && module.Module->IsOurFile(native.c_str()) >= 1) return true;
    const std::string ext = "*" + WideToUtf8(WideLowerCase(WideExtractFileExt(path))) + ";";
    // The closing semicolon makes the match exact: "*.mp;" is not found in "*.mp3;". A path
    // without an extension gives "*;", two characters, and is refused.
    return ext.size() > 2 && module.Masks.find(ext) != std::string::npos;
}

int FindInputModule(const WideString& path)
{
    std::vector<TRuvoWinampModule*> modules;
    {
        std::lock_guard lock(g_lock);
        // Works on a copy, so that module code is not called while g_lock is held.
        modules = g_modules;
    }
    for (size_t i = 0; i < modules.size(); ++i)
        if (InputModuleClaims(*modules[i], path)) return static_cast<int>(i);
    return -1;
}

bool InputModuleFileInfo(const WideString& path, std::string& title, int& lengthMs)
{
    const int index = FindInputModule(path);
    if (index < 0) return false;
    In_Module* m = nullptr;
    {
        std::lock_guard lock(g_lock);
        // The lock was released after the search, so the list may have become shorter since.
        if (static_cast<size_t>(index) >= g_modules.size()) return false;
        m = g_modules[static_cast<size_t>(index)]->Module;
    }
    return ModuleFileInfo(m, path, title, lengthMs);
}

// Returns the stream, or 0 with the library's error code set. The caller frees the stream, which
// also stops the module.
uint32_t PlayInputModuleStream(TRuvoWinampModule* module, const WideString& path, uint32_t flags)
{
    if (!module || !InputModuleClaims(*module, path)) {
        BASS_SetErrorCode(BASS_ERROR_FILEFORM);
        return 0;
    }
    // The emulated output serves one playback, so the earlier one must be fully released before
    // g_current is replaced.
    if (auto previous = Current()) BASS_StreamFree(previous->Channel);

    auto p = std::make_shared<Playback>();
    p->Module = module;
    p->Path = NativePath(path);
    module->Playing = true;
    if (g_window) module->Module->hMainWindow = g_window->Handle();
    {
        std::lock_guard lock(g_lock);
        // Must be set before Play, because the module may call OutOpen at once and looks for its
        // playback there.
        g_current = p;
    }
    // Common way out before a stream exists. With stop false the module is left alone, since its
    // Play already failed and there is nothing to end.
    auto fail = [&](int code, bool stop) {
        if (stop) StopModule(module);
        module->Playing = false;
        std::lock_guard lock(g_lock);
        if (g_current == p) g_current.reset();
        BASS_SetErrorCode(code);
        return 0u;
    };
    if (module->Module->Play(p->Path.c_str()) != 0) return fail(BASS_ERROR_UNKNOWN, false);
    const auto until = std::chrono::steady_clock::now() + kOpenWait;
    while (!p->Opened && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    if (!p->Opened) return fail(BASS_ERROR_DEVICE, true);

    {
        std::lock_guard lock(p->Lock);
        try {
            // The size is known only after OutOpen. Once the buffer exists, OutWrite begins to
            // accept blocks.
            p->Buffer.assign(p->Capacity, 0);
        } catch (const std::bad_alloc&) {
            p->Buffer.clear();
        }
    }
    if (p->Buffer.empty()) return fail(BASS_ERROR_MEM, true);
    // DataProc always delivers 16-bit samples, so the 8-bit and float flags must go. No file name
    // is passed, which leaves the Unicode flag without a meaning here.
    const DWORD streamFlags =
        (flags & 0x3F24019D & ~(BASS_SAMPLE_LOOP | BASS_SAMPLE_8BITS | BASS_SAMPLE_FLOAT | BASS_UNICODE));
    const HSTREAM channel = BASS_StreamCreateUser(
        static_cast<DWORD>(p->Rate), static_cast<DWORD>(p->Channels), streamFlags, &kFuncs, p.get());
    if (!channel) {
        // Read before fail stops the module, so the cleanup cannot change the code that is
        // reported.
        const int code = BASS_ErrorGetCode();
        return fail(code, true);
    }
    p->Channel = channel;
    // Started last, when the channel exists and ReleaseProc will be there to join it.
    p->Watchdog = std::jthread(Watch, p.get());
    return channel;
}

// Connects the functions above to the plug-in hooks, with the module's address as the handle. The
// window is kept as a plain pointer, so it must outlive the hooks; it may be null.
void InstallWinampInputHooks(TRuvoWinampWindow* window)
{
    g_window = window;
    TRuvoPluginHooks& hooks = PluginHooks();
    hooks.WinampInputLoad = [window](void* library, TRuvoInputPlugin& plugin) {
        TRuvoWinampModule* m = LoadInputModule(library, window);
        if (!m) return false;
        plugin.Handle = reinterpret_cast<uintptr_t>(m);
        plugin.DisplayName = m->Module->description ? m->Module->description : "";
        plugin.Extensions = m->Masks;
        return true;
    };
    hooks.WinampInputFree = [](uintptr_t handle) {
        UnloadInputModule(reinterpret_cast<TRuvoWinampModule*>(handle));
    };
    hooks.WinampInputClaims = [](uintptr_t handle, const WideString& path) {
        return InputModuleClaims(*reinterpret_cast<TRuvoWinampModule*>(handle), path);
    };
    hooks.WinampInputStream = [](uintptr_t handle, const WideString& path, TRuvoPlaylistEntry& entry,
                                 bool infoOnly, uint32_t flags) -> uint32_t {
        auto* m = reinterpret_cast<TRuvoWinampModule*>(handle);
        // Real playback goes to the stream function. Mere information never starts the module and
        // returns 1, which is not a channel.
        if (!infoOnly) return PlayInputModuleStream(m, path, flags);
        std::string title;
        int length = -1;
        if (!ModuleFileInfo(m->Module, path, title, length)) return 0;
        // An empty title leaves the one the entry has.
        if (!title.empty()) entry.SetText(slTitle, Utf8ToWide(title));
        entry.Numbers.Duration = length > 0 ? static_cast<uint32_t>(length) : 0;
        return 1;
    };
    if (window) {
        // The module's end message only marks the playback; DataProc ends the stream after the
        // buffered rest has been heard.
        window->OnModuleEnd = [] {
            if (auto p = Current()) {
                std::lock_guard lock(p->Lock);
                p->Ended = true;
            }
        };
    }
}

}  // namespace ruvo
