// Language files: the active language that every window and numbered
// message takes its texts from, the reader that lists the installed
// languages, and the start-up choice. The store is process-wide and may be
// read from any thread; windows are reached only through hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ruvo/common/IniFile.h"
#include "ruvo/common/WideString.h"

namespace ruvo {

// Reads only the File section of a language file, for listing languages.
class TRuvoLangInfo : public TRuvoIniFileW {
public:
    explicit TRuvoLangInfo(const WideString& fileName = {});
    // Keeps the lines after a line "[FILE]" (ignoring case) up to the next
    // line beginning with "["; every other section is dropped.
    void LoadFromStream(TRuvoStream& stream) override;
};

struct TLanguageInfo {
    WideString Name = u"noname";
    WideString Author = u"Unknown";
    WideString Version = u"unknown";
    // The bytes of the icon file; decoding it is the window layer's work, and
    // an icon it cannot decode is shown as none.
    std::vector<uint8_t> Icon;
};

// The File section of a language file; missing values take the defaults.
TLanguageInfo LanguageInfo(const WideString& path);

// The value of a key in the active language, or the default.
WideString LangText(WideStringView section, WideStringView key, WideStringView def);
// The same for 8-bit callers: arguments and result in the system code page.
std::string LangTextA(std::string_view section, std::string_view key, std::string_view def);
// Section "MSG", key = the number in decimal.
WideString LangMessage(int number, WideStringView def);
// "On" (message 17) or "Off" (message 18).
WideString LangOnOff(bool on);

// True when the active language file is "Russian.lng" (ignoring case); the
// about box picks its built-in texts by it.
bool RussianLanguage();
// Full path of the active language file; empty when none was set.
WideString ActiveLanguageFile();

// Makes the file (a name in the languages folder) the active language. A
// missing file gives an empty store, so every lookup yields its default.
// With save, LangFile of section System is written into the configuration,
// which is saved (errors ignored), and the windows are told to translate
// themselves again.
void SetLanguage(const WideString& fileName, bool save);
// Start-up: LangFile from the configuration, or the user's choice when it is
// empty or its file is missing; then SetLanguage(file, true).
void InitLanguage();
// Drops the active language (lookups give their defaults again).
void FreeLanguage();

// One installed language as the choice lists it.
struct TLanguageItem {
    WideString FileName;  // name only, e.g. "English.lng"
    TLanguageInfo Info;
};

// Every "*.lng" file of the folder (not folders), sorted by file name
// ignoring case.
std::vector<TLanguageItem> ListLanguages(const WideString& folder);
// Index of "RUSSIAN.LNG" (ignoring case) in the list, or -1.
int PreselectedLanguage(const std::vector<TLanguageItem>& items);

// The language dialog: shows the items with the preselected one chosen and
// returns the chosen index, or -1 for none. Without a window the preselected
// item is taken, else the first one.
using LanguageChooser = std::function<int(const std::vector<TLanguageItem>& items, int preselected)>;
void SetLanguageChooser(LanguageChooser chooser);
// Lists the languages folder and asks the chooser; "Russian.lng" when
// nothing is chosen.
WideString ChooseLanguage();

// Called after SetLanguage(..., true) so every translated window translates
// itself again; the window layer sets it, by default it does nothing. It may
// be called from any thread.
void SetLanguageChangedHook(std::function<void()> hook);

}  // namespace ruvo
