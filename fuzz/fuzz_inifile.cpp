// INI bytes -> store -> every key read and rewritten -> saved -> reloaded:
// the same sections, lines and values.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"

using namespace ruvo;

namespace {

struct Snapshot {
    std::vector<WideString> names;
    std::vector<std::vector<WideString>> lines;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(TRuvoIniFileW& ini, bool eightBit)
{
    // The 8-bit form (UTF-8) holds lone surrogate halves as U+FFFD.
    auto norm = [eightBit](const WideString& s) { return eightBit ? Utf8ToWide(WideToUtf8(s)) : s; };
    Snapshot s;
    for (int i = 0; i < ini.SectionCount(); ++i) {
        s.names.push_back(norm(ini.SectionName(i)));
        std::vector<WideString> lines;
        const TRuvoStringListW* l = ini.SectionLines(i);
        for (int k = 0; k < l->Count(); ++k) lines.push_back(norm(l->Strings(k)));
        s.lines.push_back(std::move(lines));
    }
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRuvoIniFileW ini;
    TRuvoMemoryStream in(data, size);
    ini.LoadFromStream(in);

    // Read every key of every section, with the typed readers too, then
    // write each value back changed (with a line break that must not split
    // the line).
    struct Key {
        WideString section, key;
    };
    std::vector<Key> keys;
    for (int s = 0; s < ini.SectionCount(); ++s) {
        const WideString section = ini.SectionName(s);
        TRuvoStringListW names;
        ini.ReadSection(section, names);
        for (int k = 0; k < names.Count(); ++k) keys.push_back({section, names.Strings(k)});
    }
    for (const Key& k : keys) {
        const WideString value = ini.ReadString(k.section, k.key, u"");
        try {
            (void)ini.ReadInteger(k.section, k.key, 0);
        } catch (const EConvertError&) {
        }
        (void)ini.ReadBool(k.section, k.key, false);
        TRuvoMemoryStream bin;
        (void)ini.ReadBinaryStream(k.section, k.key, &bin);
        ini.WriteString(k.section, k.key, value + u"\r\n!");
    }

    const bool ansi = size > 0 && (data[0] & 1);
    TRuvoMemoryStream saved;
    ini.SaveToStream(saved, ansi);
    saved.SetPosition(0);
    TRuvoIniFileW again;
    again.LoadFromStream(saved);

    if (!(Take(again, ansi) == Take(ini, ansi))) std::abort();
    auto norm = [ansi](const WideString& s) { return ansi ? Utf8ToWide(WideToUtf8(s)) : s; };
    for (const Key& k : keys) {
        // Names that the 8-bit form changes may merge with others; the
        // snapshot above covers them.
        if (norm(k.section) != k.section || norm(k.key) != k.key) continue;
        const WideString a = ini.ReadString(k.section, k.key, u"<none>");
        const WideString b = again.ReadString(k.section, k.key, u"<none>");
        if (norm(a) != b) std::abort();
    }
    return 0;
}
