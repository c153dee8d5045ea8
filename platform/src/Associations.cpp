/*
 * Registers the player with a freedesktop desktop as the program for audio files, disc autoplay,
 * login start and file manager menus, by writing small text files under the user's data and config
 * folders. A table of extensions and MIME types drives the file type part. The wish for each
 * extension lives in an INI file, the default in force lives in mimeapps.list, and the two are
 * compared because the user can change the latter from outside. Taking over a MIME type stores the
 * former default in the INI file, and giving it up puts that default back. Methods that act on all
 * types write every flag to disk first, then work row by row, since each row opens the INI file
 * anew.
 */
#include "ruvo/platform/Associations.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "KeyFile.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"

// POSIX leaves it to the program to declare this; RunIfPresent passes it on so that helpers run
// with our environment.
extern char** environ;

namespace ruvo {

namespace {

// Every row needs at least one MIME type, because IsAssociated takes the first without checking.
// That first one decides whether the extension counts as ours. Rows may share a type, as .MOD and
// .MTM do, and unregistering takes care of that.
constexpr TFileAssInfo kTypes[] = {
    {u"AUDIOCD", u"Audio CD Autorun", 1, "x-content/audio-cdda"},
    {u".CDA", u"CD Digital Audio", 1, "application/x-cda"},
    {u".AIF", u"Apple Audio", 1, "audio/x-aiff"},
    {u".AIFF", u"Apple Audio", 1, "audio/x-aiff"},
    {u".IT", u"Impulse Tracker Module", 1, "audio/x-it"},
    {u".MP1", u"MPEG Layer 1", 1, "audio/x-mp1"},
    {u".MP2", u"MPEG Layer 2", 1, "audio/mp2"},
    {u".MP3", u"MPEG Layer 3", 1, "audio/mpeg"},
    {u".MOD", u"Tracker Module", 1, "audio/x-mod"},
    {u".MTM", u"Tracker Module", 1, "audio/x-mod"},
    {u".MO3", u"Compressed Tracker Module", 1, "audio/x-mo3"},
    // Desktops sniff Ogg files into their codec's subtype.
    {u".OGG", u"Ogg Vorbis Audio", 1, "audio/ogg;audio/x-vorbis+ogg;audio/x-flac+ogg"},
    {u".S3M", u"Scream Tracker 3 Module", 1, "audio/x-s3m"},
    {u".UMX", u"Unreal Music File", 1, "audio/x-umx"},
    {u".WAV", u"Windows WAVE", 1, "audio/x-wav;audio/wav"},
    {u".WMA", u"Windows Media Audio", 1, "audio/x-ms-wma"},
    {u".XM", u"Fast Tracker Module", 1, "audio/x-xm"},
    {u".FLAC", u"Free Lossless Audio (by plugin)", 1, "audio/flac;audio/x-flac"},
    {u".MPC", u"MusePack Audio (by plugin)", 1, "audio/x-musepack"},
    {u".WV", u"WavPack (by plugin)", 1, "audio/x-wavpack"},
    {u".APE", u"Monkey's Audio (by plugin)", 1, "audio/x-ape"},
    {u".MID", u"MIDI Audio (by plugin)", 1, "audio/midi"},
    {u".M3U", u"Winamp Advanced Playlist", 0, "audio/x-mpegurl"},
    {u".PLA", u"Ruvo Old Playlist", 0, "audio/x-iriver-pla"},
    {u".PLC", u"Ruvo Classic Playlist", 0, "application/x-ruvo-plc"},
    {u".PLS", u"Winamp Playlist", 0, "audio/x-scpls"},
};

// The types shared-mime-info does not know.
constexpr const char* kMimePackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-cda">
    <comment>CD Digital Audio track</comment>
    <glob pattern="*.cda"/>
  </mime-type>
  <mime-type type="audio/x-mp1">
    <comment>MPEG Layer 1 audio</comment>
    <glob pattern="*.mp1"/>
  </mime-type>
  <mime-type type="audio/x-umx">
    <comment>Unreal Music File</comment>
    <glob pattern="*.umx"/>
  </mime-type>
  <mime-type type="application/x-ruvo-plc">
    <comment>Ruvo Classic playlist</comment>
    <glob pattern="*.plc"/>
  </mime-type>
</mime-info>
)";

// The group of mimeapps.list that maps a MIME type to the desktop file opening it.
const std::string kDefaults = "Default Applications";
// INI section with one flag per extension: what the user wants, whatever mimeapps.list says at the
// moment.
const WideString kExts = u"Exts";
// INI section keyed by MIME type, holding the whole default value we replaced. An empty value
// means there was no default before.
const WideString kBackup = u"MimeBackup";

// The suffix goes before ".desktop", so one program can own several desktop files without their
// names clashing.
std::string Id(const char16_t* appId, const std::string& suffix = {})
{
    return WideToUtf8(appId) + suffix + ".desktop";
}

std::string DataHome()
{
    return NativePath(XdgDataHome());
}

std::string MimeAppsList()
{
    return NativePath(XdgConfigHome()) + "/mimeapps.list";
}

std::string Applications(const std::string& file)
{
    return DataHome() + "/applications/" + file;
}

std::string PlayerDesktopFile()
{
    return Applications(Id(kPlayerAppId));
}

// The first entry of $XDG_CONFIG_DIRS (default /etc/xdg).
std::string SystemConfigDir()
{
    const char* dirs = std::getenv("XDG_CONFIG_DIRS");
    std::string first = dirs && *dirs ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
    // A relative entry is dropped in favour of /etc/xdg, as the base directory rules accept
    // absolute paths only.
    return first.empty() || first.front() != '/' ? "/etc/xdg" : first;
}

// Empty items are skipped, so a closing semicolon adds nothing: "a;;b;" gives "a" and "b", and an
// empty text gives an empty list.
std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Null for an extension the table lacks. The result points into kTypes itself, so callers may
// compare addresses to tell rows apart.
const TFileAssInfo* Row(const WideString& extension)
{
    for (const TFileAssInfo& row : kTypes)
        if (WideSameText(row.Extension, extension)) return &row;
    return nullptr;
}

// The first program listed is the one the desktop prefers, so "a.desktop;b.desktop;" yields
// "a.desktop". A missing or empty value yields an empty string, which never equals our id.
std::string FirstEntry(const std::optional<std::string>& value)
{
    if (!value) return {};
    const std::vector<std::string> entries = Split(*value);
    return entries.empty() ? std::string() : entries.front();
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Runs a helper of the desktop when it is installed; its answer does not matter.
void RunIfPresent(std::vector<std::string> args)
{
    // The pointers lead into the strings of args, which is a copy of our own and must not change
    // until the spawn is done. args needs at least the program name.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // Waiting keeps a finished helper from staying behind as a zombie, but it also holds the
    // caller up until the helper ends.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
}

// Searches PATH for an executable file without starting anything. Empty PATH entries, which a
// shell would read as the current folder, are passed over.
bool HaveProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // The <= lets an empty PATH run one harmless round; after the last entry start is size + 1,
    // which ends the loop.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Desktop entry values use the backslash as their escape sign, so each one is doubled to survive
// reading. This is a layer apart from the quoting of Exec arguments.
std::string Escape(const std::string& value)
{
    std::string out;
    for (char c : value) out += c == '\\' ? "\\\\" : std::string(1, c);
    return out;
}

// For sh, not for Exec lines. Nothing is special inside single quotes except the quote itself,
// which is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text)
{
    std::string out = "'";
    for (char c : text) out += c == '\'' ? "'\\''" : std::string(1, c);
    return out + "'";
}

// One desktop file to generate. AppId and Suffix together form its file name and so must be unique
// in the table; Letter is the command word put before the disc address on the command line, and
// Utils picks the converter's program path over the player's.
struct AutoPlayHandler {
    const char16_t* AppId;
    const char* Suffix;
    const char* Name;
    const char* Letter;
    const char* MimeType;
    const char* FieldCode;
    bool Utils;
};
constexpr AutoPlayHandler kHandlers[] = {
    {kPlayerAppId, ".AutoPlayCD", "Play Audio-CD", "C", "x-content/audio-cdda", "%u", false},
    {kUtilsAppId, ".AutoPlayCD", "Convert Audio-CD", "R", "x-content/audio-cdda", "%u", true},
    {kPlayerAppId, ".AutoPlayMusic", "Play Music-CD", "D", "x-content/audio-player", "%u", false},
};

// exec must come from DesktopExec without field codes, since letter and code are added here,
// giving for instance "Exec=<program> C %u". NoDisplay keeps the entry out of the menus while the
// desktop can still offer it for its MimeType.
std::string HandlerEntry(const AutoPlayHandler& h, const std::string& exec)
{
    return std::string("[Desktop Entry]\nType=Application\nName=") + h.Name +
           "\nComment=Started by the desktop when such a disc or player is inserted\nIcon=" +
           WideToUtf8(kPlayerAppId) + "\nExec=" + exec + " " + h.Letter + " " + h.FieldCode +
           "\nTerminal=false\nNoDisplay=true\nMimeType=" + h.MimeType + ";\n";
}

}  // namespace

std::span<const TFileAssInfo> FileTypeTable()
{
    return kTypes;
}

// Joins the types of all rows, each once, in table order. The result ends with a semicolon, and
// DolphinServiceMenu relies on that when it appends another type.
std::string AllMimeTypes()
{
    std::string all;
    // Whole entries are compared, semicolons included, so a type that is merely part of a longer
    // one is not mistaken for it. The first entry has no semicolon before it, hence the separate
    // test for position 0. The .AIFF row adds nothing, as .AIF has already put "audio/x-aiff;" in.
    for (const TFileAssInfo& row : kTypes)
        for (const std::string& type : Split(row.MimeTypes))
            if (all.find(type + ";") != 0 && all.find(";" + type + ";") == std::string::npos)
                all += type + ";";
    return all;
}

TAssociationPaths DefaultAssociationPaths()
{
    return {ProgramFolder() + u"cRuvo", ProgramFolder() + u"ruvo_utils", GetPath(0) + u"RUVO_SHELL.INI"};
}

// Builds an Exec value in two layers: first the quoting of the program as an argument, then the
// escaping of the whole value. The path /opt/a$b is first quoted as "/opt/a\$b" and ends up in the
// file as "/opt/a\\$b", quotes included.
std::string DesktopExec(const WideString& program, const std::string& fieldCodes)
{
    const std::string path = NativePath(program);
    std::string quoted;
    bool needsQuotes = false;
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
        if (std::string(" \t\n\"'\\><~|&;$*?#()`").find(c) != std::string::npos) needsQuotes = true;
    }
    // The unquoted path can be used as it is, because each character that gets a backslash above
    // also forces quotes. Field codes stay outside the quotes, where the desktop expands them.
    std::string exec = needsQuotes ? "\"" + quoted + "\"" : path;
    if (!fieldCodes.empty()) exec += " " + fieldCodes;
    return Escape(exec);
}

