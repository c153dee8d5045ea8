/*
 * Stands in for Winamp's main window so that general purpose plug-ins can drive this player
 * through the messages they know. Plug-ins enter through the exported C functions at the end,
 * which look up the one registered window by its handle. A sent message runs through proc_, which
 * a plug-in may replace with its own procedure, and ends in DefaultProc, where it becomes a call
 * to the host or the control, or an answer to a query. Messages sent from other threads are run on
 * the main thread while the sender waits. Starting, quitting and unloading plug-ins is wired into
 * the shared plugin hooks and depends on the same handle and procedure.
 */
#include "ruvo/plugins/WinampWindow.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <future>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo {

namespace {

// The window that handles are checked against. The constructor sets it and the destructor clears
// it. It is atomic because the exported functions may read it from a plug-in's own thread.
std::atomic<TRuvoWinampWindow*> g_window{nullptr};

// The end of the procedure chain. It is a free function with the WNDPROC signature, so a
// subclassing plug-in can receive its address as the old procedure and pass messages on to it. An
// unknown handle gets 0.
LRESULT DefaultEntry(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    TRuvoWinampWindow* w = TRuvoWinampWindow::FromHandle(window);
    return w ? w->DefaultProc(message, wParam, lParam) : 0;
}

// Copies at most size - 1 bytes and a NUL.
void CopyOut(const std::string& text, char* buffer, size_t size)
{
    if (!buffer || size == 0) return;
    // One byte is kept for the NUL: with size 4, "Title" is cut to "Tit".
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

// Compares without regard to case. Null equals nothing, not even another null.
bool SameText(const char* a, const char* b)
{
    return a && b && strcasecmp(a, b) == 0;
}

// The base address of the library holding an address, or null.
const void* LibraryOf(const void* address)
{
    // dli_fbase is the same for every address inside one loaded library, so two equal results mean
    // the same library.
    Dl_info info{};
    return address && dladdr(address, &info) ? info.dli_fbase : nullptr;
}

}  // namespace

// Must run on the thread that PostToMainThread posts to, as the constructing thread is recorded as
// the main one. With another thread recorded, a send from the real main thread would wait for a
// task that only it can run.
TRuvoWinampWindow::TRuvoWinampWindow(TRuvoClassicCTRL& control, bool winampClass)
    : control_(control),
      winampClass_(winampClass),
      handle_(std::make_unique<RuvoWinampWindow>(RuvoWinampWindow{this})),
      proc_(&DefaultEntry),
      mainThread_(std::this_thread::get_id())
{
    g_window = this;
}

TRuvoWinampWindow::~TRuvoWinampWindow()
{
    TRuvoWinampWindow* self = this;
    // Clears the pointer only if it still names this object, so destroying an older window leaves
    // a newer one registered. The exchange writes to its first argument on failure, hence the
    // local copy.
    g_window.compare_exchange_strong(self, nullptr);
}

TRuvoWinampWindow* TRuvoWinampWindow::Current()
{
    return g_window;
}

// Returns the current window only if the handle is the one it has now. Null and foreign handles
// give null, which the callers turn into a 0 answer.
TRuvoWinampWindow* TRuvoWinampWindow::FromHandle(HWND handle)
{
    TRuvoWinampWindow* w = g_window;
    return w && handle && handle == w->Handle() ? w : nullptr;
}

// Setting the same value again does nothing, because a real change quits and restarts the running
// general plug-ins.
void TRuvoWinampWindow::SetWinampClass(bool on)
{
    if (on == winampClass_) return;
    winampClass_ = on;
    Recreate();
}

// The order matters: plug-ins quit while the old handle and procedure still work, then the window
// state is reset, and then they start again with the new handle. A plug-in whose init fails this
// time drops out of generals_.
void TRuvoWinampWindow::Recreate()
{
    // A copy, because QuitGeneral erases from generals_ and StartGeneral appends to it while these
    // loops run.
    const auto plugins = generals_;
    for (auto* p : plugins) QuitGeneral(p);
    // Subclassed procedures belong to the old window.
    proc_ = &DefaultEntry;
    userData_ = 0;
    title_.clear();
    // The new object is made before the old one is released, so the two addresses differ.
    handle_ = std::make_unique<RuvoWinampWindow>(RuvoWinampWindow{this});
    for (auto* p : plugins) StartGeneral(p, p->hDllInstance);
}

// Goes through proc_ and not straight to DefaultProc, so a subclassing plug-in sees the message
// first. It runs on the calling thread.
LRESULT TRuvoWinampWindow::Send(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    return proc_(Handle(), message, wParam, lParam);
}

// On the main thread the message is sent directly, since waiting there for a posted task would
// block forever. Other threads wait until the main thread has answered, so they must not hold a
// lock that it needs.
LRESULT TRuvoWinampWindow::SendFromAnyThread(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (std::this_thread::get_id() == mainThread_) return Send(message, wParam, lParam);
    // Shared, because a promise can't be copied and the task must keep it alive until it has run.
    auto done = std::make_shared<std::promise<LRESULT>>();
    auto answer = done->get_future();
    PostToMainThread([this, done, message, wParam, lParam] {
        // The window may be destroyed before the task runs. Its address is compared with the
        // current one before Send touches any member, and the waiting thread gets 0 if they
        // differ.
        TRuvoWinampWindow* w = g_window;
        done->set_value(w == this ? Send(message, wParam, lParam) : 0);
    });
    return answer.get();
}

// Returns the previous value, which a subclassing plug-in needs both to pass messages on and to
// restore the procedure later. A null procedure is refused so that Send can call proc_ without a
// check.
intptr_t TRuvoWinampWindow::SetLong(int index, intptr_t value)
{
    if (index == GWLP_WNDPROC) {
        if (!value) return 0;
        const auto old = reinterpret_cast<intptr_t>(proc_);
        proc_ = reinterpret_cast<WNDPROC>(value);
        return old;
    }
    if (index == GWLP_USERDATA) return std::exchange(userData_, value);
    return 0;
}

intptr_t TRuvoWinampWindow::GetLong(int index) const
{
    if (index == GWLP_WNDPROC) return reinterpret_cast<intptr_t>(proc_);
    if (index == GWLP_USERDATA) return userData_;
    return 0;
}

// The returned pointer is the member's own text, so it stays valid only until the next query that
// fills the same buffer. Separate buffers let a plug-in hold a file name and a title at once.
LRESULT TRuvoWinampWindow::Keep(std::string& buffer, std::string text)
{
    buffer = std::move(text);
    return reinterpret_cast<LRESULT>(buffer.c_str());
}

// End of module and WM_USER come before the host check, because some of their answers need no
// host. The remaining messages are ignored with 0 unless there is a host with an active playlist.
LRESULT TRuvoWinampWindow::DefaultProc(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_WA_MPEG_EOF) {
        if (OnModuleEnd) OnModuleEnd();
        return 0;
    }
    if (message == WM_USER) return UserMessage(wParam, lParam);
    IRuvoAddonHost* host = Host();
    if (!host || !host->ActivePlaylist()) return 0;
    switch (message) {
        case WM_CLOSE:
            control_.RunCommand(RUVO_CMD_CLOSE);  // posted: plug-ins send this from their own code
            return 1;
        case WM_SHOWWINDOW:
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are used by Windows itself and must be masked
            // off: 0xF022 becomes 0xF020, SC_MINIMIZE. Minimizing and restoring both run the same
            // tray command.
            if ((wParam & 0xFFF0) == SC_MINIMIZE || (wParam & 0xFFF0) == SC_RESTORE) {
                host->RunCommand(RUVO_CMD_TRAY);
                return 1;
            }
            return 0;
        case WM_COPYDATA: {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (!data || data->dwData != 100 || !data->lpData) return 0;
            const char* bytes = static_cast<const char*>(data->lpData);
            // Stops at the first NUL or after cbData bytes, whichever comes first, so text without
            // a terminator is not read past its end.
            std::string name(bytes, strnlen(bytes, data->cbData));
            TRuvoPlaylistEntry entry;
            entry.SetText(slFileName, PathFromNative(name));
            std::vector<TRuvoPlaylistEntry> entries;
            entries.push_back(std::move(entry));
            host->Add(host->ActivePlaylist(), std::move(entries));
            return 1;
        }
        case WM_COMMAND:
            return Command(wParam);
        default:
            return 0;
    }
}

