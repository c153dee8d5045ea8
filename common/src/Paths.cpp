// Path text helpers, file facts, and the user's folders.
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace fs = std::filesystem;

namespace ruvo {

namespace {

// stat follows links, so a link counts as what it points to and a dangling link fails like a
// missing name. The empty name is refused before it reaches the system.
bool StatPath(const WideString& name, struct stat& st)
{
    if (name.empty()) return false;
    return ::stat(NativePath(name).c_str(), &st) == 0;
}

// npos means the name has no slash; the callers test for it before doing arithmetic on the
// position.
size_t LastSlash(WideStringView name)
{
    return name.rfind(u'/');
}

// An environment variable as an absolute path, or empty.
WideString AbsoluteEnv(const char* var)
{
    const char* v = std::getenv(var);
    // A relative value counts as unset, because its meaning would change with the working
    // directory. Trailing slashes are then cut down to the root at most: "/data/cfg//" gives
    // "/data/cfg" and "///" gives "/".
    if (v == nullptr || v[0] != '/') return {};
    WideString s = PathFromNative(v);
    while (s.size() > 1 && s.back() == u'/') s.pop_back();
    return s;
}

WideString XdgBase(const char* var, const char16_t* fallback)
{
    WideString v = AbsoluteEnv(var);
    if (!v.empty()) return v;
    const WideString home = HomeFolder();
    if (home.empty()) return {};
    // The fallbacks begin with a slash, so a home of "/" is left out of the sum; otherwise the
    // result would be "//.config" instead of "/.config".
    return (home == u"/" ? WideString() : home) + fallback;
}

}  // namespace

bool WideFileExists(const WideString& name)
{
    struct stat st {};
    return StatPath(name, st) && !S_ISDIR(st.st_mode);
}

bool WideDirectoryExists(const WideString& name)
{
    struct stat st {};
    return StatPath(name, st) && S_ISDIR(st.st_mode);
}

// Creates the missing levels from the top down. The search for slashes starts at 1 to pass over
// the root: "/a/b/" makes "/a", then "/a/b", and the last piece "/a/b/" is skipped because it ends
// in a slash.
bool WideForceDirectories(const WideString& path)
{
    if (path.empty()) return false;
    const std::string p = NativePath(path);
    // Each level in turn; an existing level (or a link to a folder) is fine.
    for (size_t pos = p.find('/', 1);; pos = p.find('/', pos + 1)) {
        const std::string level = p.substr(0, pos);
        if (!level.empty() && level.back() != '/') {
            if (::mkdir(level.c_str(), 0777) != 0 && errno != EEXIST) return false;
        }
        if (pos == std::string::npos) break;
    }
    // EEXIST is also reported for a plain file of that name, so only this check tells whether a
    // folder is really there.
    return WideDirectoryExists(path);
}

// Keeps the slash, so the result plus WideExtractFileName gives the name back: "/a/b.txt" splits
// into "/a/" and "b.txt".
WideString WideExtractFilePath(WideStringView name)
{
    const size_t p = LastSlash(name);
    return p == WideStringView::npos ? WideString() : WideString(name.substr(0, p + 1));
}

// Drops the slash that WideExtractFilePath keeps: "/a/b.txt" gives "/a", while "/b.txt" gives "/".
WideString WideExtractFileDir(WideStringView name)
{
    const size_t p = LastSlash(name);
    if (p == WideStringView::npos) return {};
    // The root, and a slash that follows another, stay.
    if (p == 0 || name[p - 1] == u'/') return WideString(name.substr(0, p + 1));
    return WideString(name.substr(0, p));
}

WideString WideExtractFileName(WideStringView name)
{
    const size_t p = LastSlash(name);
    return WideString(p == WideStringView::npos ? name : name.substr(p + 1));
}

WideString WideExtractFileExt(WideStringView name)
{
    const size_t dot = name.rfind(u'.');
    const size_t slash = LastSlash(name);
    // A dot before the last slash belongs to a folder, so "/a.d/b" has no extension. The result
    // includes the dot, and a name such as ".profile" is extension as a whole.
    if (dot == WideStringView::npos || (slash != WideStringView::npos && dot < slash)) return {};
    return WideString(name.substr(dot));
}

// ext must bring its own dot: "b.mp3" with ".txt" gives "b.txt". A name without an extension
// simply gets ext appended.
WideString WideChangeFileExt(WideStringView name, WideStringView ext)
{
    const size_t extLen = WideExtractFileExt(name).size();
    WideString out(name.substr(0, name.size() - extLen));
    out += ext;
    return out;
}

// Paths here have no drive part, so the answer is empty for any name.
WideString WideExtractFileDrive(WideStringView)
{
    return {};
}

WideString WideExpandFileName(WideStringView name)
{
    if (name.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(NativePath(name)), ec);
    if (ec) return WideString(name);
    // The normal form is worked out from the text alone, so the file need not exist, and ".."
    // removes the folder written before it even if that is a link elsewhere.
    return PathFromNative(p.lexically_normal().string());
}

WideString WideIncludeTrailingBackslash(WideStringView text)
{
    WideString out(text);
    // Empty text stays empty; a slash added to it would turn "no folder" into the root.
    if (!out.empty() && out.back() != u'/') out += u'/';
    return out;
}

// Missing files and folders give 0 too, so the result alone does not tell them from an empty file.
int64_t WideFileSize(const WideString& name)
{
    struct stat st {};
    if (!StatPath(name, st) || S_ISDIR(st.st_mode)) return 0;
    return static_cast<int64_t>(st.st_size);
}

// The modification time in local time, packed as a DOS date and time; -1 means no file and 0 a
// year that does not fit. 2024-03-05 14:30:10 packs 44, 3, 5, 14, 30 and 5 into 0x586573C5.
// Seconds are stored halved, so odd ones round down.
int32_t WideFileAge(const WideString& name)
{
    struct stat st {};
    if (!StatPath(name, st) || S_ISDIR(st.st_mode)) return -1;
    struct tm t {};
    const time_t mtime = st.st_mtime;
    if (localtime_r(&mtime, &t) == nullptr) return -1;
    const int year = t.tm_year + 1900;
    // The year has seven bits, 1980 to 1980 + 127. From 2044 on its top bit is the sign bit, so a
    // valid result can be negative: compare with -1, not with "below zero".
    if (year < 1980 || year > 2107) return 0;
    const uint32_t dos = (static_cast<uint32_t>(year - 1980) << 25) |
                         (static_cast<uint32_t>(t.tm_mon + 1) << 21) |
                         (static_cast<uint32_t>(t.tm_mday) << 16) | (static_cast<uint32_t>(t.tm_hour) << 11) |
                         (static_cast<uint32_t>(t.tm_min) << 5) | (static_cast<uint32_t>(t.tm_sec / 2));
    return static_cast<int32_t>(dos);
}

// Copies one level only: subfolders and names starting with a dot are passed over, and files of
// the same name in the target are overwritten. One failed copy does not stop the rest but makes
// the result false.
bool CopyFolderFiles(const WideString& from, const WideString& to)
{
    if (!WideDirectoryExists(from) || !WideDirectoryExists(to)) return false;
    std::error_code ec;
    fs::directory_iterator it(fs::path(NativePath(from)), ec);
    if (ec) return false;
    bool ok = true;
    const fs::path target(NativePath(to));
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        if (leaf.empty() || leaf[0] == '.') continue;
        std::error_code typeEc;
        if (!it->is_regular_file(typeEc)) continue;
        std::error_code copyEc;
        fs::copy_file(it->path(), target / leaf, fs::copy_options::overwrite_existing, copyEc);
        if (copyEc) ok = false;
    }
    // A failed increment ends the loop as the normal end does; ec is what tells a listing cut
    // short from a complete one.
    return ok && !ec;
}

