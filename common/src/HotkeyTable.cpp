/*
 * Converts a hotkey table to and from INI text and stores that text as a binary value in the main
 * configuration. The names and their order come from the built-in table; decoding only fills in
 * codes for entries the caller's table already has. Loading is therefore done into a prepared
 * table, such as the one DefaultHotkeys returns.
 */
#include "ruvo/common/HotkeyTable.h"

#include "ruvo/common/Config.h"
#include "ruvo/common/Stream.h"

namespace ruvo {

namespace {

const WideString kSection = u"HotKeys";

void LoadText(std::string_view text, TRuvoIniFileW& ini)
{
    TRuvoMemoryStream stream(text.data(), text.size());
    ini.LoadFromStream(stream);
}

}  // namespace

TRuvoHotkeyTable DefaultHotkeys()
{
    TRuvoIniFileW ini;
    LoadText(BuiltinHotkeyTable(), ini);
    TRuvoStringListW names;
    ini.ReadSection(kSection, names);
    TRuvoHotkeyTable table;
    // Code 0 is a placeholder until the decode below, and stays where the built-in text has no
    // usable code.
    for (int i = 0; i < names.Count(); ++i) table.push_back({names.Strings(i), 0});
    DecodeHotkeyText(BuiltinHotkeyTable(), table);
    return table;
}

std::string EncodeHotkeyText(const TRuvoHotkeyTable& table)
{
    TRuvoIniFileW ini;
    for (const TRuvoHotkey& h : table) ini.WriteInteger(kSection, h.Name, h.Code);
    TRuvoMemoryStream stream;
    ini.SaveToStream(stream, true);
    return std::string(stream.Bytes().begin(), stream.Bytes().end());
}

void DecodeHotkeyText(std::string_view text, TRuvoHotkeyTable& table)
{
    TRuvoIniFileW ini;
    LoadText(text, ini);
    for (TRuvoHotkey& h : table) {
        int32_t code;
        // Missing, malformed or out-of-range codes leave the entry as it was: "$41" gives 65,
        // while "65536" and "-1" are ignored.
        if (TryStrToInt(ini.ReadString(kSection, h.Name, WideString()), code) && code >= 0 && code <= 0xFFFF)
            h.Code = static_cast<uint16_t>(code);
    }
}

std::vector<uint8_t> EncodeHotkeys(const TRuvoHotkeyTable& table)
{
    const std::string text = EncodeHotkeyText(table);
    return std::vector<uint8_t>(text.begin(), text.end());
}

void DecodeHotkeys(const std::vector<uint8_t>& stored, TRuvoHotkeyTable& table)
{
    // Nothing stored means the built-in codes, which is also how LoadHotkeys treats a missing key.
    if (stored.empty())
        DecodeHotkeyText(BuiltinHotkeyTable(), table);
    else
        DecodeHotkeyText(std::string_view(reinterpret_cast<const char*>(stored.data()), stored.size()),
                         table);
}

void SaveHotkeys(TRuvoIniFileW& config, const TRuvoHotkeyTable& table)
{
    TRuvoMemoryStream stream(EncodeHotkeys(table));
    config.WriteBinaryStream(u"System", u"HKSettings", stream);
}

void LoadHotkeys(TRuvoIniFileW& config, TRuvoHotkeyTable& table)
{
    TRuvoMemoryStream stream;
    config.ReadBinaryStream(u"System", u"HKSettings", &stream);
    DecodeHotkeys(stream.Bytes(), table);
}

}  // namespace ruvo
