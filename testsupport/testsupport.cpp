/*
 * Helpers for tests: scratch directories below the test home, whole-file reading and writing,
 * UTF-16 bytes and shell commands. The file helpers throw on failure, while Run reports it as -1.
 */
#include "ruvo/testsupport.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace ruvo::test {

TempDir::TempDir()
{
    // Together with the process id this gives each object a directory name of its own, even when
    // several threads create them.
    static std::atomic<int> counter{0};
    path_ = TestHome() / ("t" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir()
{
    // Errors go into ec, since an exception leaving a destructor would end the program.
    std::error_code ec;
    // Leave read-only fixtures removable.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<uint8_t> ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::vector<uint8_t> Utf16Bytes(std::u16string_view text, bool mark)
{
    std::vector<uint8_t> out;
    // The byte order mark for little endian, matching the low byte first order below: U+20AC
    // becomes AC 20.
    if (mark) out = {0xFF, 0xFE};
    for (char16_t c : text) {
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

void WriteText(const fs::path& file, const std::string& text)
{
    WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const fs::path& file)
{
    auto bytes = ReadBytes(file);
    return {bytes.begin(), bytes.end()};
}

int Run(const std::string& command, std::string* out)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) text.append(buf, n);
    const int status = pclose(pipe);
    if (out) *out = text;
    if (status == -1) return -1;
    // A command ended by a signal has no exit code and counts as -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveTool(const std::string& name)
{
    return Run("command -v " + ShellQuote(name) + " >/dev/null 2>&1") == 0;
}

std::string ShellQuote(const std::string& text)
{
    std::string q = "'";
    for (char c : text) {
        // A quote cannot stand inside single quotes, so the string is closed, an escaped quote
        // added and the string opened again: it's becomes 'it'\''s'.
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

}  // namespace ruvo::test
