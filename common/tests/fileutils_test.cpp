/*
 * Checks the path, folder and text helpers of the ruvo common library against POSIX file names,
 * real files and the process environment. The string tests run tables of inputs, and SCOPED_TRACE
 * names the row that fails. The file tests build a small tree in a TempDir, pass its paths through
 * W and compare what the helpers report. The folder tests change HOME, TMPDIR and the XDG
 * variables through EnvScope, which puts the old values back at the end of a block. The
 * environment belongs to the whole process, so these tests must not share it with other threads.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/testsupport.h"

using namespace ruvo;
namespace fs = std::filesystem;

namespace {

// The bytes of the path are taken as UTF-8, while the helpers work on UTF-16 strings.
WideString W(const fs::path& p)
{
    return Utf8ToWide(p.string());
}

// Sets (or unsets) an environment variable for the life of the object.
class EnvScope {
public:
    EnvScope(const char* name, const char* value) : name_(name)
    {
        // The old value is copied before the change, because setenv may invalidate the pointer
        // that getenv returned. A null value unsets the variable, while "" leaves it set but
        // empty; XdgFolders needs both.
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvScope()
    {
        // No saved value means the variable was not set before, which is not the same as empty, so
        // it is removed again.
        if (saved_)
            ::setenv(name_, saved_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> saved_;
};

}  // namespace

TEST(Paths, NameParts)
{
    struct Case {
        WideString name, path, dir, file, ext;
    };
    // The path runs through the last "/" and dir is the same without it, but the root stays "/"
    // and the doubled slash of "/a//b" is kept whole. The extension starts at the last dot of the
    // file name, so "/music.d/track" has none and ".bashrc" is all extension.
    const std::vector<Case> cases = {
        {u"/music/album/track.mp3", u"/music/album/", u"/music/album", u"track.mp3", u".mp3"},
        {u"/track.mp3", u"/", u"/", u"track.mp3", u".mp3"},
        {u"track.tar.gz", u"", u"", u"track.tar.gz", u".gz"},
        {u"/music.d/track", u"/music.d/", u"/music.d", u"track", u""},
        {u"/music/", u"/music/", u"/music", u"", u""},
        {u"/a//b", u"/a//", u"/a//", u"b", u""},
        {u"/home/.bashrc", u"/home/", u"/home", u".bashrc", u".bashrc"},
        {u"C:\\Music\\a.mp3", u"", u"", u"C:\\Music\\a.mp3", u".mp3"},  // "\" and ":" are name characters
        {u"", u"", u"", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.name));
        EXPECT_EQ(WideExtractFilePath(c.name), c.path);
        EXPECT_EQ(WideExtractFileDir(c.name), c.dir);
        EXPECT_EQ(WideExtractFileName(c.name), c.file);
        EXPECT_EQ(WideExtractFileExt(c.name), c.ext);
        EXPECT_EQ(WideExtractFileDrive(c.name), u"");
    }
    // Only the last extension is replaced, so an empty one turns "/m/a.b.mp3" into "/m/a.b". A dot
    // in a folder name does not count: "/m.d/a" gains ".ogg" at its end.
    EXPECT_EQ(WideChangeFileExt(u"/m/a.mp3", u".ogg"), u"/m/a.ogg");
    EXPECT_EQ(WideChangeFileExt(u"/m.d/a", u".ogg"), u"/m.d/a.ogg");
    EXPECT_EQ(WideChangeFileExt(u"/m/a.b.mp3", u""), u"/m/a.b");
    EXPECT_EQ(WideIncludeTrailingBackslash(u"/m"), u"/m/");
    EXPECT_EQ(WideIncludeTrailingBackslash(u"/m/"), u"/m/");
    // Empty stays empty, since an added slash would turn "no folder" into the root folder.
    EXPECT_EQ(WideIncludeTrailingBackslash(u""), u"");
}

TEST(Paths, ExpandFileName)
{
    const WideString cwd = Utf8ToWide(fs::current_path().string());
    EXPECT_EQ(WideExpandFileName(u"/a/./b/../c"), u"/a/c");
    // The expected value comes from the current folder at run time, so the test can start
    // anywhere. In the root folder the helper adds no second slash.
    EXPECT_EQ(WideExpandFileName(u"x.mp3"), WideIncludeTrailingBackslash(cwd) + u"x.mp3");
    EXPECT_EQ(WideExpandFileName(u""), u"");
}

TEST(Paths, StoredWindowsNamesAndPlainNames)
{
    EXPECT_EQ(NormalizeStoredPath(u"Music\\Рок\\a.mp3"), u"Music/Рок/a.mp3");
    EXPECT_EQ(NormalizeStoredPath(u"/music/a\\b.mp3"), u"/music/a\\b.mp3");  // has "/": a POSIX name
    EXPECT_EQ(NormalizeStoredPath(u"plain.mp3"), u"plain.mp3");

    struct Case {
        WideString in, out;
    };
    // Slashes, backslashes and control characters each become "_", and a run of dots shrinks to
    // one, so "../../etc/passwd" gives "._._etc_passwd". A name that is empty or only dots becomes
    // "_", as it could not name a file.
    const std::vector<Case> cases = {
        {u"Artist - Title", u"Artist - Title"},
        {u"../../etc/passwd", u"._._etc_passwd"},
        {u"..", u"_"},
        {u".", u"_"},
        {u"", u"_"},
        {u"a\\b", u"a_b"},
        {u"a\nb\x01", u"a_b_"},
        {u"AC/DC...Live", u"AC_DC.Live"},
        {u"Рок 😀.mp3", u"Рок 😀.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.in));
        const WideString plain = MakePlainFileName(c.in);
        EXPECT_EQ(plain, c.out);
        // Checked apart from the table: the result has to be a single path component that cannot
        // climb to a parent folder.
        EXPECT_EQ(plain.find(u'/'), WideString::npos);
        EXPECT_EQ(plain.find(u".."), WideString::npos);
    }
    // A name longer than a file system holds is cut at a character boundary.
    WideString longName;
    // Each emoji is two UTF-16 units and four UTF-8 bytes, so this name has 400 units and 800
    // bytes.
    for (int i = 0; i < 200; ++i) longName += u"😀";
    const WideString cut = MakePlainFileName(longName);
    // The limit counts UTF-8 bytes: at most 63 emoji, 252 bytes, fit into 255. An odd number of
    // units would mean a surrogate pair was split, and a lone half would not survive the trip
    // through UTF-8 and back.
    EXPECT_LE(WideToUtf8(cut).size(), 255u);
    EXPECT_EQ(cut.size() % 2, 0u);
    EXPECT_EQ(Utf8ToWide(WideToUtf8(cut)), cut);
}

TEST(Paths, FilesAndFolders)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "file.txt", "12345");
    // One link leads to a file and one to nothing; the checks below expect the target to decide,
    // not the link itself.
    fs::create_symlink(dir / "file.txt", dir / "link");
    fs::create_symlink(dir / "nowhere", dir / "dangling");

    EXPECT_TRUE(WideFileExists(W(dir / "file.txt")));
    EXPECT_TRUE(WideFileExists(W(dir / "link")));
    EXPECT_FALSE(WideFileExists(W(dir / "dangling")));
    EXPECT_FALSE(WideFileExists(W(dir.path())));
    EXPECT_FALSE(WideFileExists(u""));
    EXPECT_TRUE(WideDirectoryExists(W(dir.path())));
    EXPECT_FALSE(WideDirectoryExists(W(dir / "file.txt")));
    // Needs a temporary folder on a case-sensitive file system.
    EXPECT_FALSE(WideFileExists(W(dir / "FILE.TXT")));  // names are exact

    EXPECT_EQ(WideFileSize(W(dir / "file.txt")), 5);
    // A missing file and a folder both give 0, so the size alone does not tell them from an empty
    // file.
    EXPECT_EQ(WideFileSize(W(dir / "missing")), 0);
    EXPECT_EQ(WideFileSize(W(dir.path())), 0);

    // Sizes past 4 GB (a sparse file).
    {
        std::FILE* f = std::fopen((dir / "big").c_str(), "w");
        ASSERT_NE(f, nullptr);
        // Setting the length writes no data, so the file takes hardly any disk space. Its size is
        // 5368709123 bytes; cut to 32 bits it would read 1073741827.
        ASSERT_EQ(::ftruncate(fileno(f), (int64_t{5} << 30) + 3), 0);
        std::fclose(f);
    }
    EXPECT_EQ(WideFileSize(W(dir / "big")), (int64_t{5} << 30) + 3);

    // Three levels are missing at once, so the parents have to be created before "c".
    const WideString deep = W(dir / "a" / "Рок" / "c");
    EXPECT_TRUE(WideForceDirectories(deep));
    EXPECT_TRUE(WideDirectoryExists(deep));
    EXPECT_TRUE(WideForceDirectories(deep + u"/"));  // already there
    // A regular file stands in the middle of this path, so no folder can be made below it.
    EXPECT_FALSE(WideForceDirectories(W(dir / "file.txt" / "sub")));
    EXPECT_FALSE(WideForceDirectories(u""));

    EXPECT_GT(DiskFreeSpace(W(dir.path())), 0);
    // The value -1 keeps "could not be found out" apart from 0, a full disk.
    EXPECT_EQ(DiskFreeSpace(W(dir / "missing")), -1);
}

TEST(Paths, FileAgeIsALocalDosDateTime)
{
    ruvo::test::TempDir dir;
    ruvo::test::WriteText(dir / "f", "x");
    struct tm t {};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;  // March
    t.tm_mday = 15;
    t.tm_hour = 13;
    t.tm_min = 45;
    t.tm_sec = 31;
    // With -1 mktime works out whether daylight saving applies. The fields are local time, so the
    // expected value is the same in every time zone.
    t.tm_isdst = -1;
    const time_t when = mktime(&t);
    struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "f").c_str(), times, 0), 0);
    // Years count from 1980, so 2024 is stored as 44. Seconds are kept in steps of two: 31 / 2
    // gives 15, and the odd second is lost.
    const int32_t expected = (44 << 25) | (3 << 21) | (15 << 16) | (13 << 11) | (45 << 5) | (31 / 2);
    EXPECT_EQ(WideFileAge(W(dir / "f")), expected);
    EXPECT_EQ(WideFileAge(W(dir.path())), -1);
    EXPECT_EQ(WideFileAge(W(dir / "missing")), -1);
}

TEST(Paths, CopyFolderFiles)
{
    ruvo::test::TempDir from, to;
    ruvo::test::WriteText(from / "English.lng", "en");
    ruvo::test::WriteText(from / "Русский.lng", "ru");
    ruvo::test::WriteText(from / ".hidden", "h");
    fs::create_directory(from / "sub");
    ruvo::test::WriteText(from / "sub" / "inner", "i");
    ruvo::test::WriteText(to / "English.lng", "old");

    // The old English.lng in the target is overwritten. The copy is one level deep and leaves out
    // names that start with a dot.
    EXPECT_TRUE(CopyFolderFiles(W(from.path()), W(to.path())));
    EXPECT_EQ(ruvo::test::ReadText(to / "English.lng"), "en");
    EXPECT_EQ(ruvo::test::ReadText(to / "Русский.lng"), "ru");
    EXPECT_FALSE(fs::exists(to / ".hidden"));
    EXPECT_FALSE(fs::exists(to / "sub"));
    // A missing target folder is not created; the call fails instead.
    EXPECT_FALSE(CopyFolderFiles(W(from.path()), W(to / "missing")));
}

TEST(Paths, XdgFolders)
{
    EnvScope home("HOME", "/home/tester");
    {
        // Unset, empty and relative values all fall back to the default below HOME. The runtime
        // folder has no such default and comes back empty.
        EnvScope a("XDG_CONFIG_HOME", nullptr), b("XDG_DATA_HOME", ""), c("XDG_CACHE_HOME", "relative/path"),
            d("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(XdgConfigHome(), u"/home/tester/.config");
        EXPECT_EQ(XdgDataHome(), u"/home/tester/.local/share");
        EXPECT_EQ(XdgCacheHome(), u"/home/tester/.cache");
        EXPECT_EQ(XdgRuntimeDir(), u"");
    }
    {
        // Absolute values win over HOME, and the slash at the end of "/x/conf/" is dropped.
        EnvScope a("XDG_CONFIG_HOME", "/x/conf/"), b("XDG_DATA_HOME", "/x/data"),
            c("XDG_CACHE_HOME", "/x/cache"), d("XDG_RUNTIME_DIR", "/run/user/1000");
        EXPECT_EQ(XdgConfigHome(), u"/x/conf");
        EXPECT_EQ(XdgDataHome(), u"/x/data");
        EXPECT_EQ(XdgCacheHome(), u"/x/cache");
        EXPECT_EQ(XdgRuntimeDir(), u"/run/user/1000");
    }
    EXPECT_EQ(HomeFolder(), u"/home/tester");
}

TEST(Paths, DocumentsAndTempFolders)
{
    ruvo::test::TempDir dir;
    EnvScope home("HOME", dir.path().c_str());
    // The temporary path dies at the end of this statement, which is long enough because setenv
    // copies the text.
    EnvScope config("XDG_CONFIG_HOME", (dir / "conf").c_str());
    EXPECT_EQ(MyDocumentsFolder(), W(dir.path()) + u"/");  // no user-dirs.dirs

    fs::create_directory(dir / "conf");
    // To find the folder the reader has to pass over the comment and the desktop entry, strip the
    // quotes and put HOME in place of $HOME.
    ruvo::test::WriteText(dir / "conf" / "user-dirs.dirs",
                          "# written by xdg-user-dirs-update\n"
                          "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                          "XDG_DOCUMENTS_DIR=\"$HOME/Документы\"\n");
    EXPECT_EQ(MyDocumentsFolder(), W(dir.path()) + u"/Документы/");
    // The file is rewritten between two calls, so an answer remembered from the first call would
    // fail here.
    ruvo::test::WriteText(dir / "conf" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
    EXPECT_EQ(MyDocumentsFolder(), u"/srv/docs/");

    {
        EnvScope tmp("TMPDIR", dir.path().c_str());
        EXPECT_EQ(TempFolder(), W(dir.path()) + u"/");
    }
    {
        // A TMPDIR that names no existing folder is passed over in favour of /tmp.
        EnvScope tmp("TMPDIR", (dir / "missing").c_str());
        EXPECT_EQ(TempFolder(), u"/tmp/");
    }
    {
        EnvScope tmp("TMPDIR", nullptr);
        EXPECT_EQ(TempFolder(), u"/tmp/");
    }
}

TEST(TextHelpers, MaskLists)
{
    const WideString masks = u"*.mp3;*.OGG;*.flac;*.ÄÖ;";
    struct Case {
        WideString name;
        bool in;
    };
    // Case is ignored outside ASCII too, so "a.äö" fits "*.ÄÖ". The whole extension has to match:
    // ".mp", ".mp33" and ".fla" all fail.
    const std::vector<Case> cases = {
        {u"/m/a.mp3", true}, {u"/m/a.MP3", true}, {u"a.ogg", true},     {u"a.äö", true},
        {u"a.mp", false},    {u"a.mp33", false},  {u"/m.mp3/a", false}, {u"a.fla", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.name));
        EXPECT_EQ(FileInMaskList(c.name, masks), c.in);
        // Both functions have to agree on each row. "/m.mp3/a" is false because the dot belongs to
        // the folder and the extension is empty.
        EXPECT_EQ(ExtInMaskList(WideExtractFileExt(c.name), masks), c.in);
    }
    EXPECT_TRUE(ExtInMaskList(u".wav", u"*.mp3;*.wav"));  // the last mask without its ";"
    EXPECT_FALSE(ExtInMaskList(u".wav", u""));
}

TEST(TextHelpers, WildcardIsUnanchoredPiecesInOrder)
{
    struct Case {
        WideString pattern, text;
        bool match;
    };
    // The pieces between the stars are looked for one after another, each behind the end of the
    // one before. In "aaa" the first "aa" leaves a single "a", so "aa*aa" fails. A lone "*" has
    // only empty pieces and fits even empty text.
    const std::vector<Case> cases = {
        {u"beatles", u"The Beatles - Help", true},  // unanchored
        {u"the*help", u"THE BEATLES - HELP!", true},
        {u"help*the", u"The Beatles - Help", false},  // order matters
        {u"*.mp3", u"song.mp3.bak", true},            // not a shell glob
        {u"a?c", u"abc", false},                      // "?" is an ordinary character
        {u"a?c", u"xa?cx", true},
        {u"рок*ролл", u"РОК-Н-РОЛЛ", true},
        {u"aa*aa", u"aaa", false},  // pieces do not overlap
        {u"", u"anything", true},
        {u"*", u"", true},
        {u"x", u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(WideToUtf8(c.pattern) + " ~ " + WideToUtf8(c.text));
        EXPECT_EQ(MatchWildcard(c.pattern, c.text), c.match);
    }
}

TEST(TextHelpers, SplitTrimRemoveHex)
{
    // A separator ends an item rather than standing between two, so "a,b,,c," gives four items,
    // "," gives one empty item and "" gives none.
    EXPECT_EQ(SplitString(u"a,b,,c,", u','), (TWideStrArr{u"a", u"b", u"", u"c"}));
    EXPECT_EQ(SplitString(u",", u','), (TWideStrArr{u""}));
    EXPECT_EQ(SplitString(u"", u','), TWideStrArr{});
    EXPECT_EQ(SplitString(u"one", u'|'), TWideStrArr{u"one"});

    EXPECT_EQ(WideTrim(u"\t \x01 a b \r\n"), u"a b");
    EXPECT_EQ(WideTrim(u"\xA0x\xA0"), u"\xA0x\xA0");  // only characters below 33
    EXPECT_EQ(WideTrim(u"   "), u"");

    EXPECT_EQ(RemoveChars(u"a<b>:c|d?\xE9", "<>:|?\xE9"), u"abcd");
    // 0xD0 is the first UTF-8 byte of "Р", but the text is compared as UTF-16 units, and that
    // letter is 0x0420.
    EXPECT_EQ(RemoveChars(u"Рок", "\xD0"), u"Рок");  // 8-bit set: Cyrillic is never in it

    // Each UTF-16 unit takes four digits: 0x0416 is written "1604".
    EXPECT_EQ(WideToHex(u"A\x0416\xFFFF"), "41001604FFFF");  // low byte first
    EXPECT_EQ(HexToWide("41001604ffff"), u"A\x0416\xFFFF");
    EXPECT_EQ(HexToWide("4100160"), u"A");      // a partial group is dropped
    // The good digits behind "zz00" are not read either.
    EXPECT_EQ(HexToWide("4100zz00410"), u"A");  // stops at a bad group
    const WideString name = u"/music/Рок 😀.mp3";
    EXPECT_EQ(HexToWide(WideToHex(name)), name);
}
