/*
 * Turns command-line arguments into paths the readers can open. Standard input is copied whole
 * into a temporary file, and a failure on the way is kept as text instead of thrown, so callers
 * look at Error() before they use Path(). Folder arguments are expanded separately, into a flat
 * list of names.
 */
#include "Input.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Messages.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Search.h"
#include "ruvo/common/Unicode.h"

namespace ruvo::cli {

InputFile::InputFile(const std::string& argument) : name_(argument), path_(argument)
{
    if (argument != "-") return;
    std::string pattern = NativePath(TempFolder()) + "ruvo-stdin-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    // Without a temporary file path_ stays "-" and temporary_ stays false, so the destructor
    // removes nothing.
    if (fd < 0) {
        error_ = ErrnoReason(errno);
        return;
    }
    path_ = pattern;
    // Set before the copying starts, so a copy that fails halfway is removed too.
    temporary_ = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = ErrnoReason(errno);
            break;
        }
        // write may take fewer bytes than asked: of 65536 with 4096 taken, the next round starts
        // at byte 4096.
        for (ssize_t done = 0; done < n && error_.empty();) {
            const ssize_t w = ::write(fd, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR) error_ = ErrnoReason(errno);
            if (w > 0) done += w;
        }
        if (!error_.empty()) break;
    }
    ::close(fd);
}

InputFile::~InputFile()
{
    if (temporary_) ::unlink(path_.c_str());
}

std::vector<std::string> ExpandFolders(const std::vector<std::string>& args, bool recursive,
                                       const WideString& masks)
{
    std::vector<std::string> files;
    for (const std::string& a : args) {
        const WideString path = PathFromNative(a);
        if (!recursive || a == "-" || !WideDirectoryExists(path)) {
            files.push_back(a);
            continue;
        }
        TRuvoSearch search(
            [&](TRuvoSearch&, const WideString& found) { files.push_back(NativePath(found)); });
        search.Folder = path;
        search.Masks = masks;
        search.Start(true);
    }
    return files;
}

}  // namespace ruvo::cli
