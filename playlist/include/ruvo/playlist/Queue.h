// The program-wide play queue: (playlist, entry) pairs in the order they
// will play. A line deleted from a playlist leaves the queue with it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace ruvo {

class TRuvoPlaylist;
class TRuvoPlaylistEntry;

struct TRuvoJump2FileItem {
    TRuvoPlaylist* Playlist = nullptr;
    TRuvoPlaylistEntry* Entry = nullptr;
};

class TRuvoJump2File {
public:
    TRuvoJump2File() = default;
    ~TRuvoJump2File();
    TRuvoJump2File(const TRuvoJump2File&) = delete;
    TRuvoJump2File& operator=(const TRuvoJump2File&) = delete;

    void Enqueue(TRuvoPlaylist* playlist, TRuvoPlaylistEntry* entry);
    int IndexOf(const TRuvoPlaylist* playlist, const TRuvoPlaylistEntry* entry) const;
    // The pair at the position, or null.
    TRuvoJump2FileItem* Item(int position) const;
    TRuvoJump2FileItem* First() const { return Item(0); }
    void Remove(TRuvoJump2FileItem* item);
    void RemoveAt(int position);
    void RemovePlaylist(const TRuvoPlaylist* playlist);
    // Drops every pair of the entry; the playlist calls it before freeing one.
    void RemoveEntry(const TRuvoPlaylistEntry* entry);
    void ClearQueue();
    // Moves the pair at `from` to `to` (the queue dialog's up and down);
    // positions outside the queue do nothing.
    void Move(int from, int to);
    bool HasItems() const { return !items_.empty(); }
    int Count() const { return static_cast<int>(items_.size()); }

    std::function<void()> OnChange;

private:
    void Changed(TRuvoPlaylist* playlist);
    std::vector<std::unique_ptr<TRuvoJump2FileItem>> items_;
};

}  // namespace ruvo