WideString HomeFolder()
{
    const WideString home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    struct passwd pw {};
    struct passwd* found = nullptr;
    // pw_dir points into this buffer, so it is converted before the function returns. An entry too
    // large for it counts as no home.
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found != nullptr && pw.pw_dir != nullptr &&
        pw.pw_dir[0] == '/')
        return PathFromNative(pw.pw_dir);
    return {};
}

WideString XdgConfigHome()
{
    return XdgBase("XDG_CONFIG_HOME", u"/.config");
}

WideString XdgDataHome()
{
    return XdgBase("XDG_DATA_HOME", u"/.local/share");
}

WideString XdgCacheHome()
{
    return XdgBase("XDG_CACHE_HOME", u"/.cache");
}

WideString XdgRuntimeDir()
{
    // Unlike the other XDG folders this one has no fallback, so callers must expect an empty
    // result.
    return AbsoluteEnv("XDG_RUNTIME_DIR");
}

// Looks name up in user-dirs.dirs and falls back to the home folder, then to the root; the result
// ends in a slash on each path.
WideString XdgUserFolder(std::string_view name)
{
    const WideString home = HomeFolder();
    // user-dirs.dirs holds shell assignments: XDG_MUSIC_DIR="$HOME/Music".
    const WideString config = XdgConfigHome();
    if (!config.empty()) {
        std::ifstream in(NativePath(config + u"/user-dirs.dirs"));
        std::string line;
        while (std::getline(in, line)) {
            // With "=" in the key, a longer variable that merely starts with name does not match.
            const std::string key = std::string(name) + "=";
            size_t start = line.find_first_not_of(" \t");
            if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
            std::string value = line.substr(start + key.size());
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            WideString dir;
            // Position 5 must end the text or hold a slash, so "$HOMEX/a" is not expanded. With
            // home "/home/u", "$HOME/Music" gives "/home/u/Music/". A value that is neither form
            // leaves dir empty and the search goes on.
            if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
                dir = home + PathFromNative(value.substr(5));
            else if (!value.empty() && value[0] == '/')
                dir = PathFromNative(value);
            if (!dir.empty()) return WideIncludeTrailingBackslash(dir);
        }
    }
    if (home.empty()) return u"/";
    return WideIncludeTrailingBackslash(home);
}