// Both arguments must arrive escaped. exec carries quotes and field codes, while tryExec is a bare
// path: the desktop only tests whether that program exists and hides the entry if not.
std::string PlayerDesktopEntry(const std::string& exec, const std::string& tryExec)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Ruvo Classic\n"
           "GenericName=Audio Player\n"
           "Comment=Play audio files, audio CDs, tracker modules and internet radio\n"
           "Icon=org.ruvoclassic.Player\n"
           "Exec=" +
           exec + "\nTryExec=" + tryExec +
           "\n"
           "Terminal=false\n"
           "StartupNotify=true\n"
           "StartupWMClass=cRuvo\n"
           "Categories=AudioVideo;Audio;Player;\n"
           "Keywords=music;audio;player;playlist;radio;CD;\n"
           "MimeType=" +
           AllMimeTypes() + "\n";
}

// Has no MimeType line, so this entry does not offer the utilities for opening files.
std::string UtilsDesktopEntry(const std::string& exec, const std::string& tryExec)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=Ruvo Classic Utilities\n"
           "GenericName=Audio Converter\n"
           "Comment=Convert audio files and CD tracks, edit tags, rename files and record sound\n"
           "Icon=org.ruvoclassic.Utils\n"
           "Exec=" +
           exec + "\nTryExec=" + tryExec +
           "\n"
           "Terminal=false\n"
           "StartupNotify=true\n"
           "StartupWMClass=ruvo_utils\n"
           "Categories=AudioVideo;Audio;AudioVideoEditing;\n"
           "Keywords=convert;encode;rip;tag;rename;record;\n";
}

