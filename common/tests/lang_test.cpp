/*
 * Exercises the language store: loading a .lng file, looking up texts, listing and choosing
 * languages, and keeping the choice in the configuration. The fixture gives a test its own
 * temporary program folder and resets the process-wide language, hooks and configuration around
 * it. Tests therefore write their files into Langs first and then call SetLanguage, ChooseLanguage
 * or InitLanguage. Two tests do without the fixture: one feeds TRuvoLangInfo from memory, the
 * other reads the language files in the source tree.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

namespace fs = std::filesystem;
using namespace ruvo;

namespace {

// A language file as the system writes them: UTF-16 LE with byte-order mark.
void WriteLng(const fs::path& file, const std::string& utf8Text)
{
    test::WriteBytes(file, test::Utf16Bytes(Utf8ToWide(utf8Text)));
}

WideString W(const fs::path& p)
{
    return Utf8ToWide(p.string());
}

// A program folder of its own with a Langs folder, and a fresh configuration.
class LangTest : public ::testing::Test {
protected:
    // XDG_CONFIG_HOME must be set before the tests run, since a null result of getenv cannot be
    // made into a path. It must also point to a folder meant for tests, because the ruvo folder
    // below it is deleted here.
    void SetUp() override
    {
        ResetConfigState();
        FreeLanguage();
        // Each test starts as a first start: no configuration yet.
        fs::remove_all(fs::path(std::getenv("XDG_CONFIG_HOME")) / "ruvo");
        fs::create_directories(dir.path() / "Langs");
        SetProgramFolder(W(dir.path()));
    }
    // The hooks set by the tests capture local variables by reference. Clearing them here, which
    // also happens after a failed ASSERT, keeps a later test from calling into variables that no
    // longer exist.
    void TearDown() override
    {
        SetLanguageChooser({});
        SetLanguageChangedHook({});
        SetLanguageChoiceHook({});
        FreeLanguage();
        ResetConfigState();
        SetProgramFolder({});
    }
    fs::path Langs() const { return dir.path() / "Langs"; }

    test::TempDir dir;
};

// SetUp has freed the language, so the answers here are either built in (On, Off) or the default
// passed by the caller.
TEST_F(LangTest, LookupsWithoutALanguageGiveTheirDefaults)
{
    EXPECT_EQ(LangOnOff(true), u"On");
    EXPECT_EQ(LangOnOff(false), u"Off");
    EXPECT_EQ(LangMessage(5, u"Some text"), u"Some text");
    EXPECT_EQ(LangText(u"Main", u"Button1.c", u""), u"");
    EXPECT_FALSE(RussianLanguage());
}

TEST_F(LangTest, SetLanguageLoadsTheFileAndMissingKeysGiveDefaults)
{
    // LangOnOff takes its texts from [MSG], key 17 for on and key 18 for off. Key 6 and Button2.c
    // are left out on purpose to show the caller's default coming back.
    WriteLng(Langs() / "German.lng",
             "[File]\nName=Deutsch\n[MSG]\n17=Ein\n18=Aus\n5=Größe 🎵\n[Main]\nButton1.c=&Öffnen\n");
    SetLanguage(u"German.lng", false);
    EXPECT_EQ(LangOnOff(true), u"Ein");
    EXPECT_EQ(LangOnOff(false), u"Aus");
    EXPECT_EQ(LangMessage(5, u"x"), Utf8ToWide("Größe 🎵"));
    EXPECT_EQ(LangMessage(6, u"default"), u"default");
    // Section and key are spelled in another case than in the file, [Main] and Button1.c, so this
    // passes only if lookups ignore case.
    EXPECT_EQ(LangText(u"main", u"BUTTON1.C", u""), Utf8ToWide("&Öffnen"));
    EXPECT_EQ(LangText(u"Main", u"Button2.c", u"kept"), u"kept");
    EXPECT_EQ(ActiveLanguageFile(), W(Langs() / "German.lng"));
    // 8-bit callers get the system code page (UTF-8 here).
    EXPECT_EQ(LangTextA("Main", "Button1.c", ""), "&Öffnen");
    EXPECT_EQ(LangTextA("Main", "Missing.c", "Def"), "Def");
}

TEST_F(LangTest, MissingLanguageFileGivesAnEmptyStore)
{
    // German is loaded first so that "On" afterwards proves the old texts were dropped. Without
    // this step a SetLanguage that simply kept the previous store would pass too.
    WriteLng(Langs() / "German.lng", "[MSG]\n17=Ein\n");
    SetLanguage(u"German.lng", false);
    SetLanguage(u"Absent.lng", false);
    EXPECT_EQ(LangOnOff(true), u"On");
}

TEST_F(LangTest, StoredNameCannotLeaveTheLanguagesFolder)
{
    // The file really exists at the place the relative name leads to. Getting "On" and not
    // "Outside" therefore shows that the name was not followed, rather than that nothing was
    // there.
    WriteLng(dir.path() / "Outside.lng", "[MSG]\n17=Outside\n");
    SetLanguage(u"../Outside.lng", false);
    EXPECT_EQ(LangOnOff(true), u"On");
}

// None of these files is created, so the flag has to come from the name alone. The whole name
// counts, without regard to case: Russian2.lng and Russian.lng.bak do not match.
TEST_F(LangTest, RussianFlagFollowsTheFileName)
{
    const struct {
        const char16_t* file;
        bool russian;
    } cases[] = {{u"Russian.lng", true},  {u"RUSSIAN.LNG", true},   {u"russian.Lng", true},
                 {u"English.lng", false}, {u"Russian2.lng", false}, {u"Russian.lng.bak", false}};
    for (const auto& c : cases) {
        SetLanguage(c.file, false);
        EXPECT_EQ(RussianLanguage(), c.russian) << WideToUtf8(c.file);
    }
}

// The fourth row puts a wrong Name before and after the [File] section, so a reader that ignores
// section borders would return "Wrong". A Name above the first section does not count either.
TEST(LangInfo, KeepsOnlyTheFileSectionWhateverItsCase)
{
    const struct {
        const char* text;
        const char* name;
    } cases[] = {
        {"[File]\nName=Plain\n[MSG]\n17=On\n", "Plain"},
        {"[FILE]\nName=Upper\n", "Upper"},
        {"[fIlE]\nName=Mixed\n", "Mixed"},
        {"[MSG]\nName=Wrong\n[File]\nName=After\n[Main]\nName=Wrong\n", "After"},
        {"Name=Loose\n[Main]\nx=1\n", "noname"},
        {"[Files]\nName=Wrong\n", "noname"},
        {"", "noname"},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        TRuvoMemoryStream stream(text.data(), text.size());
        TRuvoLangInfo info;
        info.LoadFromStream(stream);
        EXPECT_EQ(WideToUtf8(info.ReadString(u"File", u"Name", u"noname")), c.name) << c.text;
        EXPECT_FALSE(info.ValueExists(u"MSG", u"17")) << c.text;
        EXPECT_FALSE(info.SectionExists(u"Main")) << c.text;
        // The count is 1 when the text has a [File] section and may be 0 when it has none, hence
        // an upper limit rather than an exact number.
        EXPECT_LE(info.SectionCount(), 1) << c.text;
    }
}

TEST_F(LangTest, LanguageInfoReadsTheFileSectionWithDefaults)
{
    WriteLng(Langs() / "Full.lng",
             "[File]\nName=Français\nAuthor=Me\nVersion=1.2\nIcon=00000100FF\n[MSG]\n1=x\n");
    WriteLng(Langs() / "Empty.lng", "[MSG]\n1=x\n");
    const TLanguageInfo full = LanguageInfo(W(Langs() / "Full.lng"));
    EXPECT_EQ(full.Name, Utf8ToWide("Français"));
    EXPECT_EQ(full.Author, u"Me");
    EXPECT_EQ(full.Version, u"1.2");
    // Icon is stored as hexadecimal text, two digits for a byte: 00000100FF becomes the five bytes
    // 00 00 01 00 FF.
    EXPECT_EQ(full.Icon, (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00, 0xFF}));
    // A file without a [File] section and a file that does not exist must give the same defaults,
    // so callers need not check for the file first.
    for (const fs::path& p : {Langs() / "Empty.lng", Langs() / "Missing.lng"}) {
        const TLanguageInfo info = LanguageInfo(W(p));
        EXPECT_EQ(info.Name, u"noname");
        EXPECT_EQ(info.Author, u"Unknown");
        EXPECT_EQ(info.Version, u"unknown");
        EXPECT_TRUE(info.Icon.empty());
    }
}

// Four entries go in and two come out: Readme.txt has the wrong extension and Folder.lng is a
// directory. The extension .LNG still counts, and russian.LNG is recognised as Russian at index 1.
TEST_F(LangTest, ListsLanguageFilesSortedAndPreselectsRussian)
{
    WriteLng(Langs() / "russian.LNG", "[File]\nName=Русский\n");
    WriteLng(Langs() / "English.lng", "[File]\nName=English\n");
    WriteLng(Langs() / "Readme.txt", "[File]\nName=Not a language\n");
    fs::create_directories(Langs() / "Folder.lng");
    const auto items = ListLanguages(W(Langs()));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].FileName, u"English.lng");
    EXPECT_EQ(items[0].Info.Name, u"English");
    EXPECT_EQ(items[1].FileName, u"russian.LNG");
    EXPECT_EQ(items[1].Info.Name, Utf8ToWide("Русский"));
    EXPECT_EQ(PreselectedLanguage(items), 1);
}

TEST_F(LangTest, NoLanguageFilesChoosesRussian)
{
    // The start value -2 cannot be a list size, so the later 0 proves that the chooser was called
    // even with an empty list.
    int shown = -2;
    SetLanguageChooser([&](const std::vector<TLanguageItem>& items, int preselected) {
        shown = static_cast<int>(items.size());
        return preselected;
    });
    EXPECT_EQ(ChooseLanguage(), u"Russian.lng");
    EXPECT_EQ(shown, 0);
    SetLanguageChooser({});
    EXPECT_EQ(ChooseLanguage(), u"Russian.lng");
}

// The chooser returns index 0 while 1 is preselected. Index 0 must be taken as a real choice, not
// as "nothing chosen", which would lead to Russian.lng.
TEST_F(LangTest, ChoosingTheFirstListedLanguageGivesItsFile)
{
    WriteLng(Langs() / "Russian.lng", "[File]\nName=R\n");
    WriteLng(Langs() / "Deutsch.lng", "[File]\nName=D\n");
    int preselectedSeen = -2;
    SetLanguageChooser([&](const std::vector<TLanguageItem>&, int preselected) {
        preselectedSeen = preselected;
        return 0;
    });
    EXPECT_EQ(ChooseLanguage(), u"Deutsch.lng");
    EXPECT_EQ(preselectedSeen, 1);
}

// No chooser is installed here. With English.lng alone there is no Russian entry to preselect, so
// the first item is taken; once Russian.lng exists it wins although it sorts second.
TEST_F(LangTest, WithoutADialogThePreselectedElseTheFirstLanguageIsTaken)
{
    WriteLng(Langs() / "English.lng", "[File]\nName=E\n");
    EXPECT_EQ(ChooseLanguage(), u"English.lng");
    WriteLng(Langs() / "Russian.lng", "[File]\nName=R\n");
    EXPECT_EQ(ChooseLanguage(), u"Russian.lng");
}

// The second argument of SetLanguage decides: with false the changed hook stays silent, with true
// it runs once and the name is stored.
TEST_F(LangTest, SavedChoiceIsWrittenToTheConfigurationAndWindowsAreTold)
{
    WriteLng(Langs() / "English.lng", "[MSG]\n17=ON\n");
    int told = 0;
    SetLanguageChangedHook([&] { ++told; });
    SetLanguage(u"English.lng", false);
    EXPECT_EQ(told, 0);
    SetLanguage(u"English.lng", true);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(MainConfig().ReadString(u"System", u"LangFile", u""), u"English.lng");
    // A second ini object reads the file from disk, which shows that the choice was written and
    // not just held in MainConfig.
    TRuvoIniFileW saved(ConfigFileName());
    EXPECT_EQ(saved.ReadString(u"System", u"LangFile", u""), u"English.lng");
}

// The chooser hands back the preselected index, which is Russian.lng here. So the second
// InitLanguage, which finds Gone.lng missing, must end in Russian and overwrite the stored name.
TEST_F(LangTest, InitLanguageUsesTheStoredChoiceWhenItsFileExists)
{
    WriteLng(Langs() / "English.lng", "[MSG]\n17=ON\n");
    WriteLng(Langs() / "Russian.lng", "[MSG]\n17=Вкл\n");
    MainConfig().WriteString(u"System", u"LangFile", u"English.lng");
    int asked = 0;
    SetLanguageChooser([&](const std::vector<TLanguageItem>&, int p) {
        ++asked;
        return p;
    });
    InitLanguage();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(LangOnOff(true), u"ON");

    // A stored file that is gone asks again.
    MainConfig().WriteString(u"System", u"LangFile", u"Gone.lng");
    InitLanguage();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(RussianLanguage());
    EXPECT_EQ(MainConfig().ReadString(u"System", u"LangFile", u""), u"Russian.lng");
}

TEST_F(LangTest, FirstStartAsksOnceAndStoresTheChoice)
{
    WriteLng(Langs() / "English.lng", "[MSG]\n18=OFF\n");
    int asked = 0;
    SetLanguageChooser([&](const std::vector<TLanguageItem>&, int) {
        ++asked;
        return 0;
    });
    InitLanguage();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(LangOnOff(false), u"OFF");
    TRuvoIniFileW saved(ConfigFileName());
    EXPECT_EQ(saved.ReadString(u"System", u"LangFile", u""), u"English.lng");
}

// The chooser answers -1 because there is nothing to pick. Russian.lng is stored all the same, and
// the user is asked once, not again for the missing file.
TEST_F(LangTest, FirstStartWithoutLanguageFilesAsksOnce)
{
    int asked = 0;
    SetLanguageChooser([&](const std::vector<TLanguageItem>& items, int) {
        ++asked;
        EXPECT_TRUE(items.empty());
        return -1;
    });
    InitLanguage();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(MainConfig().ReadString(u"System", u"LangFile", u""), u"Russian.lng");
}

// A reader may see "On" before the first load, and "A" or "B" after it. Anything else would mean
// that a lookup met a store in the middle of being replaced.
TEST_F(LangTest, LookupsFromOtherThreadsWhileTheLanguageChanges)
{
    WriteLng(Langs() / "A.lng", "[MSG]\n17=A\n");
    WriteLng(Langs() / "B.lng", "[MSG]\n17=B\n");
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::jthread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back([&] {
            while (!stop) {
                const WideString t = LangOnOff(true);
                if (t != u"A" && t != u"B" && t != u"On") ++bad;
            }
        });
    for (int i = 0; i < 200; ++i) SetLanguage(i % 2 ? u"A.lng" : u"B.lng", false);
    // The flag must be set before readers.clear(), because destroying a jthread joins it and the
    // loops end only on this flag. After the join no reader can still change bad.
    stop = true;
    readers.clear();
    EXPECT_EQ(bad, 0);
}

}  // namespace

namespace {

TEST(ShippedLanguages, CarryTheirFileSectionAndOnOffTexts)
{
    const struct {
        const char* file;
        const char* name;
        const char* on;
        const char* off;
    } cases[] = {{"English.lng", "English", "On", "Off"}, {"Russian.lng", "Русский", "Вкл", "Выкл"}};
    for (const auto& c : cases) {
        const fs::path path = fs::path(RUVO_SOURCE_DIR) / "resources" / "Langs" / c.file;
        const std::vector<uint8_t> bytes = test::ReadBytes(path);
        ASSERT_GE(bytes.size(), 2u) << c.file;
        // FF FE is the UTF-16 little-endian byte-order mark.
        EXPECT_EQ(bytes[0], 0xFF);
        EXPECT_EQ(bytes[1], 0xFE);
        const TLanguageInfo info = LanguageInfo(W(path));
        EXPECT_EQ(WideToUtf8(info.Name), c.name);
        // The header of an icon file is six bytes long, and its type field at offset 2 holds 1 for
        // an icon. The ASSERT keeps the index below within the vector.
        ASSERT_GE(info.Icon.size(), 6u) << c.file;
        EXPECT_EQ(info.Icon[2], 1) << "an icon file";
        TRuvoIniFileW store(W(path));
        EXPECT_EQ(WideToUtf8(store.ReadString(u"MSG", u"17", u"")), c.on);
        EXPECT_EQ(WideToUtf8(store.ReadString(u"MSG", u"18", u"")), c.off);
    }
}

}  // namespace
