// The set saved into the playlists folder at exit and restored at start-up:
// file names, the `playlists` section, skipped and unwritable playlists, and
// the playing position; the last test saves and restores in new processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "PlaySetRig.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Settings.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/testsupport.h"

namespace ruvo::test {
namespace {

class SavedSet : public PlaySetTest {
protected:
    // Ends in a slash because the tests append file names to it directly.
    WideString Folder() const { return Utf8ToWide(dir.path().string()) + u"/"; }
    // Sorted because a directory is listed in no fixed order. The sort is by bytes, so capitals
    // come first: "Rock.plc" stands before "rock(1).plc". Hidden files and subfolders are
    // included.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Left unsorted on purpose, so that comparisons also check the order in which the playlists
    // were listed.
    static std::vector<std::string> Listed(const TRuvoPlaylistSettings& s)
    {
        std::vector<std::string> names;
        for (const auto& item : s.Items) names.push_back(WideToUtf8(item.File));
        return names;
    }
    TempDir dir;
};

TEST(SaveFileNames, UniqueByTheNamesAsWrittenIgnoringCase)
{
    struct {
        std::vector<WideString> names;
        // Chooses the extension: 0 gives .plc, 1 .pla, 2 .pls and 3 .m3u, while a value outside
        // these, such as 9, falls back to .plc.
        int fmt;
        std::vector<WideString> files;
    } cases[] = {
        {{u"Rock", u"rock"}, 0, {u"Rock.plc", u"rock(1).plc"}},
        {{u"Rock", u"rock", u"ROCK"}, 1, {u"Rock.pla", u"rock(1).pla", u"ROCK(2).pla"}},
        // names that meet only once their characters are removed
        {{u"a:b", u"ab", u"a?b"}, 2, {u"ab.pls", u"ab(1).pls", u"ab(2).pls"}},
        // a name that looks like a numbered one
        {{u"x", u"x(1)", u"X"}, 3, {u"x.m3u", u"x(1).m3u", u"X(2).m3u"}},
        {{u"a\\b<c>d*e|f/g"}, 9, {u"abcdefg.plc"}},
        {{u"Рок", u"рок"}, 0, {u"Рок.plc", u"рок(1).plc"}},
        // control characters go; a name with nothing left is "Playlist", never the hidden ".plc"
        {{u"Two\r\nlines\t!", u"???", u"\x01", u"Playlist"},
         0,
         {u"Twolines!.plc", u"Playlist.plc", u"Playlist(1).plc", u"Playlist(2).plc"}},
    };
    // The number rises until the name is free, ignoring case. For x, x(1), X the third meets the
    // first, finds (1) taken by the second and becomes X(2). Without this, "Rock" and "rock" would
    // share one file on a file system that ignores case.
    for (const auto& c : cases) EXPECT_EQ(TRuvoPlaylistSet::SaveFileNames(c.names, c.fmt), c.files);
}

TEST(SaveFileNames, SortOrderIgnoresCaseFirstThenNot)
{
    std::vector<WideString> names = {u"rock", u"beta", u"Rock", u"Alpha", u"ROCK"};
    // If NameLess ignored case altogether, the stable sort would leave the three equal names in
    // input order: rock, Rock, ROCK. The second comparison, with case, makes the result
    // independent of that order.
    std::stable_sort(names.begin(), names.end(), TRuvoPlaylistSet::NameLess);
    EXPECT_EQ(names, (std::vector<WideString>{u"Alpha", u"beta", u"ROCK", u"Rock", u"rock"}));
}

TEST_F(SavedSet, RockAndRockAreTwoFilesListedInSortedOrder)
{
    TRuvoClassicPLS& lower = Make("rock", 2);
    TRuvoClassicPLS& upper = Make("Rock", 3);
    Make("Jazz: live?", 1);
    // The order matters: the last one played, "rock", is saved as Current and the one before it,
    // "Rock", as LastPls.
    set->PlayEntryAt(upper, 1, true);
    set->PlayEntryAt(lower, 0, true);
    TRuvoPlaylistSettings out;
    // The second argument turns on per-user mode, which clears small files from the folder; the
    // last one says the program is closing. The return value counts the playlists written.
    EXPECT_EQ(set->SaveAll(Folder(), false, out, false), 3);
    // Numbers are given in sorted order, not tab order: "Rock" sorts before "rock" and gets the
    // plain name, though its tab came second. The colon and question mark are dropped from the
    // third name.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Jazz live.plc", "Rock.plc", "rock(1).plc"}));
    EXPECT_EQ(Listed(out), (std::vector<std::string>{"Jazz live.plc", "Rock.plc", "rock(1).plc"}));
    EXPECT_EQ(out.Items[1].Cursor, 1);
    EXPECT_EQ(out.Items[2].Cursor, 0);
    EXPECT_EQ(out.Current, u"rock(1).plc");
    EXPECT_EQ(out.LastPls, u"Rock.plc");
    TPlaylistItems items;
    // Three entries prove that Rock.plc holds the playlist "Rock"; the other one has two.
    EXPECT_EQ(LoadPlaylist(Folder() + u"Rock.plc", items, true), 3);
    // The tabs keep their order when not closing.
    EXPECT_EQ(set->Playlist(0), &lower);
}

TEST_F(SavedSet, NotSaveDefaultSkipsDefaultInAnyCase)
{
    // Each round gets a new folder and a new set, so files and playlists from one spelling cannot
    // affect the next. The folder is passed without a closing slash here, which SaveAll accepts as
    // well.
    for (const char* name : {"Default", "default", "DEFAULT"}) {
        TempDir folder;
        PlaySetTest::set = std::make_unique<TRuvoPlaylistSet>(engine);
        set->Settings.NotSaveDefault = true;
        Make(name, 1);
        Make("Other", 1);
        TRuvoPlaylistSettings out;
        set->SaveAll(Utf8ToWide(folder.path().string()), false, out, false);
        EXPECT_EQ(Listed(out), (std::vector<std::string>{"Other.plc"})) << name;
        set->Settings.NotSaveDefault = false;
        set->SaveAll(Utf8ToWide(folder.path().string()), false, out, false);
        // The same settings object is filled a second time. Two items, and not three, show that
        // SaveAll replaces the old list instead of adding to it.
        EXPECT_EQ(out.Items.size(), 2u) << name;
    }
}

TEST_F(SavedSet, APlaylistThatCannotBeWrittenKeepsItsOldFileAndStaysListed)
{
    // A file without write bits is refused whoever runs the program.
    Make("Kept", 2);
    Make("New", 1);
    Make(std::string(300, 'L'), 1);  // no file system takes such a name
    WriteText(dir / "Kept.plc", "old bytes that must stay, and more than 64 of them.............");
    chmod((dir / "Kept.plc").c_str(), 0444);
    TRuvoPlaylistSettings out;
    // Only "New" is written. "Kept" fails but stays listed because its old file is still there to
    // restore from, whereas the long name has no file at all and is left out.
    EXPECT_EQ(set->SaveAll(Folder(), true, out, true), 1);
    EXPECT_EQ(ReadText(dir / "Kept.plc"), "old bytes that must stay, and more than 64 of them.............");
    EXPECT_EQ(Listed(out), (std::vector<std::string>{"Kept.plc", "New.plc"}));
    EXPECT_EQ(set->Count(), 0);  // closing frees each playlist
    EXPECT_TRUE(set->Closing);
    // On closing, the engine is stopped before anything else is asked of it, and without a fade.
    EXPECT_EQ(engine.log.front(), "stop nofade");
    chmod((dir / "Kept.plc").c_str(), 0644);
}

TEST_F(SavedSet, PerUserModeDeletesSmallFilesButNotTheOnesBeingReplaced)
{
    WriteText(dir / "junk.plc", "tiny");
    WriteText(dir / ".hidden", "tiny");
    // The 65 bytes keep this file in per-user mode, while the 4 bytes of junk.plc do not. The
    // hidden file is just as small and still stays, as does the subfolder.
    WriteText(dir / "big.plc", std::string(65, 'x'));
    std::filesystem::create_directory(dir / "sub");
    WriteText(dir / "Same.plc", "tiny but replaced");
    Make("Same", 1);
    TRuvoPlaylistSettings out;
    // Without per-user mode nothing is deleted, so junk.plc survives this save and goes only in
    // the next one.
    set->SaveAll(Folder(), false, out, false);
    EXPECT_EQ(Files(), (std::vector<std::string>{".hidden", "Same.plc", "big.plc", "junk.plc", "sub"}));
    set->SaveAll(Folder(), true, out, false);
    EXPECT_EQ(Files(), (std::vector<std::string>{".hidden", "Same.plc", "big.plc", "sub"}));
}

TEST_F(SavedSet, RestoreSkipsMissingAndEmptyFilesAndSelectsTheCurrentOne)
{
    Make("A", 3);
    Make("B", 2);
    Make("Empty", 0);
    TRuvoPlaylistSettings out;
    set->SaveAll(Folder(), false, out, true);
    // Added by hand: an item whose file does not exist. Together with the playlist without entries
    // it must be skipped, leaving 2 of the 4 restored.
    out.Items.push_back({u"missing.plc", 4});
    out.Items[0].Cursor = 2;
    // The case differs from "B.plc" on purpose: the current playlist is matched ignoring case.
    out.Current = u"b.PLC";
    out.LastPls = u"A.plc";
    PlaySetTest::set = std::make_unique<TRuvoPlaylistSet>(engine);
    const TRestoreResult r = set->RestoreAll(Folder(), out, 0, 0, 0);
    EXPECT_EQ(r.Restored, 2);
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->Playlist(0)->Name, u"A");
    EXPECT_EQ(set->Playlist(0)->Count(), 3);
    // The saved cursor must arrive both as the remembered position and as the present play index.
    EXPECT_EQ(set->Playlist(0)->SavedPlayIndex(), 2);
    EXPECT_EQ(set->Playlist(0)->PlayIndex(), 2);
    EXPECT_EQ(set->Visible(), set->Playlist(1));
    EXPECT_EQ(set->Previous(), set->Playlist(0));

