// The rename pattern and the rename run over real tagged files: names built
// from tags, collisions, moves, folders made, and the undo of a run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "ruvo/common/Unicode.h"
#include "ruvo/tageditor/RenamePattern.h"
#include "ruvo/tageditor/Renamer.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

using namespace ruvo::test;
namespace fs = std::filesystem;

// Year, genre and comment are fixed so that a row names only what it tests. Track 0 stands for no
// track number.
TFullInfo Info(WideString artist, WideString title, WideString album = {}, int track = 0)
{
    TFullInfo i;
    i.Artist = std::move(artist), i.Title = std::move(title), i.Album = std::move(album);
    i.Year = u"1999", i.Genre = u"Rock", i.Comment = u"hi";
    i.Numbers.Track = track;
    return i;
}

// Every row builds from /music/song.mp3, so an expected song.mp3 means that the pattern gave no
// usable name and the old one was kept. The number is used when the track tag is 0: 5 gives "05",
// while track 12 wins over it.
TEST(BuildName, EveryCodeAndEdgeCase)
{
    struct Row {
        const char16_t* pattern;
        TFullInfo info;
        int number;
        const char16_t* expected;
    };
    const Row rows[] = {
        {u"%1 - %T", Info(u"A", u"B/C"), 1, u"A - BC.mp3"},
        {u"%1\\%A\\%T", Info(u"A", u"T"), 1, u"song.mp3"},  // no album: an empty folder level
        {u"%1\\%A/%T", Info(u"A", u"T", u"L"), 1, u"A/L/T.mp3"},
        {u"%3. %T", Info(u"A", u"T"), 5, u"05. T.mp3"},
        {u"%3. %T", Info(u"A", u"T", {}, 12), 5, u"12. T.mp3"},
        {u"%2-%y-%g-%c-%f", Info(u"A", u"T"), 3, u"03-1999-Rock-hi-song.mp3.mp3"},
        {u"%1 - %T", Info({}, {}), 1, u"song.mp3"},  // all tags empty: the name stays
        {u"%1 <*?|:> %T", Info(u"A", u"T"), 1, u"A  T.mp3"},
        // Values never add a level nor leave the target folder.
        {u"%1/%T", Info(u"..", u"x"), 1, u"song.mp3"},
        {u"%T", Info(u"A", u"../x"), 1, u"..x.mp3"},
        {u"/%T", Info(u"A", u"/etc/passwd"), 1, u"etcpasswd.mp3"},
        {u"%1/%T", Info(u"A", u"%1"), 1, u"A/%1.mp3"},  // a value is not scanned for codes
        {u"%1/", Info(u"A", u"T"), 1, u"song.mp3"},
        {u"%Q %T", Info(u"A", u"T"), 1, u"%Q T.mp3"},
    };
    // Both sides are turned into UTF-8 so that a failure prints readable text, with the pattern
    // beside it.
    for (const Row& r : rows)
        EXPECT_EQ(WideToUtf8(BuildName(r.pattern, u"/music/song.mp3", r.info, cmAsIs, r.number)),
                  WideToUtf8(r.expected))
            << WideToUtf8(r.pattern);
}

TEST(BuildName, CaseModesApplyToValuesOnly)
{
    // Mixed case in Cyrillic and Latin, with an apostrophe and a hyphen, shows that case is not
    // handled for ASCII alone and where a word starts.
    const TFullInfo info = Info(u"мИр o'neil-bAND", u"x");
    // The literal "Pre" keeps its case in every row. cmWords also raises the letter after an
    // apostrophe or hyphen, cmFirst only the first letter of the whole value.
    const std::pair<int, const char16_t*> rows[] = {{cmAsIs, u"Pre мИр o'neil-bAND.ogg"},
                                                    {cmWords, u"Pre Мир O'Neil-Band.ogg"},
                                                    {cmFirst, u"Pre Мир o'neil-band.ogg"},
                                                    {cmUpper, u"Pre МИР O'NEIL-BAND.ogg"},
                                                    {cmLower, u"Pre мир o'neil-band.ogg"}};
    for (const auto& [mode, expected] : rows)
        EXPECT_EQ(WideToUtf8(BuildName(u"Pre %1", u"/a/b.ogg", info, mode, 1)), WideToUtf8(expected)) << mode;
    // Leading blanks do not count as the first letter, and an accented letter is raised as well.
    EXPECT_EQ(ApplyCaseMode(u"  éCOLE", cmFirst), u"  École");
}

