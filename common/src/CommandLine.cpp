// The program's arguments as UTF-16, and the quoting rules of a raw
// command-line text (the hand-over between instances sends one).
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// Keeps one process-wide argument list behind a mutex, filled by SetCommandLineArgs or, if a query
// comes first, from /proc. The query functions work on a copy taken by Snapshot, so no reference
// into the shared list outlives the lock. ParseCommandLine uses none of this state and splits only
// the text it is given.
struct Arguments {
    std::mutex lock;
    bool known = false;
    TWideStrArr args;  // args[0] is the program's file name
};

Arguments& State()
{
    static Arguments state;
    return state;
}

WideString ProgramFileName(const std::string& argv0)
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminator, so the returned length bounds the text.
    if (n > 0) return PathFromNative(std::string_view(buf, static_cast<size_t>(n)));
    return PathFromNative(argv0);
}

// The arguments from /proc when start-up did not record them.
TWideStrArr ReadProcArguments()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    size_t start = 0;
    // Each NUL ends one argument and empty ones keep their place: the bytes a, NUL, NUL, b, NUL
    // give "a", "" and "b".
    while (start < all.size()) {
        size_t end = all.find('\0', start);
        if (end == std::string::npos) end = all.size();
        parts.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    TWideStrArr out;
    out.push_back(ProgramFileName(parts.empty() ? std::string() : parts[0]));
    for (size_t i = 1; i < parts.size(); ++i) out.push_back(PathFromNative(parts[i]));
    return out;
}

TWideStrArr Snapshot()
{
    Arguments& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    if (!s.known) {
        s.args = ReadProcArguments();
        // Set even if /proc gave nothing, so the read happens once; SetCommandLineArgs can still
        // replace the list.
        s.known = true;
    }
    return s.args;
}

}  // namespace

void SetCommandLineArgs(int argc, const char* const* argv)
{
    TWideStrArr args;
    args.push_back(ProgramFileName(argc > 0 && argv[0] != nullptr ? argv[0] : ""));
    for (int i = 1; i < argc; ++i) args.push_back(PathFromNative(argv[i] != nullptr ? argv[i] : ""));
    Arguments& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    s.args = std::move(args);
    s.known = true;
}

int WideParamCount()
{
    // Both ways of filling the list put the program name first, so the result is never below 0.
    return static_cast<int>(Snapshot().size()) - 1;
}

WideString WideParamStr(int index)
{
    const TWideStrArr args = Snapshot();
    if (index < 0 || static_cast<size_t>(index) >= args.size()) return {};
    return args[static_cast<size_t>(index)];
}

// Adds no quotes, so argument boundaries are lost: "a b" and "c" give "a b c", which
// ParseCommandLine would split in three.
WideString JoinedCommandLine()
{
    const TWideStrArr args = Snapshot();
    WideString out;
    for (size_t i = 1; i < args.size(); ++i) {
        if (i > 1) out += u' ';
        out += args[i];
    }
    return out;
}

TWideStrArr ParseCommandLine(WideStringView text)
{
    TWideStrArr out;
    size_t i = 0;
    const size_t n = text.size();
    for (;;) {
        // Blanks, control characters and empty quote pairs before an argument.
        for (;;) {
            while (i < n && text[i] >= 1 && text[i] <= 32) ++i;
            if (i + 1 < n && text[i] == u'"' && text[i + 1] == u'"')
                i += 2;
            else
                break;
        }
        // A NUL outside quotes ends the whole parse, even with text after it.
        if (i >= n || text[i] == 0) break;
        WideString arg;
        while (i < n && text[i] > 32) {
            // Quotes may open mid-argument and are dropped, while blanks inside them stay: a"b c"d
            // becomes ab cd.
            if (text[i] == u'"') {
                ++i;
                while (i < n && text[i] != u'"') arg += text[i++];
                // An unclosed quote runs to the end of the text, where there is no closing mark to
                // step over.
                if (i < n) ++i;
            } else {
                arg += text[i++];
            }
        }
        out.push_back(std::move(arg));
    }
    return out;
}

}  // namespace ruvo