    PlaySetTest::set = std::make_unique<TRuvoPlaylistSet>(engine);
    // With nothing listed, the restore still ends with one visible playlist, a new "Default".
    set->RestoreAll(Folder(), TRuvoPlaylistSettings{}, 1, 0, 0);
    ASSERT_EQ(set->Count(), 1);
    EXPECT_EQ(set->Playlist(0)->Name, u"Default");
    EXPECT_EQ(set->Visible(), set->Playlist(0));
}

// One row of the resume table: three inputs to RestoreAll and whether playback should then be
// started and paused.
struct ResumeCase {
    int autoPlay, status;
    size_t commandLine;
    bool started, paused;
    // gtest finds this friend by argument-dependent lookup and uses it to name a failing row;
    // otherwise it would print the raw bytes of the structure.
    friend void PrintTo(const ResumeCase& c, std::ostream* os)
    {
        *os << "autoplay " << c.autoPlay << " status " << c.status << " command line " << c.commandLine;
    }
};

class Resume : public SavedSet, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, FollowsAutoPlayAndTheSavedStatus)
{
    const ResumeCase& c = GetParam();
    TRuvoClassicPLS& a = Make("A", 3);
    // Entry 1 is the saved position, so the resumed track must be A1, and the one following it A2.
    set->PlayEntryAt(a, 1, true);
    TRuvoPlaylistSettings out;
    set->SaveAll(Folder(), false, out, true);
    // The engine is shared by both sets, so what the first one logged has to go before the restore
    // is checked.
    engine.log.clear();
    engine.opened.clear();
    // The new set is built before the assignment destroys the old one. The old one's teardown thus
    // comes second and must not cut the new set off from the engine.
    PlaySetTest::set = std::make_unique<TRuvoPlaylistSet>(engine);
    set->Settings.AutoPlay = c.autoPlay;
    const TRestoreResult r = set->RestoreAll(Folder(), out, c.status, 61500, c.commandLine);
    EXPECT_EQ(r.Started, c.started);
    EXPECT_EQ(r.Paused, c.paused);
    std::vector<std::string> expected;
    // Relative names in a playlist file resolve beside it.
    if (c.started) expected = {"handover 2000", "open " + WideToUtf8(Folder()) + "A1", "play", "seek 61500"};
    if (c.paused) expected.push_back("pause");
    EXPECT_EQ(engine.log, expected);
    // The new set hears the engine, though the old one has gone since.
    engine.opened.clear();
    if (c.started) {
        engine.End();
        EXPECT_EQ(engine.LastOpened(), WideToUtf8(Folder()) + "A2");
    }
}

