/*
 * Holds one playlist as an ordered list of owned entries, with running totals, the play and focus
 * indexes and a background scan that fills in track data. New entries pass through AddReadEntry
 * and InsertLine, single removals through TakeLine, and these keep totals, queue and listeners in
 * step. Notify reports changes; between ++updating_ and EndUpdate they are held back and merged
 * into one Reset. Each line carries an id that stays with it when lines move, and scan results
 * find their line by that id, not by position.
 */
#include "ruvo/playlist/Playlist.h"

#include <algorithm>
#include <unordered_map>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Search.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/Queue.h"
#include "ruvo/playlist/Scanner.h"
#include "ruvo/playlist/Settings.h"
#include "ruvo/playlist/TrackSource.h"

namespace ruvo {

// StartScan hands this shared pointer to the scanner. The destructor nulls the pointer inside it,
// so a holder that outlives the playlist can tell that it is gone.
TRuvoPlaylist::TRuvoPlaylist() : anchor_(std::make_shared<TRuvoPlaylist*>(this)) {}

TRuvoPlaylist::~TRuvoPlaylist()
{
    StopScan();
    *anchor_ = nullptr;
    if (Queue) Queue->RemovePlaylist(this);
}

// ---- Bookkeeping ----

void TRuvoPlaylist::Account(const TRuvoPlaylistEntry& entry, int sign)
{
    totalSize_ += sign * entry.Numbers.FileSize;
    // The cast keeps the product signed: with an unsigned 32-bit duration of 1000, a sign of -1
    // would otherwise give 4294966296 and inflate the total.
    totalDuration_ += sign * static_cast<int64_t>(entry.Numbers.Duration);
}

void TRuvoPlaylist::Notify(TPlaylistChange change, int line)
{
    // Kind and line are dropped during an update, as line numbers may shift before it ends; only
    // the fact that something changed is kept.
    if (updating_ > 0) {
        pendingReset_ = true;
        return;
    }
    if (OnChange) OnChange(change, line);
}

void TRuvoPlaylist::EndUpdate()
{
    // Updates nest: with updating_ at 2 the inner call only lowers it to 1, and the outer one
    // sends the Reset. The count is already 0 by then, so Notify passes the event on.
    if (--updating_ == 0 && pendingReset_) {
        pendingReset_ = false;
        Notify(TPlaylistChange::Reset, -1);
    }
}

void TRuvoPlaylist::RebuildTexts(TRuvoPlaylistEntry& entry)
{
    entry.SetText(slDisplay, FormatEntry(PlaylistSettings().FmtPlsItem, entry));
    entry.SetText(slDuration, FormatDuration(entry.Numbers.Duration));
}

void TRuvoPlaylist::InsertLine(int position, std::unique_ptr<TRuvoPlaylistEntry> entry)
{
    // Any position outside the list appends, so -1 means the end. The index checks below then
    // shift nothing, since no valid index reaches Count().
    if (position < 0 || position > Count()) position = Count();
    lines_.insert(lines_.begin() + position, Line{std::move(entry), nextId_++});
    // Lines below the insertion move down; the play indexes follow them.
    if (FPlayIndex >= position) ++FPlayIndex;
    if (FSavedPlayIndex >= position) ++FSavedPlayIndex;
    Notify(TPlaylistChange::Inserted, position);
}

// The line must be in range, and the play indexes are left to the caller. The entry is held
// locally until the queue has dropped its pointer and the totals their share; a caller that
// ignores the result destroys it.
std::unique_ptr<TRuvoPlaylistEntry> TRuvoPlaylist::TakeLine(int line)
{
    std::unique_ptr<TRuvoPlaylistEntry> entry = std::move(lines_[line].entry);
    lines_.erase(lines_.begin() + line);
    if (Queue) Queue->RemoveEntry(entry.get());
    Account(*entry, -1);
    Notify(TPlaylistChange::Removed, line);
    return entry;
}

// ---- Adding ----

void TRuvoPlaylist::AddEntry(const WideString& text, std::unique_ptr<TRuvoPlaylistEntry> entry, bool repaint,
                             int position)
{
    const bool address = IsNetworkAddress(text);
    if (entry) {
        PrepareLineTexts(text, *entry);
    } else {
        entry = std::make_unique<TRuvoPlaylistEntry>();
        entry->Available = true;
        WideString name = text;
        // No short names on Linux: a name with "~" is only made absolute
        // when it names an existing file.
        if (!address && name.find(u'~') != WideString::npos) {
            const WideString full = WideExpandFileName(name);
            if (WideFileExists(full)) name = full;
        }
        entry->SetText(slFileName, name);
        entry->SetText(slDisplay, FileNameWithoutExt(name));
        if (address) entry->SetText(slDuration, u"Radio");
    }
    AddReadEntry(std::move(entry), repaint, position);
}

// Takes entries whose texts are already set. With repaint set, the closing ScanProgress call lets
// listeners show the new totals.
void TRuvoPlaylist::AddReadEntry(std::unique_ptr<TRuvoPlaylistEntry> entry, bool repaint, int position)
{
    Account(*entry, +1);
    entry->Selected = false;
    InsertLine(position, std::move(entry));
    if (repaint) ScanProgress(false, 0);
}

void TRuvoPlaylist::PrepareLineTexts(const WideString& text, TRuvoPlaylistEntry& entry)
{
    if (IsNetworkAddress(text)) {
        entry.SetTexts({{slDisplay, entry.GetText(slTitle)}, {slDuration, u"Radio"}});
    } else {
        const WideString display = FormatEntry(PlaylistSettings().FmtPlsItem, entry);
        // A zero duration is stored as empty text, which is how StartScan recognises a line that
        // still needs scanning.
        const WideString duration =
            entry.Numbers.Duration ? FormatDuration(entry.Numbers.Duration) : WideString();
        entry.SetTexts({{slDisplay, display}, {slDuration, duration}});
    }
}

void TRuvoPlaylist::AddList(TPlaylistItems& items, int position, bool scan)
{
    // Worked out before anything is added, because Count() grows in the loop. With 3 lines and
    // position -1, first is 3, the line where the first new item lands.
    const int first = position < 0 || position > Count() ? Count() : position;
    ++updating_;
    int at = position;
    for (TPlaylistItem& item : items) {
        AddEntry(item.FileName, std::move(item.Entry), false, at);
        // A negative position stays negative, so each item is appended; otherwise the items follow
        // one another in their given order.
        if (at >= 0) ++at;
    }
    EndUpdate();
    if (scan && PlaylistSettings().AutoScan) StartScan(first, false);
}

void TRuvoPlaylist::AddFolder(const WideString& folder, const WideString& masks, bool scan, int position,
                              bool recursive)
{
    TRuvoSearch search;
    search.Masks = masks;
    search.Folder = WideIncludeTrailingBackslash(folder);
    search.Start(recursive);
    search.Results.Sort();
    TPlaylistItems items;
    items.reserve(search.Results.Count());
    // The null entry makes AddEntry build one from the file name alone; tags and duration come
    // from a later scan.
    for (int i = 0; i < search.Results.Count(); ++i) items.push_back({search.Results.Strings(i), nullptr});
    AddList(items, position, scan);
}

// ---- Reading ----

TRuvoPlaylistEntry* TRuvoPlaylist::Entry(int line) const
{
    return line >= 0 && line < Count() ? lines_[line].entry.get() : nullptr;
}

// Compares addresses without reading the entry, so Delete can ask for the playing entry after
// removing it and gets -1. A null entry also gives -1.
int TRuvoPlaylist::IndexOfEntry(const TRuvoPlaylistEntry* entry) const
{
    if (!entry) return -1;
    for (int i = 0; i < Count(); ++i)
        if (lines_[i].entry.get() == entry) return i;
    return -1;
}

WideString TRuvoPlaylist::LineFolder(int line) const
{
    const TRuvoPlaylistEntry* e = Entry(line);
    if (!e) return {};
    // The name of the innermost folder: "/music/Jazz/01.mp3" gives "Jazz".
    return WideExtractFileName(WideExtractFileDir(e->GetText(slFileName)));
}

TPlaylistItems TRuvoPlaylist::SelectedEntries() const
{
    TPlaylistItems items;
    // The entries are copied, so the result stays valid when the playlist changes.
    for (const Line& l : lines_)
        if (l.entry->Selected)
            items.push_back({l.entry->GetText(slFileName), std::make_unique<TRuvoPlaylistEntry>(*l.entry)});
    return items;
}

void TRuvoPlaylist::ShowInfo(int line)
{
    if (const TRuvoPlaylistEntry* e = Entry(line); e && OnShowInfo) OnShowInfo(e->GetText(slFileName), line);
}

// ---- Simple changes ----

void TRuvoPlaylist::DeleteLine(int line)
{
    if (line < 0 || line >= Count()) return;
    // The play indexes keep to their entries, as a multi-line delete does.
    if (line == FPlayIndex)
        FPlayIndex = -1;
    else if (line < FPlayIndex)
        --FPlayIndex;
    // If the line deleted is the saved one, the index steps back to the line above: with 5 saved
    // and 5 deleted it becomes 4, and the line that followed is still at saved + 1.
    if (line <= FSavedPlayIndex) --FSavedPlayIndex;
    TakeLine(line);
}

void TRuvoPlaylist::Clear(bool fast)
{
    StopScan();
    if (fast) {
        // The queue must let go of the entries before lines_.clear() destroys them.
        for (const Line& l : lines_)
            if (Queue) Queue->RemoveEntry(l.entry.get());
        lines_.clear();
        totalSize_ = totalDuration_ = 0;
        Notify(TPlaylistChange::Reset, -1);
    } else {
        const int count = Count();
        if (OnDelete) OnDelete(0, adtStart);
        ++updating_;
        // From the bottom up, so no remaining line shifts. With 4 lines the progress runs 25, 50,
        // 75, 100; an empty list never reaches the division.
        for (int line = count - 1; line >= 0; --line) {
            TakeLine(line);
            if (OnDelete) OnDelete((count - line) * 100 / count, adtProgress);
        }
        EndUpdate();
        if (OnDelete) OnDelete(0, adtEnd);
    }
    FPlayIndex = -1;
    FSavedPlayIndex = -1;
    FItemIndex = -1;
}

void TRuvoPlaylist::SetPlayIndex(int line)
{
    FPlayIndex = line;
    Notify(TPlaylistChange::PlayIndex, line);
}

void TRuvoPlaylist::SetSelected(int line, bool selected)
{
    if (TRuvoPlaylistEntry* e = Entry(line)) {
        e->Selected = selected;
        Notify(TPlaylistChange::Changed, line);
    }
}

void TRuvoPlaylist::UpdateEntry(int line, const TRuvoPlaylistEntry& info)
{
    TRuvoPlaylistEntry* e = Entry(line);
    if (!e) return;
    // The old share has to leave the totals before the merge overwrites the numbers. With a total
    // of 500, an old duration of 180 and a new one of 200, it goes 500, 320, 520.
    Account(*e, -1);
    MergeScanned(*e, info);
    RebuildTexts(*e);
    Account(*e, +1);
    Notify(TPlaylistChange::Changed, line);
}

// Used after a reorder: entries keep their address when their lines move, so the pointer finds the
// new position. With no playing entry both indexes become -1.
void TRuvoPlaylist::FollowPlayingEntry(const TRuvoPlaylistEntry* playing)
{
    FPlayIndex = IndexOfEntry(playing);
    FSavedPlayIndex = FPlayIndex;
}

// ---- Hooks ----

bool TRuvoPlaylist::ReadInfo(const WideString& fileName, TRuvoPlaylistEntry& entry, bool flag)
{
    (void)flag;
    // The local shared_ptr keeps the source alive for the whole read, even if another one is set
    // meanwhile.
    std::shared_ptr<ITrackSource> source = TrackSource();
    if (!source) return false;
    // The engine takes an empty mask for a CD track: the mask comes from the name.
    const WideString mask = u"*" + WideLowerCase(SourceExtension(fileName)) + u";";
    return source->ReadTrackInfo(fileName, mask, entry, false);
}

bool TRuvoPlaylist::FileExists(const WideString& fileName)
{
    if (std::shared_ptr<ITrackSource> source = TrackSource())
        return source->SourceExists(fileName, kSourceCdTrack | kSourceLocalFile | kSourceAddress);
    return WideFileExists(fileName);
}

void TRuvoPlaylist::ScanProgress(bool scanning, int percent)
{
    if (OnScanProgress) OnScanProgress(scanning, percent);
}

// ---- Background scan ----

void TRuvoPlaylist::StartScan(int firstLine, bool rescanAll)
{
    StopScan();
    // Totals are always the exact sums of the entries, so a rescan of every
    // line needs no reset: each merge replaces the entry's old share.
    std::vector<TScanner::Job> jobs;
    for (int line = std::max(firstLine, 0); line < Count(); ++line) {
        const TRuvoPlaylistEntry& e = *lines_[line].entry;
        // Lines with a duration text count as done, among them addresses marked "Radio"; rescanAll
        // takes them too.
        if (!rescanAll && !e.TextEmpty(slDuration)) continue;
        jobs.push_back({lines_[line].id, e.GetText(slFileName)});
    }
    ScanStarted();
    // The job holds a line id and a file name, not an entry pointer, so lines may be deleted while
    // the scan runs. The new generation lets MergeResults tell this scan's reports from those of
    // an earlier one.
    scanner_ = std::make_unique<TScanner>(*this, std::move(jobs), ++scanGeneration_, anchor_);
}

void TRuvoPlaylist::StopScan()
{
    if (!scanner_) return;
    scanner_->Stop();
    scanner_.reset();
}

void TRuvoPlaylist::MergeResults(std::vector<TScanResult>& results, int percent, uint64_t generation,
                                 bool finished)
{
    if (!results.empty()) {
        std::unordered_map<uint64_t, TScanResult*> byId;
        for (TScanResult& r : results) byId.emplace(r.Id, &r);
        size_t merged = 0;
        // Stops as soon as every result has found its line. Results for lines deleted meanwhile
        // match nothing and are ignored.
        for (int line = 0; line < Count() && merged < byId.size(); ++line) {
            auto it = byId.find(lines_[line].id);
            if (it == byId.end()) continue;
            ++merged;
            TRuvoPlaylistEntry& e = *lines_[line].entry;
            const TScanResult& r = *it->second;
            if (r.Ok) {
                Account(e, -1);
                MergeScanned(e, r.Info);
                RebuildTexts(e);
                Account(e, +1);
            } else {
                // Addresses cannot be scanned; they stay playable.
                if (!IsNetworkAddress(e.GetText(slFileName))) {
                    // No second Account call is needed: size and duration become 0, so the entry's
                    // new share is 0.
                    Account(e, -1);
                    e.Available = false;
                    e.Numbers.FileSize = 0;
                    e.Numbers.Duration = 0;
                }
            }
            Notify(TPlaylistChange::Changed, line);
        }
    }
    // Results of an older scan are still merged above, as their ids remain valid, but they must
    // not end the current scan or move its progress.
    if (generation != scanGeneration_) return;
    if (finished) {
        if (scanner_) {
            scanner_->Stop();
            scanner_.reset();
        }
        ScanProgress(false, 0);
        Notify(TPlaylistChange::Reset, -1);
    } else if (scanner_) {
        ScanProgress(true, percent);
    }
}

}  // namespace ruvo