// Solid puts the device node in place of %d, so the programs get a device here, not the address
// that %u gives the x-content handlers.
std::string SolidAudioCdAction(const WideString& player, const WideString& utils)
{
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "X-KDE-Solid-Predicate=OpticalDisc.availableContent & 'Audio'\n"
           "Actions=play;convert;\n"
           "\n"
           "[Desktop Action play]\n"
           "Name=Play Audio-CD\n"
           "Icon=org.ruvoclassic.Player\n"
           "Exec=" +
           DesktopExec(player, "C %d") +
           "\n"
           "\n"
           "[Desktop Action convert]\n"
           "Name=Convert Audio-CD\n"
           "Icon=org.ruvoclassic.Utils\n"
           "Exec=" +
           DesktopExec(utils, "R %d") + "\n";
}

std::string DolphinServiceMenu(const WideString& player)
{
    return "[Desktop Entry]\n"
           "Type=Service\n"
           "MimeType=" +
           AllMimeTypes() +
           "inode/directory;\n"
           "Actions=play;add;\n"
           "X-KDE-Priority=TopLevel\n"
           "\n"
           "[Desktop Action play]\n"
           "Name=Play with Ruvo\n"
           "Icon=org.ruvoclassic.Player\n"
           "Exec=" +
           DesktopExec(player, "%U") +
           "\n"
           "\n"
           "[Desktop Action add]\n"
           "Name=Add to playlist\n"
           "Icon=org.ruvoclassic.Player\n"
           "Exec=" +
           DesktopExec(player, "I %U") + "\n";
}

