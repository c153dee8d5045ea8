/*
 * Keeps bookmarks as raw "path|title" lines and moves them between the bookmark file and the
 * playlists. Load and Save exchange the whole list with the file, while the editing methods change
 * only Lines, so a Save must follow for a change to last. Indices refer to positions in Lines,
 * including lines that are not shown. The functions at the end collect bookmarks from a playlist
 * set, or add them to one for playing.
 */
#include "ruvo/playlist/Bookmarks.h"

#include <algorithm>
#include <exception>

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/StringList.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {

bool TRuvoBookmarks::Load()
{
    TRuvoStringListW list;
    try {
        if (!WideFileExists(FileName) || !list.LoadFromFile(FileName)) return false;
    } catch (const std::exception&) {
        return false;
    }
    // Replaced only after a successful read, so a failed load leaves the previous lines in place.
    Lines.clear();
    for (int i = 0; i < list.Count(); ++i) Lines.push_back(list.Strings(i));
    return true;
}

bool TRuvoBookmarks::Save() const
{
    TRuvoStringListW list;
    for (const WideString& line : Lines) list.Add(line);
    try {
        list.SaveToFile(FileName, false);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TRuvoBookmarks::Shown(int index) const
{
    if (index < 0 || index >= Count()) return false;
    const WideString& line = Lines[static_cast<size_t>(index)];
    const size_t bar = line.find(u'|');
    // A line without a bar, or with nothing before it, has no usable path and is hidden, though it
    // stays in Lines.
    if (bar == WideString::npos || bar == 0) return false;
    const WideString path = line.substr(0, bar);
    return WideFileExists(path) || WideDirectoryExists(path);
}

std::vector<int> TRuvoBookmarks::ShownLines() const
{
    // Holds indices into Lines, not positions among the shown ones, so they can be passed on to
    // At, Delete or SetTitle.
    std::vector<int> out;
    for (int i = 0; i < Count(); ++i)
        if (Shown(i)) out.push_back(i);
    return out;
}

std::vector<TBookmark> TRuvoBookmarks::ValidBookmarks()
{
    // If loading fails, the lines already in memory are used.
    Load();
    std::vector<TBookmark> items;
    for (int i : ShownLines()) items.push_back(At(i));
    return items;
}

void TRuvoBookmarks::Add(const WideString& path, const WideString& title)
{
    // The path must not contain a bar, since At splits at the first one.
    Lines.push_back(path + u"|" + title);
}

void TRuvoBookmarks::Delete(std::vector<int> indices)
{
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (auto it = indices.rbegin(); it != indices.rend(); ++it)
        if (*it >= 0 && *it < Count()) Lines.erase(Lines.begin() + *it);
}

TBookmark TRuvoBookmarks::At(int index) const
{
    if (index < 0 || index >= Count()) return {};
    const WideString& line = Lines[static_cast<size_t>(index)];
    const size_t bar = line.find(u'|');
    // Without a bar the whole line is the path. Otherwise the first bar splits, so a title may
    // hold more: "/a|x|y" gives "/a" and "x|y".
    if (bar == WideString::npos) return {line, {}};
    return {line.substr(0, bar), line.substr(bar + 1)};
}

void TRuvoBookmarks::SetTitle(int index, const WideString& title)
{
    if (index < 0 || index >= Count()) return;
    Lines[static_cast<size_t>(index)] = At(index).Path + u"|" + title;
}

void TRuvoBookmarks::SetPath(int index, const WideString& path)
{
    if (index < 0 || index >= Count()) return;
    Lines[static_cast<size_t>(index)] = path + u"|" + At(index).Title;
}

WideString TRuvoBookmarks::DefaultTitle(const WideString& path)
{
    // Trailing slashes are dropped so that a folder is titled by its own name: "/music/jazz/"
    // gives "jazz". A lone "/" is kept.
    WideString name = path;
    while (name.size() > 1 && name.back() == u'/') name.pop_back();
    return WideExtractFileName(name);
}

WideString BookmarksFileName()
{
    return GetPath(0) + u"Bookmarks.ini";
}

int AddBookmarksFromSet(TRuvoBookmarks& bookmarks, TRuvoPlaylistSet& set)
{
    std::vector<TBookmark> added;
    if (TRuvoClassicPLS* pls = set.Visible())
        for (int i = 0; i < pls->Count(); ++i)
            if (const TRuvoPlaylistEntry* e = pls->Entry(i); e->Selected)
                added.push_back({e->GetText(slFileName), e->GetText(slDisplay)});
    // With nothing selected, or no visible playlist, the engine's current entry is taken if it has
    // a file name.
    if (added.empty()) {
        const TRuvoPlaylistEntry current = set.Engine().CurrentEntry();
        if (!current.TextEmpty(slFileName))
            added.push_back({current.GetText(slFileName), current.GetText(slDisplay)});
    }
    if (added.empty()) return 0;
    // Loading first brings in the lines already in the file, so that saving writes them back with
    // the new ones.
    bookmarks.Load();
    for (const TBookmark& b : added) bookmarks.Add(b.Path, b.Title);
    bookmarks.Save();
    return static_cast<int>(added.size());
}

void PlayBookmarks(TRuvoPlaylistSet& set, const std::vector<TBookmark>& items)
{
    if (items.empty()) return;
    TRuvoClassicPLS& pls = set.GetPlaylist(u"default", true, false);
    for (const TBookmark& b : items) set.AddPath(pls, b.Path, -1);
    set.PlayEntryAt(pls, 0, false);
    // The scan starts only if the set still lists the playlist after PlayEntryAt.
    if (set.Settings.AutoScan && set.IndexOf(&pls) >= 0) pls.StartScan(0, false);
}

void AppendBookmarks(TRuvoPlaylistSet& set, const std::vector<TBookmark>& items)
{
    TRuvoClassicPLS* pls = set.Visible();
    if (!pls || items.empty()) return;
    // Taken before adding, so the scan begins at the first new line: with 5 entries present, at
    // index 5.
    const int first = pls->Count();
    for (const TBookmark& b : items) set.AddPath(*pls, b.Path, -1);
    if (set.Settings.AutoScan) pls->StartScan(first, false);
}

}  // namespace ruvo
