// File types, AutoPlay, login start and file-manager actions in a private
// home, judged by the freedesktop tools themselves (xdg-mime,
// desktop-file-validate).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/StartUp.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/Associations.h"
#include "ruvo/testsupport.h"

namespace fs = std::filesystem;

namespace ruvo {
namespace {

// Points the XDG variables into a temporary home, so the code under test and the tools it runs as
// child processes work there and not in the home of whoever runs the tests. The environment
// belongs to the whole process, which is why TearDown restores the saved variables.
class Associations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the first change. nullopt records a variable that was not set, which
        // TearDown must unset; an empty value would not be the same.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_DIRS"}) {
            const char* old = std::getenv(name);
            saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        }
        fs::create_directories(home_ / "config");
        fs::create_directories(home_ / "data");
        fs::create_directories(home_ / "etc");
        fs::create_directories(home_ / "share" / "applications");
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        // etc and share play the system-wide folders: the start for every user is written below
        // etc, and programs installed for everyone have their entries in share.
        setenv("XDG_CONFIG_DIRS", (home_ / "etc").c_str(), 1);
        setenv("XDG_DATA_DIRS", (home_ / "share").c_str(), 1);
        // With a desktop named here, lookups also consult that desktop's own mimeapps list, and
        // results would depend on where the tests run.
        unsetenv("XDG_CURRENT_DESKTOP");
        // The space in "bin dir" is deliberate: each command line built from these paths has to
        // quote it.
        paths_ = {Utf8ToWide((home_ / "bin dir" / "cRuvo").string()),
                  Utf8ToWide((home_ / "bin dir" / "ruvo_utils").string()),
                  Utf8ToWide((home_ / "config" / "RUVO_SHELL.INI").string())};
        fs::create_directories(home_ / "bin dir");
        test::WriteText(home_ / "bin dir" / "cRuvo", "#!/bin/sh\n");
        fs::permissions(home_ / "bin dir" / "cRuvo", fs::perms::owner_all);
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    std::string MimeApps() const { return test::ReadText(home_ / "config" / "mimeapps.list"); }
    void SeedMimeApps(const std::string& text) const
    {
        test::WriteText(home_ / "config" / "mimeapps.list", text);
    }
    // Returns the bare desktop file name for an exact comparison, with the tool's line end cut
    // off; empty when there is no default.
    static std::string QueryDefault(const std::string& type)
    {
        std::string out;
        test::Run("xdg-mime query default " + type + " 2>/dev/null", &out);
        while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
        return out;
    }
    // Asks for exit code 0 and for no "error" in the output, so warnings and hints alone do not
    // fail a test.
    static void ExpectValid(const fs::path& file)
    {
        std::string out;
        EXPECT_EQ(test::Run("desktop-file-validate " + test::ShellQuote(file.string()) + " 2>&1", &out), 0)
            << file << "\n"
            << out;
        EXPECT_EQ(out.find("error"), std::string::npos) << out;
    }
    // Opens the INI file afresh on each call, so it sees what was written to disk and not a cached
    // value. A missing flag reads as false.
    bool ShellFlag(const char16_t* ext) const
    {
        TRuvoIniFileW shell(paths_.ShellIni);
        return shell.ReadBool(u"Exts", ext, false);
    }

