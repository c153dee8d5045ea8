/*
 * Keeps the registry of loaded plug-ins and opens streams and file information through them.
 * StartPlugins fills it from the folder or from the saved list, and StopPlugins writes that list
 * and then unloads everything. Files holding a visual go to the Visuals member in the player, and
 * the rest become items, each with slots for the kinds it offers. Items are kept in load order,
 * which decides which input plug-in gets a file first. Methods that change or walk the list hold
 * mutex_, and they call each other while holding it, so it has to be a recursive mutex.
 */
#include "ruvo/plugins/PluginManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/plugins/Extensions.h"
#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/MidiFonts.h"

namespace ruvo {

namespace {

// The names of each program's settings.
struct ListKeys {
    const char16_t* allSection;
    const char16_t* allKey;
    const char16_t* listSection;
};
// The two programs keep their lists under different sections and keys, so neither overwrites the
// other's choice. StartPlugins and StopPlugins must both take the names from here.
ListKeys Keys(TRuvoPluginVariant v)
{
    if (v == TRuvoPluginVariant::Player) return {u"System", u"LoadAllplg", u"plugins"};
    return {u"sys_u", u"loadallplg", u"utils_plg"};
}

WideString Num(int i)
{
    return AsciiToWide(std::to_string(i));
}

}  // namespace

// Returns true only for a duration above zero. The rate, channels, title and size may have been
// changed in the entry even when the result is false.
bool FillEntryFromChannel(uint32_t channel, const WideString& path, TRuvoPlaylistEntry& entry)
{
    BASS_CHANNELINFO info{};
    if (!BASS_ChannelGetInfo(channel, &info)) return false;
    entry.Numbers.SampleRate = info.freq;
    entry.Numbers.Channels = static_cast<uint8_t>(info.chans);
    // The longer of the module's own name and the title the entry had.
    const char* tag = BASS_ChannelGetTags(channel, BASS_TAG_MUSIC_NAME);
    const WideString name = tag ? AnsiToWide(tag) : WideString();
    if (name.size() > entry.TextView(slTitle).size()) entry.SetText(slTitle, name);
    entry.Numbers.FileSize = WideFileSize(path);
    const QWORD length = BASS_ChannelGetLength(channel);
    // The library answers -1 for a length it cannot tell; that becomes 0 seconds here instead of a
    // huge time.
    const double secs = length == static_cast<QWORD>(-1) ? 0.0 : BASS_ChannelBytes2Seconds(channel, length);
    const double ms = std::round(std::max(0.0, secs) * 1000.0);
    // Milliseconds are capped before the cast, because converting a double beyond the 32-bit range
    // is undefined.
    entry.Numbers.Duration = static_cast<uint32_t>(std::min<double>(ms, UINT32_MAX));
    // Bytes over seconds, times 8, over 1000 gives kbit/s: 4,000,000 bytes lasting 200,000 ms are
    // 20,000 bytes a second, so 160. A zero duration would divide by zero.
    if (entry.Numbers.Duration > 0)
        entry.Numbers.Bitrate = static_cast<uint32_t>(std::round(
            static_cast<double>(entry.Numbers.FileSize) / (entry.Numbers.Duration / 1000.0) * 8 / 1000));
    return entry.Numbers.Duration > 0;
}

TRuvoPluginManager::TRuvoPluginManager(TRuvoPluginVariant variant, const WideString& folder,
                                       const WideString& programName)
    : variant_(variant), folder_(WideIncludeTrailingBackslash(folder)), programName_(programName)
{
}

// Items go from the back, so the last one loaded is the first released.
TRuvoPluginManager::~TRuvoPluginManager()
{
    std::lock_guard lock(mutex_);
    while (!items_.empty()) items_.pop_back();
}

TRuvoPluginItem* TRuvoPluginManager::Items(int index) const
{
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
}

int TRuvoPluginManager::IndexOf(const WideString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (WideSameText(items_[static_cast<size_t>(i)]->Name, name)) return i;
    return -1;
}

// Returns true when the plug-in is in place afterwards as a visual, including one that was
// registered before, or when a new item was added. A name that already has an item returns false.
bool TRuvoPluginManager::Load(const WideString& name)
{
    std::lock_guard lock(mutex_);
    if (!IsPluginFileName(name)) return false;
    // Visuals get the first offer. A file they take never becomes an item, so its other kinds are
    // not loaded in the player.
    if (Player() && Visuals.Offer(folder_, name)) return true;
    const WideString path = folder_ + name;
    if (!WideFileExists(path) || IndexOf(name) >= 0) return false;
    std::unique_ptr<TRuvoPluginItem> item;
    try {
        item = std::make_unique<TRuvoPluginItem>(path, variant_);
    } catch (const std::exception& e) {
        // A host side that failed while starting the plug-in; what it loaded
        // stays mapped, as its code may still be referenced.
        PluginMessage(name + u": could not be started: " + Utf8ToWide(e.what()));
        return false;
    } catch (...) {
        PluginMessage(name + u": could not be started");
        return false;
    }
    // Nothing in the file could be used, so the item is dropped here and never enters the list.
    if (item->Empty()) return false;
    items_.push_back(std::move(item));
    return true;
}

bool TRuvoPluginManager::Unload(const WideString& name)
{
    std::lock_guard lock(mutex_);
    // Built-in items carry the program's name and cannot be unloaded through here.
    if (WideSameText(name, programName_)) return false;
    if (Player() && Visuals.Unload(name)) return true;
    const int i = IndexOf(name);
    if (i < 0) return false;
    // The item leaves the list before it is destroyed, so plug-in code running during the release
    // finds no half-dead entry in items_.
    std::unique_ptr<TRuvoPluginItem> item = std::move(items_[static_cast<size_t>(i)]);
    items_.erase(items_.begin() + i);
    item.reset();
    return true;
}

// Wraps a codec compiled into the program as an ordinary item. Every built-in gets the same name,
// the program's, which is what Unload and StopPlugins recognise them by. The record is kept as a
// pointer, so it must outlive the item.
void TRuvoPluginManager::RegisterBuiltIn(const TRuvoCodecRecordW* record)
{
    std::lock_guard lock(mutex_);
    auto item = std::make_unique<TRuvoPluginItem>();
    item->Name = programName_;
    auto codec = std::make_unique<TRuvoCodecPlugin>(item.get());
    codec->RecordStyle = TRuvoCodecPlugin::rsWide;
    codec->WideRecord = record;
    item->SetSlot(psCodec, std::move(codec));
    if (!item->Empty()) items_.push_back(std::move(item));
}

std::string TRuvoPluginManager::InputExtensions() const
{
    std::lock_guard lock(mutex_);
    try {
        std::string out;
        for (const auto& item : items_)
            if (auto* in = dynamic_cast<TRuvoInputPlugin*>(item->Slot(psInput))) out += in->Extensions;
        return out;
    } catch (...) {
        return {};
    }
}

WideString TRuvoPluginManager::DecoderExtensions() const
{
    std::lock_guard lock(mutex_);
    WideString out;
    for (const auto& item : items_)
        if (auto* c = dynamic_cast<TRuvoCodecPlugin*>(item->Slot(psCodec)))
            out += TRuvoCodec(*c).DecoderMasks();
    return out;
}

// The pointers still belong to the items: they dangle once the item is unloaded, and the lock no
// longer protects them after the return.
std::vector<std::pair<std::string, TRuvoDSPPlugin*>> TRuvoPluginManager::DSPPlugins() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, TRuvoDSPPlugin*>> out;
    for (const auto& item : items_)
        if (auto* d = dynamic_cast<TRuvoDSPPlugin*>(item->Slot(psDSP))) out.emplace_back(d->DSPName, d);
    return out;
}

