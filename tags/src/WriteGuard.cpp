#include "WriteGuard.h"

#include <sys/file.h>
#include <sys/stat.h>

#include <filesystem>

namespace ruvo {

TTagWriteGuard::TTagWriteGuard(const std::string& utf8Path)
{
    std::error_code ec;
    std::filesystem::path resolved = std::filesystem::canonical(utf8Path, ec);
    if (ec) {
        error_ = utf8Path + ": " + ec.message();
        return;
    }
    path_ = resolved.string();
    if (IsReadOnlyFile(path_)) {
        error_ = utf8Path + ": the file is read-only; not written";
        return;
    }
    auto file = std::make_unique<TRuvoFileStreamW>(path_, TRuvoFileStreamW::fmOpenReadWrite);
    if (!file->Valid()) {
        error_ = utf8Path + ": cannot open the file for writing";
        return;
    }
    // Advisory: keeps two of our own writers (or cooperating tools) from
    // interleaving; a reader that does not lock still sees whole files.
    if (flock(file->Handle(), LOCK_EX) != 0) {
        error_ = utf8Path + ": cannot lock the file";
        return;
    }
    file_ = std::move(file);
}

TTagWriteGuard::~TTagWriteGuard()
{
    if (file_ && file_->Valid()) flock(file_->Handle(), LOCK_UN);
}

}  // namespace ruvo
