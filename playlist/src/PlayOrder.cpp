/*
 * Chooses the next track and starts it. The track commands and the end of a track go through
 * NextOrQueued, which serves the queue first and otherwise calls Step; Step asks NextIndex for a
 * place and hands it to PlayEntryAt and StartEntry, which open it in the engine. The saved play
 * index is the cursor: it moves before an entry is opened, so a failed entry is left behind on the
 * next round. One shuffle order serves the whole set.
 */
#include "ruvo/playlist/PlayOrder.h"

#include <algorithm>

#include "ruvo/common/Lang.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {

// ---- Shuffle ----

TShuffleOrder::TShuffleOrder() : random_(std::random_device{}()) {}

void TShuffleOrder::Clear()
{
    Pending.clear();
    History.clear();
}

// Makes both lists fit a playlist of n entries. History goes first, so an index in both counts as
// played. With n=4, History 1,5 and Pending 0,1 become History 1 and Pending 0,2,3.
void TShuffleOrder::Repair(int n)
{
    std::vector<char> seen(static_cast<size_t>(std::max(n, 0)), 0);
    auto keep = [&](std::vector<int>& list) {
        std::erase_if(list, [&](int i) {
            if (i < 0 || i >= n || seen[static_cast<size_t>(i)]) return true;
            seen[static_cast<size_t>(i)] = 1;
            return false;
        });
    };
    keep(History);
    keep(Pending);
    // Only indices in neither list join, so nothing plays twice in a cycle.
    for (int i = 0; i < n; ++i)
        if (!seen[static_cast<size_t>(i)]) Pending.push_back(i);
}

// Draws without repeats: in a cycle each index is in either Pending or History, so their sizes add
// up to n. Another sum means the playlist or its length changed and the lists need repair.
int TShuffleOrder::Next(int n)
{
    if (n <= 0) return -1;
    if (Pending.empty()) {
        History.clear();
        for (int i = 0; i < n; ++i) Pending.push_back(i);
    } else if (Pending.size() + History.size() != static_cast<size_t>(n)) {
        Repair(n);
        // After a repair everything left may already have been played; the second call then finds
        // Pending empty and starts a new cycle.
        if (Pending.empty()) return Next(n);
    }
    const size_t at = Draw ? std::min(Draw(Pending.size()), Pending.size() - 1)
                           : std::uniform_int_distribution<size_t>(0, Pending.size() - 1)(random_);
    const int index = Pending[at];
    Pending.erase(Pending.begin() + static_cast<std::ptrdiff_t>(at));
    History.push_back(index);
    return index;
}

int TShuffleOrder::Previous(int cursor, int n)
{
    if (History.size() < 2) return cursor;
    // The last item is the current track, so it goes first: History 2,0,3 returns 0. The removed
    // index is in neither list now, and the repair in Next puts it back among the pending ones.
    History.pop_back();
    // Entries removed since they played are passed over.
    while (History.size() > 1 && History.back() >= n) History.pop_back();
    return History.back() < n ? History.back() : cursor;
}

// ---- Choosing the next index ----