TEST(RenamePresets, AddAndDeleteRulesAndTheirText)
{
    TRenamePresets p;
    EXPECT_EQ(p.Items, DefaultRenamePresets());
    // Refused as a duplicate, since the defaults already hold it; the empty pattern below is
    // refused too.
    EXPECT_FALSE(p.CanAdd(u"%1 - %T"));
    EXPECT_FALSE(p.CanAdd(u""));
    p.Add(u"%Y/%A/%3 %T");
    EXPECT_TRUE(p.CanDelete(u"%Y/%A/%3 %T"));
    // Starts with the defaults, so equality shows that the text replaces the list and carries the
    // added item.
    TRenamePresets back;
    back.FromText(p.ToText());
    EXPECT_EQ(back.Items, p.Items);
    // Deleting every default leaves the one added pattern, which shows that defaults are not
    // protected.
    for (const WideString& d : DefaultRenamePresets()) p.Delete(d);
    EXPECT_EQ(p.Items, std::vector<WideString>{u"%Y/%A/%3 %T"});
    p.Delete(u"%Y/%A/%3 %T");  // the last one: the defaults come back
    EXPECT_EQ(p.Items, DefaultRenamePresets());
    // Text with nothing but a line break must not leave an empty list.
    back.FromText("\r\n");
    EXPECT_EQ(back.Items, DefaultRenamePresets());
}

TEST(RenameJournal, LinesRoundTripAndCutOrMalformedLinesAreSkipped)
{
    // The first path holds a tab and ends in a backslash, the second holds a line break: the
    // characters that would break a record if written bare.
    const TJournalEntry odd{"/m/tab\there\\", "/m/line\nbreak", 5, 1700000000, 999999999};
    // Between two good lines stand one whose stamp is not numeric and one with only two numbers;
    // the last line has no line break, as if the write was cut short.
    const std::string text = JournalLine({"/a.mp3", "/b/c.mp3", 10, 20, 30}) + "x y z\t/p\t/q\n" +
                             "1 2\t/p\t/q\n" + JournalLine(odd) + "7 1 2\t/cut";
    // Only the two whole lines survive, so a bad line does not end the parsing of those after it.
    EXPECT_EQ(ParseRenameJournal(text),
              (std::vector<TJournalEntry>{{"/a.mp3", "/b/c.mp3", 10, 20, 30}, odd}));
}

// Real MP3 files with tags, made once per test program and copied.
class RenameRun : public ::testing::Test {
protected:
    // The static local is filled on the first call, so the encoder runs once however many tests
    // copy the file. The tag readers are registered here too, which is why a test calls Copy
    // before it plans.
    static const fs::path& Source()
    {
        static const fs::path file = [] {
            tags::RegisterStandardInfoReaders();
            const fs::path f = TestHome() / "rename-source.mp3";
            // A fifth of a second of sine tone, tagged Band, Song and Disc but without a track
            // number, so a %2 in the patterns falls back to the position in the list.
            ruvo::test::Run(
                "ffmpeg -nostdin -loglevel error -y -f lavfi -i sine=f=440:d=0.2 -ac 1 -c:a libmp3lame -b:a "
                "32k "
                "-metadata artist=Band -metadata title=Song -metadata album=Disc " +
                ShellQuote(f.string()));
            return f;
        }();
        return file;
    }
    // copy_file throws when the target exists, so a test may use each name once.
    fs::path Copy(const std::string& name)
    {
        const fs::path to = dir / name;
        fs::create_directories(to.parent_path());
        fs::copy_file(Source(), to);
        return to;
    }
    static WideString W(const fs::path& p) { return Utf8ToWide(p.string()); }
    // A new folder for each test, as the framework builds a new fixture object every time. The
    // journal path is the same for all; each run empties it at its start.
    TempDir dir;
    WideString journal = Utf8ToWide((TestHome() / "journal.txt").string());
};

TEST_F(RenameRun, ACollisionNeverReplacesAFileAndThePreviewShowsIt)
{
    // Both copies carry the same tags, so with one target folder they build the same name, which
    // the text file written next holds already.
    const fs::path a = Copy("a.mp3"), b = Copy("sub/b.mp3");
    WriteText(dir / "Band - Song.mp3", "precious");
    auto plan = PlanRename({W(a), W(b)}, u"%1 - %T", cmAsIs, W(dir.path()));
    ASSERT_EQ(plan.size(), 2u);
    // Either cause would mark the rows here: the shared target or the file on disk.
    EXPECT_TRUE(plan[0].Collides);
    EXPECT_TRUE(plan[1].Collides);
    // The run is started despite the marks, to show that the move itself refuses and does not rely
    // on the preview.
    const auto results = RunRename(plan, {}, {}, journal);
    for (const auto& r : results) {
        EXPECT_EQ(r.Outcome, TRenameResult::Failed);
        EXPECT_NE(r.Error.find("exists already"), std::string::npos) << r.Error;
    }
    // The content is compared because an existence check would also pass if the file had been
    // replaced.
    EXPECT_EQ(ReadText(dir / "Band - Song.mp3"), "precious");
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));

    // A file without readable tags keeps its name, and the run says so.
    WriteText(dir / "notes.mp3", "not audio");
    // With an empty folder argument the file would stay where it is, but having no tags it never
    // gets a target.
    const auto unreadable =
        RunRename(PlanRename({W(dir / "notes.mp3")}, u"%1 - %T", cmAsIs, {}), {}, {}, journal);
    ASSERT_EQ(unreadable.size(), 1u);
    EXPECT_EQ(unreadable[0].Outcome, TRenameResult::Skipped);
    EXPECT_NE(unreadable[0].Error.find("notes.mp3: no tags could be read"), std::string::npos);
}

