/*
 * Maps one-byte virtual key codes to Qt keys, X keysyms and display names, and converts 16-bit
 * hotkey codes to and from Qt key combinations. One table is built at compile time: listed keys
 * are joined with computed digits, letters and function keys, given their keysyms and sorted by
 * virtual key. The binary search from code to Qt key rests on that order, while the way back scans
 * the rows by Qt key. The table is constant, so lookups need no setup call and no lock.
 */
#include "ruvo/platform/KeyTable.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>

#include "ruvo/common/HotkeyTable.h"

namespace ruvo {

namespace {

// The keysym stays 0 here; MakeTable fills it in once the rows are joined. Pass keypad as true
// where Qt uses the same key value for a main-block key, as with Key_Minus for both 0x6D and 0xBD.
constexpr TKeyRow Row(uint8_t vk, int key, const char* name, bool keypad = false)
{
    return TKeyRow{vk, key, keypad, name, 0};
}

// Digits and letters are filled in by MakeTable; the rest is listed here.
constexpr TKeyRow kNamedKeys[] = {
    Row(0x08, Qt::Key_Backspace, "Backspace"),
    Row(0x09, Qt::Key_Tab, "Tab"),
    Row(0x0C, Qt::Key_Clear, "Clear"),
    Row(0x0D, Qt::Key_Return, "Enter"),
    Row(0x13, Qt::Key_Pause, "Pause"),
    Row(0x14, Qt::Key_CapsLock, "Caps Lock"),
    Row(0x1B, Qt::Key_Escape, "Esc"),
    Row(0x20, Qt::Key_Space, "Space"),
    Row(0x21, Qt::Key_PageUp, "Page Up"),
    Row(0x22, Qt::Key_PageDown, "Page Down"),
    Row(0x23, Qt::Key_End, "End"),
    Row(0x24, Qt::Key_Home, "Home"),
    Row(0x25, Qt::Key_Left, "Left"),
    Row(0x26, Qt::Key_Up, "Up"),
    Row(0x27, Qt::Key_Right, "Right"),
    Row(0x28, Qt::Key_Down, "Down"),
    Row(0x2A, Qt::Key_Print, "Print"),
    Row(0x2C, Qt::Key_SysReq, "Print Screen"),
    Row(0x2D, Qt::Key_Insert, "Ins"),
    Row(0x2E, Qt::Key_Delete, "Del"),
    Row(0x2F, Qt::Key_Help, "Help"),
    Row(0x5D, Qt::Key_Menu, "Menu"),
    Row(0x5F, Qt::Key_Sleep, "Sleep"),
    Row(0x6A, Qt::Key_Asterisk, "Num *", true),
    Row(0x6B, Qt::Key_Plus, "Num +", true),
    Row(0x6D, Qt::Key_Minus, "Num -", true),
    Row(0x6E, Qt::Key_Period, "Num .", true),
    Row(0x6F, Qt::Key_Slash, "Num /", true),
    Row(0x90, Qt::Key_NumLock, "Num Lock"),
    Row(0x91, Qt::Key_ScrollLock, "Scroll Lock"),
    Row(0xA6, Qt::Key_Back, "Browser Back"),
    Row(0xA7, Qt::Key_Forward, "Browser Forward"),
    Row(0xA8, Qt::Key_Refresh, "Browser Refresh"),
    Row(0xA9, Qt::Key_Stop, "Browser Stop"),
    Row(0xAA, Qt::Key_Search, "Browser Search"),
    Row(0xAB, Qt::Key_Favorites, "Browser Favorites"),
    Row(0xAC, Qt::Key_HomePage, "Browser Home"),
    Row(0xAD, Qt::Key_VolumeMute, "Volume Mute"),
    Row(0xAE, Qt::Key_VolumeDown, "Volume Down"),
    Row(0xAF, Qt::Key_VolumeUp, "Volume Up"),
    Row(0xB0, Qt::Key_MediaNext, "Next Track"),
    Row(0xB1, Qt::Key_MediaPrevious, "Previous Track"),
    Row(0xB2, Qt::Key_MediaStop, "Stop Media"),
    Row(0xB3, Qt::Key_MediaTogglePlayPause, "Play/Pause Media"),
    Row(0xB4, Qt::Key_LaunchMail, "Start Mail"),
    Row(0xB5, Qt::Key_LaunchMedia, "Select Media"),
    Row(0xB6, Qt::Key_Launch0, "Start Application 1"),
    Row(0xB7, Qt::Key_Launch1, "Start Application 2"),
    Row(0xBA, Qt::Key_Semicolon, ";"),
    Row(0xBB, Qt::Key_Equal, "="),
    Row(0xBC, Qt::Key_Comma, ","),
    Row(0xBD, Qt::Key_Minus, "-"),
    Row(0xBE, Qt::Key_Period, "."),
    Row(0xBF, Qt::Key_Slash, "/"),
    Row(0xC0, Qt::Key_QuoteLeft, "`"),
    Row(0xDB, Qt::Key_BracketLeft, "["),
    Row(0xDC, Qt::Key_Backslash, "\\"),
    Row(0xDD, Qt::Key_BracketRight, "]"),
    Row(0xDE, Qt::Key_Apostrophe, "'"),
};

// In these four lists the index is the offset from the first virtual key of the range, so the
// order must not change. The rows keep pointers to the literals, which live as long as the
// program.
constexpr const char* kDigitNames[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
constexpr const char* kKeypadNames[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                        "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
constexpr const char* kLetterNames[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
constexpr const char* kFunctionNames[] = {"F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",
                                          "F9",  "F10", "F11", "F12", "F13", "F14", "F15", "F16",
                                          "F17", "F18", "F19", "F20", "F21", "F22", "F23", "F24"};

// The X keysym of each named key; digits, letters, keypad digits and
// function keys follow from their position.
struct KeySymOf {
    uint8_t VirtualKey;
    uint32_t KeySym;
};
// Each key in kNamedKeys needs an entry here too, or its keysym ends up 0. 0x2A and 0x2C share
// XK_Print, so a keysym does not always lead back to one virtual key.
constexpr KeySymOf kKeySyms[] = {
    {0x08, XK_BackSpace},
    {0x09, XK_Tab},
    {0x0C, XK_Clear},
    {0x0D, XK_Return},
    {0x13, XK_Pause},
    {0x14, XK_Caps_Lock},
    {0x1B, XK_Escape},
    {0x20, XK_space},
    {0x21, XK_Prior},
    {0x22, XK_Next},
    {0x23, XK_End},
    {0x24, XK_Home},
    {0x25, XK_Left},
    {0x26, XK_Up},
    {0x27, XK_Right},
    {0x28, XK_Down},
    {0x2A, XK_Print},
    {0x2C, XK_Print},
    {0x2D, XK_Insert},
    {0x2E, XK_Delete},
    {0x2F, XK_Help},
    {0x5D, XK_Menu},
    {0x5F, XF86XK_Sleep},
    {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add},
    {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide},
    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock},
    {0xA6, XF86XK_Back},
    {0xA7, XF86XK_Forward},
    {0xA8, XF86XK_Refresh},
    {0xA9, XF86XK_Stop},
    {0xAA, XF86XK_Search},
    {0xAB, XF86XK_Favorites},
    {0xAC, XF86XK_HomePage},
    {0xAD, XF86XK_AudioMute},
    {0xAE, XF86XK_AudioLowerVolume},
    {0xAF, XF86XK_AudioRaiseVolume},
    {0xB0, XF86XK_AudioNext},
    {0xB1, XF86XK_AudioPrev},
    {0xB2, XF86XK_AudioStop},
    {0xB3, XF86XK_AudioPlay},
    {0xB4, XF86XK_Mail},
    {0xB5, XF86XK_AudioMedia},
    {0xB6, XF86XK_Launch0},
    {0xB7, XF86XK_Launch1},
    {0xBA, XK_semicolon},
    {0xBB, XK_equal},
    {0xBC, XK_comma},
    {0xBD, XK_minus},
    {0xBE, XK_period},
    {0xBF, XK_slash},
    {0xC0, XK_grave},
    {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},
    {0xDD, XK_bracketright},
    {0xDE, XK_apostrophe},
};

// Ranges whose keysyms run in step with the virtual keys are computed, the others are looked up in
// kKeySyms. For example 0x74 is 4 past 0x70 and gives XK_F1 + 4, which is XK_F5. A result of 0
// means there is no keysym.
constexpr uint32_t KeySymFor(uint8_t vk)
{
    if (vk >= 0x30 && vk <= 0x39) return XK_0 + (vk - 0x30);
    if (vk >= 0x41 && vk <= 0x5A) return XK_a + (vk - 0x41);  // grabs name the unshifted symbol
    if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
    // 0x70 to 0x87 is 24 keys, the same count as kFunctionNames and the last loop of MakeTable.
    if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
    for (const KeySymOf& k : kKeySyms)
        if (k.VirtualKey == vk) return k.KeySym;
    return 0;
}

// Must equal the number of rows MakeTable writes: digits, keypad digits, letters and function keys
// come on top of the 59 named ones, 129 in all. Too small a count stops the build, as the constant
// evaluation would write past the array; too large a count leaves blank rows with virtual key 0.
constexpr size_t kRowCount = std::size(kNamedKeys) + 10 + 10 + 26 + 24;

constexpr std::array<TKeyRow, kRowCount> MakeTable()
{
    std::array<TKeyRow, kRowCount> rows{};
    size_t n = 0;
    for (const TKeyRow& r : kNamedKeys) rows[n++] = r;
    for (int i = 0; i < 10; ++i) rows[n++] = Row(uint8_t(0x30 + i), Qt::Key_0 + i, kDigitNames[i]);
    // Keypad digits carry the same Qt keys as the main digits; only the keypad flag tells 0x35
    // from 0x65, both Qt::Key_5.
    for (int i = 0; i < 10; ++i) rows[n++] = Row(uint8_t(0x60 + i), Qt::Key_0 + i, kKeypadNames[i], true);
    for (int i = 0; i < 26; ++i) rows[n++] = Row(uint8_t(0x41 + i), Qt::Key_A + i, kLetterNames[i]);
    for (int i = 0; i < 24; ++i) rows[n++] = Row(uint8_t(0x70 + i), Qt::Key_F1 + i, kFunctionNames[i]);
    // Runs after the rows are filled, since KeySymFor goes by the virtual key.
    for (TKeyRow& r : rows) r.KeySym = KeySymFor(r.VirtualKey);
    // The rows were added group by group, so 0x90 stands before 0x30 until this sort.
    // FindVirtualKey would miss keys without it.
    std::sort(rows.begin(), rows.end(),
              [](const TKeyRow& a, const TKeyRow& b) { return a.VirtualKey < b.VirtualKey; });
    return rows;
}

constexpr std::array<TKeyRow, kRowCount> kTable = MakeTable();

}  // namespace

// The span points at the static table, so it stays valid and callers own nothing.
std::span<const TKeyRow> KeyTable()
{
    return kTable;
}

// Null for a virtual key without a row. Otherwise the pointer is into the static table and must
// not be freed.
const TKeyRow* FindVirtualKey(uint8_t virtualKey)
{
    auto it = std::lower_bound(kTable.begin(), kTable.end(), virtualKey,
                               [](const TKeyRow& r, uint8_t vk) { return r.VirtualKey < vk; });
    // lower_bound stops at the first row not below the wanted key, which may be a different key:
    // for 0x0A it stops at 0x0C, and the comparison turns that into null.
    return it != kTable.end() && it->VirtualKey == virtualKey ? &*it : nullptr;
}

// The low byte of the code is the virtual key, and the kHotkey flags add the modifiers. A code of
// 0 or one without a row gives Key_unknown.
QKeyCombination HotkeyToKeyCombination(uint16_t code)
{
    const TKeyRow* row = code ? FindVirtualKey(uint8_t(code & 0xFF)) : nullptr;
    if (!row) return QKeyCombination(Qt::Key_unknown);
    Qt::KeyboardModifiers mods;
    if (code & kHotkeyShift) mods |= Qt::ShiftModifier;
    if (code & kHotkeyCtrl) mods |= Qt::ControlModifier;
    if (code & kHotkeyAlt) mods |= Qt::AltModifier;
    // Keeps the pad apart on the way back: 0x65 becomes Key_5 with KeypadModifier, and
    // KeyCombinationToHotkey then picks 0x65 again and not 0x35.
    if (row->Keypad) mods |= Qt::KeypadModifier;
    return QKeyCombination(mods, Qt::Key(row->QtKey));
}

// An unknown key gives an empty sequence rather than one holding Key_unknown.
QKeySequence HotkeyToKeySequence(uint16_t code)
{
    const QKeyCombination key = HotkeyToKeyCombination(code);
    return key.key() == Qt::Key_unknown ? QKeySequence() : QKeySequence(key);
}

// The reverse of HotkeyToKeyCombination; 0 means that the table has no such key. Shift, Ctrl and
// Alt are carried over and other modifiers are dropped.
uint16_t KeyCombinationToHotkey(QKeyCombination key)
{
    const Qt::KeyboardModifiers mods = key.keyboardModifiers();
    int qtKey = key.key();
    // Keys that Qt names apart but the table takes as one.
    if (qtKey == Qt::Key_Enter) qtKey = Qt::Key_Return;
    // Qt reports Shift+Tab as Key_Backtab, which has no row of its own. The shift is put back
    // below from the original key, so Backtab gives 0x09 with kHotkeyShift even if the modifier is
    // not set.
    if (qtKey == Qt::Key_Backtab) qtKey = Qt::Key_Tab;
    const bool keypad = mods.testFlag(Qt::KeypadModifier);
    const TKeyRow* found = nullptr;
    for (const TKeyRow& r : kTable) {
        if (r.QtKey != qtKey) continue;
        // Prefer the row whose keypad flag matches; any row otherwise.
        if (r.Keypad == keypad) {
            found = &r;
            break;
        }
        // Remembers the first row with this key and goes on looking for a better one. Key_Home
        // with the keypad flag has no keypad row and falls back to 0x24, while a plain Key_Minus
        // first meets 0x6D and then settles on 0xBD.
        if (!found) found = &r;
    }
    if (!found) return 0;
    uint16_t code = found->VirtualKey;
    if (mods.testFlag(Qt::ShiftModifier) || key.key() == Qt::Key_Backtab) code |= kHotkeyShift;
    if (mods.testFlag(Qt::ControlModifier)) code |= kHotkeyCtrl;
    if (mods.testFlag(Qt::AltModifier)) code |= kHotkeyAlt;
    return code;
}

}  // namespace ruvo