// Relies on DefaultProc having checked the host, which is used here without a test. The command
// number is in the low 16 bits of wParam.
LRESULT TRuvoWinampWindow::Command(WPARAM wParam)
{
    IRuvoAddonHost* host = Host();
    auto toggle = [&](int item) { control_.SetStatus(item, host->Status(item) ? 0 : 1); };
    switch (wParam & 0xFFFF) {
        case 40001:
            control_.RunCommand(RUVO_CMD_CLOSE);
            return 0;
        case 40012:
            host->RunCommand(RUVO_CMD_OPTIONS);
            return 0;
        case 40019:
            toggle(RUVO_STATUS_ON_TOP);
            return 0;
        case 40022:
            toggle(RUVO_STATUS_REPEAT);
            return 0;
        case 40023:
            toggle(RUVO_STATUS_SHUFFLE);
            return 0;
        case 40029:
            host->RunCommand(RUVO_CMD_ADD_FILES);
            return 0;
        case 40037:
            host->Action(TRuvoHostAction::ShowElapsed);
            return 0;
        case 40038:
            host->Action(TRuvoHostAction::ShowRemaining);
            return 0;
        case 40040:
            host->Action(TRuvoHostAction::PlaylistWindow);
            return 0;
        case 40041:
            host->RunCommand(RUVO_CMD_ABOUT);
            return 0;
        case 40044:
            host->RunCommand(RUVO_CMD_PREVIOUS);
            return 0;
        case 40045:
            host->RunCommand(RUVO_CMD_PLAY);
            return 0;
        case 40046:
            host->Action(TRuvoHostAction::PlayPause);
            return -1;
        case 40047:
        case 40147:
        case 40157:
            host->RunCommand(RUVO_CMD_STOP);
            return 0;
        case 40048:
            host->RunCommand(RUVO_CMD_NEXT);
            return 0;
        case 40058:
            host->Action(TRuvoHostAction::VolumeUp);
            return 0;
        case 40059:
            host->Action(TRuvoHostAction::VolumeDown);
            return 0;
        case 40144:
        case 40148:
            // Steps only in mode 1, the mode that query 104 reports as 1. In other modes the
            // command does nothing.
            if (host->Status(RUVO_STATUS_MODE) == 1)
                host->Action(wParam == 40144 ? TRuvoHostAction::StepBack : TRuvoHostAction::StepForward);
            return 0;
        case 40155:
        case 40185:
            host->RunCommand(RUVO_CMD_ADD_URL);
            return 0;
        case 40187:
            host->RunCommand(RUVO_CMD_ADD_FOLDER);
            return 0;
        case 40188:
            host->Action(TRuvoHostAction::FileInformation);
            return 0;
        case 40209:
            host->SortCurrent(0);
            return 0;
        case 40210:
            host->SortCurrent(1);
            return 0;
        case 40212:
            host->SortCurrent(5);
            return 0;
        case 40213:
            host->SortCurrent(4);
            return 0;
        case 40258:
            host->Action(TRuvoHostAction::ToggleMainWindow);
            return 0;
        default:
            return 0;
    }
}

