/*
 * Moves playlist entries between files and memory through handlers chosen by file extension. The
 * manager owns open handlers in a fixed table of slots, and callers hold plain pointers that stay
 * usable until Close. Reading parses the whole file in OpenRead and then hands entries over one at
 * a time; writing collects entries in the handler and puts them on disk in Close. lock_ covers the
 * slot table, not the parsing or disk writes.
 */
#include "ruvo/playlist/PlsManager.h"

#include <cstdio>

#include "Progress.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/Settings.h"

namespace ruvo {

namespace {

// A function static is built on first use, so the hook can be set even while other globals are
// still being initialised.
TPlaylistProgressHook& ProgressHook()
{
    static TPlaylistProgressHook hook;
    return hook;
}

}  // namespace

void ReportPlaylistProgress(const WideString& text, int percent)
{
    if (ProgressHook()) ProgressHook()(text, percent);
}

void SetPlaylistProgressHook(TPlaylistProgressHook hook)
{
    ProgressHook() = std::move(hook);
}

// The extension is upper-cased first, so list.m3u8 matches .M3U8, which shares the M3U handler but
// passes an extra true. An unknown extension gives nullptr.
std::unique_ptr<TCustomPlsManager> CreatePlsHandler(const WideString& fileName, bool writing, bool fullPath)
{
    const WideString ext = WideUpperCase(WideExtractFileExt(fileName));
    if (ext == u".PLC") return std::make_unique<TPLC_PlsManager>(fileName, writing, fullPath);
    if (ext == u".PLA") return std::make_unique<TPLA_PlsManager>(fileName, writing, fullPath);
    if (ext == u".M3U") return std::make_unique<TM3U_PlsManager>(fileName, writing, fullPath);
    if (ext == u".M3U8") return std::make_unique<TM3U_PlsManager>(fileName, writing, fullPath, true);
    if (ext == u".PLS") return std::make_unique<TPLS_PlsManager>(fileName, writing, fullPath);
    if (ext == u".XSPF") return std::make_unique<TXSPF_PlsManager>(fileName, writing, fullPath);
    return nullptr;
}

bool TRuvoPlaylistManager::IsPlaylistFile(WideStringView name)
{
    return FileInMaskList(name, kPlaylistFileMasks);
}

// The caller must hold lock_. Only addresses are compared, so a pointer to a closed handler can be
// looked up without being dereferenced. Null is refused first because it would otherwise match an
// empty slot.
int TRuvoPlaylistManager::SlotOf(const TCustomPlsManager* handler) const
{
    if (!handler) return -1;
    for (int i = 0; i < kMaxHandlers; ++i)
        if (slots_[i].get() == handler) return i;
    return -1;
}

// With no empty slot left, the handler passed in is destroyed and the result is nullptr.
TCustomPlsManager* TRuvoPlaylistManager::Store(std::unique_ptr<TCustomPlsManager> handler)
{
    std::lock_guard<std::mutex> guard(lock_);
    for (auto& slot : slots_) {
        if (!slot) {
            slot = std::move(handler);
            return slot.get();
        }
    }
    return nullptr;
}

TCustomPlsManager* TRuvoPlaylistManager::OpenRead(const WideString& fileName, int& count,
                                                  std::function<void(TRuvoPlaylistEntry& entry)> onEntryRead)
{
    count = 0;
    std::unique_ptr<TCustomPlsManager> handler = CreatePlsHandler(fileName, false, true);
    if (!handler) return nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // A full table is noticed here before the file is parsed for nothing. Store checks again,
        // since the lock is released in between and another thread may take the last slot.
        bool free = false;
        for (auto& slot : slots_) free = free || !slot;
        if (!free) return nullptr;
    }
    if (!WideFileExists(fileName)) return nullptr;
    TRuvoFileStreamW file(fileName, TRuvoFileStreamW::fmOpenRead | TRuvoFileStreamW::fmShareDenyNone);
    if (!file.Valid()) return nullptr;
    handler->OnEntryRead = std::move(onEntryRead);
    try {
        handler->ReadFrom(file);
    } catch (const std::exception&) {
        // A read error keeps the entries parsed before it.
        handler->ReadFailed = true;
    }
    if (file.ReadFailed()) handler->ReadFailed = true;
    TCustomPlsManager* stored = Store(std::move(handler));
    if (stored) count = stored->EntryCount();
    return stored;
}

TCustomPlsManager* TRuvoPlaylistManager::OpenWrite(const WideString& fileName, bool fullPath)
{
    std::unique_ptr<TCustomPlsManager> handler = CreatePlsHandler(fileName, true, fullPath);
    return handler ? Store(std::move(handler)) : nullptr;
}

bool TRuvoPlaylistManager::TransferEntry(TCustomPlsManager* handler, TRuvoPlaylistEntry* entry)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (SlotOf(handler) < 0) return false;
    }
    if (!entry) return false;
    const bool ok = handler->TransferEntry(*entry);
    // A duration that is negative as a signed 32-bit number becomes 0, for example 0xFFFFFFFF,
    // which reads as -1. This happens even when the transfer returned false.
    if (static_cast<int32_t>(entry->Numbers.Duration) < 0) entry->Numbers.Duration = 0;
    return ok;
}

std::unique_ptr<TRuvoPlaylistEntry> TRuvoPlaylistManager::TakeEntry(TCustomPlsManager* handler)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (SlotOf(handler) < 0) return nullptr;
    }
    std::unique_ptr<TRuvoPlaylistEntry> entry = handler->TakeEntry();
    if (entry && static_cast<int32_t>(entry->Numbers.Duration) < 0) entry->Numbers.Duration = 0;
    return entry;
}

