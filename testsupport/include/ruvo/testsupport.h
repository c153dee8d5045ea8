// Helpers shared by the unit tests of every folder. The test main gives each
// test program a private home: HOME, XDG_* and XDG_RUNTIME_DIR point into a
// fresh temporary folder, and every sound device is the null device.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ruvo::test {

// The temporary home made by the test main for this process.
const std::filesystem::path& TestHome();

// A fresh empty folder below the test home, removed when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, const std::string& text);
std::string ReadText(const std::filesystem::path& file);
// The text as UTF-16 LE units, after the FF FE mark when asked: the way the
// system writes its text files.
std::vector<uint8_t> Utf16Bytes(std::u16string_view text, bool mark = true);

// Runs a shell command; returns its exit status (-1 when it could not run).
// Standard output is captured into *out when given.
int Run(const std::string& command, std::string* out = nullptr);

// True when a program of that name is on PATH.
bool HaveTool(const std::string& name);

// Quotes a text for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace ruvo::test
