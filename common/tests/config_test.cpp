/*
 * Runs the configuration code in the temporary folders of ConfigTest and checks what ends up on
 * disk: the folder chosen by the mode file, the first start with its hooks, saving, failed saves
 * and the seeding of the library. ResetConfigState plays the part of a new process between steps.
 * Hooks stand in for dialogs and count, answer or throw. Results are often read back through a
 * separate TRuvoIniFileW, so that the saved file is tested and not the object in memory.
 */
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "config_fixture.h"
#include "ruvo/common/IniFile.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

TEST_F(ConfigTest, ModeFileChoosesTheConfigurationFolder)
{
    enum Where { PerUser, Shared };
    // Each row pairs the content of the mode file with the mode, the portable flag and the folder
    // that must follow from it. A missing file has to act like UserMode=1.
    const struct {
        const char* modeFile;  // nullptr: no mode file
        int userMode;
        bool portable;
        Where where;
    } cases[] = {
        {nullptr, 1, false, PerUser},
        {"[System]\nUserMode=1\n", 1, false, PerUser},
        {"[System]\nUserMode=0\n", 0, false, Shared},
        // Portable mode wins over the user mode.
        {"[Autorun]\nActive=1\n[System]\nUserMode=1\n", 0, true, Shared},
        {"[Autorun]\nActive=0\n[System]\nUserMode=0\n", 0, false, Shared},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modeFile ? c.modeFile : "no mode file");
        // Both the remembered state and the Data folder of the previous row must go, or a shared
        // row would leave its mode file and folders to the next one.
        ResetConfigState();
        fs::remove_all(program() / "Data");
        if (c.modeFile) WriteModeFile(c.modeFile);
        EXPECT_EQ(QueryUserMode(), c.userMode);
        EXPECT_EQ(PortableMode(), c.portable);
        const fs::path folder = c.where == PerUser ? perUserFolder() : sharedFolder();
        EXPECT_EQ(Narrow(ConfigFileName()), (folder / "RUVO.INI").string());
        EXPECT_EQ(Narrow(GetPath(0)), folder.string() + "/");
        EXPECT_EQ(Narrow(GetPath(1)), (folder / "PLS").string() + "/");
        // Looking up the path is enough to create the playlist folder; no step above makes it.
        EXPECT_TRUE(fs::is_directory(folder / "PLS"));
        if (c.where == PerUser) {
            // Tests the AllUsers folder and not Data itself, because WriteModeFile creates Data in
            // the rows that have a mode file.
            EXPECT_FALSE(fs::exists(sharedFolder())) << "wrote into the program folder";
        }
    }
}

// Indexes 2 to 4 lie beside the program and need no mode file; 5 is the first index past the valid
// range.
TEST_F(ConfigTest, ProgramSubFoldersAndInvalidIndex)
{
    const std::string prog = program().string() + "/";
    EXPECT_EQ(Narrow(ProgramFolder()), prog);
    EXPECT_EQ(Narrow(GetPath(2)), prog + "Langs/");
    EXPECT_EQ(Narrow(GetPath(3)), prog + "Skins/");
    EXPECT_EQ(Narrow(GetPath(4)), prog + "Plugins/");
    for (int bad : {-1, 5, 100}) {
        // A plain try block is used because the message matters as well as the type. Reaching
        // ADD_FAILURE means that nothing was thrown.
        try {
            GetPath(bad);
            ADD_FAILURE() << bad;
        } catch (const EConfigError& e) {
            EXPECT_STREQ(e.what(), "GetPath invalid index!");
        }
    }
}

