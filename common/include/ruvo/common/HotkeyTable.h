// The table of local shortcuts of the main window's commands, stored in the
// configuration as `System`/`HKSettings`: the hexadecimal bytes of an 8-bit
// INI text with one section `HotKeys` holding command name = 16-bit code.
// A code's low byte is the key (Windows virtual-key numbering), 0x2000 adds
// Shift, 0x4000 Ctrl, 0x8000 Alt; 0 means none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

constexpr uint16_t kHotkeyShift = 0x2000;
constexpr uint16_t kHotkeyCtrl = 0x4000;
constexpr uint16_t kHotkeyAlt = 0x8000;

struct TRuvoHotkey {
    WideString Name;
    uint16_t Code = 0;

    bool operator==(const TRuvoHotkey&) const = default;
};
using TRuvoHotkeyTable = std::vector<TRuvoHotkey>;

// Every command of the built-in table "LHK" with its default shortcut, in
// table order.
TRuvoHotkeyTable DefaultHotkeys();

// The INI text of a table, as stored in `HKSettings`.
std::string EncodeHotkeyText(const TRuvoHotkeyTable& table);
// Gives each entry the code stored under its name; names that are absent or
// whose value is not a 16-bit number keep their current code.
void DecodeHotkeyText(std::string_view text, TRuvoHotkeyTable& table);

// The same as the bytes of `HKSettings` (TRuvoSettings::System.HKSettings);
// decoding empty bytes applies the built-in table.
std::vector<uint8_t> EncodeHotkeys(const TRuvoHotkeyTable& table);
void DecodeHotkeys(const std::vector<uint8_t>& stored, TRuvoHotkeyTable& table);

// Writes the table into `System`/`HKSettings`.
void SaveHotkeys(TRuvoIniFileW& config, const TRuvoHotkeyTable& table);
// Reads `System`/`HKSettings`, or the built-in table when it is absent.
void LoadHotkeys(TRuvoIniFileW& config, TRuvoHotkeyTable& table);

}  // namespace ruvo
