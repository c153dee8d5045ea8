/*
 * Keeps one active language for the whole process and answers text lookups from it, falling back
 * to the caller's default. All shared state sits behind one mutex, which is not recursive, so
 * hooks and choosers are copied out and called after it is released. Separate functions list the
 * language files in a folder and pick one. Loading a language does not announce it:
 * NotifyLanguageChanged is a separate call.
 */
#include "ruvo/common/Lang.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

#include "LangStore.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Search.h"
#include "ruvo/common/StringList.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// The active language. Lookups go through the INI store, whose reads note
// the last section found, so every access holds the lock; worker threads may
// look up texts while the window thread switches the language.
struct LanguageState {
    std::mutex lock;
    std::unique_ptr<TRuvoIniFileW> store;
    WideString path;
    bool russian = false;
    std::function<void()> changedHook;
    LanguageChooser chooser;
};

LanguageState& State()
{
    // Created at the first call, so it is ready for callers that run during static initialisation.
    static LanguageState state;
    return state;
}

}  // namespace

TRuvoLangInfo::TRuvoLangInfo(const WideString& fileName) : TRuvoIniFileW(fileName, false, DeferLoad{})
{
    // Done here, not in the base constructor, so that the filtering LoadFromStream below is the
    // one used.
    if (!fileName.empty()) LoadFromFile();
}

// Keeps only the [FILE] sections, so listing many languages does not build stores of all their
// texts.
void TRuvoLangInfo::LoadFromStream(TRuvoStream& stream)
{
    std::vector<WideString> lines;
    ReadTextLines(stream, lines);
    std::vector<WideString> kept;
    bool inFile = false;
    for (WideString& line : lines) {
        // Each header switches copying on or off, and the header line itself is kept because
        // AddLines needs it to open the section.
        if (!line.empty() && line[0] == u'[') inFile = WideSameText(line, u"[FILE]");
        if (inFile) kept.push_back(std::move(line));
    }
    AddLines(kept);
}

TLanguageInfo LanguageInfo(const WideString& path)
{
    TRuvoLangInfo info(path);
    TLanguageInfo result;
    // The current field value serves as the default, so a missing key leaves it unchanged.
    result.Name = info.ReadString(u"File", u"Name", result.Name);
    result.Author = info.ReadString(u"File", u"Author", result.Author);
    result.Version = info.ReadString(u"File", u"Version", result.Version);
    TRuvoMemoryStream icon;
    if (info.ReadBinaryStream(u"File", u"Icon", &icon)) result.Icon = std::move(icon.Bytes());
    return result;
}

// Returns a copy, so the text stays valid when another thread switches the language.
WideString LangText(WideStringView section, WideStringView key, WideStringView def)
{
    LanguageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (!state.store) return WideString(def);
    return state.store->ReadString(WideString(section), WideString(key), WideString(def));
}

std::string LangTextA(std::string_view section, std::string_view key, std::string_view def)
{
    return WideToAnsi(LangText(AnsiToWide(section), AnsiToWide(key), AnsiToWide(def)));
}

WideString LangMessage(int number, WideStringView def)
{
    // Messages are keyed by their decimal number: 17 looks up "17" in the MSG section.
    return LangText(u"MSG", AsciiToWide(std::to_string(number)), def);
}

WideString LangOnOff(bool on)
{
    return on ? LangMessage(17, u"On") : LangMessage(18, u"Off");
}

bool RussianLanguage()
{
    LanguageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.russian;
}

WideString ActiveLanguageFile()
{
    LanguageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.path;
}

void FreeLanguage()
{
    // Declared before the guard, so it is destroyed after the lock is released and freeing a large
    // store does not hold up lookups.
    std::unique_ptr<TRuvoIniFileW> old;
    LanguageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    old = std::move(state.store);
    state.path.clear();
    state.russian = false;
}

void LoadLanguageFile(const WideString& path)
{
    // Read outside the lock so lookups go on while a large file loads.
    auto store = std::make_unique<TRuvoIniFileW>(path);
    // Decided by the file name alone, ignoring case, not by the file's contents.
    const bool russian = WideSameText(WideExtractFileName(path), u"Russian.lng");
    std::unique_ptr<TRuvoIniFileW> old;
    LanguageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // The old store moves into a variable that outlives the guard, as in FreeLanguage. Store, path
    // and flag change under one lock, so readers see them switch together.
    old = std::exchange(state.store, std::move(store));
    state.path = path;
    state.russian = russian;
}

void NotifyLanguageChanged()
{
    std::function<void()> hook;
    {
        LanguageState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        // Copied so that the hook may call LangText or replace itself without deadlocking.
        hook = state.changedHook;
    }
    if (hook) hook();
}

void SetLanguageChangedHook(std::function<void()> hook)
{
    LanguageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.changedHook = std::move(hook);
}

std::vector<TLanguageItem> ListLanguages(const WideString& folder)
{
    std::vector<TLanguageItem> items;
    // An empty folder name gives an empty list without starting a search.
    if (folder.empty()) return items;
    TRuvoSearch search;
    search.Masks = u"*.lng;";
    search.Folder = folder;
    search.Start(false);
    for (int i = 0; i < search.Results.Count(); ++i) {
        const WideString& path = search.Results.StringRef(i);
        items.push_back({WideExtractFileName(path), LanguageInfo(path)});
    }
    // Sorted by name ignoring search order, so the positions given to the chooser are stable.
    std::sort(items.begin(), items.end(), [](const TLanguageItem& a, const TLanguageItem& b) {
        return WideCompareText(a.FileName, b.FileName) < 0;
    });
    return items;
}

int PreselectedLanguage(const std::vector<TLanguageItem>& items)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (WideSameText(items[i].FileName, u"RUSSIAN.LNG")) return static_cast<int>(i);
    // No match is reported as -1, which the chooser must be ready to receive.
    return -1;
}

void SetLanguageChooser(LanguageChooser chooser)
{
    LanguageState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.chooser = std::move(chooser);
}

// Returns a bare file name, not a path; the caller adds the folder.
WideString ChooseLanguageIn(const WideString& folder)
{
    const std::vector<TLanguageItem> items = ListLanguages(folder);
    const int preselected = PreselectedLanguage(items);
    LanguageChooser chooser;
    {
        LanguageState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        chooser = state.chooser;
    }
    int chosen = -1;
    if (chooser)
        chosen = chooser(items, preselected);
    else
        chosen = preselected >= 0 ? preselected : (items.empty() ? -1 : 0);
    // Covers a cancelled choice, an index out of range and an empty folder, so the returned file
    // need not exist.
    if (chosen < 0 || chosen >= static_cast<int>(items.size())) return u"Russian.lng";
    return items[static_cast<size_t>(chosen)].FileName;
}

}  // namespace ruvo
