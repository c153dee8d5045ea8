/*
 * Holds a text of [group] headers and key=value lines as its raw lines and edits them in place, so
 * comments, blank lines and the order survive a load and save. Find locates a line for Get, Set
 * and Remove; Text joins the lines again, and Save hands them to WriteTextFile.
 */
#include "KeyFile.h"

#include <sys/stat.h>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

// Also strips "\r", so files with Windows line ends compare equal.
std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

bool IsGroup(const std::string& line)
{
    const std::string t = Trimmed(line);
    return t.size() >= 2 && t.front() == '[' && t.back() == ']';
}

}  // namespace

// A newline at the end adds no empty line: "a\nb" and "a\nb\n" both give two lines, and Text
// writes both with the final newline.
TKeyFile::TKeyFile(const std::string& text)
{
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines_.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

// A file that cannot be opened gives an empty object, just as an empty file does.
TKeyFile TKeyFile::Load(const std::string& path)
{
    TRuvoFileStreamW stream(path, TRuvoFileStreamW::fmOpenRead);
    if (!stream.Valid()) return TKeyFile();
    const std::vector<uint8_t> bytes = stream.ReadAll();
    return TKeyFile(std::string(bytes.begin(), bytes.end()));
}

// With an empty key it finds the group's header, otherwise the first line with that key, and -1 if
// there is none. A group that appears twice is searched in both places.
int TKeyFile::Find(const std::string& group, const std::string& key) const
{
    bool inGroup = false;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (IsGroup(lines_[i])) {
            inGroup = Trimmed(lines_[i]) == "[" + group + "]";
            if (inGroup && key.empty()) return int(i);
            continue;
        }
        if (!inGroup || key.empty()) continue;
        const size_t eq = lines_[i].find('=');
        if (eq != std::string::npos && Trimmed(lines_[i].substr(0, eq)) == key) return int(i);
    }
    return -1;
}

std::optional<std::string> TKeyFile::Get(const std::string& group, const std::string& key) const
{
    const int i = Find(group, key);
    if (i < 0) return std::nullopt;
    // Only the first "=" divides, so "k = a=b" gives "a=b". Find has made sure that there is one.
    return Trimmed(lines_[size_t(i)].substr(lines_[size_t(i)].find('=') + 1));
}

// Replaces the whole line of an existing key, adds to an existing group, or appends a new group at
// the end.
void TKeyFile::Set(const std::string& group, const std::string& key, const std::string& value)
{
    const std::string line = key + "=" + value;
    if (const int i = Find(group, key); i >= 0) {
        lines_[size_t(i)] = line;
        return;
    }
    int header = Find(group, {});
    if (header < 0) {
        if (!lines_.empty() && !Trimmed(lines_.back()).empty()) lines_.push_back({});
        lines_.push_back("[" + group + "]");
        lines_.push_back(line);
        return;
    }
    // After the group's last key, before the blank lines that end it.
    size_t at = size_t(header) + 1;
    // With the header at 0, keys at 1 and 2 and a blank line at 3, at ends as 3 and the new key
    // goes before the blank line.
    for (size_t i = at; i < lines_.size() && !IsGroup(lines_[i]); ++i)
        if (!Trimmed(lines_[i]).empty()) at = i + 1;
    lines_.insert(lines_.begin() + long(at), line);
}

void TKeyFile::Remove(const std::string& group, const std::string& key)
{
    if (const int i = Find(group, key); i >= 0) lines_.erase(lines_.begin() + i);
}

std::string TKeyFile::Text() const
{
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
}

bool TKeyFile::Save(const std::string& path) const
{
    return WriteTextFile(path, Text());
}

bool WriteTextFile(const std::string& path, const std::string& text, unsigned mode)
{
    const WideString wide = Utf8ToWide(path);
    if (!WideForceDirectories(WideExtractFileDir(wide))) return false;
    struct stat st {};
    // Must be read before the write, after which the path exists in any case. A mode of 0755 is
    // then applied over 0644, but not over 0700, which is already executable.
    const bool existed = stat(path.c_str(), &st) == 0;
    if (!WriteFileAtomically(path, text.data(), text.size())) return false;
    // A file that existed keeps its permissions, unless it must be executable.
    if (!existed || ((mode & 0111) && (st.st_mode & 0111) == 0)) chmod(path.c_str(), mode);
    return true;
}

}  // namespace ruvo
