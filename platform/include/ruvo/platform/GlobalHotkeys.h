// Global hotkeys: up to 100 slots, each bound to one action of the main
// window, registered with whatever the desktop offers for keys that work from
// any program. Which service that is depends on the session, not on Qt's
// platform: KGlobalAccel where it answers on the session bus, the desktop
// portal's GlobalShortcuts on other Wayland sessions, X key grabs on X11
// sessions, nothing otherwise (the local shortcuts still work).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ruvo/common/WideString.h"
#include "ruvo/platform/HotkeyCodes.h"

class QDBusConnection;

namespace ruvo {

// One way of registering keys. Activations arrive on the thread that made
// the backend, through OnActivated.
class THotkeyBackend {
public:
    virtual ~THotkeyBackend() = default;
    // False when the key cannot be had (another program holds it: "busy").
    virtual bool Register(int slot, uint32_t code) = 0;
    virtual void Unregister(int slot) = 0;
    // D-Bus services bind once per session; suspending keeps the bindings
    // there and ignores their activations instead of removing them.
    virtual bool KeepsBindingsWhileSuspended() const { return false; }
    // The desktop picks the final keys (the portal); Code() then tells.
    virtual bool DesktopChoosesKeys() const { return false; }
    virtual uint32_t Code(int slot) const;

    std::function<void(int slot)> OnActivated;
    // The desktop changed the keys it granted (the portal answers later, and
    // the user may change them in the desktop's settings).
    std::function<void()> OnCodesChanged;

protected:
    std::map<int, uint32_t> codes_;
};

// X key grabs on a connection of its own to the display (null: $DISPLAY).
// Null, with *error set, when the display cannot be opened.
std::unique_ptr<THotkeyBackend> CreateX11HotkeyBackend(const char* display = nullptr,
                                                       std::string* error = nullptr);

// Plasma's KGlobalAccel on the given session bus.
std::unique_ptr<THotkeyBackend> CreateKGlobalAccelBackend(const QDBusConnection& bus);

// The desktop portal's GlobalShortcuts on the given session bus.
std::unique_ptr<THotkeyBackend> CreatePortalHotkeyBackend(const QDBusConnection& bus);
// Whether the portal on the bus has the GlobalShortcuts interface.
bool PortalOffersGlobalShortcuts(const QDBusConnection& bus);
// A code as the portal's preferred trigger ("CTRL+ALT+k"); empty when the
// key has no keysym.
QString PortalTrigger(uint32_t code);

enum class THotkeyBackendKind { None, KGlobalAccel, Portal, X11 };

struct THotkeySession {
    std::string SessionType;        // $XDG_SESSION_TYPE
    std::string WaylandDisplay;     // $WAYLAND_DISPLAY
    std::string Display;            // $DISPLAY
    bool KGlobalAccel = false;      // org.kde.kglobalaccel answers
    bool Portal = false;            // the portal offers GlobalShortcuts
    bool DesktopMediaKeys = false;  // GNOME's or Plasma's daemon routes the media keys itself
};
THotkeyBackendKind ChooseHotkeyBackend(const THotkeySession& session);
// The session of this process: its environment and the services on the bus.
THotkeySession CurrentHotkeySession(const QDBusConnection& bus);
// The backend the session calls for; null when there is none.
std::unique_ptr<THotkeyBackend> CreateHotkeyBackend(const QDBusConnection& bus);

// The slots of the keys a desktop routes itself when it owns the media keys
// (play/pause, stop, next, previous reach us through MPRIS; the volume keys
// and the media-select key stay the desktop's).
const std::set<int>& MediaKeySlots();

class TRuvoGlobalHotkeys {
public:
    // backend may be null: no global hotkeys on this desktop.
    TRuvoGlobalHotkeys(std::unique_ptr<THotkeyBackend> backend, WideString filePath);
    ~TRuvoGlobalHotkeys();

    // The slots of MediaKeySlots() that hold their default code are then
    // neither registered nor cleared; they keep their codes in the file.
    void SetDesktopOwnsMediaKeys(bool owns) { desktopMediaKeys_ = owns; }
    bool DesktopOwnsMediaKeys() const { return desktopMediaKeys_; }
    bool IsDesktopSlot(int slot) const;

    // Reads the file (the defaults when it is missing or damaged) and, unless
    // suspended, registers every slot. Slots whose key is busy keep their
    // code but stay off, and one warning is shown; without a backend one
    // notice says so, the first time (while there is no file yet).
    void RegisterGlobalHotkeys();
    // The slot's key becomes code; false when it could not be registered (the
    // slot is then 0).
    bool SetGlobalHotkey(int slot, uint32_t code);
    void SuspendGlobalHotkeys(bool suspend);
    bool Suspended() const { return file_.Suspended; }
    // Writes the file and releases every key (at shutdown).
    bool SaveGlobalHotkeys();
    // Writes the file; the keys stay registered (the options page).
    bool WriteFile() const;

    void BindGlobalAction(int slot, std::function<void()> action);
    // Shows the start's warning or notice (text, caption). The default is the
    // message box hook; the player shows them without holding up its start.
    std::function<void(const WideString& text, const WideString& caption)> Notice;
    // True while the player must not act on hotkeys (a modal dialog is open).
    void SetBlockedCheck(std::function<bool()> blocked) { blocked_ = std::move(blocked); }

    uint32_t Code(int slot) const;
    // The slot holds a key that could not be had (another program's, or
    // another slot's).
    bool Busy(int slot) const;
    bool HasBackend() const { return backend_ != nullptr; }
    // The desktop picks the final keys; the codes show what it granted.
    bool DesktopChoosesKeys() const { return backend_ && backend_->DesktopChoosesKeys(); }

private:
    void Activate(int slot);
    bool RegisterSlot(int slot);
    void UnregisterAll();

    std::unique_ptr<THotkeyBackend> backend_;
    WideString path_;
    TGlobalHotkeyFile file_;
    std::map<int, std::function<void()>> actions_;
    std::set<int> registered_;
    std::function<bool()> blocked_;
    bool desktopMediaKeys_ = false;
    bool handling_ = false;
};

}  // namespace ruvo