// lParam selects the query and wParam carries its argument, which may be a number or a pointer to
// a plug-in's record. The first switch holds queries that work without a host or test for it
// themselves; those in the second run only when there is one.
LRESULT TRuvoWinampWindow::UserMessage(WPARAM wParam, LPARAM lParam)
{
    IRuvoAddonHost* host = Host();
    // A signed view, so that -666 and negative balances or line numbers compare as such.
    const auto w = static_cast<intptr_t>(wParam);
    // These answer at any time.
    switch (lParam) {
        case 0:
            return kWinampVersion;
        case 33:
        case 335:
            return host ? Keep(configFolder_, WideToUtf8(host->ConfigFolder())) : 0;
        case 290: {
            auto* r = reinterpret_cast<extendedFileInfoStruct*>(wParam);
            if (!r || !r->filename || !r->metadata || !r->ret) return 0;
            TFullInfo info;
            if (!tags::ReadFileInfo(PathFromNative(r->filename), info)) return 0;
            const std::pair<const char*, const WideString*> fields[] = {
                {"ARTIST", &info.Artist}, {"Comment", &info.Comment}, {"Title", &info.Title},
                {"Album", &info.Album},   {"Year", &info.Year},       {"Genre", &info.Genre}};
            // An unknown field name leaves the caller's buffer untouched and answers 0. A known
            // but empty field answers 1 with an empty string.
            for (const auto& [name, value] : fields) {
                if (SameText(name, r->metadata)) {
                    CopyOut(WideToUtf8(*value), r->ret, r->retlen);
                    return 1;
                }
            }
            return 0;
        }
        case 291: {
            auto* r = reinterpret_cast<basicFileInfoStruct*>(wParam);
            if (!r || !r->filename) return 0;
            TFullInfo info;
            if (!tags::ReadFileInfo(PathFromNative(r->filename), info)) return 0;
            // The length is tested before the cast, because a negative value would turn into a
            // huge size.
            if (r->titlelen > 0) CopyOut(WideToUtf8(info.Title), r->title, static_cast<size_t>(r->titlelen));
            // The fraction is dropped: 215400 gives 215.
            r->length = static_cast<int>(info.Numbers.Duration / 1000);
            return 1;
        }
        case 332:
        case 333: {
            auto* page = reinterpret_cast<prefsDlgRec*>(wParam);
            if (!page) return 0;
            if (lParam == 332) {
                // Cuts any link the plug-in left in the record before the page is handed over.
                page->next = nullptr;
                control_.AddPrefsPage(page, true);
            } else {
                control_.RemovePrefsPage(page);
            }
            return 1;
        }
        case 10000:
            // Scales the host's volume by 2.55 and cuts the fraction: 50 gives 127.
            return host ? static_cast<LRESULT>(std::trunc(host->Status(RUVO_STATUS_VOLUME) * 2.55)) : 0;
        case 10001:
            return RUVO_ADDON_PLAYER_VERSION;
        default:
            break;
    }
    if (!host) return 0;
    const uintptr_t active = host->ActivePlaylist();
    const uintptr_t playing = host->PlayingPlaylist();
    const bool plays = host->Status(RUVO_STATUS_MODE) != 0;
    switch (lParam) {
        case 101:
            if (active) host->Clear(active);
            return 1;
        case 102:
            host->Action(TRuvoHostAction::PlaySelected);
            return 1;
        case 104: {
            if (!playing) return 0;
            const int32_t mode = host->Status(RUVO_STATUS_MODE);
            // The host's mode 2 is reported as 3, and modes other than 1 and 2 as 0.
            return mode == 1 ? 1 : mode == 2 ? 3 : 0;
        }
        case 105:
            if (!plays) return -1;
            return w == 1 ? host->Status(RUVO_STATUS_LENGTH) : host->PositionMs();
        case 106:
            host->SeekMs(w);
            return 0;
        case 121:
            // Any line of the playing playlist, the last one included.
            if (playing && w >= 0 && w < host->Totals(playing).Count)
                host->StartLine(playing, static_cast<int>(w));
            return 0;
        case 122:
            // -666 asks for the volume instead of setting it. It must be tested before the clamp
            // below, which would turn it into 0 and mute the player.
            if (w == -666) return static_cast<LRESULT>(std::trunc(host->Status(RUVO_STATUS_VOLUME) * 2.55));
            // Winamp's volume is 0..255; a value past it is the nearest end.
            control_.SetStatus(RUVO_STATUS_VOLUME,
                               static_cast<int32_t>(std::trunc(std::clamp<double>(w, 0, 255) / 2.55)));
            return 0;
        case 123:
            // -666 asks here too; it lies outside the range of -255 to 255. Reading multiplies by
            // 2.54, so 20 gives 50. Setting divides by 2.55 and cuts toward zero, so -128 gives
            // -50 and 128 gives 50.
            if (w == -666)
                return static_cast<LRESULT>(std::trunc(host->Status(RUVO_STATUS_BALANCE) * 2 * 1.27));
            control_.SetStatus(RUVO_STATUS_BALANCE,
                               static_cast<int32_t>(std::trunc(std::clamp<double>(w, -255, 255) / 2.55)));
            return 0;
        case 124:
            return active ? host->Totals(active).Count : 0;
        case 125:
            return active ? host->PlayIndex(active) : -1;
        case 126:
            if (!plays) return -1;
            // Whole thousands: 44100 is answered as 44.
            if (w == 0) return host->Status(RUVO_STATUS_SAMPLERATE) / 1000;
            if (w == 1) return host->Status(RUVO_STATUS_BITRATE);
            if (w == 2) return host->Status(RUVO_STATUS_CHANNELS);
            return -1;
        case 211:
        case 212: {
            TRuvoPlaylistEntry entry;
            // A negative line is rejected here, and a line the host has no entry for makes Entry
            // return false. Both answer 0, which the plug-in receives as a null pointer.
            if (!active || w < 0 || !host->Entry(active, static_cast<int>(w), entry)) return 0;
            if (lParam == 211) return Keep(entryName_, NativePath(entry.GetText(slFileName)));
            return Keep(entryTitle_, WideToUtf8(entry.GetText(slTitle)));
        }
        case 243:
        case 247:
            host->Action(TRuvoHostAction::RefreshPlaylist);
            return 0;
        case 250:
            return host->Status(RUVO_STATUS_SHUFFLE);
        case 251:
            return host->Status(RUVO_STATUS_REPEAT);
        case 252:
            control_.SetStatus(RUVO_STATUS_SHUFFLE, w ? 1 : 0);
            return 1;
        case 253:
            control_.SetStatus(RUVO_STATUS_REPEAT, w ? 1 : 0);
            return 1;
        case 603:
            return 1;
        // Rebuilds the title from the playing entry, preferring its display text to its title.
        // "Song" gives "1. Song - Winamp"; with nothing playing the middle part is empty. The
        // number is a fixed 1, not the line.
        case 3003: {
            TRuvoPlaylistEntry entry;
            WideString shown;
            if (playing && host->Entry(playing, host->PlayIndex(playing), entry)) {
                shown = entry.GetText(slDisplay);
                if (shown.empty()) shown = entry.GetText(slTitle);
            }
            title_ = "1. " + WideToUtf8(shown) + " - Winamp";
            return 1;
        }
        case 40382:
            host->RunCommand(RUVO_CMD_VIS_NEXT);
            return 0;
        case 40383:
            host->RunCommand(RUVO_CMD_VIS_PREV);
            return 0;
        default:
            return 0;
    }
}

