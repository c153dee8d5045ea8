// Configuration bytes -> typed settings -> saved -> reloaded: the same
// settings; the stored hotkey table decodes without trouble.
#include <cstdint>
#include <cstdlib>

#include "ruvo/common/HotkeyTable.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Stream.h"

using namespace ruvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The store itself is fuzzed with large inputs elsewhere; here the
    // typed layer over it, on configuration-sized files.
    if (size > 8192) return 0;
    TRuvoIniFileW ini;
    TRuvoMemoryStream in(data, size);
    ini.LoadFromStream(in);
    TRuvoSettings first;
    first.Load(ini);

    static const TRuvoHotkeyTable defaults = DefaultHotkeys();
    TRuvoHotkeyTable table = defaults;
    // A stored table, else the bytes themselves as the table's text.
    if (ini.ValueExists(u"System", u"HKSettings"))
        LoadHotkeys(ini, table);
    else
        DecodeHotkeyText(std::string_view(reinterpret_cast<const char*>(data), size), table);

    TRuvoIniFileW saved;
    first.Save(saved);
    TRuvoMemoryStream out;
    saved.SaveToStream(out, false);
    out.SetPosition(0);
    TRuvoIniFileW again;
    again.LoadFromStream(out);
    TRuvoSettings second;
    second.Load(again);
    second.RegVersionChanged = first.RegVersionChanged;
    if (!(first == second)) std::abort();
    return 0;
}
