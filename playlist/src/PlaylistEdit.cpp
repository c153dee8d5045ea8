// Delete, sort and move: the operations that restructure a playlist. Each
// stops the scanner first and keeps the playing entry's line.
#include <algorithm>
#include <chrono>
#include <random>
#include <unordered_set>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/Playlist.h"
#include "ruvo/playlist/Settings.h"

namespace ruvo {

namespace {

// Busy for the life of one delete or sort.
struct BusyScope {
    // Only sets the flag and does not test it, so callers check busy_ first. The destructor clears
    // it on every way out, exceptions included.
    explicit BusyScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~BusyScope() { flag_ = false; }
    bool& flag_;
};

}  // namespace

// Modes 0 to 5 only drop lines: selected, unselected, all, missing files, unavailable, repeated
// names. Modes 6 and 7 pick lines as 0 and 4 do, but ask first and then hand the files to
// OnRecycle. Since busy_ stays set throughout, a Delete or Sort called from one of the callbacks
// returns at once.
void TRuvoPlaylist::Delete(int mode)
{
    if (busy_ || mode < 0 || mode > 7) return;
    StopScan();
    BusyScope busy(busy_);
    ++updating_;
    int firstSelected = -1;
    for (int i = 0; i < Count() && firstSelected < 0; ++i)
        if (lines_[i].entry->Selected) firstSelected = i;
    // Kept as a pointer because line numbers shift during the removal.
    const TRuvoPlaylistEntry* playing = Entry(FPlayIndex);
    const int savedBefore = FSavedPlayIndex;

    std::vector<bool> duplicate;
    if (mode == 5) {
        // Local paths are compared exactly: the file system is case-sensitive.
        std::unordered_set<WideString> seen;
        // Marked from the top, so the first of equal names stays: a, b, a gives false, false,
        // true. The marks go by original line number and stay usable because removal runs from the
        // bottom up.
        duplicate.resize(lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i)
            duplicate[i] = !seen.insert(lines_[i].entry->GetText(slFileName)).second;
    }
    auto removes = [&](int line) {
        const TRuvoPlaylistEntry& e = *lines_[line].entry;
        switch (mode) {
            case 0:
            case 6:
                return e.Selected;
            case 1:
                return !e.Selected;
            case 2:
                return true;
            case 3:
                return !FileExists(e.GetText(slFileName));
            case 4:
            case 7:
                return !e.Available;
            default:
                return static_cast<bool>(duplicate[line]);
        }
    };

    bool cancelled = false;
    if (mode <= 5) {
        for (int line = Count() - 1; line >= 0; --line) {
            if (!removes(line)) continue;
            if (line <= FSavedPlayIndex) --FSavedPlayIndex;
            TakeLine(line);
        }
        FPlayIndex = IndexOfEntry(playing);
        // If the playing entry is gone, FPlayIndex is -1 and the saved index keeps the place where
        // it was.
        if (FPlayIndex != -1) FSavedPlayIndex = FPlayIndex;
    } else {
        std::vector<std::pair<WideString, TRuvoPlaylistEntry*>> collected;
        for (int line = Count() - 1; line >= 0; --line) {
            if (!removes(line)) continue;
            if (line <= FSavedPlayIndex) --FSavedPlayIndex;
            // The name is copied because RecycleCollected destroys the entry before it passes the
            // name on. Nothing is removed yet, so a refusal only has to restore the saved index.
            collected.emplace_back(lines_[line].entry->GetText(slFileName), lines_[line].entry.get());
        }
        if (!collected.empty() && !ConfirmRecycle(collected)) {
            cancelled = true;
            FSavedPlayIndex = savedBefore;
        } else if (!collected.empty()) {
            RecycleCollected(collected, playing);
        }
        // Unlike in the modes above, a removed playing entry does not leave -1 here: the play
        // index takes the line above the gap.
        if (!cancelled) FPlayIndex = FSavedPlayIndex;
    }
    if (!cancelled) {
        int focus = firstSelected;
        if (focus >= Count()) focus = Count() - 1;
        FItemIndex = focus;
        if (TRuvoPlaylistEntry* e = Entry(focus)) e->Selected = true;
    }
    EndUpdate();
    // EndUpdate sends a Reset only if a change was held back; this one also covers a run that
    // removed nothing but selected the focus line.
    Notify(TPlaylistChange::Reset, -1);
    ScanProgress(false, 0);
}

bool TRuvoPlaylist::ConfirmRecycle(const std::vector<std::pair<WideString, TRuvoPlaylistEntry*>>& files)
{
    if (!PlaylistSettings().QueryAtFileDelete) return true;
    // The collection runs from the last line up; the text lists files in
    // list order.
    std::vector<WideString> names;
    for (auto it = files.rbegin(); it != files.rend(); ++it) names.push_back(WideExtractFileName(it->first));
    auto line = [&](size_t i) {
        return u"\r\n" + AsciiToWide(std::to_string(i + 1)) + u". [" + names[i] + u"]";
    };
    WideString text = (OnAction ? OnAction(1, 4) : WideString()) + u"\r\n";
    for (size_t i = 0; i < names.size() && i < 3; ++i) text += line(i);
    // The first three names and the last are shown. Four files list as 1, 2, 3, 4 without dots;
    // seven as 1, 2, 3, "...", 7.
    if (names.size() > 3) {
        if (names.size() > 4) text += u"\r\n...";
        text += line(names.size() - 1);
    }
    const WideString caption = OnAction ? OnAction(0, 0) : WideString();
    // A host callback replaces the message box.
    if (OnConfirm) return OnConfirm(text, caption);
    const MessageResult r = ShowMessage(text, caption, MessageKind::Question);
    return r == MessageResult::Ok || r == MessageResult::Yes;
}

// Takes all lines out of the list first and only then recycles the files, so neither list nor
// queue still holds an entry whose file is going. After the first loop the pointers in files are
// dangling and only the names may be used.
void TRuvoPlaylist::RecycleCollected(std::vector<std::pair<WideString, TRuvoPlaylistEntry*>>& files,
                                     const TRuvoPlaylistEntry* playing)
{
    bool playingRemoved = false;
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        // Looked up afresh each time, because removing from the top down shifts the lines below.
        const int line = IndexOfEntry(it->second);
        if (line < 0) continue;
        if (it->second == playing) playingRemoved = true;
        TakeLine(line);
    }
    // The host is called before the first file is recycled, and again after the last, when the
    // playing entry was among those removed.
    if (playingRemoved && OnAction) OnAction(2, 0);
    if (OnDelete) OnDelete(0, adtStart);
    auto last = std::chrono::steady_clock::now();
    const size_t count = files.size();
    for (size_t i = 0; i < count; ++i) {
        if (OnRecycle) OnRecycle(files[count - 1 - i].first);
        const auto now = std::chrono::steady_clock::now();
        // Progress is reported at most every 50 ms, so many small files don't flood the listener.
        if (OnDelete && now - last >= std::chrono::milliseconds(50)) {
            OnDelete(static_cast<int>((i + 1) * 100 / count), adtProgress);
            last = now;
        }
    }
    if (OnDelete) OnDelete(0, adtEnd);
    if (playingRemoved && OnAction) OnAction(3, 0);
}