TRuvoAssociations::TRuvoAssociations(TAssociationPaths paths) : paths_(std::move(paths)) {}

// In portable mode nothing may be left on the host desktop, so the methods that change files ask
// this first. Pure queries do not.
bool TRuvoAssociations::Disabled() const
{
    return PortableMode();
}

// Refreshes the desktop's cache of which entry handles which MIME type. It starts a process and
// waits for it, so the methods for all types call it once at their end rather than per row.
void TRuvoAssociations::Notify() const
{
    if (HaveProgram("update-desktop-database"))
        RunIfPresent({"update-desktop-database", "-q", DataHome() + "/applications"});
}

// Writes the player's entry afresh each time, which also brings its program path up to date. False
// when either file could not be written.
bool TRuvoAssociations::WriteDesktopFiles()
{
    if (Disabled()) return false;
    const std::string player = NativePath(paths_.Player);
    bool ok = WriteTextFile(PlayerDesktopFile(),
                            PlayerDesktopEntry(DesktopExec(paths_.Player, "%U"), Escape(player)));
    const std::string mime = DataHome() + "/mime/packages/" + WideToUtf8(kPlayerAppId) + ".xml";
    TKeyFile current = TKeyFile::Load(mime);
    // Rebuilding the MIME database is slow, so it is done only when the package text differs. Both
    // sides pass through TKeyFile to be compared in the same form.
    if (current.Text() != TKeyFile(kMimePackage).Text()) {
        // The write stands before ok, so an earlier failure does not skip it.
        ok = WriteTextFile(mime, kMimePackage) && ok;
        if (HaveProgram("update-mime-database")) RunIfPresent({"update-mime-database", DataHome() + "/mime"});
    }
    return ok;
}

// Asks about the row's first MIME type alone: .OGG counts as ours by audio/ogg, even if the user
// gave audio/x-flac+ogg to another program. False for an unknown extension.
bool TRuvoAssociations::IsAssociated(const WideString& extension) const
{
    const TFileAssInfo* row = Row(extension);
    if (!row) return false;
    const TKeyFile list = TKeyFile::Load(MimeAppsList());
    return FirstEntry(list.Get(kDefaults, Split(row->MimeTypes).front())) == Id(kPlayerAppId);
}