// The parent handle and module are filled in before init, as the plug-in may use them there. Only
// a result of 0 counts as started; an exception is treated as a failure and does not reach the
// caller.
bool TRuvoWinampWindow::StartGeneral(winampGeneralPurposePlugin* plugin, void* module)
{
    if (!plugin || !plugin->init) return false;
    plugin->hwndParent = Handle();
    plugin->hDllInstance = module;
    int result = 1;
    try {
        result = plugin->init();
    } catch (...) {
        result = 1;
    }
    if (result != 0) return false;
    // Listed once even if started twice, or Recreate would quit and start it twice.
    if (std::find(generals_.begin(), generals_.end(), plugin) == generals_.end()) generals_.push_back(plugin);
    return true;
}

// The plug-in leaves the list first, so it is gone even if it has no quit function or that
// function throws.
void TRuvoWinampWindow::QuitGeneral(winampGeneralPurposePlugin* plugin)
{
    std::erase(generals_, plugin);
    if (!plugin || !plugin->quit) return;
    try {
        plugin->quit();
    } catch (...) {
        // Errors of a plug-in's quit are ignored.
    }
}

bool TRuvoWinampWindow::CanUnloadGeneral(const winampGeneralPurposePlugin* plugin) const
{
    // A subclassing plug-in that did not restore the procedure: its code is
    // still called for every message.
    const void* library = LibraryOf(plugin);
    // The library is found from the address of the plug-in's record. If proc_ points into the same
    // library, unloading it would leave the next message calling code that is gone. The default
    // procedure, or a record outside any library, does not hold up unloading.
    return !library || proc_ == &DefaultEntry || LibraryOf(reinterpret_cast<const void*>(proc_)) != library;
}

