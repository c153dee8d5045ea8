#include "ruvo/platform/GlobalHotkeys.h"

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"

namespace ruvo {

uint32_t THotkeyBackend::Code(int slot) const
{
    const auto it = codes_.find(slot);
    return it == codes_.end() ? 0 : it->second;
}

THotkeyBackendKind ChooseHotkeyBackend(const THotkeySession& s)
{
    if (s.KGlobalAccel) return THotkeyBackendKind::KGlobalAccel;
    const bool wayland = s.SessionType == "wayland" || (s.SessionType.empty() && !s.WaylandDisplay.empty());
    // An X grab under Wayland only sees keys while one of our own XWayland
    // windows has the focus, which is no global hotkey.
    if (wayland) return s.Portal ? THotkeyBackendKind::Portal : THotkeyBackendKind::None;
    if (s.SessionType == "x11" || !s.Display.empty()) return THotkeyBackendKind::X11;
    return THotkeyBackendKind::None;
}

const std::set<int>& MediaKeySlots()
{
    static const std::set<int> media{0, 4, 5, 6, 7, 14, 15};
    return media;
}

TRuvoGlobalHotkeys::TRuvoGlobalHotkeys(std::unique_ptr<THotkeyBackend> backend, WideString filePath)
    : backend_(std::move(backend)), path_(std::move(filePath))
{
    Notice = [](const WideString& text, const WideString& caption) {
        ShowMessage(text, caption, MessageKind::Warning);
    };
    if (!backend_) return;
    backend_->OnActivated = [this](int slot) { Activate(slot); };
    // What the desktop granted is what the slot holds (and the file keeps).
    backend_->OnCodesChanged = [this] {
        for (int slot : registered_) file_.Slots[size_t(slot)] = backend_->Code(slot);
    };
}

TRuvoGlobalHotkeys::~TRuvoGlobalHotkeys()
{
    UnregisterAll();
}

bool TRuvoGlobalHotkeys::IsDesktopSlot(int slot) const
{
    return desktopMediaKeys_ && MediaKeySlots().count(slot) &&
           file_.Slots[slot] == DefaultGlobalSlots()[size_t(slot)];
}

bool TRuvoGlobalHotkeys::RegisterSlot(int slot)
{
    const uint32_t code = file_.Slots[size_t(slot)];
    if (code == 0 || IsDesktopSlot(slot)) return true;
    // One key runs one action: a key another slot holds is busy, as the
    // desktop's own grabs would let both slots have it.
    for (int other : registered_)
        if (other != slot && file_.Slots[size_t(other)] == code) return false;
    if (!backend_ || !backend_->Register(slot, code)) return false;
    registered_.insert(slot);
    if (backend_->DesktopChoosesKeys()) file_.Slots[size_t(slot)] = backend_->Code(slot);
    return true;
}

void TRuvoGlobalHotkeys::UnregisterAll()
{
    if (backend_)
        for (int slot : registered_) backend_->Unregister(slot);
    registered_.clear();
}

void TRuvoGlobalHotkeys::RegisterGlobalHotkeys()
{
    const bool firstTime = !WideFileExists(path_);
    file_ = LoadHotkeyFile(path_);
    if (!backend_) {
        // Said once, on the first start that finds no way to register keys.
        if (firstTime)
            Notice(
                u"Global hotkeys are not available on this desktop; the player's own shortcuts still work.",
                u"Ruvo Hotkey System");
        return;
    }
    if (file_.Suspended && !backend_->KeepsBindingsWhileSuspended()) return;
    // A key someone else holds now is not lost: the slot keeps its code (in
    // the file too) and only stays off for this run.
    bool failed = false;
    for (int slot = 0; slot < kGlobalSlotCount; ++slot)
        if (!RegisterSlot(slot)) failed = true;
    if (failed) Notice(u"Can't initialize one of global hotkeys!", u"Ruvo Hotkey System");
}

bool TRuvoGlobalHotkeys::SetGlobalHotkey(int slot, uint32_t code)
{
    if (slot < 0 || slot >= kGlobalSlotCount) return false;
    if (registered_.erase(slot) && backend_) backend_->Unregister(slot);
    file_.Slots[size_t(slot)] = code;
    // While suspended the code is only kept; resuming registers it.
    if (code == 0 || (file_.Suspended && !(backend_ && backend_->KeepsBindingsWhileSuspended()))) return true;
    if (RegisterSlot(slot)) return true;
    file_.Slots[size_t(slot)] = 0;
    return false;
}

void TRuvoGlobalHotkeys::SuspendGlobalHotkeys(bool suspend)
{
    if (suspend == file_.Suspended) return;
    file_.Suspended = suspend;
    if (!backend_ || backend_->KeepsBindingsWhileSuspended()) return;
    if (suspend) {
        UnregisterAll();
        return;
    }
    // Codes are kept across a suspension even when a key became busy meanwhile.
    for (int slot = 0; slot < kGlobalSlotCount; ++slot) RegisterSlot(slot);
}

bool TRuvoGlobalHotkeys::SaveGlobalHotkeys()
{
    const bool saved = WriteFile();
    UnregisterAll();
    return saved;
}

bool TRuvoGlobalHotkeys::WriteFile() const
{
    return SaveHotkeyFile(path_, file_);
}

void TRuvoGlobalHotkeys::BindGlobalAction(int slot, std::function<void()> action)
{
    actions_[slot] = std::move(action);
}

bool TRuvoGlobalHotkeys::Busy(int slot) const
{
    return backend_ && !file_.Suspended && Code(slot) != 0 && !registered_.count(slot) &&
           !IsDesktopSlot(slot);
}

uint32_t TRuvoGlobalHotkeys::Code(int slot) const
{
    return slot >= 0 && slot < kGlobalSlotCount ? file_.Slots[size_t(slot)] : 0;
}

void TRuvoGlobalHotkeys::Activate(int slot)
{
    if (handling_ || file_.Suspended || (blocked_ && blocked_())) return;
    const auto it = actions_.find(slot);
    if (it == actions_.end() || !it->second || Code(slot) == 0) return;
    handling_ = true;
    it->second();
    handling_ = false;
}

}  // namespace ruvo