// AutoPlay 1 follows the saved status: 2 resumes paused, 1 plays, 0 stays silent, and a command
// line value of 3 prevents the start. AutoPlay 0 starts without pausing in both its rows, even
// with status 0 and a command line value of 2. AutoPlay 2 does not start, although the status is
// 1.
INSTANTIATE_TEST_SUITE_P(Table, Resume,
                         ::testing::Values(ResumeCase{1, 2, 0, true, true}, ResumeCase{1, 1, 0, true, false},
                                           ResumeCase{1, 0, 0, false, false},
                                           ResumeCase{0, 0, 2, true, false}, ResumeCase{0, 2, 0, true, false},
                                           ResumeCase{2, 1, 0, false, false},
                                           ResumeCase{1, 2, 3, false, false}));

// ---- In new processes ----

// Runs only when the save-restore test starts this program again: saves a
// set (RUVO_PLAYSET_DRIVER=save) or restores one and prints what it finds.
TEST(SavedSetDriver, DISABLED_Run)
{
    // Both variables come from the parent test. If disabled tests are run without them, this one
    // skips and writes nothing.
    const char* mode = std::getenv("RUVO_PLAYSET_DRIVER");
    const char* folder = std::getenv("RUVO_PLAYSET_FOLDER");
    if (!mode || !folder) GTEST_SKIP();
    const WideString dirName = Utf8ToWide(folder) + u"/";
    FakeEngine engine;
    TRuvoPlaylistSet set(engine);
    TRuvoSettings settings;
    TRuvoIniFileW ini(dirName + u"RUVO.INI");
    if (std::string(mode) == "save") {
        TRuvoClassicPLS& rock = set.AddPlaylist(u"Рок");
        TRuvoClassicPLS& jazz = set.AddPlaylist(u"jazz");
        for (int i = 0; i < 3; ++i)
            rock.AddEntry(u"/music/r" + AsciiToWide(std::to_string(i)) + u".mp3", nullptr, false);
        jazz.AddEntry(u"/music/j0.mp3", nullptr, false);
        set.SelectPlaylist(jazz);
        // Played in this order, jazz becomes the previous playlist and Рок, at entry 2, the
        // current one, which the parent looks for after the restore.
        set.PlayEntryAt(jazz, 0, true);
        set.PlayEntryAt(rock, 2, true);
        engine.Pause();
        // Status 2 is the value that the table above resumes as paused.
        settings.System.Status = 2;
        settings.System.SeekPos = engine.PositionMs() + 42000;
        // SaveAll fills settings.Playlists, so it has to come before settings.Save, and the ini
        // reaches the disk only with UpdateFile. A failed assertion gives this process a non-zero
        // exit code, which the parent checks.
        set.SaveAll(dirName + u"PLS/", true, settings.Playlists, true);
        settings.Save(ini);
        ASSERT_TRUE(ini.UpdateFile());
        return;
    }
    settings.Load(ini);
    // The options must be in place before RestoreAll, which decides by AutoPlay whether to resume.
    set.Settings = TPlaySetSettings::From(settings);
    const TRestoreResult r = set.RestoreAll(dirName + u"PLS/", settings.Playlists, settings.System.Status,
                                            settings.System.SeekPos, 0);
    // The parent compares this output literally, so the format and the order of the parts must
    // change together with its expected text. Each bracket holds name, entry count and saved
    // position.
    std::printf("restored %d", r.Restored);
    for (int i = 0; i < set.Count(); ++i)
        std::printf(" [%s %d %d]", WideToUtf8(set.Playlist(i)->Name).c_str(), set.Playlist(i)->Count(),
                    set.Playlist(i)->SavedPlayIndex());
    std::printf(" visible %s previous %s\n", WideToUtf8(set.Visible()->Name).c_str(),
                set.Previous() ? WideToUtf8(set.Previous()->Name).c_str() : "-");
    for (const std::string& line : engine.log) std::printf("%s\n", line.c_str());
}