TEST_F(ConfigTest, ChangingTheModeMovesTheConfigurationOnTheNextSave)
{
    // Puts a file into the per-user folder first, so the end of the test can show that changing
    // the mode neither moves nor rewrites it.
    MainConfig().WriteString(u"System", u"vis", u"first");
    ASSERT_TRUE(SaveMainConfig());
    ASSERT_TRUE(fs::exists(perUserFolder() / "RUVO.INI"));
    // Setting the mode it already has writes nothing into the program folder.
    SetUserMode(true);
    EXPECT_FALSE(fs::exists(program() / "Data"));

    // The mode changes at once, but the shared file is checked after the next save, which must
    // carry both the new value and UserMode=0.
    SetUserMode(false);
    EXPECT_EQ(QueryUserMode(), 0);
    MainConfig().WriteString(u"System", u"vis", u"second");
    ASSERT_TRUE(SaveMainConfig());
    TRuvoIniFileW moved(Utf8ToWide((sharedFolder() / "RUVO.INI").string()));
    EXPECT_EQ(moved.ReadString(u"System", u"vis", u""), u"second");
    EXPECT_EQ(moved.ReadString(u"System", u"UserMode", u""), u"0");
    // The old file stays as it was.
    TRuvoIniFileW old(Utf8ToWide((perUserFolder() / "RUVO.INI").string()));
    EXPECT_EQ(old.ReadString(u"System", u"vis", u""), u"first");
}

TEST_F(ConfigTest, ReadOnlyModeFileIsNotFatal)
{
    WriteModeFile("[System]\nUserMode=1\n");
    const std::string mode = Narrow(ModeFileName());
    // Takes away write permission so that storing the new mode fails. The call must not throw, and
    // the old mode 1 must stay in force together with its folder.
    ASSERT_EQ(::chmod(mode.c_str(), 0444), 0);
    EXPECT_NO_THROW(SetUserMode(false));
    EXPECT_EQ(QueryUserMode(), 1);
    EXPECT_EQ(Narrow(ConfigFileName()), (perUserFolder() / "RUVO.INI").string());
    ::chmod(mode.c_str(), 0644);
}

TEST_F(ConfigTest, FirstStartRunsOnceWhenTheConfigurationIsMissing)
{
    // Counts the calls, since the point is how often the dialogs run and not just that they do.
    int languageRuns = 0, wizardRuns = 0;
    SetLanguageChoiceHook([&] {
        ++languageRuns;
        return WideString(u"Russian.lng");
    });
    SetWizardHook([&](TRuvoWizardChoices& c) {
        ++wizardRuns;
        c.FmtIndex = 3;
        c.RestorePlayback = false;
        c.UseTrayControl = false;
        c.Skin = u"Blue.rsk";
        return true;
    });
    const WideString file = ConfigFileName();
    // Marking the path stale and asking again gives the first start three more chances to run;
    // both counters must still be 1.
    MarkConfigPathStale();
    ConfigFileName();
    MainConfig();
    EXPECT_EQ(languageRuns, 1);
    EXPECT_EQ(wizardRuns, 1);
    // Saved at once, with the choices.
    ASSERT_TRUE(fs::exists(Narrow(file)));
    // Opens the file afresh, which shows that the choices were written without any call to
    // SaveMainConfig by the test.
    TRuvoIniFileW saved(file);
    EXPECT_EQ(saved.ReadString(u"System", u"LangFile", u""), u"Russian.lng");
    EXPECT_EQ(saved.ReadString(u"PlsSettings", u"FmtIndex", u""), u"3");
    // Turning off RestorePlayback is stored as 2, not as 0.
    EXPECT_EQ(saved.ReadString(u"Events", u"AutoPlay", u""), u"2");
    // Here false is stored as 1. The key is spelled this way in the file, so the test has to use
    // the same spelling.
    EXPECT_EQ(saved.ReadString(u"System", u"TrayCotnrol", u""), u"1");
    EXPECT_EQ(saved.ReadString(u"Skins", u"DefaultSkin", u""), u"Blue.rsk");

    // A later process finds the file: no dialogs.
    ResetConfigState();
    ConfigFileName();
    EXPECT_EQ(languageRuns, 1);
}

