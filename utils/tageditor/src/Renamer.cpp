/*
 * Builds new names for audio files from their tags, moves the files, and can take the last run
 * back. A plan is made first and only reads the disk; the run then works through its rows, writing
 * a journal line before each move. Undo parses that journal and walks it backwards through the
 * same move function. The collision marks in a plan are a preview: what protects an existing file
 * is the move itself, which refuses a taken name. Each run empties the journal it is given, so
 * only the latest run can be undone from it.
 */
#include "ruvo/tageditor/Renamer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <map>

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tageditor/RenamePattern.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo {

namespace fs = std::filesystem;

namespace {

// EEXIST gets its own wording because a taken name is an expected outcome here; other codes use
// the system's text.
std::string Reason(int e)
{
    return e == EEXIST ? "a file of the new name exists already" : std::strerror(e);
}

// Returns false in each case, so a caller can report and leave in one statement; a null error
// pointer just drops the text.
bool Fail(std::string* error, const std::string& text)
{
    if (error) *error = text;
    return false;
}

// Owns one descriptor and closes it on every way out of a scope. A negative value means there is
// nothing to close, so a failed open may be stored as it is. Copying is deleted because two owners
// would close the same number twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // For callers that need the result of closing, which the destructor cannot report. The field
    // is cleared first so that the destructor does not close the number again.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Across file systems: a new file made beside nothing else of that name,
// with the original's bytes, mode and times, on the disk before the original goes.
bool CopyAcross(const std::string& from, const std::string& to, std::string& why)
{
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    // The comma expression stores the reason and then yields false as the return value.
    if (in.get() < 0 || ::fstat(in.get(), &st) != 0) return why = Reason(errno), false;
    // O_EXCL makes the open fail when the name is taken, even if it appeared a moment ago. The
    // mode given here is still cut by the umask, hence the fchmod further down.
    Fd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
    if (out.get() < 0) return why = Reason(errno), false;
    bool ok = true;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        // A write may take fewer bytes than offered, so the rest is offered again from the offset
        // reached. With n = 1000 and a first write of 600, the next one starts at 600 and asks for
        // 400.
        for (ssize_t done = 0; ok && done < n;) {
            const ssize_t w = ::write(out.get(), buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            ok = w > 0;
            done += w;
        }
        if (!ok) break;
    }
    // The times are set after the last write, since writing would move the modification time on.
    // Undo compares that time to the nanosecond, so a copy without it would count as changed.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    ok = ok && ::fchmod(out.get(), st.st_mode & 07777) == 0 && ::futimens(out.get(), times) == 0 &&
         ::fsync(out.get()) == 0;
    // Saved now because closing may overwrite errno.
    const int e = errno;
    // The close comes first in the expression so that it also runs after a failure.
    ok = out.close() && ok;
    // The original goes only once the copy is synced and closed. If it cannot be removed, the copy
    // is deleted below, so the file does not end up under both names; the reason is taken before
    // that second unlink can change errno.
    if (ok && ::unlink(from.c_str()) == 0) return true;
    why = Reason(ok ? errno : e);
    ::unlink(to.c_str());
    return false;
}

// The size and modification time of a regular file; Size -1 when there is none.
TJournalEntry StampOf(const std::string& path)
{
    TJournalEntry e;
    struct stat st {};
    // lstat does not follow links, so a symbolic link counts as no regular file, whatever it
    // points to.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return e;
    e.Size = st.st_size, e.Seconds = st.st_mtim.tv_sec, e.Nanoseconds = st.st_mtim.tv_nsec;
    return e;
}

// Compares the stamps only; the two paths play no part.
bool SameStamp(const TJournalEntry& a, const TJournalEntry& b)
{
    return a.Size == b.Size && a.Seconds == b.Seconds && a.Nanoseconds == b.Nanoseconds;
}

// Accepts the text only if all of it is one number that fits: "12x", an empty text and an
// overflowing value all give false.
bool Number(std::string_view text, long long& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Through lstat a dangling symbolic link counts as existing, as it does occupy the name.
bool Exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

std::vector<TRenamePlanRow> PlanRename(const std::vector<WideString>& files, const WideString& pattern,
                                       int caseMode, const WideString& folder)
{
    std::vector<TRenamePlanRow> plan;
    // Maps each target to the index of the first row that claimed it.
    std::map<WideString, size_t> targets;
    for (size_t i = 0; i < files.size(); ++i) {
        TRenamePlanRow row{files[i], {}, false, false};
        TFullInfo info;
        row.Readable = tags::ReadFileInfo(files[i], info);
        if (row.Readable) {
            // An empty folder argument keeps each file under its own folder; otherwise all targets
            // start from the one given.
            const WideString base =
                folder.empty() ? WideExtractFilePath(files[i]) : WideIncludeTrailingBackslash(folder);
            // The number is the position in the list, from 1. Unreadable files use up a number
            // too.
            row.Target = base + BuildName(pattern, files[i], info, caseMode, int(i + 1));
            // An empty target stands for no change, and RunRename reports such a row as Unchanged.
            if (row.Target == row.Source) row.Target.clear();
        }
        if (!row.Target.empty()) {
            // The index stored is the one this row gets when it is pushed below. If rows 0 and 2
            // build the same name, row 2 finds index 0 in the map and both are marked.
            auto [at, fresh] = targets.emplace(row.Target, plan.size());
            if (!fresh) row.Collides = plan[at->second].Collides = true;
            // Looks at the disk as it is now, so a name held by a file that this same plan would
            // move away is marked as well.
            if (Exists(NativePath(row.Target))) row.Collides = true;
        }
        plan.push_back(std::move(row));
    }
    return plan;
}

bool MoveFileNoReplace(const WideString& source, const WideString& target, std::string* error)
{
    const std::string from = NativePath(source), to = NativePath(target);
    std::error_code ec;
    const fs::path parent = fs::path(to).parent_path();
    // Missing folders are made before the move and stay behind if the move then fails.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec)
            return Fail(error, from + ": cannot make the folder " + parent.string() + ": " + ec.message());
    }
    if (RenameNoReplace(from, to)) return true;
    std::string why = Reason(errno);
    // A rename cannot cross file systems, and EXDEV says so; only then are the bytes copied. A
    // failing copy replaces the reason with its own.
    if (errno == EXDEV && CopyAcross(from, to, why)) return true;
    return Fail(error, from + ": not moved to " + to + ": " + why);
}

// One line holds size, seconds and nanoseconds, then both paths after tabs: "10 20 30", "/a.mp3",
// "/b/c.mp3". The paths are escaped so that a tab or line break in a name cannot split the record.
std::string JournalLine(const TJournalEntry& e)
{
    return std::to_string(e.Size) + " " + std::to_string(e.Seconds) + " " + std::to_string(e.Nanoseconds) +
           "\t" + EscapeBackslashes(e.From) + "\t" + EscapeBackslashes(e.To) + "\n";
}

std::vector<TJournalEntry> ParseRenameJournal(std::string_view text)
{
    std::vector<TJournalEntry> entries;
    for (size_t pos = 0; pos < text.size();) {
        const size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) break;  // cut by a crash: its move never began
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const size_t t1 = line.find('\t');
        // Without a first tab the second search is skipped, and t2 stays npos so the line is
        // dropped.
        const size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
        if (t2 == std::string_view::npos) continue;
        const std::string_view stamp = line.substr(0, t1);
        // For "10 20 30" s1 is 2 and s2 is 5, which cuts out "10", then two characters from 3,
        // then all from 6. A stamp with fewer than two blanks is dropped, and parsing goes on with
        // the next line.
        const size_t s1 = stamp.find(' '), s2 = s1 == std::string_view::npos ? s1 : stamp.find(' ', s1 + 1);
        TJournalEntry e;
        if (s2 == std::string_view::npos || !Number(stamp.substr(0, s1), e.Size) ||
            !Number(stamp.substr(s1 + 1, s2 - s1 - 1), e.Seconds) ||
            !Number(stamp.substr(s2 + 1), e.Nanoseconds))
            continue;
        e.From = UnescapeBackslashes(line.substr(t1 + 1, t2 - t1 - 1));
        e.To = UnescapeBackslashes(line.substr(t2 + 1));
        entries.push_back(std::move(e));
    }
    return entries;
}

WideString RenameJournalFile()
{
    return WideExtractFilePath(ConfigFileName()) + u"rename-journal.txt";
}

std::vector<TRenameResult> RunRename(const std::vector<TRenamePlanRow>& plan,
                                     const std::function<void(size_t, size_t)>& progress,
                                     std::stop_token stop, const WideString& journal)
{
    std::vector<TRenameResult> results;
    const std::string journalPath = NativePath(journal);
    std::error_code ec;
    fs::create_directories(fs::path(journalPath).parent_path(), ec);
    // A failed open is not reported here: the descriptor is then negative, and every row that
    // needs a move fails in the check below.
    Fd log(::open(journalPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    // A stop is seen only between rows, so a move once begun is finished, and the results may be
    // fewer than the plan's rows.
    for (size_t i = 0; i < plan.size() && !stop.stop_requested(); ++i) {
        const TRenamePlanRow& row = plan[i];
        TRenameResult r{row.Source, row.Target, TRenameResult::Unchanged, {}};
        if (!row.Readable) {
            r.Outcome = TRenameResult::Skipped;
            r.Error = NativePath(row.Source) + ": no tags could be read; the file keeps its name";
        } else if (!row.Target.empty()) {
            const std::string from = NativePath(row.Source), to = NativePath(row.Target);
            // Taken before the move. Renaming keeps size and modification time, so the file can be
            // recognised by them under its new name.
            TJournalEntry entry = StampOf(from);
            entry.From = from, entry.To = to;
            // The line is on the disk before the move, so an undo after a
            // crash still finds every file that may have moved.
            const std::string line = JournalLine(entry);
            const bool logged = log.get() >= 0 &&
                                ::write(log.get(), line.data(), line.size()) == ssize_t(line.size()) &&
                                ::fdatasync(log.get()) == 0;
            if (!logged) {
                r.Outcome = TRenameResult::Failed;
                r.Error = from + ": not renamed: the undo journal " + journalPath + " cannot be written";
            } else {
                // A failed move leaves its line in the journal; undo has to tell such lines from
                // real moves.
                r.Outcome = MoveFileNoReplace(row.Source, row.Target, &r.Error) ? TRenameResult::Renamed
                                                                                : TRenameResult::Failed;
            }
        }
        results.push_back(std::move(r));
        if (progress) progress(i + 1, plan.size());
    }
    return results;
}

std::vector<TRenameResult> UndoLastRename(const WideString& journal)
{
    std::vector<TRenameResult> results;
    // A journal that cannot be opened reads as empty text, which gives no entries and an empty
    // result.
    const std::string text = [&] {
        std::string t;
        FILE* f = std::fopen(NativePath(journal).c_str(), "rb");
        if (!f) return t;
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) t.append(buf, n);
        std::fclose(f);
        return t;
    }();
    const std::vector<TJournalEntry> entries = ParseRenameJournal(text);
    bool all = true;
    // Last first, so a chain of names (a to b, then b to c) unwinds.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // Source and Target are swapped against the journal: the file is now at To and goes back
        // to From.
        TRenameResult r{PathFromNative(it->To), PathFromNative(it->From), TRenameResult::Unchanged, {}};
        const TJournalEntry now = StampOf(it->To);
        // This test must come first. After a refused move the old name still exists and To holds
        // some other file, which must not be reported as changed, let alone moved.
        if (Exists(it->From) && !SameStamp(now, *it)) {
            // The move never happened (the new name was taken), or was undone already.
        } else if (now.Size < 0) {
            r.Outcome = TRenameResult::Skipped, r.Error = it->To + ": no longer there; not put back";
        } else if (!SameStamp(now, *it)) {
            r.Outcome = TRenameResult::Skipped, r.Error = it->To + ": changed since the rename; not put back";
        } else {
            // Putting back does not replace either: if the old name has been taken meanwhile, the
            // row fails and the file stays.
            r.Outcome = MoveFileNoReplace(r.Source, r.Target, &r.Error) ? TRenameResult::Renamed
                                                                        : TRenameResult::Failed;
        }
        all = all && (r.Outcome == TRenameResult::Renamed || r.Outcome == TRenameResult::Unchanged);
        results.push_back(std::move(r));
    }
    // The journal is kept while any row was skipped or failed, so undo can be run again. Rows
    // already put back then come out as Unchanged, because their old name exists and the new one
    // is gone.
    if (all) ::unlink(NativePath(journal).c_str());
    return results;
}

}  // namespace ruvo
