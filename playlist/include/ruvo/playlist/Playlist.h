// The playlist document: ordered entries with a play index, per-entry
// selection, 64-bit totals and the operations the player applies to it. A
// plain model: whatever paints it listens to OnChange.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Entry.h"

namespace ruvo {

class TRuvoJump2File;
class TScanner;
struct TScanResult;

enum TRuvoDeletionType { adtStart = 0, adtEnd = 1, adtProgress = 2 };

enum class TPlaylistChange {
    Inserted,   // line
    Removed,    // line
    Changed,    // line: its information or selection
    Reset,      // many lines at once
    PlayIndex,  // line = the new play index
    Queue,      // queue numbers changed
};

// A file name with, optionally, its entry (as read from a playlist file).
struct TPlaylistItem {
    WideString FileName;
    std::unique_ptr<TRuvoPlaylistEntry> Entry;
};
using TPlaylistItems = std::vector<TPlaylistItem>;

class TRuvoPlaylist {
public:
    TRuvoPlaylist();
    virtual ~TRuvoPlaylist();
    TRuvoPlaylist(const TRuvoPlaylist&) = delete;
    TRuvoPlaylist& operator=(const TRuvoPlaylist&) = delete;

    // ---- Adding ----
    // Takes the entry when one is given; position -1 (or past the end) appends.
    void AddEntry(const WideString& text, std::unique_ptr<TRuvoPlaylistEntry> entry, bool repaint,
                  int position = -1);
    void AddList(TPlaylistItems& items, int position, bool scan);
    // Adds an entry whose line texts PrepareLineTexts has built.
    void AddReadEntry(std::unique_ptr<TRuvoPlaylistEntry> entry, bool repaint, int position = -1);
    // The line and duration texts AddEntry gives an entry read from a file.
    static void PrepareLineTexts(const WideString& text, TRuvoPlaylistEntry& entry);
    void AddFolder(const WideString& folder, const WideString& masks, bool scan, int position,
                   bool recursive);
    // Brackets a bulk addition: notifications wait and end in one Reset.
    void BeginUpdate() { ++updating_; }
    void EndUpdate();

    // ---- Reading ----
    int Count() const { return static_cast<int>(lines_.size()); }
    TRuvoPlaylistEntry* Entry(int line) const;
    int IndexOfEntry(const TRuvoPlaylistEntry* entry) const;
    // The name of the folder holding the line's file.
    WideString LineFolder(int line) const;
    // File names of the selected lines with copies of their entries.
    TPlaylistItems SelectedEntries() const;
    void ShowInfo(int line);
    int64_t TotalSize() const { return totalSize_; }
    int64_t TotalDuration() const { return totalDuration_; }
    int PlayIndex() const { return FPlayIndex; }
    int SavedPlayIndex() const { return FSavedPlayIndex; }
    int ItemIndex() const { return FItemIndex; }
    bool Busy() const { return busy_; }

    // ---- Changing ----
    void Delete(int mode);
    void Sort(int mode, const WideString& pattern = {});
    void MoveSelection(int targetLine);
    void DeleteLine(int line);
    void Clear(bool fast);
    void SetPlayIndex(int line);
    void SetSavedPlayIndex(int line) { FSavedPlayIndex = line; }
    void SetItemIndex(int line) { FItemIndex = line; }
    void SetSelected(int line, bool selected);
    // Rebuilds the duration and line texts of an entry after its information
    // changed, keeping the totals exact.
    void UpdateEntry(int line, const TRuvoPlaylistEntry& info);

    // ---- Background scan ----
    void StartScan(int firstLine, bool rescanAll);
    void StopScan();
    bool Scanning() const { return scanner_ != nullptr; }

    // ---- Hooks (the tab playlists answer them) ----
    // Called on the scanner's thread: must not touch the document. A subclass
    // that answers it stops the scan in its own destructor.
    virtual bool ReadInfo(const WideString& fileName, TRuvoPlaylistEntry& entry, bool flag);
    virtual bool FileExists(const WideString& fileName);
    virtual void ScanStarted() {}
    virtual void ScanProgress(bool scanning, int percent);

    // ---- Events ----
    std::function<WideString(int action, int id)> OnAction;
    std::function<void(int progress, TRuvoDeletionType kind)> OnDelete;
    std::function<void(const WideString& fileName)> OnRecycle;
    std::function<void(const WideString& fileName, int line)> OnShowInfo;
    std::function<void(TPlaylistChange change, int line)> OnChange;
    // Asks before files are moved to the trash; true continues. Without it
    // the message box hook is asked (no window: nothing is deleted).
    std::function<bool(const WideString& text, const WideString& caption)> OnConfirm;
    std::function<void(bool scanning, int percent)> OnScanProgress;

    TRuvoJump2File* Queue = nullptr;

    // Called by the queue when queue numbers change.
    void QueueChanged() { Notify(TPlaylistChange::Queue, -1); }

private:
    friend class TScanner;
    struct Line {
        std::unique_ptr<TRuvoPlaylistEntry> entry;
        uint64_t id = 0;
    };

    void InsertLine(int position, std::unique_ptr<TRuvoPlaylistEntry> entry);
    std::unique_ptr<TRuvoPlaylistEntry> TakeLine(int line);
    void Account(const TRuvoPlaylistEntry& entry, int sign);
    void RebuildTexts(TRuvoPlaylistEntry& entry);
    void Notify(TPlaylistChange change, int line);
    void FollowPlayingEntry(const TRuvoPlaylistEntry* playing);
    bool ConfirmRecycle(const std::vector<std::pair<WideString, TRuvoPlaylistEntry*>>& files);
    void RecycleCollected(std::vector<std::pair<WideString, TRuvoPlaylistEntry*>>& files,
                          const TRuvoPlaylistEntry* playing);
    void MergeResults(std::vector<TScanResult>& results, int percent, uint64_t generation, bool finished);

    std::vector<Line> lines_;
    int FPlayIndex = -1;
    int FSavedPlayIndex = -1;
    int FItemIndex = -1;
    int64_t totalSize_ = 0;
    int64_t totalDuration_ = 0;
    bool busy_ = false;
    int updating_ = 0;
    bool pendingReset_ = false;
    uint64_t nextId_ = 1;
    uint64_t scanGeneration_ = 0;
    std::unique_ptr<TScanner> scanner_;
    std::shared_ptr<TRuvoPlaylist*> anchor_;
};

}  // namespace ruvo
