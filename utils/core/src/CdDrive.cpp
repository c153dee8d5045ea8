#include "ruvo/utils/CdDrive.h"

#include <filesystem>
#include <string>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

namespace fs = std::filesystem;

// The path a cdda:// address stands for: "cdda://sr0/" is the device sr0.
std::string AddressPath(std::string text)
{
    const std::string scheme = "cdda://";
    if (text.size() < scheme.size() || WideLowerCase(Utf8ToWide(text.substr(0, scheme.size()))) != u"cdda://")
        return text;
    text = text.substr(scheme.size());
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    if (!text.empty() && text[0] == '/') return text;
    return "/dev/" + text;
}

fs::path Canonical(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(path, ec);
    return ec ? fs::path(path) : p;
}

bool IsNumber(const std::string& s)
{
    // The cap of three digits keeps std::stoi in range; "1234" is looked up as a path instead.
    return !s.empty() && s.size() <= 3 && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int FindCdDrive(const WideString& text)
{
    const std::string given = WideToUtf8(text);
    if (IsNumber(given)) {
        const DWORD n = static_cast<DWORD>(std::stoi(given));
        return BASS_CD_RuvoGetDrivePath(n) ? static_cast<int>(n) : -1;
    }
    const std::string path = AddressPath(given);
    if (path.empty()) return -1;
    std::error_code ec;
    const bool folder = fs::is_directory(path, ec);
    const fs::path wanted = Canonical(path);
    for (DWORD d = 0;; ++d) {
        const char* drive = BASS_CD_RuvoGetDrivePath(d);
        if (!drive) return -1;
        const fs::path p = Canonical(drive);
        // A folder stands for a drive lying directly in it; the lowest matching index wins.
        if (p == wanted || (folder && p.parent_path() == wanted)) return static_cast<int>(d);
    }
}

}  // namespace ruvo