// Asks the input plug-ins in load order and takes the first nonzero result; one that accepts the
// path but fails lets the next try. With infoOnly the result is just 1 for success, otherwise it
// is a channel handle. The entry's file name is set even when nobody takes the file.
uint32_t TRuvoPluginManager::CreatePluginStream(const WideString& path, TRuvoPlaylistEntry& entry,
                                                bool infoOnly, bool& emulated, uint32_t flags)
{
    std::lock_guard lock(mutex_);
    emulated = false;
    entry.SetText(slFileName, path);
    // Information alone needs no playback, so the channel is opened for decoding only.
    if (infoOnly) flags |= BASS_STREAM_DECODE;
    for (const auto& item : items_) {
        auto* in = dynamic_cast<TRuvoInputPlugin*>(item->Slot(psInput));
        if (!in || !in->Accepts(path)) continue;
        uint32_t result = 0;
        switch (in->InputKind) {
            case TRuvoInputPlugin::ikLibrary: {
                const HSTREAM h = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0,
                                                        flags | BASS_UNICODE | BASS_STREAM_AUTOFREE);
                // The channel was opened only to be read, so it is freed here and its handle is
                // never returned.
                if (h && infoOnly) {
                    result = FillEntryFromChannel(h, path, entry) ? 1 : 0;
                    BASS_StreamFree(h);
                } else {
                    result = h;
                }
                break;
            }
            case TRuvoInputPlugin::ikPlayer:
                if (infoOnly)
                    result = PlayerFileInfo(in->PlayerRecord, path, entry) ? 1 : 0;
                else
                    result = CreatePlayerStream(in->PlayerRecord, path, entry, flags);
                break;
            case TRuvoInputPlugin::ikWinamp:
                if (PluginHooks().WinampInputStream) {
                    result = PluginHooks().WinampInputStream(in->Handle, path, entry, infoOnly,
                                                             infoOnly ? flags : flags | BASS_STREAM_AUTOFREE);
                    // Tells the caller that the channel is fed by a module through the emulated
                    // output. It stays false for mere information and for failures.
                    emulated = result != 0 && !infoOnly;
                }
                break;
            default:
                break;
        }
        if (result) return result;
    }
    return 0;
}

