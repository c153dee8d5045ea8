#include <filesystem>
#include <system_error>

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/StartUp.h"
#include "ruvo/common/Unicode.h"

namespace ruvo {

namespace {

namespace fs = std::filesystem;

// The programs of the suite and the files shipped beside them.
const char16_t* const kProgramFiles[] = {u"cRuvo", u"ruvo_utils", u"ruvo", u"Readme.txt", u"README.md"};

bool SameFolder(const WideString& a, const WideString& b)
{
    std::error_code ec;
    return fs::equivalent(fs::path(NativePath(a)), fs::path(NativePath(b)), ec) && !ec;
}

// Shared libraries shipped beside the programs ("libx.so", "libx.so.1").
bool IsSharedLibrary(const std::string& leaf)
{
    const size_t so = leaf.find(".so");
    return so != std::string::npos && (so + 3 == leaf.size() || leaf[so + 3] == '.');
}

bool CopyFile(const WideString& from, const WideString& to)
{
    std::error_code ec;
    // copy_file keeps the mode bits, so the programs stay executable.
    fs::copy_file(fs::path(NativePath(from)), fs::path(NativePath(to)), fs::copy_options::overwrite_existing,
                  ec);
    return !ec;
}

// The number of program files copied.
int CopyPrograms(const WideString& program, const WideString& target)
{
    int copied = 0;
    for (const char16_t* name : kProgramFiles)
        if (WideFileExists(program + name)) copied += CopyFile(program + name, target + name);
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(NativePath(program)), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string leaf = it->path().filename().string();
        std::error_code typeEc;
        if (leaf[0] != '.' && IsSharedLibrary(leaf) && it->is_regular_file(typeEc))
            copied += CopyFile(program + PathFromNative(leaf), target + PathFromNative(leaf));
    }
    return copied;
}

}  // namespace

bool PortableCopy(const WideString& targetText)
{
    const WideString program = ProgramFolder();
    // Copying onto the program folder itself would turn the installation
    // into a portable one.
    if (targetText.empty() || !WideDirectoryExists(targetText) || SameFolder(targetText, program)) {
        ShowMessage(u"Output directory is invalid", u"Ruvo Autorun", MessageKind::Error);
        return false;
    }
    const WideString target = WideIncludeTrailingBackslash(WideExpandFileName(targetText));

    for (const char16_t* sub : {u"System/", u"Skins/", u"Plugins/", u"Langs/", u"Data/"}) {
        WideForceDirectories(target + sub);
        CopyFolderFiles(program + sub, target + sub);
        if (WideString(sub) == u"System/") {
            // The file-manager integration belongs to the installed copy.
            std::error_code ec;
            fs::remove(fs::path(NativePath(target + u"System/ruvo_shell.so")), ec);
            fs::remove(fs::path(NativePath(target + u"System/ruvo_shell.dll")), ec);
        }
    }
    WideForceDirectories(target + u"Data/AllUsers/PLS/");

    // The settings to take along follow the source's user mode alone.
    TRuvoIniFileW sourceMode(ModeFileName(), false);
    const WideString sourceConfig =
        sourceMode.ReadBool(u"System", u"UserMode", true) ? PerUserConfigFolder() : SharedConfigFolder();
    CopyFolderFiles(sourceConfig, target + u"Data/AllUsers/");

    bool written = false;
    {
        TRuvoIniFileW config(target + u"Data/AllUsers/RUVO.INI", false);
        config.EraseSection(u"playlists");
        config.WriteBool(u"Events", u"Hide2tray", false);
        config.WriteBool(u"system", u"HideNado", false);
        config.UpdateFile();
        TRuvoIniFileW mode(target + u"Data/RUVO.INI", false);
        mode.WriteBool(u"Autorun", u"Active", true);
        written = mode.UpdateFile();
    }

    // Without its mode file or a program the copy is no portable program.
    if (CopyPrograms(program, target) == 0 || !written) {
        ShowMessage(u"Ruvo can't copy files, disk may be full or read only", u"Ruvo Autorun",
                    MessageKind::Error);
        return false;
    }
    return true;
}

}  // namespace ruvo
