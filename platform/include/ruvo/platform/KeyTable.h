// The one table of keys the program knows by number. Stored shortcut codes
// (the local shortcut table, the global hotkeys) name keys by the Windows
// virtual-key numbering; each row says which Qt key that number is. Other
// key numberings the desktop layer needs (X keysyms) are further columns of
// the same rows, so a key is described in one place.
//
// A shortcut code: the low byte is the virtual key, 0x2000 adds Shift,
// 0x4000 Ctrl, 0x8000 Alt; 0 means none.
#pragma once

#include <QKeySequence>
#include <Qt>
#include <cstdint>
#include <span>

namespace ruvo {

struct TKeyRow {
    uint8_t VirtualKey;
    int QtKey;            // a Qt::Key
    bool Keypad;          // the key sits on the numeric keypad (Qt::KeypadModifier)
    const char* Name;     // the name the hotkey dialog shows
    uint32_t KeySym = 0;  // the X keysym global hotkeys grab; 0 for none
};

// Every row, ordered by virtual key.
std::span<const TKeyRow> KeyTable();

// The row of a virtual key; null when the table has none.
const TKeyRow* FindVirtualKey(uint8_t virtualKey);

// The Qt key combination of a shortcut code; an empty sequence for 0 or an
// unknown key.
QKeyCombination HotkeyToKeyCombination(uint16_t code);
QKeySequence HotkeyToKeySequence(uint16_t code);

// The shortcut code of a Qt key combination (Meta is dropped, as codes have
// no bit for it); 0 when the key has no row.
uint16_t KeyCombinationToHotkey(QKeyCombination key);

}  // namespace ruvo