// The hooks keep a reference to the window, so it must outlive them. The three General hooks are
// replaced outright, while HandledTexts and Configure wrap the earlier hook and pass on plug-ins
// of other kinds.
void InstallGeneralPurposeHooks(TRuvoWinampWindow& window)
{
    TRuvoPluginHooks& hooks = PluginHooks();
    hooks.GeneralInit = [&window](void* record, void* module) {
        return window.StartGeneral(static_cast<winampGeneralPurposePlugin*>(record), module);
    };
    hooks.GeneralQuit = [&window](void* record) {
        window.QuitGeneral(static_cast<winampGeneralPurposePlugin*>(record));
    };
    hooks.GeneralCanUnload = [&window](void* record) {
        return window.CanUnloadGeneral(static_cast<const winampGeneralPurposePlugin*>(record));
    };
    auto texts = std::move(hooks.HandledTexts);
    hooks.HandledTexts = [texts](TRuvoHandledPlugin& plugin, std::string& name, std::string& description) {
        if (plugin.HandledKind != TRuvoHandledPlugin::hkGeneral) {
            if (texts) texts(plugin, name, description);
            return;
        }
        const auto* record = static_cast<const winampGeneralPurposePlugin*>(plugin.Record);
        // Only the description is replaced, and only if the record has one; the name stays as the
        // caller set it.
        if (record->description) description = record->description;
    };
    auto configure = std::move(hooks.Configure);
    hooks.Configure = [configure](TRuvoCustomPlugin& plugin, void* window, bool run) {
        auto* handled = dynamic_cast<TRuvoHandledPlugin*>(&plugin);
        // Without an earlier hook the answer for other plug-ins is false.
        if (!handled || handled->HandledKind != TRuvoHandledPlugin::hkGeneral)
            return configure && configure(plugin, window, run);
        const auto* record = static_cast<const winampGeneralPurposePlugin*>(handled->Record);
        if (!record->config) return false;
        // With run false the call only asks whether there is a configuration, and nothing is
        // opened.
        if (run) record->config();
        return true;
    };
}

}  // namespace ruvo