// Checks the extension's flag and makes the player the default for each of its MIME types, keeping
// what was there. With audio/mpeg set to "other.desktop;", that text goes to the backup section
// and our id takes its place. False for an unknown extension or in portable mode.
bool TRuvoAssociations::RegisterFileType(const WideString& extension)
{
    const TFileAssInfo* row = Row(extension);
    if (Disabled() || !row) return false;
    TRuvoIniFileW shell(paths_.ShellIni);
    shell.WriteBool(kExts, row->Extension, true);
    TKeyFile list = TKeyFile::Load(MimeAppsList());
    for (const std::string& type : Split(row->MimeTypes)) {
        const std::optional<std::string> current = list.Get(kDefaults, type);
        // Registering twice must not take our own id for the previous default.
        if (FirstEntry(current) != Id(kPlayerAppId)) {
            shell.WriteString(kBackup, Utf8ToWide(type), Utf8ToWide(current.value_or("")));
            list.Set(kDefaults, type, Id(kPlayerAppId) + ";");
        }
    }
    // The desktop file comes first, and if it fails the list is not saved, so no default is made
    // to point to an entry we could not write.
    const bool ok = WriteDesktopFiles() && list.Save(MimeAppsList());
    // UpdateFile stands first so that flag and backups are written even when ok is false.
    return shell.UpdateFile() && ok;
}

// Clears the flag and restores the former defaults, leaving alone the types that another checked
// extension shares or that the user has given to another program.
bool TRuvoAssociations::UnregisterFileType(const WideString& extension)
{
    const TFileAssInfo* row = Row(extension);
    if (Disabled() || !row) return false;
    TRuvoIniFileW shell(paths_.ShellIni);
    shell.WriteBool(kExts, row->Extension, false);
    // When the first type is no longer ours, the user's choice stands: only the flag is saved and
    // mimeapps.list stays untouched.
    if (!IsAssociated(extension)) return shell.UpdateFile();
    TKeyFile list = TKeyFile::Load(MimeAppsList());
    for (const std::string& type : Split(row->MimeTypes)) {
        // A type another checked extension shares stays ours (.aif and .aiff).
        bool shared = false;
        for (const TFileAssInfo& other : kTypes)
            if (&other != row && shell.ReadBool(kExts, other.Extension, false))
                for (const std::string& t : Split(other.MimeTypes)) shared = shared || t == type;
        if (shared || FirstEntry(list.Get(kDefaults, type)) != Id(kPlayerAppId)) continue;
        const WideString key = Utf8ToWide(type);
        const WideString previous = shell.ReadString(kBackup, key, WideString());
        // No former default means the line is taken out, so the desktop falls back to its own
        // choice.
        if (previous.empty())
            list.Remove(kDefaults, type);
        else
            list.Set(kDefaults, type, WideToUtf8(previous));
        shell.DeleteKey(kBackup, key);
    }
    const bool ok = list.Save(MimeAppsList());
    return shell.UpdateFile() && ok;
}

// Brings the desktop in line with the flags. An extension without a flag counts as unchecked or,
// with readCurrent, as whatever mimeapps.list says now.
void TRuvoAssociations::ApplyAssociations(bool readCurrent)
{
    if (Disabled()) return;
    std::vector<bool> wanted;
    {
        TRuvoIniFileW shell(paths_.ShellIni);
        for (const TFileAssInfo& row : kTypes) {
            wanted.push_back(
                shell.ReadBool(kExts, row.Extension, readCurrent && IsAssociated(row.Extension)));
            // Writing the answer back turns a default into a stored flag, so the next run no
            // longer depends on readCurrent.
            shell.WriteBool(kExts, row.Extension, wanted.back());
        }
        // Must be on disk before the loops below: unregistering .MOD reads the flag of .MTM from
        // the file to decide whether audio/x-mod stays.
        shell.UpdateFile();
    }
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (!wanted[i]) UnregisterFileType(kTypes[i].Extension);
    for (size_t i = 0; i < std::size(kTypes); ++i)
        if (wanted[i]) RegisterFileType(kTypes[i].Extension);
    Notify();
}

// Shared types are backed up once: .MOD saves the old default of audio/x-mod, then .MTM finds our
// id there and leaves the backup as it is.
void TRuvoAssociations::RegisterAllFileTypes()
{
    if (Disabled()) return;
    for (const TFileAssInfo& row : kTypes) RegisterFileType(row.Extension);
    Notify();
}

