// Renaming and moving files by pattern: the plan (with the names that would
// collide), the run, and its journal, by which the last run can be undone,
// even after a crash.
#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "ruvo/common/WideString.h"

namespace ruvo {

struct TRenamePlanRow {
    WideString Source;      // the file as it is now
    WideString Target;      // the new full name; empty when the file is not renamed
    bool Readable = false;  // its information could be read (else it keeps its name)
    bool Collides = false;  // the target exists already or is another row's target too
};

// The rows of a run over the files in order (numbers from 1): the new name is
// the target folder (folder non-empty: a move) or the file's own folder,
// joined with BuildName.
std::vector<TRenamePlanRow> PlanRename(const std::vector<WideString>& files, const WideString& pattern,
                                       int caseMode, const WideString& folder);

struct TRenameResult {
    WideString Source, Target;
    enum Kind { Renamed, Unchanged, Skipped, Failed } Outcome = Failed;
    std::string Error;  // for Skipped and Failed: why, naming the file
};

// Moves one file to a name that must not exist: never replaces a file
// (renameat2 with RENAME_NOREPLACE, a hard link and unlink where the file
// system lacks it); across file systems it copies (mode and times kept),
// syncs, then removes the original. Missing folders of the target are
// created. False with *error set; the file is then where it was.
bool MoveFileNoReplace(const WideString& source, const WideString& target, std::string* error);

// The journal of the last run, beside the configuration.
WideString RenameJournalFile();

// One line of the journal: a file's old and new name (native), and its size
// and modification time before the move, by which an undo knows it unchanged.
struct TJournalEntry {
    std::string From, To;
    long long Size = -1, Seconds = 0, Nanoseconds = 0;
    bool operator==(const TJournalEntry&) const = default;
};
// "SIZE SECONDS NANOSECONDS<TAB>FROM<TAB>TO<LF>", tabs, line ends and
// backslashes in the names escaped.
std::string JournalLine(const TJournalEntry& entry);
// The entries of a journal's text; a line cut short (by a crash while it was
// written) or malformed is skipped.
std::vector<TJournalEntry> ParseRenameJournal(std::string_view text);

// Runs a plan: progress(done, count) after each file; stops between files
// when stop is requested. Every move is written to the journal before it is
// made; the journal is replaced at the start of the run.
std::vector<TRenameResult> RunRename(const std::vector<TRenamePlanRow>& plan,
                                     const std::function<void(size_t, size_t)>& progress = {},
                                     std::stop_token stop = {},
                                     const WideString& journal = RenameJournalFile());

// Puts back every file of the journal's run that is still under its new
// name, unchanged (same size and modification time) and whose old name is
// free; the others are reported as skipped. Folders the run created are
// left. The journal is removed when every file went back.
std::vector<TRenameResult> UndoLastRename(const WideString& journal = RenameJournalFile());

}  // namespace ruvo