bool TRuvoPlaylistManager::WriteEntry(TCustomPlsManager* handler, const TRuvoPlaylistEntry& entry)
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (SlotOf(handler) < 0) return false;
    }
    return handler->Append(entry);
}

// The slot is emptied under the lock, but the file is written after its release, so a slow disk
// does not hold up other callers. A handler found here is destroyed even if the write fails, so
// its pointer must not be used again and a retry needs a new OpenWrite.
bool TRuvoPlaylistManager::Close(TCustomPlsManager* handler)
{
    std::unique_ptr<TCustomPlsManager> owned;
    {
        std::lock_guard<std::mutex> guard(lock_);
        const int slot = SlotOf(handler);
        if (slot < 0) return false;
        owned = std::move(slots_[slot]);
    }
    if (!owned->Writing) return true;
    TRuvoAtomicFileW file(owned->FileName);
    if (!file.Valid()) return false;
    try {
        owned->WriteTo(file);
    } catch (const std::exception&) {
        return false;  // the temporary goes, the old file stays
    }
    return file.Commit();
}

TRuvoPlaylistManager& PlaylistManager()
{
    static TRuvoPlaylistManager manager;
    return manager;
}

namespace {

// Reads every entry of a playlist file, reporting progress; false when the
// file gives no handler or could not be read to its end.
bool ReadEntries(const WideString& fileName,
                 const std::function<void(std::unique_ptr<TRuvoPlaylistEntry> entry)>& onEntry,
                 std::function<void(TRuvoPlaylistEntry& entry)> onEntryRead = {})
{
    int count = 0;
    TCustomPlsManager* handler = PlaylistManager().OpenRead(fileName, count, std::move(onEntryRead));
    if (!handler) return false;
    const WideString text = u"Loading playlist: " + WideExtractFileName(fileName);
    if (count > 0) ReportPlaylistProgress(text, 0);
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<TRuvoPlaylistEntry> entry = PlaylistManager().TakeEntry(handler);
        if (!entry) break;
        onEntry(std::move(entry));
        // The count >= 100 test keeps count / 100 from being a zero divisor. With 250 entries the
        // step is 2, and the report after entry 50 says 20.
        if (count >= 100 && (i + 1) % (count / 100) == 0) ReportPlaylistProgress(text, (i + 1) * 100 / count);
    }
    if (count > 0) ReportPlaylistProgress(text, -1);
    // Has to be read before Close, which destroys the handler.
    const bool ok = !handler->ReadFailed;
    PlaylistManager().Close(handler);
    return ok;
}

}  // namespace

// Returns the number of entries added, or -1 when reading failed; items may then still have gained
// the entries parsed before the error.
int LoadPlaylist(const WideString& fileName, TPlaylistItems& items, bool withEntries)
{
    int loaded = 0;
    const bool ok = ReadEntries(fileName, [&](std::unique_ptr<TRuvoPlaylistEntry> entry) {
        WideString name = entry->GetText(slFileName);
        items.push_back({std::move(name), withEntries ? std::move(entry) : nullptr});
        ++loaded;
    });
    return ok ? loaded : -1;
}

int LoadPlaylistInto(const WideString& fileName, TRuvoPlaylist& playlist, int position, bool scan)
{
    int loaded = 0;
    // A position outside the list means the end. Otherwise the entries go to first + loaded, so
    // position 5 fills 5, 6, 7 and the file order is kept.
    const int first = position < 0 || position > playlist.Count() ? playlist.Count() : position;
    playlist.BeginUpdate();
    const bool ok = ReadEntries(
        fileName,
        [&](std::unique_ptr<TRuvoPlaylistEntry> entry) {
            playlist.AddReadEntry(std::move(entry), false, position < 0 ? -1 : first + loaded);
            ++loaded;
        },
        [](TRuvoPlaylistEntry& entry) {
            TRuvoPlaylist::PrepareLineTexts(WideString(entry.TextView(slFileName)), entry);
        });
    playlist.EndUpdate();
    // Runs after EndUpdate, and also after a read that failed partway, as long as some entries
    // arrived.
    if (scan && loaded > 0 && PlaylistSettings().AutoScan) playlist.StartScan(first, false);
    return ok ? loaded : -1;
}

// The loop fills the handler; the disk write happens in Close, whose result decides between 1 and
// 0. The pointers in entries must not be null.
int SaveEntries(const WideString& fileName, const std::vector<const TRuvoPlaylistEntry*>& entries,
                bool fullPath, bool silent)
{
    TCustomPlsManager* handler = PlaylistManager().OpenWrite(fileName, fullPath);
    if (!handler) return 0;
    const WideString text = u"Saving playlist: " + WideExtractFileName(fileName);
    const size_t count = entries.size();
    if (!silent) ReportPlaylistProgress(text, 0);
    for (size_t i = 0; i < count; ++i) {
        PlaylistManager().WriteEntry(handler, *entries[i]);
        if (!silent && count >= 100 && (i + 1) % (count / 100) == 0)
            ReportPlaylistProgress(text, static_cast<int>((i + 1) * 100 / count));
    }
    if (!silent) ReportPlaylistProgress(text, -1);
    return PlaylistManager().Close(handler) ? 1 : 0;
}

int SavePlaylist(const WideString& fileName, const TRuvoPlaylist& playlist, bool silent)
{
    std::vector<const TRuvoPlaylistEntry*> entries;
    entries.reserve(playlist.Count());
    for (int i = 0; i < playlist.Count(); ++i) entries.push_back(playlist.Entry(i));
    return SaveEntries(fileName, entries, PlaylistSettings().SaveFullPath, silent);
}

}  // namespace ruvo
