/*
 * Converts names between the form stored in a playlist and the one used to open a file.
 * RelativePath cuts off the playlist's folder, and ResolvePath puts a folder back. ResolvePath
 * looks at the disk to choose between candidates, so its answer depends on which files exist at
 * that moment.
 */
#include "ruvo/playlist/Paths.h"

#include "ruvo/common/FileUtils.h"

namespace ruvo {

namespace {

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool HasScheme(WideStringView name)
{
    const size_t sep = name.find(u"://");
    if (sep == WideStringView::npos || sep == 0 || !IsAsciiLetter(name[0])) return false;
    for (size_t i = 1; i < sep; ++i) {
        const char16_t c = name[i];
        if (!IsAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'+' && c != u'-' && c != u'.')
            return false;
    }
    return true;
}

}  // namespace

bool IsVerbatimName(WideStringView name)
{
    if (HasScheme(name)) return true;
    return name.size() >= 3 && IsAsciiLetter(name[0]) && name[1] == u':' &&
           (name[2] == u'/' || name[2] == u'\\');
}

WideString RelativePath(const WideString& name, const WideString& playlistFile, bool fullPath)
{
    if (fullPath || IsVerbatimName(name)) return name;
    const WideString folder = WideExtractFilePath(playlistFile);
    // The name must be longer than the folder, so the result is not empty. For /m/list.m3u,
    // "/m/a/x.mp3" becomes "a/x.mp3"; the comparison is exact, including case.
    if (!folder.empty() && name.size() > folder.size() && name.compare(0, folder.size(), folder) == 0)
        return name.substr(folder.size());
    return name;
}

namespace {

// A Windows name ("C:/Music/Album/a.mp3") that does not exist here: the
// playlist's folder plus its trailing parts, longest first, as a library
// copied with its playlist keeps its inner folders.
WideString MovedWindowsName(const WideString& name, const WideString& playlistFile)
{
    const WideString folder = WideExtractFilePath(playlistFile);
    if (folder.empty()) return {};
    // Tries Music/Album/a.mp3, then Album/a.mp3, then a.mp3 under the playlist's folder; the first
    // that exists wins.
    for (size_t slash = name.find(u'/'); slash != WideString::npos; slash = name.find(u'/', slash + 1)) {
        const WideString candidate = folder + name.substr(slash + 1);
        if (slash + 1 < name.size() && WideFileExists(candidate)) return candidate;
    }
    return {};
}

bool IsDriveName(WideStringView name)
{
    return name.size() >= 3 && IsAsciiLetter(name[0]) && name[1] == u':' && name[2] == u'/';
}

}  // namespace

WideString ResolvePath(const WideString& stored, const WideString& playlistFile)
{
    // Entry texts end at a NUL, so the name does too.
    const WideString name = NormalizeStoredPath(WideStringView(stored).substr(0, stored.find(u'\0')));
    // Names of fewer than two units are refused with an empty result, which also covers the
    // indexing below.
    if (name.size() < 2) return {};
    if (IsDriveName(name)) {
        const WideString moved = MovedWindowsName(name, playlistFile);
        return moved.empty() ? name : moved;
    }
    if (IsVerbatimName(name) || name[0] == u'/') return name;
    // A stored name may be a full path that lost its leading slash: "home/a.mp3" is taken as
    // "/home/a.mp3" if that exists, and otherwise counts from the playlist's folder.
    const WideString fromRoot = u"/" + name;
    if (WideFileExists(fromRoot)) return fromRoot;
    return WideExtractFilePath(playlistFile) + name;
}

}  // namespace ruvo
