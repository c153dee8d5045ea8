/*
 * Walks a folder and reports files whose names match the masks, to OnFound or else into Results.
 * Start prepares the folder and calls Scan, which handles the files of one folder before recursing
 * into its subfolders. Active is the stop switch: clearing it from OnFound or the message hook
 * ends the walk at the next check.
 */
#include "ruvo/common/Search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

std::mutex hookLock;
std::function<void()> messageHook;

void ProcessMessages()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> guard(hookLock);
        hook = messageHook;
    }
    if (hook) hook();
}

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

enum class EntryKind { File, Folder, FolderLink, Other };

// The type from the directory entry saves a system call per file; only links and entries of
// unknown type are looked up.
EntryKind KindOf(const std::string& path, unsigned char type)
{
    struct stat st {};
    if (type == DT_REG) return EntryKind::File;
    if (type == DT_DIR) return EntryKind::Folder;
    if (type != DT_LNK && type != DT_UNKNOWN) return EntryKind::Other;
    if (::lstat(path.c_str(), &st) != 0) return EntryKind::Other;
    if (S_ISDIR(st.st_mode)) return EntryKind::Folder;
    if (S_ISREG(st.st_mode)) return EntryKind::File;
    if (!S_ISLNK(st.st_mode) || ::stat(path.c_str(), &st) != 0) return EntryKind::Other;
    // A link to a file counts as the file; a link to a folder is never entered.
    if (S_ISDIR(st.st_mode)) return EntryKind::FolderLink;
    return S_ISREG(st.st_mode) ? EntryKind::File : EntryKind::Other;
}

}  // namespace

void SetSearchMessageHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(hookLock);
    messageHook = std::move(hook);
}

void TRuvoSearch::Start(bool recursive)
{
    Recursive = recursive;
    Results.Clear();
    Active = true;
    if (Folder.empty()) return;
    // Scan joins folder and name by plain concatenation, so it needs the trailing slash.
    Folder = WideIncludeTrailingBackslash(Folder);
    Scan(Folder);
}

void TRuvoSearch::Scan(const WideString& folder)
{
    const std::string native = NativePath(folder);
    std::unique_ptr<DIR, DirCloser> dir(::opendir(native.c_str()));
    if (!dir) return;
    std::vector<WideString> subFolders;
    while (Active) {
        const dirent* e = ::readdir(dir.get());
        if (e == nullptr) break;
        // Besides hidden entries this drops "." and "..", which would make the recursion endless.
        if (e->d_name[0] == '.') continue;
        const std::string leaf = e->d_name;
        const EntryKind kind = KindOf(native + leaf, e->d_type);
        const WideString name = PathFromNative(leaf);
        if (kind == EntryKind::Folder) {
            if (Recursive) subFolders.push_back(name);
            continue;
        }
        if (kind != EntryKind::File || !FileInMaskList(name, Masks)) continue;
        if (OnFound)
            OnFound(*this, folder + name);
        else
            Results.Add(folder + name);
    }
    // Closed before recursing, so a deep tree does not hold one open directory per level.
    dir.reset();
    ProcessMessages();
    for (const WideString& sub : subFolders) {
        if (!Active) break;
        Scan(folder + sub + u'/');
    }
}

}  // namespace ruvo
