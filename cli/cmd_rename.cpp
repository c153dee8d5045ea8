// ruvo rename --pattern P [--move FOLDER] [--case N] [--dry-run] FILE...
// ruvo rename --undo
// Renames (and moves) files by a pattern of their tags, as the tag editor's
// renamer does: never replacing a file, tag values never adding a folder
// level, each run journalled so --undo puts it back.
#include <cstdio>
#include <string>
#include <vector>

#include "Commands.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tageditor/RenamePattern.h"
#include "ruvo/tageditor/Renamer.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo::cli {

namespace {

// Every result that did not go through, one line each; true when there was none.
bool Report(const std::vector<TRenameResult>& results)
{
    bool ok = true;
    for (const TRenameResult& r : results) {
        if (r.Outcome == TRenameResult::Renamed)
            std::printf("%s -> %s\n", NativePath(r.Source).c_str(), NativePath(r.Target).c_str());
        else if (r.Outcome != TRenameResult::Unchanged)
            PrintError(r.Error), ok = false;
    }
    return ok;
}

}  // namespace

int RunRename(const Args& args)
{
    const Command& self = *FindCommand("rename");
    ParsedArgs p;
    std::string error;
    if (!ParseArgs(self.options, args, p, error)) return UsageError("rename", error);
    if (p.Has("--undo")) {
        if (!p.operands.empty() || p.Has("--pattern"))
            return UsageError("rename", "--undo takes nothing else");
        if (!WideFileExists(RenameJournalFile())) {
            PrintError("rename: there is no run to undo");
            return kExitFileFailed;
        }
        return Report(UndoLastRename()) ? kExitOk : kExitFileFailed;
    }
    if (!p.Has("--pattern") || p.Value("--pattern").empty())
        return UsageError("rename", "--pattern is needed");
    if (p.operands.empty()) return UsageError("rename", "no files to rename");
    int caseMode = cmAsIs;
    if (p.Has("--case")) {
        const std::string c = p.Value("--case");
        if (c.size() != 1 || c[0] < '0' || c[0] > '4') return UsageError("rename", "--case is 0 to 4");
        caseMode = c[0] - '0';
    }
    WideString folder;
    if (p.Has("--move")) {
        folder = WideExpandFileName(PathFromNative(p.Value("--move")));
        if (folder.empty()) return UsageError("rename", "--move needs a folder");
    }
    tags::RegisterStandardInfoReaders();
    std::vector<WideString> files;
    bool allOk = true;
    for (const std::string& f : p.operands) {
        const WideString name = WideExpandFileName(PathFromNative(f));
        if (!WideFileExists(name))
            allOk = !FileError(f, kNoSuchFile) && allOk;
        else
            files.push_back(name);
    }
    const auto plan = PlanRename(files, Utf8ToWide(p.Value("--pattern")), caseMode, folder);
    if (p.Has("--dry-run")) {
        // The preview: each file and its new name, or why it keeps its own.
        for (const TRenamePlanRow& row : plan) {
            const std::string source = NativePath(row.Source);
            if (!row.Readable)
                std::printf("%s\t(no tags: keeps its name)\n", source.c_str());
            else if (row.Target.empty())
                std::printf("%s\t(unchanged)\n", source.c_str());
            else
                std::printf("%s\t%s%s\n", source.c_str(), NativePath(row.Target).c_str(),
                            row.Collides ? "\t(collides: will keep its name)" : "");
        }
        return allOk ? kExitOk : kExitFileFailed;
    }
    return Report(RunRename(plan)) && allOk ? kExitOk : kExitFileFailed;
}

}  // namespace ruvo::cli
