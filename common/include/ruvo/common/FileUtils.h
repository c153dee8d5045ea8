// File, path, folder, command-line and text helpers over UTF-16 names.
// Paths are POSIX paths: "/" is the only separator and there are no drives.
// Names are passed to the system as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ruvo/common/Unicode.h"  // NativePath, PathFromNative
#include "ruvo/common/WideString.h"

namespace ruvo {

// ---- Files and folders (Paths.cpp) ----

// True for an existing entry that is not a folder (links are followed).
bool WideFileExists(const WideString& name);
// True for an existing folder (links are followed).
bool WideDirectoryExists(const WideString& name);
// Creates every missing level of the path; true when the whole path is a
// folder afterwards.
bool WideForceDirectories(const WideString& path);

// Renames without ever replacing a file of the new name (renameat2 with
// RENAME_NOREPLACE; a hard link and unlink where the file system cannot say
// so in one step). False with errno set (EEXIST when the name is taken,
// EXDEV across file systems); the file is then where it was.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Up to and including the last "/"; empty when there is none.
WideString WideExtractFilePath(WideStringView name);
// As WideExtractFilePath without the last "/", except for the root "/" (or a
// "/" that follows another "/").
WideString WideExtractFileDir(WideStringView name);
// The text after the last "/".
WideString WideExtractFileName(WideStringView name);
// From the last "." (included) when it comes after the last "/", else empty.
WideString WideExtractFileExt(WideStringView name);
// Replaces the extension (or appends one) with ext, which may be empty.
WideString WideChangeFileExt(WideStringView name, WideStringView ext);
// There are no drives on Linux: always empty.
WideString WideExtractFileDrive(WideStringView name);
// The absolute form of a name against the working folder, "." and ".."
// resolved as text (links are not resolved); empty stays empty.
WideString WideExpandFileName(WideStringView name);
// Appends "/" unless the text ends with one; empty stays empty.
WideString WideIncludeTrailingBackslash(WideStringView text);

// Size in bytes (64-bit); 0 for a folder or a missing file.
int64_t WideFileSize(const WideString& name);
// Local last-write time as a DOS date-time; -1 for a folder or a missing
// file; 0 for times the DOS form cannot hold (before 1980, after 2107).
int32_t WideFileAge(const WideString& name);

// Copies every file (not folders, not names beginning with ".") of folder
// `from` into the existing folder `to`, overwriting. True when all copied.
bool CopyFolderFiles(const WideString& from, const WideString& to);

// The user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else
// $HOME) with a trailing "/"; "/" when not even a home is known.
WideString MyDocumentsFolder();
// The same for the music folder (XDG_MUSIC_DIR), where the utilities program
// puts its output by default.
WideString MyMusicFolder();
// A folder of user-dirs.dirs by its variable name ("XDG_MUSIC_DIR"), else
// $HOME, with a trailing "/".
WideString XdgUserFolder(std::string_view name);
// $TMPDIR when it names a folder, else "/tmp", with a trailing "/".
WideString TempFolder();
// Free bytes for an unprivileged user on the file system holding path; -1
// when it cannot be found.
int64_t DiskFreeSpace(const WideString& path);

// A name taken from outside text (tags, packages, streams) made safe to join
// to a folder: "/", "\", NUL and control characters become "_", runs of dots
// become one dot, and the result is never empty, "." or over 255 UTF-8 bytes.
WideString MakePlainFileName(WideStringView name);
// A stored name written on Windows ("\" and no "/") in "/" form; other names
// stay as they are.
WideString NormalizeStoredPath(WideStringView name);

// The user's home: $HOME, else the password database; empty when neither.
WideString HomeFolder();
// The freedesktop base folders, from the environment with the standard
// defaults ($HOME/.config, $HOME/.local/share, $HOME/.cache). A variable that
// is empty or not an absolute path counts as unset. No trailing "/".
WideString XdgConfigHome();
WideString XdgDataHome();
WideString XdgCacheHome();
// $XDG_RUNTIME_DIR when absolute; empty when unset (it has no default).
WideString XdgRuntimeDir();

// ---- Command line (CommandLine.cpp) ----

// Records the process arguments; call once at start-up. Before that the
// arguments are read from /proc/self/cmdline.
void SetCommandLineArgs(int argc, const char* const* argv);
// Number of arguments after the program name.
int WideParamCount();
// Index 0 is the program's own file name; an index outside 0..count gives "".
WideString WideParamStr(int index);
// Arguments 1..WideParamCount() joined by single spaces.
WideString JoinedCommandLine();
// Splits a raw command-line text: before each argument characters 1..32 and
// empty quote pairs are skipped; an argument is a run of characters above 32
// in which a double quote opens a part that runs to the next one (or the end)
// and may hold spaces; the quotes are removed.
TWideStrArr ParseCommandLine(WideStringView text);

// ---- Text helpers (TextHelpers.cpp) ----

// Extension (with its dot) against a mask list "*.mp3;*.ogg;" ignoring case:
// true when "*" + ext + ";" occurs in the list.
bool ExtInMaskList(WideStringView ext, WideStringView masks);
// The same test on a file name's extension.
bool FileInMaskList(WideStringView fileName, WideStringView masks);
// The backslash escapes of desktop-entry string values: Unescape reads \s \n
// \t \r \\ (another escaped character stands for itself); Escape writes
// \\ \t \n \r, so any text survives one line of a file.
std::string EscapeBackslashes(std::string_view text);
std::string UnescapeBackslashes(std::string_view text);
// Removes characters below 33 at both ends.
WideString WideTrim(WideStringView text);
// Drops every character that occurs in the 8-bit character set.
WideString RemoveChars(WideStringView text, std::string_view chars);
// The characters that names taken from titles and typed names lose.
inline constexpr std::string_view kFileNameBadChars = "\\<>*:?|/";
// The local time as "hh-mm-ss", as names made from the time have it.
WideString TimeOfDayText();
// Four upper-case hexadecimal digits per character, low byte first.
std::string WideToHex(WideStringView text);
// And back, one character per four digits; stops at a group that is not hex.
WideString HexToWide(std::string_view hex);
// Splits at sep; a trailing empty piece is not added.
TWideStrArr SplitString(WideStringView text, char16_t sep);
// Ignoring case, the pattern's pieces between "*" occur in the text in
// order, anywhere (unanchored; "?" is an ordinary character).
bool MatchWildcard(WideStringView pattern, WideStringView text);

}  // namespace ruvo
