/*
 * Maps system errors to the tool's wording and prints them on standard error. A command whose
 * reader refused a file asks UnreadableReason, which probes the file through InputProblem and
 * ErrnoReason, and hands the result to FileError. The two error functions return the exit status,
 * so a command can report and return in one statement.
 */
#include "Messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Commands.h"

namespace ruvo::cli {

std::string ErrnoReason(int error)
{
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return kNoSuchFile;
        case EACCES:
        case EPERM:
            return kPermissionDenied;
        case EISDIR:
            return kIsFolder;
        case ENOSPC:
        case EDQUOT:
            return "no space left on the device";
        case EROFS:
            return "read-only file system";
        case ENAMETOOLONG:
            return "file name too long";
        case ELOOP:
            return "too many symbolic links";
        default: {
            // strerror's words, in lower case like ours.
            std::string text = std::strerror(error);
            // Only the first letter changes: "Input/output error" becomes "input/output error".
            if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z')
                text[0] = static_cast<char>(text[0] - 'A' + 'a');
            return text;
        }
    }
}

std::string InputProblem(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return ErrnoReason(errno);
    // Tested before opening, because a folder can be opened read-only without an error.
    if (S_ISDIR(st.st_mode)) return kIsFolder;
    // Opening with O_NONBLOCK keeps a FIFO nobody writes to from hanging us.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return ErrnoReason(errno);
    ::close(fd);
    // Only regular files are judged by size; pipes and devices can report 0 and still deliver
    // data.
    if (S_ISREG(st.st_mode) && st.st_size == 0) return kEmptyFile;
    return {};
}

std::string UnreadableReason(const std::string& file, const std::string& otherwise)
{
    std::string problem = InputProblem(file);
    return problem.empty() ? otherwise : problem;
}

void PrintError(const std::string& text)
{
    std::fprintf(stderr, "ruvo: %s\n", text.c_str());
}

int FileError(const std::string& file, const std::string& reason)
{
    PrintError(file + ": " + reason);
    return kExitFileFailed;
}

int UsageError(const std::string& command, const std::string& text)
{
    // The command may hold a subcommand: "cd rip" ends in "Try 'ruvo cd rip --help'".
    std::fprintf(stderr, "ruvo %s: %s\nTry 'ruvo %s --help'.\n", command.c_str(), text.c_str(),
                 command.c_str());
    return kExitUsage;
}

}  // namespace ruvo::cli
