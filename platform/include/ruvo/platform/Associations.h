// File types, AutoPlay, start at login and the file-manager actions, as
// freedesktop files under the XDG folders:
//   $XDG_DATA_HOME/applications/org.ruvoclassic.Player.desktop  (MimeType=, absolute Exec)
//   $XDG_CONFIG_HOME/mimeapps.list  [Default Applications]       (other lines and groups kept)
//   $XDG_DATA_HOME/mime/packages/org.ruvoclassic.Player.xml      (.cda .mp1 .umx .plc)
//   $XDG_DATA_HOME/applications/org.ruvoclassic.*.AutoPlay*.desktop  (x-content handlers)
//   $XDG_DATA_HOME/solid/actions/, kio/servicemenus/, nautilus/scripts/, nemo/actions/
//   $XDG_CONFIG_HOME/autostart/ and the first $XDG_CONFIG_DIRS entry's autostart/
// "RUVO_SHELL.INI" keeps `Exts`/extension = true while a type is ours, and in
// `MimeBackup` the default each MIME type had before, so that giving a type
// up restores it. In autorun (portable) mode every operation does nothing.
#pragma once

#include <span>
#include <string>

#include "ruvo/common/WideString.h"

namespace ruvo {

constexpr const char16_t* kPlayerAppId = u"org.ruvoclassic.Player";
constexpr const char16_t* kUtilsAppId = u"org.ruvoclassic.Utils";

struct TFileAssInfo {
    const char16_t* Extension;  // ".MP3", or "AUDIOCD"
    const char16_t* Description;
    int Kind;               // 1 audio, 0 playlist
    const char* MimeTypes;  // ";"-separated, the first one decides IsAssociated
};
std::span<const TFileAssInfo> FileTypeTable();
// Every MIME type of the table (what our .desktop file lists), ";"-terminated.
std::string AllMimeTypes();

// Where the programs are and which settings file is used; tests point it
// at their own files. The defaults: ProgramFolder() + "cRuvo" / "ruvo_utils",
// GetPath(0) + "RUVO_SHELL.INI".
struct TAssociationPaths {
    WideString Player;
    WideString Utils;
    WideString ShellIni;
};
TAssociationPaths DefaultAssociationPaths();

// A value for Exec= that runs the program with these arguments: quoted as
// the Desktop Entry specification wants, then escaped as a string value.
std::string DesktopExec(const WideString& program, const std::string& fieldCodes);

// The desktop entries we write and ship; exec is DesktopExec's value or a
// bare program name.
std::string PlayerDesktopEntry(const std::string& exec, const std::string& tryExec);
std::string UtilsDesktopEntry(const std::string& exec, const std::string& tryExec);

// Plasma's action for audio CDs and Dolphin's file actions.
std::string SolidAudioCdAction(const WideString& player, const WideString& utils);
std::string DolphinServiceMenu(const WideString& player);

class TRuvoAssociations {
public:
    explicit TRuvoAssociations(TAssociationPaths paths = DefaultAssociationPaths());

    bool RegisterFileType(const WideString& extension);
    bool UnregisterFileType(const WideString& extension);
    bool IsAssociated(const WideString& extension) const;
    // For each row the setting `Exts`/extension (default: IsAssociated when
    // readCurrent, else false) decides between registering and unregistering.
    void ApplyAssociations(bool readCurrent);
    void RegisterAllFileTypes();
    void UnregisterAllFileTypes();
    // At start: rewrites our .desktop file (the program may have moved) and
    // forgets types whose default the user gave to another program meanwhile;
    // nothing is taken back from that program.
    void Reapply();

    void SetAutoPlay(bool on);
    bool IsAutoPlayRegistered() const;

    // 0 off, 1 for this user, 2 for every user (the first $XDG_CONFIG_DIRS
    // entry; masked per user with Hidden=true when it cannot be removed).
    int AutorunState() const;
    bool SetAutorun(int state);

    // "Play with Ruvo" and "Add to playlist" in the file managers installed.
    bool SetShellExtension(bool on);
    bool IsShellExtensionInstalled() const;

    // Writes our .desktop file (and the MIME package) without touching any default.
    bool WriteDesktopFiles();

private:
    bool Disabled() const;
    void Notify() const;

    TAssociationPaths paths_;
};

// Connects the start-up switches "/REG=R", "/REG=U" and the start-up
// re-apply of common/ to this layer.
void InstallAssociationHook();

}  // namespace ruvo
