/*
 * Tests the making of a portable copy of an installed program folder, and the reporting of
 * failures when files cannot be written. The fixture builds an installation whose configuration
 * lies in the shared or the per-user folder. Tests then start the copy through the command line or
 * call PortableCopy directly, and read files and ini values back from the target. Messages meant
 * for the user are checked through the messages list.
 */
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config_fixture.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/StartUp.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

class PortableTest : public ConfigTest {
protected:
    // An installed program folder with a bit of everything.
    void MakeProgramFolder(bool perUser)
    {
        // The folder mixes things the copy must take with things it must leave out: notes.odt,
        // ruvo_shell.so and Data/Extra are there only to be missed in the target.
        const fs::path p = program();
        for (auto sub : {"System", "Skins", "Plugins", "Langs", "Data/AllUsers/PLS", "Data/Extra"})
            fs::create_directories(p / sub);
        for (auto exe : {"cRuvo", "ruvo_utils", "ruvo"}) {
            WriteText(p / exe, std::string("#!/bin/sh\n# ") + exe + "\n");
            fs::permissions(p / exe, fs::perms(0755), fs::perm_options::replace);
        }
        WriteText(p / "libruvo_extra.so.1", "lib");
        WriteText(p / "Readme.txt", "readme");
        WriteText(p / "notes.odt", "not shipped");
        WriteText(p / "System" / "libaddon.so", "addon");
        WriteText(p / "System" / "ruvo_shell.so", "shell");
        WriteText(p / "Skins" / "Default.rsk", "skin");
        WriteText(p / "Plugins" / "ruvo_dsa.so", "plugin");
        WriteText(p / "Langs" / "English.lng", "lang");
        // UserMode in the mode file and the folder chosen for source below must agree, or the copy
        // would look for its configuration in a place this helper did not fill.
        WriteModeFile(perUser ? "[System]\nUserMode=1\n" : "[System]\nUserMode=0\n");
        WriteText(p / "Data" / "Extra" / "deep.txt", "sub-folders are not copied");
        const fs::path source = perUser ? perUserFolder() : sharedFolder();
        fs::create_directories(source / "PLS");
        WriteText(source / "PLS" / "Default.plc", "playlist");
        TRuvoIniFileW config(Utf8ToWide((source / "RUVO.INI").string()));
        // The playlists, Hide2tray and HideNado are set so that their removal or reset in the copy
        // can be seen. The value of vis names the folder the configuration came from.
        config.WriteString(u"playlists", u"Count", u"1");
        config.WriteString(u"playlists", u"pls0", u"Default.plc");
        config.WriteBool(u"Events", u"Hide2tray", true);
        config.WriteBool(u"System", u"HideNado", true);
        config.WriteString(u"System", u"vis", perUser ? u"mine" : u"shared");
        ASSERT_TRUE(config.UpdateFile());
        WriteText(source / "lib.ini", "[EQS]\r\nMine=3232\r\n");
    }

    static bool Same(const fs::path& a, const fs::path& b) { return ReadBytes(a) == ReadBytes(b); }
};

