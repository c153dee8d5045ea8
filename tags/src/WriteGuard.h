// What every tag writer does before it touches a file: resolve a symbolic
// link to the file it names, refuse a read-only file, and hold an advisory
// lock on the file until the write is done. The locked descriptor is always
// the file at the path, so the caller re-reads it under the lock.
#pragma once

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
    // The file the link resolved to; the one to write and replace.
    const std::string& Path() const { return path_; }
    TRuvoFileStreamW& File() { return *file_; }

private:
    std::string path_;
    std::string error_;
    std::unique_ptr<TRuvoFileStreamW> file_;
};

// A shared lock for a reader on the file it opened (released when it is
// closed), so an in-place write is never read half-done.
void HoldSharedLock(const TRuvoFileStreamW& file);

// Writes the new contents produced by 'render' into a temporary in the same
// folder and renames it over the guarded file; false with *error set on failure.
template <typename Render>
bool ReplaceGuardedFile(TTagWriteGuard& guard, Render&& render, std::string* error)
{
    TRuvoAtomicFileW out(guard.Path());
    if (!out.Valid()) {
        *error = out.Error().empty() ? "cannot create a temporary file beside " + guard.Path() : out.Error();
        return false;
    }
    try {
        if (!render(out)) {
            if (error->empty()) *error = "cannot write " + guard.Path();
            out.Discard();
            return false;
        }
    } catch (const EStreamError& e) {
        *error = std::string("write failed: ") + e.what();
        out.Discard();
        return false;
    }
    if (!out.Commit()) {
        *error = out.Error().empty() ? "cannot replace " + guard.Path() : out.Error();
        return false;
    }
    return true;
}

}  // namespace ruvo
