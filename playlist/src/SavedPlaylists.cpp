// The open playlists written into the playlists folder at exit and read back
// at start-up, with the playing position.
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/playlist/PlsManager.h"

namespace ruvo {

namespace {

constexpr int64_t kSmallFileBytes = 64;

int CompareCodeUnits(const WideString& a, const WideString& b)
{
    return a.compare(b);
}

// Per-user mode: playlist files of at most 64 bytes (empty playlists of
// earlier runs) are removed, but never one this save is about to replace,
// so a write that fails still finds its old file.
void DeleteSmallFiles(const WideString& folder, const std::vector<WideString>& keep)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(NativePath(folder), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code e;
        if (!fs::is_regular_file(it->symlink_status(e)) || it->file_size(e) > kSmallFileBytes || e) continue;
        const WideString wide = PathFromNative(name);
        if (std::find(keep.begin(), keep.end(), wide) != keep.end()) continue;
        fs::remove(it->path(), e);
    }
}

}  // namespace

bool TRuvoPlaylistSet::NameLess(const WideString& a, const WideString& b)
{
    // A fixed order on every machine: ignoring case first, then by code
    // units, so Rock comes before rock wherever the program runs.
    const int c = WideCompareText(a, b);
    return c != 0 ? c < 0 : CompareCodeUnits(a, b) < 0;
}

std::vector<WideString> TRuvoPlaylistSet::SaveFileNames(const std::vector<WideString>& names, int fmtIndex)
{
    static const char16_t* const kExt[] = {u".plc", u".pla", u".pls", u".m3u"};
    const WideString ext = kExt[fmtIndex >= 0 && fmtIndex < 4 ? fmtIndex : 0];
    std::vector<WideString> files;
    files.reserve(names.size());
    auto taken = [&](const WideString& file) {
        return std::any_of(files.begin(), files.end(),
                           [&](const WideString& f) { return WideSameText(f, file); });
    };
    for (const WideString& name : names) {
        // Uniqueness is checked on the names as written, so two playlists
        // never share a file (names that differ only by removed characters
        // or by case included).
        // Control characters go too (a line break would split the saved
        // list), and a name with nothing left is "Playlist", not ".plc".
        WideString base;
        for (char16_t c : RemoveChars(name, std::string_view("\\<>*:?|/\0", 9)))
            if (c >= 0x20 && c != 0x7F && c != 0x2028 && c != 0x2029) base.push_back(c);
        if (base.empty()) base = u"Playlist";
        WideString file = base + ext;
        for (int n = 1; taken(file); ++n) file = base + u"(" + AsciiToWide(std::to_string(n)) + u")" + ext;
        files.push_back(file);
    }
    return files;
}

int TRuvoPlaylistSet::SaveAll(const WideString& folder, bool perUser, TRuvoPlaylistSettings& out,
                              bool closing)
{
    const WideString dir = WideIncludeTrailingBackslash(folder);
    if (closing) {
        engine_.Stop(true);
        Closing = true;
    }
    std::vector<TRuvoClassicPLS*> order;
    for (const auto& pls : playlists_) order.push_back(pls.get());
    std::stable_sort(order.begin(), order.end(), [](const TRuvoClassicPLS* a, const TRuvoClassicPLS* b) {
        return NameLess(a->Name, b->Name);
    });
    std::vector<TRuvoClassicPLS*> saved;
    std::vector<WideString> names;
    for (TRuvoClassicPLS* pls : order) {
        if (Settings.NotSaveDefault && WideLowerCase(pls->Name) == u"default") continue;
        saved.push_back(pls);
        names.push_back(pls->Name);
    }
    const std::vector<WideString> files = SaveFileNames(names, Settings.FmtIndex);
    if (perUser) DeleteSmallFiles(dir, files);

    out = TRuvoPlaylistSettings{};
    int written = 0;
    for (TRuvoClassicPLS* pls : order) {
        pls->StopScan();
        const auto it = std::find(saved.begin(), saved.end(), pls);
        if (it != saved.end()) {
            const WideString& file = files[static_cast<size_t>(it - saved.begin())];
            const bool ok = SavePlaylist(dir + file, *pls, true) == 1;
            written += ok ? 1 : 0;
            // A playlist that could not be written keeps its old file, and
            // stays listed so the next start restores it.
            if (ok || WideFileExists(dir + file)) {
                out.Items.push_back({file, pls->SavedPlayIndex()});
                if (pls == playing_) out.Current = file;
                if (pls == previous_) out.LastPls = file;
            }
        }
        if (closing) ClosePlaylist(*pls, true);
    }
    return written;
}

TRestoreResult TRuvoPlaylistSet::RestoreAll(const WideString& folder, const TRuvoPlaylistSettings& saved,
                                            int status, int seekPosMs, size_t commandLineLength)
{
    TRestoreResult result;
    const WideString dir = WideIncludeTrailingBackslash(folder);
    TRuvoClassicPLS* remembered = nullptr;
    for (const TRuvoSavedPlaylist& item : saved.Items) {
        // The list names files in the playlists folder only.
        const WideString file = WideExtractFileName(item.File);
        if (file.empty() || !WideFileExists(dir + file)) continue;
        TPlaylistItems items;
        if (LoadPlaylist(dir + file, items, true) <= 0 || items.empty()) continue;
        TRuvoClassicPLS& pls = GetPlaylist(WideChangeFileExt(file, u""), true, true);
        pls.AddList(items, -1, false);
        pls.SetSavedPlayIndex(item.Cursor);
        pls.SetPlayIndex(item.Cursor);
        ++result.Restored;
        if (!saved.Current.empty() && WideSameText(file, saved.Current)) remembered = &pls;
        if (!saved.LastPls.empty() && WideSameText(file, saved.LastPls)) previous_ = &pls;
    }
    if (playlists_.empty()) AddPlaylist(u"Default");
    SelectPlaylist(remembered ? *remembered : *playlists_.front());
    if (commandLineLength >= 3 || !remembered) return result;
    const int autoPlay = Settings.AutoPlay;
    if (autoPlay == 0 || (autoPlay == 1 && (status == 1 || status == 2))) {
        result.Started = PlayEntryAt(*visible_, visible_->SavedPlayIndex(), false);
        if (result.Started) {
            engine_.SeekSeconds(seekPosMs / 1000.0);
            if (autoPlay == 1 && status == 2) {
                engine_.Pause();
                result.Paused = true;
            }
        }
    }
    return result;
}

}  // namespace ruvo
