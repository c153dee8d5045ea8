// Groups and keys of a freedesktop key file (mimeapps.list, .desktop files)
// edited in place: lines this code does not change stay as they were, so a
// user's comments, other groups and other programs' keys survive.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ruvo {

class TKeyFile {
public:
    explicit TKeyFile(const std::string& text = {});
    // An unreadable or missing file is an empty one.
    static TKeyFile Load(const std::string& path);

    std::optional<std::string> Get(const std::string& group, const std::string& key) const;
    // Adds the group at the end and the key at the end of its group when missing.
    void Set(const std::string& group, const std::string& key, const std::string& value);
    void Remove(const std::string& group, const std::string& key);

    std::string Text() const;
    // Atomically, creating the folder when missing.
    bool Save(const std::string& path) const;

private:
    // The line index of the key, or of the group header (key empty); -1 when missing.
    int Find(const std::string& group, const std::string& key) const;
    std::vector<std::string> lines_;
};

// Writes a whole text file atomically, creating its folder; mode for a new file.
bool WriteTextFile(const std::string& path, const std::string& text, unsigned mode = 0644);

}  // namespace ruvo