WideString MyDocumentsFolder()
{
    return XdgUserFolder("XDG_DOCUMENTS_DIR");
}

WideString MyMusicFolder()
{
    return XdgUserFolder("XDG_MUSIC_DIR");
}

WideString TempFolder()
{
    const WideString tmp = AbsoluteEnv("TMPDIR");
    if (!tmp.empty() && WideDirectoryExists(tmp)) return WideIncludeTrailingBackslash(tmp);
    return u"/tmp/";
}

int64_t DiskFreeSpace(const WideString& path)
{
    struct statvfs vfs {};
    if (path.empty() || ::statvfs(NativePath(path).c_str(), &vfs) != 0) return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize; -1 above means the
    // space is unknown, not that the disk is full.
    return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

WideString MakePlainFileName(WideStringView name)
{
    WideString out;
    out.reserve(name.size());
    for (char16_t c : name) {
        if (c == u'/' || c == u'\\' || c < 32 || c == 0x7F) c = u'_';
        // Runs of dots shrink to one, so ".." becomes "." and then "_" below, while "a/b..c"
        // becomes "a_b.c".
        if (c == u'.' && !out.empty() && out.back() == u'.') continue;
        out += c;
    }
    if (out.empty() || out == u".") out = u"_";
    // File systems hold at most 255 bytes per name; cut at a character boundary.
    if (out.size() > 255) out.resize(255);
    while (NativePath(out).size() > 255) {
        out.pop_back();
        // If the character just removed was the second half of a surrogate pair, its first half
        // goes as well.
        if (!out.empty() && out.back() >= 0xD800 && out.back() <= 0xDBFF) out.pop_back();
    }
    return out;
}

// Backslashes become slashes only when the name has no slash: "Music\a.mp3" turns into
// "Music/a.mp3", but in "/m/a\b.mp3" the backslash is a legal part of the file name and stays.
WideString NormalizeStoredPath(WideStringView name)
{
    WideString out(name);
    if (out.find(u'/') == WideString::npos)
        for (char16_t& c : out)
            if (c == u'\\') c = u'/';
    return out;
}

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean that the file system or the kernel lacks the no-replace rename.
    // Others, such as an existing target, are final.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // link also refuses an existing target, so the fallback keeps the promise; for a moment the
    // file has both names.
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    if (::unlink(from.c_str()) == 0) return true;
    // The old name could not be removed, so the new one is taken back. errno is saved because that
    // second unlink may change it, and the caller should see the first failure.
    const int e = errno;
    ::unlink(to.c_str());
    errno = e;
    return false;
}

}  // namespace ruvo