// Gives the regular files, without names that start with a dot. A folder that cannot be opened
// gives an empty list, because the error code form of the iterator starts at its end.
std::vector<WideString> SortedFileNames(const WideString& folder)
{
    std::vector<WideString> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(NativePath(folder), ec)) {
        if (!e.is_regular_file(ec)) continue;
        const WideString name = Utf8ToWide(e.path().filename().string());
        if (!name.empty() && name[0] != u'.') names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void TRuvoPluginManager::LoadAll()
{
    std::lock_guard lock(mutex_);
    // In name order, so "the first loaded wins an extension" holds the same
    // on every machine.
    for (const WideString& n : SortedFileNames(folder_)) {
        const WideString ext = WideLowerCase(WideExtractFileExt(n));
        if (ext == u".so" || ext == u".svp") Load(n);
    }
}

// The order matters: plug-ins load first, and the extension lists are written last because they
// are collected from the loaded items.
void TRuvoPluginManager::StartPlugins(TRuvoIniFileW& config,
                                      const std::vector<const TRuvoCodecRecordW*>& builtIns)
{
    std::lock_guard lock(mutex_);
    const ListKeys keys = Keys(variant_);
    // Only when nobody has set a SoundFont yet: the user's setting comes
    // first, a font of the folder next, the system's GM font last (the audio
    // library's own fallback). The step notes a font only when one loaded.
    if (!SoundFontSet() && !UserSoundFontSet()) ApplyFolderSoundFont(folder_);
    // A missing setting counts as 1, so a fresh installation loads the whole folder.
    const bool loadAll = ReadIntegerSafe(config, keys.allSection, keys.allKey, 1) == 1;
    if (loadAll) {
        LoadAll();
    } else {
        const int count = ReadIntegerSafe(config, keys.listSection, u"count", 0);
        // The limit of 10000 keeps a damaged count in the settings from holding up the start.
        for (int i = 0; i < count && i < 10000; ++i)
            Load(config.ReadString(keys.listSection, u"plugin" + Num(i), u""));
        if (Player()) Visuals.LoadList(config, folder_);
    }
    if (ShellIniFile.empty()) ShellIniFile = GetPath(0) + kShellIniName;
    if (Player()) {
        // Built-ins must be registered before LoadCurrent, which clears the chosen visual when its
        // name is not in the registry.
        Visuals.RegisterBuiltIn(u"Analog Meter");
        Visuals.RegisterBuiltIn(u"Spectrum Analyzer");
        Visuals.LoadCurrent(config);
        WriteShellPlayerLists(ShellIniFile, InputExtensions());
    } else {
        // Device 0 (no sound): the utilities only decode, and a real device would
        // hold a sound-server stream open for the whole session.
        BASS_Init(0, 44100, 0, nullptr, nullptr);
        BASS_Start();
        // Built-in codecs come after the files of the folder, so they stand last in the list.
        for (const TRuvoCodecRecordW* r : builtIns) RegisterBuiltIn(r);
        WriteShellUtilsLists(ShellIniFile, DecoderExtensions());
    }
}

// Saves the names while the items still exist, then unloads them. In the utilities the audio
// library is shut down only after the items are gone, so a plug-in can still use it while it is
// released.
void TRuvoPluginManager::StopPlugins(TRuvoIniFileW& config)
{
    std::lock_guard lock(mutex_);
    const ListKeys keys = Keys(variant_);
    config.EraseSection(keys.listSection);
    int n = 0;
    for (const auto& item : items_) {
        // The counter moves only for names that are written, so the numbers have no gaps: a.so, a
        // built-in and b.so give Plugin0, Plugin1 and a Count of 2.
        if (WideSameText(item->Name, programName_)) continue;  // built-ins are not files of the folder
        config.WriteString(keys.listSection, u"Plugin" + Num(n++), item->Name);
    }
    config.WriteInteger(keys.listSection, u"Count", n);
    while (!items_.empty()) {
        try {
            items_.pop_back();
        } catch (...) {
            // One item's failure does not keep the others loaded.
        }
    }
    if (Player()) {
        // Both saves must come before UnloadAll, which empties the list they read.
        Visuals.SaveList(config);
        Visuals.SaveCurrent(config);
        Visuals.UnloadAll();
    } else {
        BASS_Stop();
        BASS_Free();
    }
}

}  // namespace ruvo