    test::TempDir home_;
    TAssociationPaths paths_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Holds what a careless rewrite would lose: a comment, a section that is not about defaults, a
// default with two entries and a type the player does not handle.
const std::string kSeed =
    "# kept as it is\n"
    "[Added Associations]\n"
    "audio/mpeg=peer.desktop;\n"
    "\n"
    "[Default Applications]\n"
    "audio/mpeg=peer.desktop;other.desktop;\n"
    "text/plain=editor.desktop\n";

// Registers, registers again and unregisters, then expects the user's list to be as it was seeded.
// The answers come from xdg-mime, so the files must mean the right thing to the desktop and not
// just to the class that wrote them.
TEST_F(Associations, RegisterAndUnregisterEveryType)
{
    if (!test::HaveTool("xdg-mime")) GTEST_SKIP() << "no xdg-mime";
    SeedMimeApps(kSeed);
    // The peer is installed for every user, as a packaged program is.
    test::WriteText(home_ / "share" / "applications" / "peer.desktop",
                    "[Desktop Entry]\nType=Application\nName=Peer\nExec=true %U\nMimeType=audio/mpeg;\n");
    TRuvoAssociations a(paths_);
    a.RegisterAllFileTypes();
    // Three cases: a type with an earlier default, one without, and an x-content type, which
    // stands for a medium and not for a file.
    EXPECT_EQ(QueryDefault("audio/mpeg"), "org.ruvoclassic.Player.desktop");
    EXPECT_EQ(QueryDefault("audio/x-vorbis+ogg"), "org.ruvoclassic.Player.desktop");
    EXPECT_EQ(QueryDefault("x-content/audio-cdda"), "org.ruvoclassic.Player.desktop");
    for (const TFileAssInfo& row : FileTypeTable()) {
        // Two records have to agree: the association the desktop sees and the flag in the shell
        // INI.
        EXPECT_TRUE(a.IsAssociated(row.Extension)) << WideToUtf8(row.Extension);
        EXPECT_TRUE(ShellFlag(row.Extension));
    }
    EXPECT_TRUE(a.IsAssociated(u".mp3"));  // ignoring case

    const fs::path desktop = home_ / "data" / "applications" / "org.ruvoclassic.Player.desktop";
    ExpectValid(desktop);
    const std::string entry = test::ReadText(desktop);
    // The path is quoted for its space, and %U stays outside the quotes, where field codes must
    // be.
    EXPECT_NE(entry.find("Exec=\"" + (home_ / "bin dir" / "cRuvo").string() + "\" %U\n"), std::string::npos);
    EXPECT_NE(entry.find("audio/x-umx;"), std::string::npos);
    EXPECT_TRUE(fs::exists(home_ / "data" / "mime" / "packages" / "org.ruvoclassic.Player.xml"));

    // Twice: the peer stays the remembered default.
    a.RegisterAllFileTypes();
    a.UnregisterAllFileTypes();
    // Had the second registration remembered the player itself as the earlier default, this would
    // not find the peer.
    EXPECT_EQ(QueryDefault("audio/mpeg"), "peer.desktop");
    const std::string after = MimeApps();
    // Matched as one piece, so the order of the lines is proven along with their content.
    EXPECT_NE(after.find("# kept as it is\n[Added Associations]\naudio/mpeg=peer.desktop;\n"),
              std::string::npos);
    // The whole list is back, other.desktop included, not just its first entry.
    EXPECT_NE(after.find("audio/mpeg=peer.desktop;other.desktop;\n"), std::string::npos);  // exactly
    EXPECT_NE(after.find("text/plain=editor.desktop\n"), std::string::npos);
    // Searches the entire file, so a leftover in another section fails as well.
    EXPECT_EQ(after.find("org.ruvoclassic"), std::string::npos) << after;
    for (const TFileAssInfo& row : FileTypeTable()) EXPECT_FALSE(ShellFlag(row.Extension));
}

// Two extensions can share one MIME type, and a default can change hands outside the program.
// Giving up an extension must harm neither the sister extension nor the other program's claim.
TEST_F(Associations, SharedTypesAndDefaultsOfOthers)
{
    TRuvoAssociations a(paths_);
    {
        // The block closes the INI object after UpdateFile, so the flags are on disk before
        // ApplyAssociations needs them.
        TRuvoIniFileW shell(paths_.ShellIni);
        shell.WriteBool(u"Exts", u".AIF", true);
        shell.WriteBool(u"Exts", u".AIFF", true);
        shell.WriteBool(u"Exts", u".MP3", true);
        shell.UpdateFile();
    }
    a.ApplyAssociations(false);
    EXPECT_TRUE(a.IsAssociated(u".AIF"));
    // .WAV was not flagged, so applying the flags must not claim it.
    EXPECT_FALSE(a.IsAssociated(u".WAV"));

    // .aif given up, .aiff still checked: audio/x-aiff stays ours.
    {
        TRuvoIniFileW shell(paths_.ShellIni);
        shell.WriteBool(u"Exts", u".AIF", false);
        shell.UpdateFile();
    }
    a.ApplyAssociations(false);
    EXPECT_TRUE(a.IsAssociated(u".AIFF"));
    // With .AIF already given up, this was the last extension of the type, and now the type goes
    // too.
    a.UnregisterFileType(u".AIFF");
    EXPECT_FALSE(a.IsAssociated(u".AIFF"));

    // The user gives .mp3 to another program in the desktop's settings:
    // giving it up leaves that, and the start-up re-apply does not take it back.
    std::string list = MimeApps();
    const std::string ours = "audio/mpeg=org.ruvoclassic.Player.desktop;";
    // No default was seeded in this test, so the player stands alone in its list and the text
    // matches. If it did not, find would return npos and replace would throw, failing the test
    // here.
    list.replace(list.find(ours), ours.size(), "audio/mpeg=chosen.desktop;");
    SeedMimeApps(list);
    a.Reapply();
    // Reapply takes the lost default as the user's decision and clears the flag; a flag left on
    // would claim the type again at the next start.
    EXPECT_FALSE(ShellFlag(u".MP3"));
    EXPECT_NE(MimeApps().find("audio/mpeg=chosen.desktop;"), std::string::npos);
    a.UnregisterFileType(u".MP3");
    // The type belongs to another program now, so unregistering must leave its line alone.
    EXPECT_NE(MimeApps().find("audio/mpeg=chosen.desktop;"), std::string::npos);
}

// Drives registration through the command line instead of the class, then repeats it in autorun
// mode. Hook, arguments, program folder and configuration are global state, so their setup comes
// first and is undone at the end.
TEST_F(Associations, SwitchesReachTheLayerAndAutorunModeWritesNothing)
{
    InstallAssociationHook();
    ResetConfigState();
    SetProgramFolder(Utf8ToWide((home_ / "program").string()));
    fs::create_directories(home_ / "program" / "Data");
    // Upper case here and lower case in the second switch: both spellings must work.
    const char* reg[] = {"cRuvo", "/REG=R"};
    SetCommandLineArgs(2, reg);
    EXPECT_EQ(HandleCommandLineSwitches(), TStartUpResult::Exit);
    // Built without paths_, so it has to find the same files through its own defaults.
    TRuvoAssociations a;
    EXPECT_TRUE(a.IsAssociated(u".MP3"));
    const char* unreg[] = {"cRuvo", "/reg=u"};
    SetCommandLineArgs(2, unreg);
    EXPECT_EQ(HandleCommandLineSwitches(), TStartUpResult::Exit);
    EXPECT_FALSE(a.IsAssociated(u".MP3"));
    // Clears what the first half wrote; otherwise the checks for missing files below would prove
    // nothing.
    fs::remove(home_ / "config" / "mimeapps.list");
    fs::remove_all(home_ / "data" / "applications");

    // Autorun mode: nothing is registered, whatever asks.
    test::WriteBytes(home_ / "program" / "Data" / "RUVO.INI", test::Utf16Bytes(u"[Autorun]\r\nActive=1\r\n"));
    SetCommandLineArgs(2, reg);
    // The switch still ends the program, though this time it registers nothing.
    EXPECT_EQ(HandleCommandLineSwitches(), TStartUpResult::Exit);
    EXPECT_TRUE(PortableMode());
    // Given full paths, so a refusal comes from the mode and not from missing paths.
    TRuvoAssociations portable(paths_);
    EXPECT_FALSE(portable.RegisterFileType(u".MP3"));
    portable.SetAutoPlay(true);
    EXPECT_FALSE(portable.SetAutorun(1));
    // SetAutoPlay has no result checked above, so the missing files are the evidence for it.
    EXPECT_FALSE(fs::exists(home_ / "config" / "mimeapps.list"));
    EXPECT_FALSE(fs::exists(home_ / "data" / "applications"));
    EXPECT_FALSE(fs::exists(home_ / "config" / "autostart"));

    // Later tests in the same process would otherwise run with this hook and these arguments.
    SetAssociationHook({});
    const char* none[] = {"cRuvo"};
    SetCommandLineArgs(1, none);
    ResetConfigState();
    SetProgramFolder({});
}

// Covers the entries written for discs, login start and the file manager. Most are checked by the
// validator; the Solid action and the service menu are compared with stored files, character by
// character.
TEST_F(Associations, AutoPlayLoginStartAndFileManagerActions)
{
    TRuvoAssociations a(paths_);
    EXPECT_FALSE(a.IsAutoPlayRegistered());
    a.SetAutoPlay(true);
    EXPECT_TRUE(a.IsAutoPlayRegistered());
    const fs::path apps = home_ / "data" / "applications";
    // The plain player entry is among them: switching AutoPlay on has to write it too, as no type
    // was registered before.
    for (const char* file :
         {"org.ruvoclassic.Player.AutoPlayCD.desktop", "org.ruvoclassic.Utils.AutoPlayCD.desktop",
          "org.ruvoclassic.Player.AutoPlayMusic.desktop", "org.ruvoclassic.Player.desktop"})
        ExpectValid(apps / file);
    EXPECT_NE(test::ReadText(apps / "org.ruvoclassic.Player.AutoPlayCD.desktop").find(" C %u\n"),
              std::string::npos);

    const fs::path solid = home_ / "data" / "solid" / "actions" / "org.ruvoclassic.Player.AudioCD.desktop";
    // The stored file has @BIN@ where the program folder goes, since the temporary home differs
    // from run to run. The loop ends once no mark is left.
    std::string golden = test::ReadText(fs::path(RUVO_TEST_DATA) / "solid-audiocd.desktop");
    for (size_t at; (at = golden.find("@BIN@")) != std::string::npos;)
        golden.replace(at, 5, (home_ / "bin dir").string());
    EXPECT_EQ(test::ReadText(solid), golden);
    a.SetAutoPlay(false);
    EXPECT_FALSE(a.IsAutoPlayRegistered());
    EXPECT_FALSE(fs::exists(solid));

    // The states as the files show them: 0 no start, 1 an entry in the user's own autostart
    // folder, 2 one in the system-wide folder.
    EXPECT_EQ(a.AutorunState(), 0);
    ASSERT_TRUE(a.SetAutorun(1));
    EXPECT_EQ(a.AutorunState(), 1);
    ExpectValid(home_ / "config" / "autostart" / "org.ruvoclassic.Player.desktop");
    ASSERT_TRUE(a.SetAutorun(2));
    EXPECT_EQ(a.AutorunState(), 2);
    // Moving from 1 to 2 must remove the user's entry, or both would exist side by side.
    EXPECT_FALSE(fs::exists(home_ / "config" / "autostart" / "org.ruvoclassic.Player.desktop"));
    ExpectValid(home_ / "etc" / "autostart" / "org.ruvoclassic.Player.desktop");
    ASSERT_TRUE(a.SetAutorun(0));
    EXPECT_EQ(a.AutorunState(), 0);
    // Root ignores permission bits, so the refusal this part needs cannot be produced when the
    // tests run as root.
    if (geteuid() != 0) {
        // Every user's start cannot be removed by this one: it is masked for them.
        ASSERT_TRUE(a.SetAutorun(2));
        // Deleting a file needs write permission on its folder, so without it the system-wide
        // entry has to stay.
        fs::permissions(home_ / "etc" / "autostart", fs::perms::owner_read | fs::perms::owner_exec);
        ASSERT_TRUE(a.SetAutorun(0));
        // Reads 0 although the system-wide file still exists: an entry of the same name in the
        // user's folder takes precedence, and Hidden=true switches it off.
        EXPECT_EQ(a.AutorunState(), 0);
        EXPECT_NE(test::ReadText(home_ / "config" / "autostart" / "org.ruvoclassic.Player.desktop")
                      .find("Hidden=true"),
                  std::string::npos);
        // Write permission comes back so that the temporary home can be deleted with its contents.
        fs::permissions(home_ / "etc" / "autostart", fs::perms::owner_all);
    }

    std::string menu = test::ReadText(fs::path(RUVO_TEST_DATA) / "servicemenu.desktop");
    for (size_t at; (at = menu.find("@BIN@")) != std::string::npos;)
        menu.replace(at, 5, (home_ / "bin dir").string());
    // The type list comes from AllMimeTypes, so a new file type does not require a change to the
    // stored menu.
    for (size_t at; (at = menu.find("@MIME@")) != std::string::npos;) menu.replace(at, 6, AllMimeTypes());
    EXPECT_EQ(DolphinServiceMenu(paths_.Player), menu);
}

// Follows the two layers of escaping. In the last case $ becomes \$ for the quotes and then \\$
// for the string value, while the single backslash grows to two and then to four. The empty
// argument adds no space at the end.
TEST(DesktopEntries, ExecQuoting)
{
    EXPECT_EQ(DesktopExec(u"/usr/lib/ruvo/cRuvo", "%U"), "/usr/lib/ruvo/cRuvo %U");
    EXPECT_EQ(DesktopExec(u"/opt/my apps/cRuvo", "%U"), "\"/opt/my apps/cRuvo\" %U");
    // Inside quotes ", `, $ and \ take a backslash, which the string value escapes again.
    EXPECT_EQ(DesktopExec(u"/opt/a$b\\c/cRuvo", ""), "\"/opt/a\\\\$b\\\\\\\\c/cRuvo\"");
}

// Ties the files in resources to the functions that generate such entries: whoever changes one has
// to change the other, or this fails.
TEST(DesktopEntries, ShippedFilesAreWhatTheCodeWritesAndValidate)
{
    const fs::path resources = fs::path(RUVO_SOURCE_DIR) / "resources";
    // Bare program names, to be found through PATH, where entries written for a single user carry
    // the full path.
    EXPECT_EQ(test::ReadText(resources / "org.ruvoclassic.Player.desktop"),
              PlayerDesktopEntry("cRuvo %U", "cRuvo"));
    EXPECT_EQ(test::ReadText(resources / "org.ruvoclassic.Utils.desktop"),
              UtilsDesktopEntry("ruvo_utils %F", "ruvo_utils"));
    for (const char* file : {"org.ruvoclassic.Player.desktop", "org.ruvoclassic.Utils.desktop"}) {
        std::string out;
        EXPECT_EQ(
            test::Run("desktop-file-validate " + test::ShellQuote((resources / file).string()) + " 2>&1",
                      &out),
            0)
            << out;
    }
    // Runs where the tool is installed and is passed over elsewhere; --no-net keeps the result
    // independent of a connection.
    if (test::HaveTool("appstreamcli")) {
        std::string out;
        EXPECT_EQ(
            test::Run("appstreamcli validate --no-net --pedantic " +
                          test::ShellQuote((resources / "org.ruvoclassic.Player.metainfo.xml").string()) +
                          " 2>&1",
                      &out),
            0)
            << out;
    }
    // Size 16 looks for icons/hicolor/16x16/apps/org.ruvoclassic.Player.png, the layout in which
    // icon themes are searched.
    for (int size : {16, 32, 48, 64, 128, 256})
        EXPECT_TRUE(fs::exists(resources / "icons" / "hicolor" /
                               (std::to_string(size) + "x" + std::to_string(size)) / "apps" /
                               "org.ruvoclassic.Player.png"))
            << size;
}

}  // namespace
}  // namespace ruvo