TEST_F(RenameRun, MoveMakesMissingFoldersAndStaysInsideTheTarget)
{
    const fs::path a = Copy("in/a.mp3");
    const fs::path target = dir / "out";
    // The pattern mixes both slashes, and each one starts a folder level. Neither out nor the two
    // levels below it exist yet.
    const auto results = RunRename(PlanRename({W(a)}, u"%1\\%A/%2 %T", cmUpper, W(target)), {}, {}, journal);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].Outcome, TRenameResult::Renamed) << results[0].Error;
    // 01 is the file's position in a list of one; the case mode turns Band, Disc and Song into
    // capitals.
    EXPECT_TRUE(fs::exists(target / "BAND" / "DISC" / "01 SONG.mp3"));
    EXPECT_FALSE(fs::exists(a));

    // A name equal to the present one is no change at all.
    const fs::path same = target / "BAND" / "DISC" / "01 SONG.mp3";
    // The tags still say Song, but upper case and position 1 build "01 SONG.mp3" again in the same
    // folder, so the target equals the source.
    const auto again = RunRename(PlanRename({W(same)}, u"%2 %T", cmUpper, {}), {}, {}, journal);
    EXPECT_EQ(again[0].Outcome, TRenameResult::Unchanged);
}

TEST_F(RenameRun, AcrossFileSystemsTheFileIsCopiedWithItsModeAndTimes)
{
    struct stat here {
    }, shm{};
    // The copy path is reached only when the two folders lie on different devices; otherwise a
    // plain rename would do and the test would prove nothing.
    if (::stat(dir.path().c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev)
        GTEST_SKIP() << "no second file system";
    const fs::path a = Copy("a.mp3");
    ::chmod(a.c_str(), 0640);
    // The first entry is the access time, the second the modification time. Its odd nanoseconds
    // would be lost if only whole seconds were carried over.
    const timespec times[2] = {{1000000000, 5}, {1000000000, 123456789}};
    ::utimensat(AT_FDCWD, a.c_str(), times, 0);
    const auto bytes = ReadBytes(a);
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/dev/shm/ruvo-rename-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const fs::path to = fs::path(folder) / "moved.mp3";
    std::string error;
    // Calls the move directly, without a plan or journal, so only the copying is under test.
    ASSERT_TRUE(MoveFileNoReplace(W(a), W(to), &error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(to.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
    EXPECT_EQ(ReadBytes(to), bytes);
    EXPECT_FALSE(fs::exists(a));
    // This folder lies outside the fixture's own one and has to be removed by hand.
    fs::remove_all(folder);
}

TEST_F(RenameRun, UndoPutsBackA200FileRunAndSkipsAFileChangedSince)
{
    std::vector<WideString> files;
    std::vector<std::vector<uint8_t>> before;
    for (int i = 0; i < 200; ++i) {
        files.push_back(W(Copy("f" + std::to_string(i) + ".mp3")));
        auto b = ReadBytes(NativePath(files.back()));
        // With identical bytes, files put back under each other's names would go unnoticed.
        b.push_back(uint8_t(i));  // each file its own bytes
        WriteBytes(NativePath(files.back()), b);
        before.push_back(std::move(b));
    }
    const fs::path cwd = fs::current_path();
    // All files carry the same tags, so only the position given by %2 keeps the 200 targets apart.
    // They land in a Band folder beside the originals.
    const auto results = RunRename(PlanRename(files, u"%1/%2 - %T", cmAsIs, {}), {}, {}, journal);
    EXPECT_EQ(fs::current_path(), cwd);  // the process-wide working folder is never changed
    ASSERT_EQ(results.size(), 200u);
    for (const auto& r : results) ASSERT_EQ(r.Outcome, TRenameResult::Renamed) << r.Error;
    // One file is edited after the run: it stays where the run put it.
    std::ofstream(NativePath(results[7].Target), std::ios::app) << "edited";

    const auto undone = UndoLastRename(journal);
    ASSERT_EQ(undone.size(), 200u);
    size_t skipped = 0;
    // Skipped rows are counted and not looked up by index, since undo returns its rows last first:
    // the edited file is not at 7 here.
    for (const auto& r : undone) skipped += r.Outcome == TRenameResult::Skipped;
    EXPECT_EQ(skipped, 1u);
    for (size_t i = 0; i < 200; ++i) {
        if (i == 7) {
            // The edited file must not be back under its old name.
            EXPECT_FALSE(fs::exists(NativePath(files[i])));
            continue;
        }
        EXPECT_EQ(ReadBytes(NativePath(files[i])), before[i]) << i;
    }
    // One skipped row is enough to keep the journal.
    EXPECT_TRUE(fs::exists(NativePath(journal)));  // the skipped file can still go back by hand
    // Begin equal to end would mean an empty folder; the edited file must still be in it.
    EXPECT_EQ(fs::directory_iterator(dir / "Band") == fs::directory_iterator(), false);
}

}  // namespace
}  // namespace ruvo