// ---- The window functions plug-ins call (exported by the programs) ----

using ruvo::TRuvoWinampWindow;

// C linkage keeps the names unmangled and default visibility exports them, so plug-in libraries
// can find them by name.
#define RUVO_WINDOW_ENTRY extern "C" __attribute__((visibility("default")))

// Exceptions are stopped here, as they must not pass through a plug-in's C code. The caller gets 0
// instead.
RUVO_WINDOW_ENTRY LRESULT ruvo_SendMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    TRuvoWinampWindow* w = TRuvoWinampWindow::FromHandle(window);
    try {
        return w ? w->SendFromAnyThread(message, wParam, lParam) : 0;
    } catch (...) {
        return 0;
    }
}

// A result of 1 means the message was queued, not handled. Pointers in wParam or lParam must stay
// valid until the main thread has run it.
RUVO_WINDOW_ENTRY int ruvo_PostMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (!TRuvoWinampWindow::FromHandle(window)) return 0;
    try {
        ruvo::PostToMainThread([window, message, wParam, lParam] {
            // Looks the handle up again, because the window may have been destroyed or recreated
            // since posting; the message is then dropped.
            if (TRuvoWinampWindow* w = TRuvoWinampWindow::FromHandle(window))
                w->Send(message, wParam, lParam);
        });
    } catch (...) {
        return 0;
    }
    return 1;
}

RUVO_WINDOW_ENTRY intptr_t ruvo_SetWindowLongPtr(HWND window, int index, intptr_t value)
{
    TRuvoWinampWindow* w = TRuvoWinampWindow::FromHandle(window);
    return w ? w->SetLong(index, value) : 0;
}

RUVO_WINDOW_ENTRY intptr_t ruvo_GetWindowLongPtr(HWND window, int index)
{
    TRuvoWinampWindow* w = TRuvoWinampWindow::FromHandle(window);
    return w ? w->GetLong(index) : 0;
}

// Lets a subclassing plug-in call the procedure it got from ruvo_SetWindowLongPtr. The handle is
// passed on unchecked; DefaultEntry does the check at the end of the chain.
RUVO_WINDOW_ENTRY LRESULT ruvo_CallWindowProc(WNDPROC proc, HWND window, uint32_t message, WPARAM wParam,
                                              LPARAM lParam)
{
    return proc ? proc(window, message, wParam, lParam) : 0;
}

// size includes the NUL and the result does not: "1. Song - Winamp" with size 8 copies "1. Song"
// and returns 7.
RUVO_WINDOW_ENTRY int ruvo_GetWindowText(HWND window, char* buffer, int size)
{
    TRuvoWinampWindow* w = TRuvoWinampWindow::FromHandle(window);
    if (!w || !buffer || size <= 0) return 0;
    ruvo::CopyOut(w->Title(), buffer, static_cast<size_t>(size));
    return static_cast<int>(std::strlen(buffer));
}

// A null class name or title matches anything. Given ones must match exactly, including case.
RUVO_WINDOW_ENTRY HWND ruvo_FindWindow(const char* className, const char* title)
{
    TRuvoWinampWindow* w = TRuvoWinampWindow::Current();
    if (!w) return nullptr;
    if (className && std::strcmp(className, w->ClassName()) != 0) return nullptr;
    if (title && w->Title() != title) return nullptr;
    return w->Handle();
}
