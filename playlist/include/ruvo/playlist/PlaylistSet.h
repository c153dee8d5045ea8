// The playlists of the tabs and the play order across them: which playlist is
// visible, which one plays and played before; the next and previous entry
// with repeat, shuffle, the end-of-playlist action and the play queue;
// starting an entry through the engine; the end of a track; files dropped on
// a playlist; saving the set at exit and restoring it at start-up.
//
// Everything runs on the owner's thread. Windows (tabs, the playlist box,
// message boxes, the drop dialog) are reached through the hooks, which do
// nothing until the window layer sets them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/playlist/IPlayerEngine.h"
#include "ruvo/playlist/PlayOrder.h"
#include "ruvo/playlist/Playlist.h"
#include "ruvo/playlist/Queue.h"

namespace ruvo {

struct TRuvoSettings;
struct TRuvoPlaylistSettings;
class TRuvoPlaylistSet;

// Raised to the caller of a command ("Jump2File playlist error!").
class EPlaylistSetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A playlist that lives in a tab.
class TRuvoClassicPLS : public TRuvoPlaylist {
public:
    explicit TRuvoClassicPLS(TRuvoPlaylistSet& set, const WideString& name);
    ~TRuvoClassicPLS() override;

    // Compared ignoring case by Unicode rules.
    WideString Name;
    // The window layer's tab button; the set never looks inside.
    void* TabButton = nullptr;
    bool ScanHasStarted = false;

    // The scanner's hooks: thread-safe, they reach only the track source
    // (FileExists is the document's: the source's test for local files, CD
    // tracks and addresses).
    void ScanStarted() override { ScanHasStarted = true; }
    // Only the visible playlist updates the window's labels.
    void ScanProgress(bool scanning, int percent) override;

private:
    TRuvoPlaylistSet& set_;
};

struct TPlaySetSettings {
    bool Repeat = false;            // System/repeat
    bool Shuffle = false;           // System/shuffle
    int ActInPlsEnd = 1;            // Events: 0 next playlist, 1 same again, 2 stop
    bool NoRepeatPLS_1File = true;  // Events
    int AutoPlay = 1;               // Events: 0 play, 1 restore the last run, 2 nothing
    bool Add_n_play2 = false;       // Events
    bool AutoTrack = true;          // PlsSettings
    bool DropAsk = true;            // PlsSettings
    int DropAction = 1;             // PlsSettings: 0 drop point, 1 end, 2 beginning
    bool AutoScan = true;           // PlsSettings
    int FmtIndex = 0;               // PlsSettings: 0 plc, 1 pla, 2 pls, 3 m3u
    bool NotSaveDefault = false;    // PlsSettings

    static TPlaySetSettings From(const TRuvoSettings& settings);
};

struct TPlaySetHooks {
    // The Winamp-compatible window's message (WM_USER, wParam, lParam 3003).
    std::function<void(int wParam, intptr_t lParam)> WinampMessage;
    // The add-on control interface: 2 a track started, 3 the playlists changed.
    std::function<void(int event)> AddonEvent;
    // A forced start failed: the window shows a warning box.
    std::function<void(const WideString& caption, const WideString& text)> PlayError;
    // The main window's stop command ran (its state and labels).
    std::function<void()> Stopped;
    // The main window refreshes its status at the end of a track.
    std::function<void()> RefreshStatus;
    // The sleep timer waits for the end of the playlist (its mode 2), and
    // posts its action.
    std::function<bool()> SleepAtPlaylistEnd;
    std::function<void()> SleepAction;
    // The drop dialog: 0 at the drop point, 1 at the end, 2 at the
    // beginning; -1 cancels the drop. Without it DropAction is used.
    std::function<int()> AskDropPlace;
    // Tabs and the playlist box.
    std::function<void(TRuvoClassicPLS& pls)> Added;
    std::function<void(TRuvoClassicPLS& pls)> Removing;
    std::function<void(TRuvoClassicPLS& pls)> Selected;
    std::function<void(TRuvoClassicPLS& pls)> ReselectTab;
    std::function<void()> ListChanged;
    // Scrolls the playlist to its playing entry unless the pointer is over it.
    std::function<void(TRuvoClassicPLS& pls)> ShowPlaying;
    // The visible playlist's scan progress (the window's labels).
    std::function<void(TRuvoClassicPLS& pls, bool scanning, int percent)> ScanProgress;
    // The track hint shows refreshed information.
    std::function<void(const TRuvoPlaylistEntry& entry)> TrackHint;
    // The target of a ".desktop" link file's text; empty when it names none.
    std::function<std::string(std::string_view text)> DesktopLinkTarget;
    // The time text of "Pls at " names ("hh-mm-ss"); the local time by default.
    std::function<WideString()> TimeText;
};

// What restoring found, for the owner's command-line handling.
struct TRestoreResult {
    int Restored = 0;
    bool Started = false;
    bool Paused = false;
};

class TRuvoPlaylistSet {
public:
    explicit TRuvoPlaylistSet(IPlayerEngine& engine);
    ~TRuvoPlaylistSet();
    TRuvoPlaylistSet(const TRuvoPlaylistSet&) = delete;
    TRuvoPlaylistSet& operator=(const TRuvoPlaylistSet&) = delete;