TEST_F(ConfigTest, LookupsWithoutAWindowLayerNeitherAskNorWrite)
{
    // The program's folders need no configuration at all.
    EXPECT_EQ(Narrow(GetPath(4)), program().string() + "/Plugins/");
    // Asking for the plugin folder must not touch the per-user folder, whereas GetPath(0) below
    // may create folders but no RUVO.INI.
    EXPECT_FALSE(fs::exists(perUserFolder()));
    // Without first-start hooks the check neither shows nor saves anything...
    EXPECT_EQ(Narrow(GetPath(0)), perUserFolder().string() + "/");
    EXPECT_FALSE(fs::exists(perUserFolder() / "RUVO.INI"));
    // The read-only access has to return an object even though there is no file to read.
    ASSERT_NE(ReadOnlyMainConfig(), nullptr);
    EXPECT_FALSE(fs::exists(perUserFolder() / "RUVO.INI"));
    // ...so the real first start, once a window layer is there, still runs.
    int runs = 0;
    // An empty answer means no language was chosen; the start must still finish and write the
    // file.
    SetLanguageChoiceHook([&] {
        ++runs;
        return WideString();
    });
    MarkConfigPathStale();
    ConfigFileName();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(fs::exists(perUserFolder() / "RUVO.INI"));
}

TEST_F(ConfigTest, FailingFirstStartDialogStillCompletesTheStart)
{
    // The return type is spelled out because a body that only throws would be deduced as void and
    // would not fit the hook.
    SetLanguageChoiceHook([]() -> WideString { throw std::runtime_error("no languages"); });
    EXPECT_NO_THROW(MainConfig());
    EXPECT_TRUE(fs::exists(perUserFolder() / "RUVO.INI"));
}

TEST_F(ConfigTest, CancelledWizardWritesNoChoices)
{
    // Changes a choice before returning false, so the test fails if the program uses the structure
    // without looking at the result.
    SetWizardHook([](TRuvoWizardChoices& c) {
        c.FmtIndex = 2;
        return false;
    });
    const WideString file = ConfigFileName();
    TRuvoIniFileW saved(file);
    // Asks whether the key exists, as reading it with a default would hide an unwanted entry.
    EXPECT_FALSE(saved.ValueExists(u"PlsSettings", u"FmtIndex"));
}

TEST_F(ConfigTest, WizardChoosingSharedModeSavesIntoTheProgramFolder)
{
    TWideStrArr registered;
    // Stores the types for Register alone, so another action cannot overwrite what the test
    // compares.
    SetAssociationHook([&](AssociationAction a, const TWideStrArr& types) {
        if (a == AssociationAction::Register) registered = types;
    });
    SetWizardHook([](TRuvoWizardChoices& c) {
        c.PerUser = false;
        c.FileTypes = {u".mp3", u".ogg"};
        return true;
    });
    // The wizard runs inside this call, so the path returned must already follow its choice of
    // shared mode and not the folder valid before it.
    EXPECT_EQ(Narrow(ConfigFileName()), (sharedFolder() / "RUVO.INI").string());
    EXPECT_TRUE(fs::exists(sharedFolder() / "RUVO.INI"));
    EXPECT_FALSE(fs::exists(perUserFolder() / "RUVO.INI"));
    EXPECT_EQ(registered, (TWideStrArr{u".mp3", u".ogg"}));
}

TEST_F(ConfigTest, MainConfigIsUtf16AndLibConfigIs8Bit)
{
    MainConfig().WriteString(u"System", u"LangFile", u"Русский.lng");
    ASSERT_TRUE(SaveMainConfig());
    const auto main = ReadBytes(perUserFolder() / "RUVO.INI");
    // Stops the test before main[0] and main[1] are read from a file that is too short. FF FE is
    // the byte order mark of little-endian UTF-16.
    ASSERT_GE(main.size(), 2u);
    EXPECT_EQ(main[0], 0xFF);
    EXPECT_EQ(main[1], 0xFE);
    LibConfig().WriteString(u"EQS", u"Mine", u"3232");
    ASSERT_TRUE(SaveLibConfig());
    // Compares the whole file, which also fixes the CRLF line ends, the blank line after the
    // section and the absence of a byte order mark.
    EXPECT_EQ(ReadText(perUserFolder() / "lib.ini"), "[EQS]\r\nMine=3232\r\n\r\n");
}

