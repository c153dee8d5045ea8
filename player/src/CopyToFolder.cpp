/*
 * Sums the sizes of the given files, then takes them one at a time: settles a clash of names,
 * copies, and counts the outcome in one TCopyResult. CopyToFolder decides what happens to a file
 * and CopyOne moves its bytes; both add to the same running byte count, which CopyOne hands to the
 * Progress hook. A file that fails adds to Failed and the loop goes on, while a cancel from either
 * hook returns at once with the counts so far.
 */
#include "CopyToFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

enum class TStep { Done, Failed, Cancelled };

// Copies from into a temporary file beside to and renames it over to.
TStep CopyOne(const std::string& from, const std::string& to, int64_t& done, int64_t total,
              const TCopyHooks& hooks)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return TStep::Failed;
    struct stat st {};
    fstat(in, &st);
    // The temporary name is built on the target's own path because rename cannot cross file
    // systems.
    std::string temp = to + ".XXXXXX";
    const int out = mkstemp(temp.data());
    if (out < 0) {
        ::close(in);
        return TStep::Failed;
    }
    TStep step = TStep::Done;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) break;
        // A short write, as on a full disk, counts as a failure too.
        if (n < 0 || ::write(out, buffer, static_cast<size_t>(n)) != n) {
            step = TStep::Failed;
            break;
        }
        done += n;
        if (hooks.Progress && !hooks.Progress(done, total)) {
            step = TStep::Cancelled;
            break;
        }
    }
    // mkstemp creates the file with mode 0600, so the source's permission bits are set before the
    // rename.
    fchmod(out, st.st_mode & 07777);
    // The data must reach the disk before the rename puts it under the final name.
    if (step == TStep::Done && fsync(out) != 0) step = TStep::Failed;
    ::close(out);
    ::close(in);
    if (step == TStep::Done && std::rename(temp.c_str(), to.c_str()) != 0) step = TStep::Failed;
    if (step != TStep::Done) ::unlink(temp.c_str());
    return step;
}

}  // namespace

TCopyResult CopyToFolder(const std::vector<WideString>& files, const WideString& folder,
                         const TCopyHooks& hooks)
{
    TCopyResult r;
    const WideString dir = WideIncludeTrailingBackslash(folder);
    int64_t total = 0, done = 0;
    for (const WideString& f : files) total += WideFileSize(f);
    bool all = false, none = false;
    for (const WideString& f : files) {
        const WideString target = dir + WideExtractFileName(f);
        const std::string from = WideToUtf8(f), to = WideToUtf8(target);
        struct stat a {
        }, b{};
        const bool exists = ::stat(to.c_str(), &b) == 0;
        if (::stat(from.c_str(), &a) != 0 || !S_ISREG(a.st_mode)) {
            ++r.Failed;
            continue;
        }
        // The file is already there: nothing to copy onto itself.
        if (exists && a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
            ++r.Skipped;
            // Skipped bytes count as done, or the progress would end short of total.
            done += a.st_size;
            continue;
        }
        // A plain Yes or No holds for this file only; the ToAll answers set all or none, which
        // spare later files the question. Without an AskOverwrite hook an existing file is kept.
        if (exists && !all) {
            const TOverwrite answer =
                none || !hooks.AskOverwrite ? TOverwrite::No : hooks.AskOverwrite(target);
            if (answer == TOverwrite::Cancel) {
                r.Cancelled = true;
                return r;
            }
            all = answer == TOverwrite::YesToAll;
            none = none || answer == TOverwrite::NoToAll;
            if (answer == TOverwrite::No || answer == TOverwrite::NoToAll) {
                ++r.Skipped;
                done += a.st_size;
                continue;
            }
        }
        switch (CopyOne(from, to, done, total, hooks)) {
            case TStep::Done:
                ++r.Copied;
                break;
            case TStep::Failed:
                ++r.Failed;
                break;
            case TStep::Cancelled:
                r.Cancelled = true;
                return r;
        }
    }
    return r;
}

}  // namespace ruvo