// Of two rows sharing a type the first restores the old default; the second then finds the type is
// not ours and just saves its flag.
void TRuvoAssociations::UnregisterAllFileTypes()
{
    if (Disabled()) return;
    // Every row is unchecked first, so no shared type is kept for a sibling.
    {
        TRuvoIniFileW shell(paths_.ShellIni);
        for (const TFileAssInfo& row : kTypes) shell.WriteBool(kExts, row.Extension, false);
        shell.UpdateFile();
    }
    for (const TFileAssInfo& row : kTypes) UnregisterFileType(row.Extension);
    Notify();
}

// Compares the flags with the defaults in force and never takes a default back. An extension lost
// to another program is unchecked; if at least one is still ours, the desktop files are renewed
// with the present program path.
void TRuvoAssociations::Reapply()
{
    if (Disabled()) return;
    TRuvoIniFileW shell(paths_.ShellIni);
    bool any = false, forgot = false;
    for (const TFileAssInfo& row : kTypes) {
        if (!shell.ReadBool(kExts, row.Extension, false)) continue;
        if (IsAssociated(row.Extension)) {
            any = true;
        } else {
            shell.WriteBool(kExts, row.Extension, false);  // the user chose another program
            forgot = true;
        }
    }
    if (forgot) shell.UpdateFile();
    if (any) WriteDesktopFiles();
}

// Turning it off removes the handlers and the Solid action but leaves the player's own desktop
// entry, which the file types also need.
void TRuvoAssociations::SetAutoPlay(bool on)
{
    if (Disabled()) return;
    for (const AutoPlayHandler& h : kHandlers) {
        const std::string file = Applications(Id(h.AppId, h.Suffix));
        if (on)
            WriteTextFile(file, HandlerEntry(h, DesktopExec(h.Utils ? paths_.Utils : paths_.Player, "")));
        else
            std::remove(file.c_str());
    }
    // Plasma offers CD actions through Solid rather than x-content handlers.
    const std::string solid = DataHome() + "/solid/actions/" + Id(kPlayerAppId, ".AudioCD");
    if (on)
        WriteTextFile(solid, SolidAudioCdAction(paths_.Player, paths_.Utils));
    else
        std::remove(solid.c_str());
    if (on) WriteDesktopFiles();
    Notify();
}

// One missing handler is enough for false. The Solid action file is not looked at.
bool TRuvoAssociations::IsAutoPlayRegistered() const
{
    for (const AutoPlayHandler& h : kHandlers)
        if (!Exists(Applications(Id(h.AppId, h.Suffix)))) return false;
    return true;
}

// Returns 1 for a start entry of this user, 2 for one of the whole machine, 0 for none. An entry
// counts only when its Exec is the very text DesktopExec builds for this program, so one starting
// another copy gives 0.
int TRuvoAssociations::AutorunState() const
{
    const std::string name = Id(kPlayerAppId);
    const std::string exec = DesktopExec(paths_.Player, "");
    const TKeyFile user = TKeyFile::Load(NativePath(XdgConfigHome()) + "/autostart/" + name);
    // A hidden entry in the user's folder also masks the machine's entry of the same name, which
    // is why both tests below ask for it.
    const bool userHidden = user.Get("Desktop Entry", "Hidden").value_or("") == "true";
    if (!userHidden && user.Get("Desktop Entry", "Exec").value_or("") == exec) return 1;
    const TKeyFile machine = TKeyFile::Load(SystemConfigDir() + "/autostart/" + name);
    if (!userHidden && machine.Get("Desktop Entry", "Exec").value_or("") == exec) return 2;
    return 0;
}

// Takes the same numbers AutorunState returns; any value but 1 and 2 switches the start off. Both
// old entries go first, so a change between user and machine does not leave two behind where we
// may delete them.
bool TRuvoAssociations::SetAutorun(int state)
{
    if (Disabled()) return false;
    const std::string name = Id(kPlayerAppId);
    const std::string user = NativePath(XdgConfigHome()) + "/autostart/" + name;
    const std::string machine = SystemConfigDir() + "/autostart/" + name;
    std::remove(user.c_str());
    // Fails silently without the right to write there; the default case below therefore looks
    // whether the file still exists.
    std::remove(machine.c_str());
    const std::string entry =
        "[Desktop Entry]\nType=Application\nName=Ruvo Classic\nComment=Starts the player "
        "at login\nIcon=org.ruvoclassic.Player\nExec=" +
        DesktopExec(paths_.Player, "") + "\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
    switch (state) {
        case 1:
            return WriteTextFile(user, entry);
        case 2:
            return WriteTextFile(machine, entry);
        default:
            // Another user's login start cannot be removed by us: it is masked.
            return !Exists(machine) || WriteTextFile(user, entry + "Hidden=true\n");
    }
}