    // ---- The set ----
    int Count() const { return static_cast<int>(playlists_.size()); }
    TRuvoClassicPLS* Playlist(int index) const;
    int IndexOf(const TRuvoPlaylist* pls) const;
    TRuvoClassicPLS* FindPlaylist(const WideString& name) const;
    TRuvoClassicPLS& AddPlaylist(const WideString& name);
    TRuvoClassicPLS& GetPlaylist(const WideString& name, bool clear, bool noSelect);
    void SelectPlaylist(TRuvoClassicPLS& pls);
    void ClosePlaylist(TRuvoClassicPLS& pls, bool quiet);
    void RenamePlaylist(TRuvoClassicPLS& pls, const WideString& name);
    // The folder's name (fromFile false) or the file name without extension.
    WideString PlaylistFileName(const WideString& path, bool fromFile) const;
    // "Pls at hh-mm-ss".
    WideString NewPlaylistName() const;

    TRuvoClassicPLS* Visible() const { return visible_; }
    TRuvoClassicPLS* Playing() const { return playing_; }
    TRuvoClassicPLS* Previous() const { return previous_; }
    TRuvoJump2File& Queue() { return queue_; }
    TShuffleOrder& Shuffle() { return shuffle_; }
    // The shuffle command and switch: the lists start anew.
    void SetShuffle(bool on);

    // ---- Play order ----
    bool PlayEntryAt(TRuvoClassicPLS& pls, int index, bool force);
    void Step(TRuvoClassicPLS& pls, bool backwards, bool manual, bool start);
    void NextOrQueued(TRuvoClassicPLS& pls, bool backwards, bool manual, bool start);
    bool StartEntry(TRuvoClassicPLS& pls, TRuvoPlaylistEntry& entry, bool force);
    // The engine's end of a track (on the owner's thread).
    void TrackEnded();
    // The playing playlist's next or previous track (main-window commands).
    void NextTrack();
    void PreviousTrack();
    // The play command when it starts an entry: the visible playlist's
    // cursor (at most its last line; the focused line when the cursor is
    // negative; at least 0), forced.
    bool PlayVisible(int focusedLine);
    // Selects the tab after (or before) the visible one, the first after the
    // last, and starts its first entry, forced.
    bool PlayNeighbourPlaylist(bool backwards);
    bool StopAfterTrack = false;
    bool Closing = false;

    // ---- Drops and information ----
    // Paths dropped on a playlist at a line (-1: below the last one).
    void DropPaths(TRuvoClassicPLS& droppedOn, const std::vector<WideString>& paths, bool ctrl, int dropLine);
    // Adds one path at the position (-1 appends) as its source class says;
    // returns the number of entries added.
    int AddPath(TRuvoClassicPLS& pls, const WideString& path, int position);
    // Reads the line's file information again and shows it in the hint.
    bool RefreshEntryInfo(TRuvoClassicPLS& pls, int line);
    // How many links in a chain are followed before giving up.
    static constexpr int kMaxLinkDepth = 8;

    // ---- Saved playlists ----
    // Writes every playlist into the folder and lists what was written in
    // `out` (Count = its size). With closing, playback stops first and each
    // playlist is freed once handled. Returns how many were written.
    int SaveAll(const WideString& folder, bool perUser, TRuvoPlaylistSettings& out, bool closing);
    // Restores the playlists listed in `saved`; with a command line shorter
    // than 3 characters, resumes playback as AutoPlay and the saved status
    // say.
    TRestoreResult RestoreAll(const WideString& folder, const TRuvoPlaylistSettings& saved, int status,
                              int seekPosMs, size_t commandLineLength);
    // The file name a playlist of the set is saved under: characters
    // \ < > * : ? | / removed, "(n)" added until no earlier name has it
    // (ignoring case), and the format's extension.
    static std::vector<WideString> SaveFileNames(const std::vector<WideString>& names, int fmtIndex);
    // Sort order of saved playlists: ignoring case, then case-sensitively.
    static bool NameLess(const WideString& a, const WideString& b);

    TPlaySetSettings Settings;
    TPlaySetHooks Hooks;
    IPlayerEngine& Engine() { return engine_; }

private:
    friend class TRuvoClassicPLS;
    enum class StepResult { Move, Stop };
    StepResult NextIndex(TRuvoClassicPLS*& pls, int& index, bool backwards, bool manual);
    void StopPlayback();
    int AddPathAt(TRuvoClassicPLS& pls, const WideString& path, int position, int depth);
    WideString ResolveLink(const WideString& path) const;
    void Changed(TRuvoPlaylist& pls, int line);

    IPlayerEngine& engine_;
    // Declared before the playlists: they leave the queue as they die.
    TRuvoJump2File queue_;
    std::vector<std::unique_ptr<TRuvoClassicPLS>> playlists_;
    TRuvoClassicPLS* visible_ = nullptr;
    TRuvoClassicPLS* playing_ = nullptr;
    TRuvoClassicPLS* previous_ = nullptr;
    TShuffleOrder shuffle_;
    int stepGuard_ = 0;
    int stepDepth_ = 0;
};

}  // namespace ruvo
