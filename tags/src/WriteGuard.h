// What every tag writer does before it touches a file: resolve a symbolic
// link to the file it names, refuse a read-only file, and hold an advisory
// lock on the file until the write is done. The locked descriptor is always
// the file at the path, so the caller re-reads it under the lock.
#pragma once

#include <cerrno>
#include <memory>
#include <string>

#include "ruvo/common/Stream.h"

namespace ruvo {

class TTagWriteGuard {
public:
    // Opens utf8Path for reading and writing and locks it; on failure Ok()
    // is false and Error() says why (the file is untouched).
    explicit TTagWriteGuard(const std::string& utf8Path);
    ~TTagWriteGuard();
    TTagWriteGuard(const TTagWriteGuard&) = delete;
    TTagWriteGuard& operator=(const TTagWriteGuard&) = delete;

    bool Ok() const { return file_ && file_->Valid(); }
    const std::string& Error() const { return error_; }
    // The name as the caller gave it, for messages.
    const std::string& Name() const { return name_; }
    // The file the link resolved to; the one to write and replace.
    const std::string& Path() const { return path_; }
    TRuvoFileStreamW& File() { return *file_; }

private:
    std::string name_;
    std::string path_;
    std::string error_;
    std::unique_ptr<TRuvoFileStreamW> file_;
};

// A shared lock for a reader on the file it opened (released when it is
// closed), so an in-place write is never read half-done.
void HoldSharedLock(const TRuvoFileStreamW& file);

// Writes the new contents produced by 'render' into a temporary in the same
// folder and renames it over the guarded file; false with *error set
// ("FILE: reason") on failure, errno then the system's reason where there is one.
template <typename Render>
bool ReplaceGuardedFile(TTagWriteGuard& guard, Render&& render, std::string* error)
{
    TRuvoAtomicFileW out(guard.Path());
    auto fail = [&](const std::string& what) {
        const int e = errno;
        *error = guard.Name() + ": " + (out.Error().empty() ? what : out.Error());
        out.Discard();
        errno = e;
        return false;
    };
    if (!out.Valid()) return fail("cannot create a temporary file beside it");
    try {
        if (!render(out)) return fail(error->empty() ? "cannot write the new file" : *error);
    } catch (const EStreamError& e) {
        return fail(std::string("write failed: ") + e.what());
    }
    if (!out.Commit()) return fail("cannot replace the file");
    return true;
}

}  // namespace ruvo