void TRuvoPlaylist::Sort(int mode, const WideString& pattern)
{
    if (busy_ || mode < 0 || mode > 7) return;
    StopScan();
    BusyScope busy(busy_);
    const TRuvoPlaylistEntry* playing = Entry(FPlayIndex);
    if (mode == 4) {
        std::reverse(lines_.begin(), lines_.end());
    } else if (mode == 5) {
        std::mt19937_64 random{std::random_device{}()};
        std::shuffle(lines_.begin(), lines_.end(), random);
    } else {
        // Ignoring case, in the order of the user's language ("Ärger" before
        // "Zoe"); stable, so equal keys keep their order.
        std::vector<std::pair<std::wstring, size_t>> keys;
        keys.reserve(lines_.size());
        for (size_t i = 0; i < lines_.size(); ++i) {
            TRuvoPlaylistEntry& e = *lines_[i].entry;
            WideString key;
            switch (mode) {
                case 0:
                    key = e.GetText(slTitle);
                    if (key.empty()) key = WideExtractFileName(e.GetText(slFileName));
                    break;
                case 1:
                    key = e.GetText(slFileName);
                    break;
                case 2:
                    key = e.GetText(slDuration);
                    break;
                case 3:
                    key = e.GetText(slArtist);
                    break;
                case 6:
                    // Turns the rating round so that the best comes first: 5 gives "0", 0 gives
                    // "5".
                    key = AsciiToWide(std::to_string(5 - static_cast<int>(e.Numbers.Rating)));
                    break;
                default:
                    key = FormatEntry(pattern, e);
                    break;
            }
            keys.emplace_back(WideCollationKey(key), i);
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<Line> sorted;
        sorted.reserve(lines_.size());
        // Each index occurs once, so no line is moved from twice. The id travels with its entry.
        for (const auto& k : keys) sorted.push_back(std::move(lines_[k.second]));
        lines_ = std::move(sorted);
    }
    FollowPlayingEntry(playing);
    Notify(TPlaylistChange::Reset, -1);
}

// Gathers the selected lines into one block at the target, in their existing order. With A B C D
// E, B and D selected and target 1, the rest is A C E and the result A B D C E; a negative or too
// large target gives A C E B D.
void TRuvoPlaylist::MoveSelection(int targetLine)
{
    StopScan();
    const TRuvoPlaylistEntry* playing = Entry(FPlayIndex);
    std::vector<Line> moved;
    std::vector<Line> rest;
    for (Line& l : lines_) (l.entry->Selected ? moved : rest).push_back(std::move(l));
    if (moved.empty()) {
        // The loop has already moved every line out of lines_, so they must go back even when
        // nothing was selected.
        lines_ = std::move(rest);
        return;
    }
    // The line under the mouse, counted in the list without the moved lines.
    const int count = static_cast<int>(rest.size());
    const int target = targetLine < 0 ? count : std::min(targetLine, count);
    rest.insert(rest.begin() + target, std::make_move_iterator(moved.begin()),
                std::make_move_iterator(moved.end()));
    lines_ = std::move(rest);
    FollowPlayingEntry(playing);
    Notify(TPlaylistChange::Reset, -1);
}

}  // namespace ruvo
