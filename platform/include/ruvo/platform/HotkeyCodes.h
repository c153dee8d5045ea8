// Shortcut codes of the global hotkeys: their text form, the key-capture
// rule of the hotkey editor, the slot table and the file "Ruvo.dat".
//
// A code is the 16-bit local shortcut code (common/HotkeyTable.h: the low
// byte a Windows virtual key, 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt) with
// 0x10000 for the Windows (Super) key, which only global hotkeys use.
//
// "Ruvo.dat", 408 bytes, little-endian: "RUVO", a 16-bit slot count (100),
// the suspended flag (1 byte), a reserved 0 byte, then 100 32-bit codes.
#pragma once

#include <QString>
#include <Qt>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

constexpr uint32_t kHotkeyWin = 0x10000;
constexpr int kGlobalSlotCount = 100;
constexpr size_t kHotkeyFileSize = 408;

using TGlobalSlots = std::array<uint32_t, kGlobalSlotCount>;

struct TGlobalHotkeyFile {
    bool Suspended = false;
    TGlobalSlots Slots{};
    bool operator==(const TGlobalHotkeyFile&) const = default;
};

// The slots bound to an action of the main window, with their defaults;
// slots 8, 9, 10 and 24..99 are bound to none.
struct TGlobalSlotRow {
    int Slot;
    const char16_t* Action;
    uint32_t Default;
};
std::span<const TGlobalSlotRow> GlobalSlotTable();
// Every slot at its default (the multimedia keys).
TGlobalSlots DefaultGlobalSlots();
// The other default set, for keyboards without multimedia keys: Scroll Lock
// plays, keypad minus and plus set the volume, F1 and F2 go back and on, F11
// copies the track information.
TGlobalSlots PlainKeyGlobalSlots();

// The 408 bytes of the file.
std::vector<uint8_t> EncodeHotkeyFile(const TGlobalHotkeyFile& file);
// Nothing when the bytes do not begin with "RUVO" and the 8-byte header (the
// caller then takes the defaults); a short file leaves the missing slots at 0.
std::optional<TGlobalHotkeyFile> DecodeHotkeyFile(std::span<const uint8_t> bytes);
// Reads the file at path, or the defaults when it is missing or damaged.
TGlobalHotkeyFile LoadHotkeyFile(const WideString& path);
// Replaces the file atomically; false (the old file untouched) on failure.
bool SaveHotkeyFile(const WideString& path, const TGlobalHotkeyFile& file);

// "Shift+Ctrl+Alt+Win+" as far as the bits are set, then the key's name;
// "" for 0. Virtual keys the key table does not know read "Key N".
WideString ShortcutText(uint32_t code);
// The inverse, ignoring case; 0 for a text that names no key.
uint32_t ParseShortcut(WideStringView text);

// The code of a key as a desktop describes it ("Ctrl+Alt+K", Qt's portable
// key text); 0 when the text names no key we know.
uint32_t CodeOfTriggerText(const QString& text);

// The code the editor captures from a key press: a bit for each modifier
// held (the Super key unless ignoreWin), plus the pressed key unless it is a
// modifier itself; pressing only modifiers gives a code of modifiers alone.
uint32_t CaptureShortcut(int qtKey, Qt::KeyboardModifiers modifiers, bool ignoreWin);

}  // namespace ruvo
