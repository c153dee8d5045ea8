/*
 * Keeps an ordered queue of playlist and entry pairs, in which the same pair may occur more than
 * once. The queue owns its items but holds plain pointers to playlists and entries, so these must
 * be taken out through RemovePlaylist or RemoveEntry before they are destroyed. Changes are
 * announced to the playlist concerned first and then to OnChange.
 */
#include "ruvo/playlist/Queue.h"

#include <algorithm>

#include "ruvo/playlist/Playlist.h"

namespace ruvo {

TRuvoJump2File::~TRuvoJump2File()
{
    items_.clear();
}

void TRuvoJump2File::Changed(TRuvoPlaylist* playlist)
{
    if (playlist) playlist->QueueChanged();
    if (OnChange) OnChange();
}

void TRuvoJump2File::Enqueue(TRuvoPlaylist* playlist, TRuvoPlaylistEntry* entry)
{
    if (!playlist || !entry) return;
    items_.push_back(std::make_unique<TRuvoJump2FileItem>(TRuvoJump2FileItem{playlist, entry}));
    Changed(playlist);
}

int TRuvoJump2File::IndexOf(const TRuvoPlaylist* playlist, const TRuvoPlaylistEntry* entry) const
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->Playlist == playlist && items_[i]->Entry == entry) return static_cast<int>(i);
    return -1;
}

TRuvoJump2FileItem* TRuvoJump2File::Item(int position) const
{
    if (position < 0 || position >= Count()) return nullptr;
    return items_[position].get();
}

void TRuvoJump2File::Remove(TRuvoJump2FileItem* item)
{
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return RemoveAt(static_cast<int>(i));
}

void TRuvoJump2File::RemoveAt(int position)
{
    if (position < 0 || position >= Count()) return;
    // Fetched before the erase, which destroys the item holding it.
    TRuvoPlaylist* playlist = items_[position]->Playlist;
    items_.erase(items_.begin() + position);
    Changed(playlist);
}

// Only OnChange is called, once for all removed items; the playlist itself is not notified.
void TRuvoJump2File::RemovePlaylist(const TRuvoPlaylist* playlist)
{
    const size_t before = items_.size();
    std::erase_if(items_, [&](const auto& item) { return item->Playlist == playlist; });
    if (items_.size() != before && OnChange) OnChange();
}

// Removes every occurrence of the entry, then notifies once, using the playlist of the last match.
void TRuvoJump2File::RemoveEntry(const TRuvoPlaylistEntry* entry)
{
    TRuvoPlaylist* playlist = nullptr;
    const size_t before = items_.size();
    std::erase_if(items_, [&](const auto& item) {
        if (item->Entry != entry) return false;
        playlist = item->Playlist;
        return true;
    });
    if (items_.size() != before) Changed(playlist);
}

void TRuvoJump2File::Move(int from, int to)
{
    if (from < 0 || from >= Count() || to < 0 || to >= Count() || from == to) return;
    auto item = std::move(items_[static_cast<size_t>(from)]);
    items_.erase(items_.begin() + from);
    TRuvoPlaylist* playlist = item->Playlist;
    // The target counts positions after the erase, so moving 0 to 2 in A B C D gives B C A D.
    items_.insert(items_.begin() + to, std::move(item));
    Changed(playlist);
}

void TRuvoJump2File::ClearQueue()
{
    while (!items_.empty()) RemoveAt(Count() - 1);
}

}  // namespace ruvo