TRuvoPlaylistSet::StepResult TRuvoPlaylistSet::NextIndex(TRuvoClassicPLS*& pls, int& index, bool backwards,
                                                         bool manual)
{
    const int n = pls->Count();
    // The index stays as it is, so the same track starts again; a manual step still moves on.
    if (Settings.Repeat && !manual) return StepResult::Move;
    // Keeps a lone entry from starting over by itself. An index of -1 has not played yet and may
    // start once.
    if (n == 1 && index != -1 && Settings.NoRepeatPLS_1File && !manual &&
        (Settings.ActInPlsEnd != 0 || Count() == 1))
        return StepResult::Stop;
    if (Settings.Shuffle) {
        if (backwards) {
            index = shuffle_.Previous(index, n);
        } else {
            index = shuffle_.Next(n);
            if (index < 0) return StepResult::Stop;
        }
        return StepResult::Move;
    }
    const int p = IndexOf(pls);
    if (backwards) {
        if (--index >= 0) return StepResult::Move;
        // Before the first entry, 0 leads to the previous playlist, or from the first to the last
        // one; other settings wrap to the end of the same list.
        if (Settings.ActInPlsEnd == 0) pls = Playlist(p <= 0 ? Count() - 1 : p - 1);
        index = pls->Count() - 1;
        return StepResult::Move;
    }
    if (++index < n) return StepResult::Move;
    // At the end, 0 moves on to the next playlist and wraps after the last, 1 starts the same list
    // again, and other values stop playback unless the user asked for the step.
    if (Settings.ActInPlsEnd == 0) {
        pls = Playlist(p + 1 >= Count() ? 0 : p + 1);
    } else if (Settings.ActInPlsEnd != 1 && !manual) {
        StopPlayback();
        return StepResult::Stop;
    }
    index = 0;
    return StepResult::Move;
}

void TRuvoPlaylistSet::StopPlayback()
{
    engine_.Stop(true);
    if (Hooks.Stopped) Hooks.Stopped();
}

// ---- Step, queue, start ----

void TRuvoPlaylistSet::Step(TRuvoClassicPLS& start, bool backwards, bool manual, bool play)
{
    if (IndexOf(&start) < 0) return;
    TRuvoClassicPLS* pls = &start;
    // Starting an entry can lead back into Step. The depth makes only the outermost call reset the
    // guard, so nested calls share one limit.
    ++stepDepth_;
    for (;;) {
        // Bounds the search: a playlist where nothing plays is given up.
        if (++stepGuard_ > pls->Count() + 1) break;
        TRuvoClassicPLS* chosen = pls;
        int index = pls->SavedPlayIndex();
        if (NextIndex(chosen, index, backwards, manual) == StepResult::Stop) break;
        if (chosen != pls) {
            SelectPlaylist(*chosen);
            pls = chosen;
        }
        if (!play) {
            pls->SetSavedPlayIndex(index);
            break;
        }
        // Not forced, so unavailable entries are passed over without a message and the loop tries
        // the next.
        if (PlayEntryAt(*pls, index, false)) break;
    }
    if (--stepDepth_ == 0) stepGuard_ = 0;
}

void TRuvoPlaylistSet::NextOrQueued(TRuvoClassicPLS& pls, bool backwards, bool manual, bool start)
{
    while (TRuvoJump2FileItem* item = queue_.First()) {
        auto* target = dynamic_cast<TRuvoClassicPLS*>(item->Playlist);
        if (!target || IndexOf(target) < 0) {
            // Dropped first, so the queue does not stay stuck on it.
            queue_.Remove(item);
            throw EPlaylistSetError("Jump2File playlist error!");
        }
        TRuvoPlaylistEntry* entry = item->Entry;
        SelectPlaylist(*target);
        // The queue holds a bare pointer, so the entry is first looked up in its playlist and used
        // only if still there. It is forced, so an entry marked unavailable gets another try.
        const bool started = target->IndexOfEntry(entry) >= 0 && StartEntry(*target, *entry, true);
        // The start may have changed the queue; remove the pair if still there.
        const int at = queue_.IndexOf(target, entry);
        if (at >= 0) queue_.RemoveAt(at);
        if (started) return;
    }
    Step(pls, backwards, manual, start);
}

bool TRuvoPlaylistSet::PlayEntryAt(TRuvoClassicPLS& pls, int index, bool force)
{
    // -2 asks for a suitable start rather than an entry: with shuffle Step draws one, otherwise it
    // is the first.
    if (index == -2) {
        if (Settings.Shuffle) {
            pls.SetSavedPlayIndex(0);
            Step(pls, false, false, true);
            return false;
        }
        index = 0;
    }
    pls.SetSavedPlayIndex(index);
    TRuvoPlaylistEntry* entry = pls.Entry(index);
    return entry && StartEntry(pls, *entry, force);
}

