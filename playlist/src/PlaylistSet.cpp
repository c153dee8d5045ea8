/*
 * Owns the open playlists and tracks which one is visible, which is playing and which was playing
 * before. Playlists enter through AddPlaylist, which connects them to the shared queue, and leave
 * through ClosePlaylist, which clears every pointer to them before they are destroyed. The visible
 * and the playing playlist are separate: selecting a tab changes the first and sets the second
 * only when none is playing. The host follows along through Hooks, each of which may be unset.
 */
#include "ruvo/playlist/PlaylistSet.h"

#include <algorithm>
#include <ctime>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/TrackSource.h"

namespace ruvo {

// ---- The tab playlist ----

TRuvoClassicPLS::TRuvoClassicPLS(TRuvoPlaylistSet& set, const WideString& name) : Name(name), set_(set) {}

TRuvoClassicPLS::~TRuvoClassicPLS()
{
    // The scanner calls this object's hooks: it must end before they go.
    StopScan();
}

void TRuvoClassicPLS::ScanProgress(bool scanning, int percent)
{
    TRuvoPlaylist::ScanProgress(scanning, percent);
    // Background tabs scan too, but only the visible one may reach the set's hook, or the display
    // would mix their figures.
    if (set_.Visible() == this && set_.Hooks.ScanProgress) set_.Hooks.ScanProgress(*this, scanning, percent);
}

// ---- Settings ----

TPlaySetSettings TPlaySetSettings::From(const TRuvoSettings& s)
{
    // A copy of the values: later changes to the settings object don't reach it.
    TPlaySetSettings p;
    p.Repeat = s.System.Repeat;
    p.Shuffle = s.System.Shuffle;
    p.ActInPlsEnd = s.Events.ActInPlsEnd;
    p.NoRepeatPLS_1File = s.Events.NoRepeatPLS_1File;
    p.AutoPlay = s.Events.AutoPlay;
    p.Add_n_play2 = s.Events.Add_n_play2;
    p.AutoTrack = s.PlsSettings.AutoTrack;
    p.DropAsk = s.PlsSettings.DropAsk;
    p.DropAction = s.PlsSettings.DropAction;
    p.AutoScan = s.PlsSettings.AutoScan;
    p.FmtIndex = s.PlsSettings.FmtIndex;
    p.NotSaveDefault = s.PlsSettings.NotSaveDefault;
    return p;
}

// ---- The set ----

TRuvoPlaylistSet::TRuvoPlaylistSet(IPlayerEngine& engine) : engine_(engine)
{
    // The handler captures this, so the owner mark records who installed it. The destructor
    // removes the handler only while the mark is still its own, leaving one that another set
    // installed later.
    engine_.OnEnd = [this] { TrackEnded(); };
    engine_.OnEndOwner = this;
}

TRuvoPlaylistSet::~TRuvoPlaylistSet()
{
    if (engine_.OnEndOwner == this) {
        engine_.OnEnd = nullptr;
        engine_.OnEndOwner = nullptr;
    }
    // The pointers go first, so a callback during teardown finds no visible playlist. The
    // playlists are destroyed here, while queue_ still exists, because their destructors call it.
    playing_ = previous_ = visible_ = nullptr;
    playlists_.clear();
}

TRuvoClassicPLS* TRuvoPlaylistSet::Playlist(int index) const
{
    return index >= 0 && index < Count() ? playlists_[static_cast<size_t>(index)].get() : nullptr;
}

// Also serves as the membership test: a playlist that isn't in the set gives -1.
int TRuvoPlaylistSet::IndexOf(const TRuvoPlaylist* pls) const
{
    for (int i = 0; i < Count(); ++i)
        if (playlists_[static_cast<size_t>(i)].get() == pls) return i;
    return -1;
}

TRuvoClassicPLS* TRuvoPlaylistSet::FindPlaylist(const WideString& name) const
{
    // Names match regardless of case, and the first match wins.
    const WideString upper = WideUpperCase(name);
    for (const auto& pls : playlists_)
        if (WideUpperCase(pls->Name) == upper) return pls.get();
    return nullptr;
}

WideString TRuvoPlaylistSet::NewPlaylistName() const
{
    if (Hooks.TimeText) return u"Pls at " + Hooks.TimeText();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Eight characters and the ending NUL fit; 14:05:09 gives "Pls at 14-05-09".
    char text[16];
    std::strftime(text, sizeof text, "%H-%M-%S", &local);
    return u"Pls at " + AsciiToWide(text);
}

TRuvoClassicPLS& TRuvoPlaylistSet::AddPlaylist(const WideString& name)
{
    auto pls = std::make_unique<TRuvoClassicPLS>(*this, name.empty() ? NewPlaylistName() : name);
    // Set before the hooks run, since they may already add or remove entries.
    pls->Queue = &queue_;
    // The reference stays valid after the move and when the vector grows, as the vector holds
    // pointers and the playlist itself stays put.
    TRuvoClassicPLS& added = *pls;
    playlists_.push_back(std::move(pls));
    if (Hooks.Added) Hooks.Added(added);
    if (Hooks.ListChanged) Hooks.ListChanged();
    return added;
}

TRuvoClassicPLS& TRuvoPlaylistSet::GetPlaylist(const WideString& name, bool clear, bool noSelect)
{
    TRuvoClassicPLS* pls = FindPlaylist(name);
    if (!pls)
        pls = &AddPlaylist(name);
    else if (clear)
        pls->Clear(false);
    if (!noSelect) SelectPlaylist(*pls);
    return *pls;
}

void TRuvoPlaylistSet::SelectPlaylist(TRuvoClassicPLS& pls)
{
    if (IndexOf(&pls) < 0) return;
    // Must come before the ScanProgress call below, which reaches the set's hook only for the
    // visible playlist.
    visible_ = &pls;
    if (Hooks.Selected) Hooks.Selected(pls);
    if (Hooks.ListChanged) Hooks.ListChanged();
    // The labels show the totals of the playlist now in view.
    pls.ScanProgress(false, 0);
    if (!playing_) playing_ = &pls;
    if (Hooks.AddonEvent) Hooks.AddonEvent(3);
}

void TRuvoPlaylistSet::ClosePlaylist(TRuvoClassicPLS& pls, bool quiet)
{
    const int index = IndexOf(&pls);
    if (index < 0) return;
    if (Hooks.Removing) Hooks.Removing(pls);
    // The playlist leaves the list at once but lives on in owned, so pls stays usable until
    // owned.reset().
    std::unique_ptr<TRuvoClassicPLS> owned = std::move(playlists_[static_cast<size_t>(index)]);
    playlists_.erase(playlists_.begin() + index);
    if (playing_ == &pls) playing_ = nullptr;
    if (previous_ == &pls) previous_ = nullptr;
    queue_.RemovePlaylist(&pls);
    pls.StopScan();
    pls.Clear(true);
    const bool wasVisible = visible_ == &pls;
    if (wasVisible) visible_ = nullptr;
    owned.reset();
    // A quiet close selects nothing and adds no replacement, so the set may be left empty with no
    // visible playlist.
    if (quiet) return;
    if (wasVisible && !playlists_.empty())
        SelectPlaylist(*playlists_[static_cast<size_t>(std::min(index, Count() - 1))]);
    if (Hooks.ListChanged) Hooks.ListChanged();
    if (playlists_.empty()) SelectPlaylist(AddPlaylist(u"Default"));
}

void TRuvoPlaylistSet::RenamePlaylist(TRuvoClassicPLS& pls, const WideString& name)
{
    pls.Name = name;
    if (Hooks.ListChanged) Hooks.ListChanged();
}

WideString TRuvoPlaylistSet::PlaylistFileName(const WideString& path, bool fromFile) const
{
    // "/music/Jazz/set.m3u" gives "set" with fromFile and "Jazz" without it.
    WideString name = fromFile ? WideChangeFileExt(WideExtractFileName(path), u"")
                               : WideExtractFileName(WideExtractFileDir(path));
    return name.empty() ? NewPlaylistName() : name;
}

void TRuvoPlaylistSet::SetShuffle(bool on)
{
    Settings.Shuffle = on;
    // The shuffle state is dropped when turning on as well as off, so each start is fresh.
    shuffle_.Clear();
}

void TRuvoPlaylistSet::Changed(TRuvoPlaylist& pls, int line)
{
    // Calls the listener directly, so an open update on the playlist doesn't hold this event back.
    if (pls.OnChange) pls.OnChange(TPlaylistChange::Changed, line);
}

bool TRuvoPlaylistSet::RefreshEntryInfo(TRuvoClassicPLS& pls, int line)
{
    TRuvoPlaylistEntry* entry = pls.Entry(line);
    std::shared_ptr<ITrackSource> source = TrackSource();
    if (!entry || !source) return false;
    const WideString name = entry->GetText(slFileName);
    // Reads into a separate entry, so a failed read leaves the one in the list unchanged.
    TRuvoPlaylistEntry info;
    info.Available = true;
    const WideString mask = u"*" + WideLowerCase(WideExtractFileExt(name)) + u";";
    if (!source->ReadTrackInfo(name, mask, info, false)) return false;
    // UpdateEntry takes the entry's old share out of the totals and adds the
    // new one, whether or not it had been scanned before.
    pls.UpdateEntry(line, info);
    if (Hooks.TrackHint) Hooks.TrackHint(*pls.Entry(line));
    return true;
}

}  // namespace ruvo