TEST_F(ConfigTest, FailedSaveIsReportedOnceUnlessPortable)
{
    for (bool portable : {false, true}) {
        SCOPED_TRACE(portable);
        ResetConfigState();
        messages.clear();
        fs::remove_all(program() / "Data");
        if (portable) WriteModeFile("[Autorun]\nActive=1\n");
        const std::string file = Narrow(ConfigFileName());
        MainConfig().WriteString(u"System", u"vis", u"x");
        // This save has to succeed, because it creates the file that chmod then makes read-only.
        ASSERT_TRUE(SaveMainConfig());
        // A read-only file is refused even for root.
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        // A failed save reports through its result and shows nothing yet. The message is expected
        // from FreeMainConfig, and in portable mode not even there.
        EXPECT_FALSE(SaveMainConfig());
        EXPECT_TRUE(messages.empty());
        FreeMainConfig();
        if (portable) {
            EXPECT_TRUE(messages.empty());
        } else {
            // Must be an assertion that stops the test, as messages[0] is read next.
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, "Ruvo can't save configurations, disk may be full or read only");
            EXPECT_EQ(messages[0].caption, "Ruvo Options");
            EXPECT_EQ(messages[0].kind, MessageKind::Error);
        }
        ::chmod(file.c_str(), 0644);
    }
}

TEST_F(ConfigTest, SeedingTheLibrary)
{
    // The rows cover no library, an older version and the current version. Built-in presets are
    // expected in the first row alone, so an existing library does not get them added.
    const struct {
        const char* existing;  // nullptr: no lib.ini
        bool builtinPresets;
        const char16_t* keptPreset;
        bool keepsHks;
    } cases[] = {
        {nullptr, true, nullptr, false},
        // An old library keeps its own presets; its HKS is replaced.
        {"[RUVO]\r\nVersion=1.00\r\n[HKS]\r\nold=1\r\n[EQS]\r\nMine=3232\r\n", false, u"Mine", false},
        // Up to date: left as it is, even without presets.
        {"[RUVO]\r\nVersion=1.01\r\n[HKS]\r\nold=1\r\n", false, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing ? c.existing : "none");
        ResetConfigState();
        // Removes the library left by the previous row, which would otherwise be found in the row
        // that expects none.
        fs::remove_all(perUserFolder());
        fs::create_directories(perUserFolder());
        if (c.existing) WriteText(perUserFolder() / "lib.ini", c.existing);
        ASSERT_TRUE(SeedLibConfig());
        // Lets go of the library held in memory before the file is opened separately for the
        // checks.
        FreeLibConfig();
        TRuvoIniFileW lib(Utf8ToWide((perUserFolder() / "lib.ini").string()));
        EXPECT_EQ(lib.ReadString(u"RUVO", u"Version", u""), u"1.01");
        // A single preset, "Live", serves as the sign that the built-in set was written; the count
        // of 12 below checks that it is complete.
        EXPECT_EQ(lib.ValueExists(u"EQS", u"Live"), c.builtinPresets);
        if (c.builtinPresets) {
            EXPECT_EQ(lib.ReadString(u"EQS", u"Full Bass & Treble", u""),
                      u"44434132281E24282C30353E47494B4D5050");
            TRuvoStringListW names;
            lib.ReadSection(u"EQS", names);
            EXPECT_EQ(names.Count(), 12);
        }
        if (c.keptPreset) {
            EXPECT_EQ(lib.ReadString(u"EQS", c.keptPreset, u""), u"3232");
        }
        // The entry old=1 vanishes when version 1.00 is raised to 1.01 but stays when the file
        // already says 1.01.
        EXPECT_EQ(lib.ValueExists(u"HKS", u"old"), c.keepsHks);
    }
}

}  // namespace
}  // namespace ruvo::test