TEST(SavedSetProcess, ASavedSetRestoresInANewProcess)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "PLS");
    // Linux gives the path of the running program here, so the child is this same test binary
    // whatever it was started as.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The variables are put in front of the command for the shell to set. The filter picks the
    // driver alone, which also needs the flag for disabled tests.
    const std::string run = "RUVO_PLAYSET_FOLDER=" + ShellQuote(dir.path().string()) + " " +
                            ShellQuote(self) +
                            " --gtest_also_run_disabled_tests --gtest_filter=SavedSetDriver.DISABLED_Run";
    std::string out;
    // Saving and restoring run as separate processes, so nothing in memory can carry over and the
    // files must hold the whole state.
    ASSERT_EQ(ruvo::test::Run("RUVO_PLAYSET_DRIVER=save " + run, &out), 0) << out;
    EXPECT_TRUE(std::filesystem::exists(dir / "PLS" / "Рок.plc"));
    ASSERT_EQ(ruvo::test::Run("RUVO_PLAYSET_DRIVER=restore " + run, &out), 0) << out;
    // Sorted by name at exit: jazz, then Рок; the playing one is selected
    // and resumed paused at its position.
    EXPECT_NE(out.find("restored 2 [jazz 1 0] [Рок 3 2] visible Рок previous jazz\n"
                       "handover 2000\nopen /music/r2.mp3\nplay\nseek 42000\npause\n"),
              std::string::npos)
        << out;
}

}  // namespace
}  // namespace ruvo::test