// The cursor and the playing playlist are set before the checks that can fail, so the next step
// goes on from this entry. The play index is set only once the engine has opened the track.
bool TRuvoPlaylistSet::StartEntry(TRuvoClassicPLS& pls, TRuvoPlaylistEntry& entry, bool force)
{
    if (Closing) return false;
    const int index = pls.IndexOfEntry(&entry);
    pls.SetSavedPlayIndex(index);
    if (playing_ && playing_ != &pls) previous_ = playing_;
    playing_ = &pls;
    if (!entry.Available && !force) return false;
    engine_.HandOver(2000, false);
    const int code = engine_.Open(entry);
    if (code != 0) {
        if (force) {
            const WideString caption = LangMessage(3, u"Ошибка воспроизведения");
            const WideString text =
                u"ErrorCode: " + AsciiToWide(std::to_string(code)) + u"\r\n" + engine_.ErrorText(code);
            if (Hooks.PlayError)
                Hooks.PlayError(caption, text);
            else
                ShowMessage(text, caption, MessageKind::Warning);
        }
        // Switched off even without Force, so automatic steps pass it by.
        entry.Available = false;
        Changed(pls, index);
        return false;
    }
    engine_.Play();
    pls.SetPlayIndex(index);
    if (Hooks.WinampMessage) Hooks.WinampMessage(0, 3003);
    if (Hooks.AddonEvent) Hooks.AddonEvent(2);
    if (Hooks.ShowPlaying) Hooks.ShowPlaying(pls);
    return true;
}

// ---- Commands and the end of a track ----

void TRuvoPlaylistSet::NextTrack()
{
    if (TRuvoClassicPLS* pls = playing_ ? playing_ : visible_) NextOrQueued(*pls, false, true, true);
}

void TRuvoPlaylistSet::PreviousTrack()
{
    if (TRuvoClassicPLS* pls = playing_ ? playing_ : visible_) NextOrQueued(*pls, true, true, true);
}

bool TRuvoPlaylistSet::PlayVisible(int focusedLine)
{
    if (!visible_) return false;
    // The saved index may lie beyond a list that has shrunk, so it is clamped; with none saved or
    // an empty list, the focused line is used.
    int index = std::min(visible_->SavedPlayIndex(), visible_->Count() - 1);
    if (index < 0) index = focusedLine;
    return PlayEntryAt(*visible_, std::max(index, 0), true);
}

bool TRuvoPlaylistSet::PlayNeighbourPlaylist(bool backwards)
{
    if (!visible_ || Count() == 0) return false;
    const int p = IndexOf(visible_);
    // Adding Count()-1 steps back without going negative: with 3 playlists, from 0 the sum is 2,
    // the last one.
    TRuvoClassicPLS& next = *Playlist((p + (backwards ? Count() - 1 : 1)) % Count());
    SelectPlaylist(next);
    return PlayEntryAt(next, 0, true);
}

void TRuvoPlaylistSet::TrackEnded()
{
    if (Hooks.SleepAtPlaylistEnd && Hooks.SleepAtPlaylistEnd() && playing_ &&
        playing_->SavedPlayIndex() == playing_->Count() - 1) {
        // Both indices return to the start, so the next playback begins at the first entry.
        playing_->SetSavedPlayIndex(0);
        playing_->SetPlayIndex(0);
        if (Hooks.SleepAction) Hooks.SleepAction();
        return;
    }
    if (Hooks.RefreshStatus) Hooks.RefreshStatus();
    // StopAfterTrack holds for one track only: it is cleared as soon as it has stopped playback.
    if (!StopAfterTrack && Settings.AutoTrack && playing_) {
        NextOrQueued(*playing_, false, false, true);
    } else {
        engine_.Stop(false);
        StopAfterTrack = false;
    }
}

}  // namespace ruvo
