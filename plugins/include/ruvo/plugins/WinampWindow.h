// The emulation window that Winamp plug-ins talk to: a window handle with a
// procedure that answers the Winamp main window's messages by driving the
// player through the add-on control interface's host, and the hosting of
// general-purpose plug-ins (their parent is this window). The window is never
// shown; plug-ins reach it through the window functions of ruvo_winamp.h,
// which the programs export.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ruvo/plugins/AddonControl.h"
#include "winamp/ruvo_winamp.h"

namespace ruvo {
class TRuvoWinampWindow;
}

// The handle plug-ins get; opaque to them.
struct RuvoWinampWindow {
    ruvo::TRuvoWinampWindow* Owner;
};

namespace ruvo {

inline constexpr const char* kWinampClass = "Winamp v1.x";
inline constexpr const char* kGppEmulatorClass = "Ruvo GPP Emulator";
inline constexpr int kWinampVersion = 8345;

class TRuvoWinampWindow {
public:
    // winampClass: the WINAMP_EMUL setting. Made on the main thread.
    TRuvoWinampWindow(TRuvoClassicCTRL& control, bool winampClass);
    ~TRuvoWinampWindow();
    TRuvoWinampWindow(const TRuvoWinampWindow&) = delete;
    TRuvoWinampWindow& operator=(const TRuvoWinampWindow&) = delete;

    HWND Handle() { return handle_.get(); }
    const char* ClassName() const { return winampClass_ ? kWinampClass : kGppEmulatorClass; }
    const std::string& Title() const { return title_; }
    // A change of WINAMP_EMUL: every general-purpose plug-in quits, the window
    // is made again with the other class, and they start again in it.
    void SetWinampClass(bool on);

    // Runs the message through the window's procedure (subclassed ones first).
    LRESULT Send(uint32_t message, WPARAM wParam, LPARAM lParam);
    // Send, run on the main thread; from another thread it waits for it.
    LRESULT SendFromAnyThread(uint32_t message, WPARAM wParam, LPARAM lParam);
    // The player's notices (WM_USER with lParam 603 or 3003).
    void Notify(int wParam, intptr_t lParam) { Send(WM_USER, static_cast<WPARAM>(wParam), lParam); }

    // The window's own procedure.
    LRESULT DefaultProc(uint32_t message, WPARAM wParam, LPARAM lParam);

    // General-purpose plug-ins.
    bool StartGeneral(winampGeneralPurposePlugin* plugin, void* module);
    void QuitGeneral(winampGeneralPurposePlugin* plugin);
    // False while the plug-in's code is in the window's procedure chain.
    bool CanUnloadGeneral(const winampGeneralPurposePlugin* plugin) const;

    // WM_WA_MPEG_EOF from an input module (the module's main window is this
    // one): the emulated output ends its stream.
    std::function<void()> OnModuleEnd;

    intptr_t SetLong(int index, intptr_t value);
    intptr_t GetLong(int index) const;

    // The one live window of the program, or null.
    static TRuvoWinampWindow* Current();
    static TRuvoWinampWindow* FromHandle(HWND handle);

private:
    LRESULT UserMessage(WPARAM wParam, LPARAM lParam);
    LRESULT Command(WPARAM wParam);
    void Recreate();
    IRuvoAddonHost* Host() const { return control_.Host(); }
    // A text result that stays valid until the next message of that kind.
    LRESULT Keep(std::string& buffer, std::string text);

    TRuvoClassicCTRL& control_;
    bool winampClass_;
    std::unique_ptr<RuvoWinampWindow> handle_;
    WNDPROC proc_;
    intptr_t userData_ = 0;
    std::string title_;
    std::thread::id mainThread_;
    std::vector<winampGeneralPurposePlugin*> generals_;
    std::string configFolder_, entryName_, entryTitle_;
};

// Sets the plug-in hooks of general-purpose plug-ins to this window.
void InstallGeneralPurposeHooks(TRuvoWinampWindow& window);

}  // namespace ruvo