// Installs menu entries only for the file managers found on PATH, so with none of them it returns
// true having written nothing. Removal tries every file, whichever were installed, and returns
// true even if they were not there.
bool TRuvoAssociations::SetShellExtension(bool on)
{
    if (Disabled()) return false;
    const std::string menu = DataHome() + "/kio/servicemenus/" + Id(kPlayerAppId);
    const std::string nautilus = DataHome() + "/nautilus/scripts/";
    const std::string nemo = DataHome() + "/nemo/actions/" + WideToUtf8(kPlayerAppId);
    // These are menu labels and, for Nautilus, also the script file names;
    // IsShellExtensionInstalled looks for the first by its literal text.
    const char* names[] = {"Play with Ruvo", "Add to playlist"};
    // The space belongs to the command word, parting it from the files that follow.
    const char* letters[] = {"", "I "};
    if (!on) {
        std::remove(menu.c_str());
        for (int i = 0; i < 2; ++i) {
            std::remove((nautilus + names[i]).c_str());
            std::remove((nemo + (i ? ".Add" : ".Play") + ".nemo_action").c_str());
        }
        return true;
    }
    bool ok = true;
    // KDE wants the executable bit on service menus in the user's folder.
    if (HaveProgram("dolphin")) ok = WriteTextFile(menu, DolphinServiceMenu(paths_.Player), 0755) && ok;
    for (int i = 0; i < 2; ++i) {
        // Nautilus hands over the selection as one text with a path per line. With IFS set to a
        // newline, the unquoted variable splits at line ends only, so "/m/a b.mp3" stays one
        // argument.
        if (HaveProgram("nautilus"))
            ok = WriteTextFile(nautilus + names[i],
                               std::string("#!/bin/sh\n# ") + names[i] +
                                   ": the selected files go to the player.\nIFS='\n'\nexec " +
                                   ShellQuote(NativePath(paths_.Player)) + " " + letters[i] +
                                   "$NAUTILUS_SCRIPT_SELECTED_FILE_PATHS\n",
                               0755) &&
                 ok;
        if (HaveProgram("nemo"))
            ok = WriteTextFile(nemo + (i ? ".Add" : ".Play") + ".nemo_action",
                               std::string("[Nemo Action]\nName=") + names[i] +
                                   "\nIcon-Name=org.ruvoclassic.Player\nExec=" +
                                   DesktopExec(paths_.Player, std::string(letters[i]) + "%F") +
                                   "\nSelection=notnone\nExtensions=any;\n") &&
                 ok;
    }
    return ok;
}

// Any one file manager is enough, since only those present get files. The play entry stands for
// the pair, as both are written together.
bool TRuvoAssociations::IsShellExtensionInstalled() const
{
    return Exists(DataHome() + "/kio/servicemenus/" + Id(kPlayerAppId)) ||
           Exists(DataHome() + "/nautilus/scripts/Play with Ruvo") ||
           Exists(DataHome() + "/nemo/actions/" + WideToUtf8(kPlayerAppId) + ".Play.nemo_action");
}

// Connects the association requests made elsewhere to this class. An empty type list means all
// types. The object is built anew for each request, so nothing is carried over between calls.
void InstallAssociationHook()
{
    SetAssociationHook([](AssociationAction action, const TWideStrArr& types) {
        TRuvoAssociations associations;
        switch (action) {
            case AssociationAction::Register:
                if (types.empty()) {
                    associations.RegisterAllFileTypes();
                } else {
                    for (const WideString& type : types) associations.RegisterFileType(type);
                }
                break;
            case AssociationAction::Unregister:
                if (types.empty()) {
                    associations.UnregisterAllFileTypes();
                } else {
                    for (const WideString& type : types) associations.UnregisterFileType(type);
                }
                break;
            case AssociationAction::Reapply:
                associations.Reapply();
                break;
        }
    });
}

}  // namespace ruvo
