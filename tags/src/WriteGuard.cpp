#include "WriteGuard.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

namespace ruvo {

namespace {

bool SameFile(int fd, const std::string& path)
{
    struct stat a, b;
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

}  // namespace

TTagWriteGuard::TTagWriteGuard(const std::string& utf8Path) : name_(utf8Path)
{
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::canonical(utf8Path, ec);
    if (ec) {
        error_ = utf8Path + ": " + ec.message();
        return;
    }
    path_ = resolved.string();
    // Another writer may replace the file (a rebuild renames a new file over
    // it) while we wait for the lock; a lock on the replaced file guards
    // nothing, so the file at the path is opened and locked again.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (IsReadOnlyFile(path_)) {
            error_ = utf8Path + ": the file is read-only; not written";
            return;
        }
        auto file = std::make_unique<TRuvoFileStreamW>(path_, TRuvoFileStreamW::fmOpenReadWrite);
        if (!file->Valid()) {
            error_ = utf8Path + ": cannot open the file for writing: " + std::strerror(errno);
            return;
        }
        // Advisory: keeps two of our own writers (or cooperating tools) from
        // interleaving; readers take a shared lock.
        if (flock(file->Handle(), LOCK_EX) != 0) {
            error_ = utf8Path + ": cannot lock the file: " + std::strerror(errno);
            return;
        }
        if (SameFile(file->Handle(), path_)) {
            file_ = std::move(file);
            return;
        }
    }
    error_ = utf8Path + ": the file keeps being replaced; not written";
}

TTagWriteGuard::~TTagWriteGuard()
{
    if (file_ && file_->Valid()) flock(file_->Handle(), LOCK_UN);
}

void HoldSharedLock(const TRuvoFileStreamW& file)
{
    if (!file.Valid()) return;
    // A bounded wait: a writer holds its lock for one in-place write, and a
    // reader must never hang on a lock a stuck process keeps.
    for (int i = 0; i < 2000; ++i) {
        if (flock(file.Handle(), LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace ruvo
