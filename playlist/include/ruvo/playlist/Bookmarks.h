// The bookmark list "Bookmarks.ini" in the configuration folder: a UTF-16
// text list, one bookmark per line, path + "|" + title. Reading and writing
// ignore every failure: the list then stays as it was.
#pragma once

#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

class TRuvoPlaylistSet;

struct TBookmark {
    WideString Path;
    WideString Title;
};

class TRuvoBookmarks {
public:
    explicit TRuvoBookmarks(const WideString& fileName) : FileName(fileName) {}

    // False (the lines unchanged) when the file cannot be read.
    bool Load();
    // Replaces the file atomically; false (the old file untouched) on failure.
    bool Save() const;
    // True for a line with "|" whose path is an existing file or folder.
    // The others are hidden, not dropped: a bookmark on a drive that is not
    // mounted comes back with the drive.
    bool Shown(int index) const;
    // The indices of the shown lines, in order.
    std::vector<int> ShownLines() const;
    // Load, then the shown bookmarks: what the bookmarks menu lists. The
    // file is not written.
    std::vector<TBookmark> ValidBookmarks();

    void Add(const WideString& path, const WideString& title);
    // Removes the lines at the indices (any order, duplicates allowed).
    void Delete(std::vector<int> indices);
    // Replace the part after / before the first "|".
    void SetTitle(int index, const WideString& title);
    void SetPath(int index, const WideString& path);
    TBookmark At(int index) const;
    int Count() const { return static_cast<int>(Lines.size()); }

    // The title a chosen file or folder gets: its name.
    static WideString DefaultTitle(const WideString& path);

    const WideString FileName;
    std::vector<WideString> Lines;
};

// configuration folder + "Bookmarks.ini".
WideString BookmarksFileName();

// The add-bookmark command: the selected entries of the visible playlist, or
// the engine's current entry when none is selected; the file is read,
// extended and written back. Returns how many were added.
int AddBookmarksFromSet(TRuvoBookmarks& bookmarks, TRuvoPlaylistSet& set);
// Plays bookmarks: the "default" playlist emptied and selected, the paths
// added, its first entry started and its scan begun.
void PlayBookmarks(TRuvoPlaylistSet& set, const std::vector<TBookmark>& items);
// Appends the paths to the visible playlist without playing them.
void AppendBookmarks(TRuvoPlaylistSet& set, const std::vector<TBookmark>& items);

}  // namespace ruvo