TEST_F(PortableTest, CopyMakesARunnablePortableFolder)
{
    MakeProgramFolder(false);
    TempDir targetDir;
    const fs::path target = targetDir / "usb stick";
    fs::create_directories(target);

    // The target is the rest of the command line, spaces and all.
    const std::string first = (targetDir / "usb").string();
    // The target "usb stick" arrives as two arguments, ".../usb" and "stick", which the switch has
    // to join again with a space.
    const char* argv[] = {"cRuvo", "/acpy", first.c_str(), "stick"};
    SetCommandLineArgs(4, argv);
    EXPECT_EQ(HandleCommandLineSwitches(), TStartUpResult::Exit);
    // The arguments are shared by the whole process, so a bare program name replaces them and
    // later code does not see /acpy again.
    const char* reset[] = {"test"};
    SetCommandLineArgs(1, reset);
    EXPECT_TRUE(messages.empty());

    const fs::path p = program();
    for (auto exe : {"cRuvo", "ruvo_utils", "ruvo"}) {
        ASSERT_TRUE(fs::exists(target / exe)) << exe;
        EXPECT_TRUE(Same(p / exe, target / exe));
        EXPECT_EQ(fs::status(target / exe).permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    }
    for (auto file : {"libruvo_extra.so.1", "Readme.txt", "System/libaddon.so", "Skins/Default.rsk",
                      "Plugins/ruvo_dsa.so", "Langs/English.lng", "Data/AllUsers/lib.ini"})
        EXPECT_TRUE(fs::exists(target / file)) << file;
    EXPECT_FALSE(fs::exists(target / "notes.odt"));
    EXPECT_FALSE(fs::exists(target / "System" / "ruvo_shell.so"));
    EXPECT_FALSE(fs::exists(target / "Data" / "Extra"));
    // The PLS folder is made but stays empty: Default.plc is not copied, which fits the missing
    // playlists section checked below.
    EXPECT_TRUE(fs::is_directory(target / "Data" / "AllUsers" / "PLS"));
    EXPECT_TRUE(fs::is_empty(target / "Data" / "AllUsers" / "PLS"));

    TRuvoIniFileW config(Utf8ToWide((target / "Data" / "AllUsers" / "RUVO.INI").string()));
    EXPECT_FALSE(config.SectionExists(u"playlists"));
    // Both values were written as true in the source and must be 0 in the copy, while vis passes
    // through unchanged.
    EXPECT_EQ(config.ReadString(u"Events", u"Hide2tray", u""), u"0");
    EXPECT_EQ(config.ReadString(u"System", u"HideNado", u""), u"0");
    EXPECT_EQ(config.ReadString(u"System", u"vis", u""), u"shared");
    // Active=1 under Autorun marks the copy, and UserMode=0 makes it use its own Data/AllUsers.
    // The checks at the end, run from the target, rely on both.
    TRuvoIniFileW mode(Utf8ToWide((target / "Data" / "RUVO.INI").string()));
    EXPECT_EQ(mode.ReadString(u"Autorun", u"Active", u""), u"1");
    EXPECT_EQ(mode.ReadString(u"System", u"UserMode", u""), u"0");

    // The source is untouched.
    TRuvoIniFileW sourceMode(ModeFileName());
    EXPECT_FALSE(sourceMode.ValueExists(u"Autorun", u"Active"));
    TRuvoIniFileW sourceConfig(Utf8ToWide((sharedFolder() / "RUVO.INI").string()));
    EXPECT_TRUE(sourceConfig.SectionExists(u"playlists"));

    // Run from the copy: portable, with its own configuration.
    ResetConfigState();
    // This has to follow ResetConfigState, so that nothing remembered from the source folder
    // answers for the copy.
    SetProgramFolder(Utf8ToWide(target.string()));
    EXPECT_EQ(QueryUserMode(), 0);
    EXPECT_TRUE(PortableMode());
    EXPECT_EQ(Narrow(ConfigFileName()), (target / "Data" / "AllUsers" / "RUVO.INI").string());
    EXPECT_EQ(MainConfig().ReadString(u"System", u"vis", u""), u"shared");
}

// Whatever the source mode, the target keeps its configuration in Data/AllUsers. With UserMode=1
// the value "mine" must arrive there, and lib.ini must keep its bytes, line ends included.
TEST_F(PortableTest, PerUserSourceTakesTheUsersConfiguration)
{
    MakeProgramFolder(true);
    TempDir target;
    ASSERT_TRUE(PortableCopy(Utf8ToWide(target.path().string())));
    TRuvoIniFileW config(Utf8ToWide((target / "Data/AllUsers/RUVO.INI").string()));
    EXPECT_EQ(config.ReadString(u"System", u"vis", u""), u"mine");
    EXPECT_EQ(ReadText(target / "Data/AllUsers/lib.ini"), "[EQS]\r\nMine=3232\r\n");
}

TEST_F(PortableTest, ACopyThatCouldNotBeWrittenIsAFailure)
{
    MakeProgramFolder(false);
    TempDir target;
    // Where the copy's folders would go there are files: nothing can be made.
    for (auto sub : {"System", "Skins", "Plugins", "Langs", "Data", "cRuvo", "ruvo_utils", "ruvo",
                     "Readme.txt", "libruvo_extra.so.1"})
        fs::create_directories(target / sub / "in the way");
    EXPECT_FALSE(PortableCopy(Utf8ToWide(target.path().string())));
    // Although many items fail to copy, the user gets a single message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Ruvo can't copy files, disk may be full or read only");
    EXPECT_EQ(messages[0].caption, "Ruvo Autorun");
}

TEST_F(PortableTest, AUserModeTheInstallationCannotKeepIsReported)
{
    MakeProgramFolder(false);
    // MakeProgramFolder(false) has already stored UserMode=0, so the requested mode is in place.
    EXPECT_TRUE(SetUserMode(false));  // no change: nothing to write
    // A read-only installation: the mode file cannot be replaced.
    fs::remove(program() / "Data" / "RUVO.INI");
    // A folder that is not empty now has the name of the mode file, so no file can be put there
    // and the same call must return false.
    fs::create_directories(program() / "Data" / "RUVO.INI" / "in the way");
    EXPECT_FALSE(SetUserMode(false));
}

}  // namespace
}  // namespace ruvo::test
