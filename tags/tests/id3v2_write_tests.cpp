// Writing ID3v2 tags: only the changed fields move, other programs read what
// we write, the audio never changes, and a failed write changes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "id3_test_util.h"
#include "id3v2/ID3v2Frames.h"
#include "ruvo/common/Stream.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/tags/ID3v2.h"

namespace ruvo::tags {
namespace {

using namespace test;
using ruvo::test::TempDir;

// Gives the frames as they are stored, without the mapping to fields that TID3v2 does, so tests
// can compare raw frame bytes.
id3v2::TTag ParseFile(const fs::path& p)
{
    TRuvoFileStreamW s(p.string(), TRuvoFileStreamW::fmOpenRead);
    return id3v2::ParseTag(s);
}

// Returns the match number nth, counted from 0, or null. nth goes down only on a matching id: with
// nth 1 the first match compares 1 with 0 and leaves 0 for the second. The pointer leads into t,
// so t must outlive it and must not be a temporary.
const id3v2::TFrame* FrameById(const id3v2::TTag& t, const std::string& id, size_t nth = 0)
{
    for (const auto& f : t.Frames) {
        if (f.Id == id && nth-- == 0) return &f;
    }
    return nullptr;
}

// A file tagged by mutagen with frames we do not model, in the given version.
fs::path RichFile(const TempDir& dir, int version)
{
    const auto path = MakeMp3(dir, "rich" + std::to_string(version) + ".mp3");
    // Saved with 256 bytes of padding, which decides in the tests below whether a change fits in
    // place. The picture holds 256 * 40 = 10240 bytes. One comment has a description and one has
    // none; only the second counts as the Comment field.
    Py(std::string(kMutagenId3) +
       "t = ID3()\n"
       "t.add(TIT2(encoding=3, text=['Old title']))\nt.add(TPE1(encoding=1, text=['Old artist']))\n"
       "t.add(TRCK(encoding=0, text=['3/12']))\nt.add(TCOP(encoding=0, text=['(c) Label']))\n"
       "t.add(TLAN(encoding=0, text=['eng']))\nt.add(TCON(encoding=0, text=['17']))\n"
       "t.add(COMM(encoding=0, lang='eng', desc='iTunNORM', text=[' 00000A 00000B']))\n"
       "t.add(COMM(encoding=0, lang='fra', desc='', text=['old comment']))\n"
       "t.add(TXXX(encoding=0, desc='replaygain_track_gain', text=['-6.20 dB']))\n"
       "t.add(USLT(encoding=1, lang='eng', desc='', text='Lyrics line 1\\nЛирика 2'))\n"
       "t.add(APIC(encoding=0, mime='image/png', type=PictureType.COVER_FRONT, desc='cover', "
       "data=bytes(range(256)) * 40))\n"
       "t.save(" +
       ShellQuote(path.string()) + ", v2_version=" + std::to_string(version) +
       ", padding=lambda info: 256)\n");
    return path;
}

// The expression lands inside print(), so several values separated by commas come back joined by
// spaces, and a sep argument may be added. Only the newline that print adds is removed.
std::string MutagenValue(const fs::path& p, const std::string& expr)
{
    std::string out =
        Py(std::string(kMutagenId3) + "t = ID3(" + ShellQuote(p.string()) + ")\nprint(" + expr + ")");
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

TEST(ID3v2Write, ChangedFieldsOnlyOtherFramesKeepTheirBytes)
{
    // Both versions are run, because a 2.4 tag has to be rewritten as 2.4 and not turned into 2.3.
    for (int version : {3, 4}) {
        SCOPED_TRACE(version);
        TempDir dir;
        const auto path = RichFile(dir, version);
        // The bytes and the parsed frames are taken before the write, as the file is changed in
        // place of a copy.
        const auto before = ReadBytes(path);
        const auto oldTag = ParseFile(path);
        TID3v2 t;
        ASSERT_TRUE(t.ReadTag(path.string()));
        EXPECT_EQ(t.Comment, u"old comment");  // not the iTunNORM one
        t.Title = u"Новое 名前 😀";
        t.Comment = u"new comment ü";
        ASSERT_TRUE(t.WriteTag(path.string())) << t.LastError();
        const auto after = ReadBytes(path);
        const auto newTag = ParseFile(path);
        EXPECT_EQ(newTag.Version, version);  // 2.4 stays 2.4
        EXPECT_EQ(AudioPart(after), AudioPart(before));
        EXPECT_EQ(AudioPart(after), PlainMp3());
        // Every frame but the two written keeps its bytes and its place.
        ASSERT_EQ(newTag.Frames.size(), oldTag.Frames.size());
        for (size_t i = 0; i < oldTag.Frames.size(); ++i) {
            const auto& o = oldTag.Frames[i];
            const auto& n = newTag.Frames[i];
            EXPECT_EQ(n.Id, o.Id);
            // A COMM frame starts with one encoding byte and three bytes of language, so index 4
            // is the first byte of the description. Zero there means it is empty, which marks the
            // comment that was changed; in the iTunNORM frame it is a letter.
            const bool written = o.Id == "TIT2" || (o.Id == "COMM" && o.Data[4] == 0);
            if (!written) {
                EXPECT_EQ(n.Data, o.Data) << o.Id;
            }
        }
        // mutagen reads the new values, and the ones we did not touch.
        EXPECT_EQ(MutagenValue(path, "t['TIT2']"), "Новое 名前 😀");
        // The key ends in "fra": a changed comment keeps the language it had.
        EXPECT_EQ(MutagenValue(path, "t['COMM::fra']"), "new comment ü");
        EXPECT_EQ(MutagenValue(path, "t['COMM:iTunNORM:eng']"), " 00000A 00000B");
        EXPECT_EQ(MutagenValue(path, "t['TRCK'], t['TCOP'], t['TLAN'], t['TXXX:replaygain_track_gain']"),
                  "3/12 (c) Label eng -6.20 dB");
        EXPECT_EQ(MutagenValue(path, "t['USLT::eng']"), "Lyrics line 1\nЛирика 2");
        // Compared inside Python, so the 10240 bytes of the picture need not pass through the
        // shell output.
        EXPECT_EQ(MutagenValue(path, "t['APIC:cover'].data == bytes(range(256)) * 40"), "True");
        // Latin-1 text is written in encoding 0, anything else in UTF-16 with a BOM.
        EXPECT_EQ(MutagenValue(path, "int(t['TIT2'].encoding), int(t['COMM::fra'].encoding)"), "1 0");
    }
}

TEST(ID3v2Write, TwoPointTwoBecomesTwoPointThreeValueForValue)
{
    TempDir dir;
    const auto path = CopyFixture(dir, "v22.mp3");
    // Album is left out because it is the field being changed. The frames are sorted, so their
    // order in the file does not matter, and mutagen names 2.2 frames by their four-letter ids on
    // loading, which makes the two dumps comparable.
    const std::string dump = "sorted(f.pprint() for f in t.values() if f.FrameID not in ('TALB',))";
    const std::string before = MutagenValue(path, dump);
    TID3v2 t;
    t.ReadTag(path.string());
    t.Album = u"Album 23";
    ASSERT_TRUE(t.WriteTag(path.string())) << t.LastError();
    // The version is checked by the project's own parser and by mutagen, so a header that only one
    // of them accepts would show.
    EXPECT_EQ(ParseFile(path).Version, 3);
    EXPECT_EQ(MutagenValue(path, "t.version"), "(2, 3, 0)");
    EXPECT_EQ(MutagenValue(path, dump), before);
    EXPECT_EQ(MutagenValue(path, "t['TALB']"), "Album 23");
    EXPECT_EQ(AudioPart(ReadBytes(path)), AudioPart(ReadBytes(Fixture("v22.mp3"))));
}

TEST(ID3v2Write, NewTagIsTwoPointThreeOfFourKilobytesReadByMutagenAndFfprobe)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "new.mp3");
    TID3v2 t;
    // The spaces around the title are not written: mutagen must give it back without them.
    t.Title = u"  Заголовок 歌 🎸  ";
    t.Artist = u"Artist";
    t.Album = u"Album";
    t.Year = u"1987";
    t.Genre = u"Jazz";
    t.Track = 4;
    t.Comment = u"Комментарий";
    t.Link = u"http://example.org/x";
    ASSERT_TRUE(t.WriteTag(path.string())) << t.LastError();
    const auto bytes = ReadBytes(path);
    EXPECT_EQ(bytes[3], 3);
    // 4096 is the whole tag, as ID3v2Length adds the 10 bytes of the header to the stored size.
    EXPECT_EQ(ID3v2Length(bytes), 4096u);
    EXPECT_EQ(AudioPart(bytes), PlainMp3());
    // The tag is 2.3, yet TDRC is asked for: mutagen converts the older year frame to it on
    // loading.
    EXPECT_EQ(MutagenValue(path, "t['TIT2'], t['TPE1'], t['TALB'], t['TDRC'], t['TCON'], t['TRCK'], sep='|'"),
              "Заголовок 歌 🎸|Artist|Album|1987|Jazz|4");
    // The encoding-1 comment has a two-byte terminator after its empty description.
    EXPECT_EQ(MutagenValue(path, "repr(t['COMM::eng'].desc), t['COMM::eng']"), "'' Комментарий");
    EXPECT_EQ(MutagenValue(path, "t['WXXX:'].url"), "http://example.org/x");
    std::string out;
    // ffprobe is a second reader, independent of mutagen. Its exit status is not checked; missing
    // output fails the searches below.
    ruvo::test::Run(
        "ffprobe -v error -show_entries format_tags=title,artist,album,track,genre -of default=nw=1 " +
            ShellQuote(path.string()),
        &out);
    EXPECT_NE(out.find("TAG:title=Заголовок 歌 🎸"), std::string::npos) << out;
    EXPECT_NE(out.find("TAG:track=4"), std::string::npos) << out;
    EXPECT_NE(out.find("TAG:genre=Jazz"), std::string::npos) << out;
}

TEST(ID3v2Write, LegacyCodePageTagsReadAndRewrittenInUnicode)
{
    TempDir dir;
    const auto path = MakeMp3(dir, "a.mp3");
    // An old tag whose encoding-0 text is Windows-1251, as many were.
    Py(std::string(kMutagenId3) +
       "t = ID3()\nt.add(TIT2(encoding=0, text=['\\xcf\\xf0\\xe8\\xe2\\xe5\\xf2']))\n" + "t.save(" +
       ShellQuote(path.string()) + ", v2_version=3)\n");
    // The code page is global, so it is put back by hand. The result of WriteTag is kept in ok and
    // asserted only after that, because a failing ASSERT leaves the test at once and later tests
    // would run with CP1251.
    const std::string old = TagCodePage();
    SetTagCodePage("CP1251");
    TID3v2 t;
    t.ReadTag(path.string());
    EXPECT_EQ(t.Title, u"Привет");
    // These letters would fit the code page in force, and the frame still has to be written in
    // encoding 1.
    t.Artist = u"Артист";
    const bool ok = t.WriteTag(path.string());
    SetTagCodePage(old);
    ASSERT_TRUE(ok) << t.LastError();
    // The new text is UTF-16, which every reader agrees on; the old frame keeps its bytes.
    EXPECT_EQ(MutagenValue(path, "t['TPE1'], int(t['TPE1'].encoding)"), "Артист 1");
    // mutagen decodes encoding 0 as Latin-1; encoding the text back gives the stored bytes, which
    // are then read as Windows-1251.
    EXPECT_EQ(MutagenValue(path, "t['TIT2'].text[0].encode('latin-1').decode('cp1251')"), "Привет");
}

TEST(ID3v2Write, InPlaceWithinThePaddingElseRebuilt)
{
    TempDir dir;
    const auto path = RichFile(dir, 3);
    const size_t oldSize = ID3v2Length(ReadBytes(path));
    TID3v2 t;
    t.ReadTag(path.string());
    // Shorter than "Old title", so the frames fit in the old space and the length of the tag must
    // not change.
    t.Title = u"Short";
    ASSERT_TRUE(t.WriteTag(path.string()));
    EXPECT_EQ(ID3v2Length(ReadBytes(path)), oldSize);  // the audio stays where it was
    // 3000 Cyrillic letters take 6000 bytes in UTF-16, against 256 bytes of padding.
    t.Comment = std::u16string(3000, u'й');            // more than the padding holds
    ASSERT_TRUE(t.WriteTag(path.string()));
    const auto grown = ReadBytes(path);
    EXPECT_GT(ID3v2Length(grown), oldSize);
    EXPECT_EQ(AudioPart(grown), PlainMp3());
    EXPECT_EQ(MutagenValue(path, "len(t['COMM::fra'].text[0])"), "3000");
    // Nothing but the file is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ID3v2Write, UnchangedTrackKeepsItsTextAndNumericGenreSurvives)
{
    TempDir dir;
    const auto path = RichFile(dir, 4);
    const auto original = ParseFile(path);
    // Uses the plain TID3v2Info with its two functions instead of the TID3v2 class. The struct is
    // filled from the file first, so the fields that are not touched go back with the values they
    // were read with.
    TID3v2Info info;
    ASSERT_TRUE(ReadID3v2Info(path.string(), info));
    EXPECT_EQ(info.Track, 3);
    EXPECT_EQ(info.GenreName, u"Rock");
    EXPECT_EQ(info.Copyright, u"(c) Label");
    info.Artist = u"Someone else";
    ASSERT_TRUE(WriteID3v2Info(path.string(), info));
    // Track was read as 3 and goes back as 3. That counts as unchanged, so the "/12" must not be
    // lost.
    EXPECT_EQ(MutagenValue(path, "t['TRCK'], t['TCOP'], t['TLAN'], t['TPE1'], sep='|'"),
              "3/12|(c) Label|eng|Someone else");
    // The numeric genre was read as its name and, unchanged, keeps its bytes.
    const auto written = ParseFile(path);
    const auto* genre = FrameById(written, "TCON");
    // FrameById returns null when the frame is gone, and the next line follows the pointer.
    ASSERT_TRUE(genre);
    EXPECT_EQ(genre->Data, FrameById(original, "TCON")->Data);
    // A changed number replaces the whole text, so "3/12" becomes "4" without a total.
    info.Track = 4;
    ASSERT_TRUE(WriteID3v2Info(path.string(), info));
    EXPECT_EQ(MutagenValue(path, "t['TRCK']"), "4");
}

TEST(ID3v2Write, NewYearGoesWhereEachVersionKeepsIt)
{
    for (int version : {3, 4}) {
        TempDir dir;
        const auto path = MakeMp3(dir, "y.mp3");
        Py(std::string(kMutagenId3) + "t = ID3()\nt.add(TDRC(encoding=0, text=['2004-05-06']))\n" +
           "t.save(" + ShellQuote(path.string()) + ", v2_version=" + std::to_string(version) + ")\n");
        TID3v2 t;
        t.ReadTag(path.string());
        EXPECT_EQ(t.Year, u"2004");
        t.Year = u"1999";
        ASSERT_TRUE(t.WriteTag(path.string()));
        // Only the first four characters are compared, as the test is about the year and not about
        // a month or day that may follow it.
        EXPECT_EQ(MutagenValue(path, "str(t['TDRC'])[:4]"), "1999") << version;
        // Reads the same object again, so the year comes from the file and not from the assignment
        // above.
        t.ReadTag(path.string());
        EXPECT_EQ(t.Year, u"1999");
    }
}

TEST(ID3v2Write, ClearingAFieldDropsItsFrame)
{
    TempDir dir;
    const auto path = RichFile(dir, 3);
    TID3v2 t;
    t.ReadTag(path.string());
    t.Comment.clear();
    // The track is held as a number and as text; both are emptied, so neither can bring the frame
    // back.
    t.Track = 0;
    t.TrackText.clear();
    ASSERT_TRUE(t.WriteTag(path.string()));
    // Clearing Comment drops only the comment without a description. The iTunNORM one is not that
    // field and has to stay.
    EXPECT_EQ(MutagenValue(path, "'COMM::fra' in t, 'TRCK' in t, 'COMM:iTunNORM:eng' in t"),
              "False False True");
}

TEST(ID3v2Write, RemoveTagLeavesTheAudio)
{
    TempDir dir;
    const auto path = RichFile(dir, 4);
    TID3v2 t;
    ASSERT_TRUE(t.RemoveTag(path.string())) << t.LastError();
    // Equal to the plain MP3 byte for byte, so the padding went with the tag.
    EXPECT_EQ(ReadBytes(path), PlainMp3());
    // Removing a tag that is not there counts as success.
    EXPECT_TRUE(t.RemoveTag(path.string()));  // nothing to do
}

TEST(ID3v2Write, ReadOnlyFileIsRefusedAndUntouched)
{
    TempDir dir;
    const auto path = RichFile(dir, 3);
    const auto before = ReadBytes(path);
    MakeReadOnly(path);
    TID3v2 t;
    t.ReadTag(path.string());
    // The change gives WriteTag something to write, so the refusal cannot be mistaken for a write
    // with nothing to do.
    t.Title = u"x";
    // TID3v2 reports failure by its return value and LastError, where WriteID3v1 throws.
    EXPECT_FALSE(t.WriteTag(path.string()));
    EXPECT_NE(t.LastError().find("read-only"), std::string::npos) << t.LastError();
    EXPECT_FALSE(t.RemoveTag(path.string()));
    EXPECT_EQ(ReadBytes(path), before);
}

TEST(ID3v2Write, ThroughASymbolicLinkTheTargetChangesAndTheLinkStays)
{
    TempDir dir;
    const auto path = RichFile(dir, 3);
    // A mode other than the usual default: a temporary file put in place without copying the mode
    // would show in the last check.
    fs::permissions(path, fs::perms(0640), fs::perm_options::replace);
    const auto link = dir / "link.mp3";
    fs::create_symlink(path, link);
    TID3v2 t;
    t.ReadTag(link.string());
    t.Comment = std::u16string(5000, u'x');  // forces a rebuild through a temporary file
    ASSERT_TRUE(t.WriteTag(link.string())) << t.LastError();
    // Renaming a new file onto the link's own path would turn the link into a regular file and
    // leave the target as it was.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(MutagenValue(path, "len(t['COMM::fra'].text[0])"), "5000");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0640));
}

TEST(ID3v2Write, InterruptedRebuildLeavesTheCompleteOriginal)
{
    TempDir dir;
    const auto path = RichFile(dir, 3);
    const auto before = ReadBytes(path);
    // The picture alone is 10240 bytes, so the first two limits are below the size of the
    // original. The third is above it, but 6000 more characters less 256 bytes of padding still go
    // past the 2000 allowed.
    for (rlim_t limit : {rlim_t(100), rlim_t(5000), rlim_t(before.size() + 2000)}) {
        const int rc = RunWithFileSizeLimit(limit, [&] {
            TID3v2 t;
            t.ReadTag(path.string());
            t.Comment = std::u16string(6000, u'z');
            // WriteTag must notice the failure and return false, which the child passes on as 3; 0
            // would mean it took a cut file for a good one.
            return t.WriteTag(path.string()) ? 0 : 3;
        });
        EXPECT_EQ(rc, 3) << limit;
        EXPECT_EQ(ReadBytes(path), before) << limit;
    }
    // After three failed rounds the folder holds one entry, so no temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(ID3v2Write, KilledWriterLeavesTheOldOrTheNewFile)
{
    TempDir dir;
    const auto path = RichFile(dir, 3);
    const auto before = ReadBytes(path);
    // The writer is killed at a different moment on each round; the file is
    // always one of the two complete versions.
    std::vector<uint8_t> after;
    for (int round = 0; round < 20; ++round) {
        // Puts the original back, since an earlier round may have finished its write.
        WriteBytes(path, before);
        const pid_t pid = fork();
        if (pid == 0) {
            TID3v2 t;
            t.ReadTag(path.string());
            t.Comment = std::u16string(20000, u'q');
            // _exit ends the child without running destructors, so its copy of dir does not clean
            // up the folder that the parent still uses.
            _exit(t.WriteTag(path.string()) ? 0 : 3);
        }
        // The delay grows from 0 to 3800 microseconds, which spreads the kill over the steps of
        // the write.
        usleep(200 * round);
        kill(pid, SIGKILL);
        int status;
        // Waits until the child is gone, so the file cannot change while it is being read.
        waitpid(pid, &status, 0);
        const auto now = ReadBytes(path);
        if (now != before) {
            // The first changed content becomes the reference, and later changed rounds must match
            // it exactly. A file written half way would differ from it, or fail the audio check at
            // the end if it came first.
            if (after.empty()) after = now;
            EXPECT_EQ(now, after) << round;
        }
    }
    // Stays empty when no writer got as far as replacing the file; then there is no new version to
    // check.
    if (!after.empty()) {
        EXPECT_EQ(AudioPart(after), PlainMp3());
    }
}

// A frame said to be longer than the tag keeps the bytes it holds, as mutagen
// reads it, and gets its true size on the next write, so the frames written
// after it are read too.
TEST(ID3v2Write, FrameRunningPastTheTagIsKeptWithItsTrueSize)
{
    TempDir dir;
    const auto path = dir / "overrun.mp3";
    std::vector<uint8_t> frames;
    // Writes a frame with a 10-byte header: id, size as four big-endian bytes, two zero flag
    // bytes. The size is passed apart from the body, so it can disagree with it.
    auto frame = [&](const char* id, uint32_t size, const std::string& body) {
        frames.insert(frames.end(), id, id + 4);
        for (int i = 3; i >= 0; --i) frames.push_back(uint8_t(size >> (8 * i)));
        frames.insert(frames.end(), {0, 0});
        frames.insert(frames.end(), body.begin(), body.end());
    };
    frame("TPE1", 7, std::string("\0Artist", 7));
    // Says 1000 bytes but holds 8, the encoding byte and "Overrun". The frame before it has its
    // true size, 7.
    frame("TIT2", 1000, std::string("\0Overrun", 8));
    // The two frames take 17 + 18 = 35 bytes. That is below 128, so the last of the four seven-bit
    // size bytes holds it alone.
    std::vector<uint8_t> bytes = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, uint8_t(frames.size())};
    bytes.insert(bytes.end(), frames.begin(), frames.end());
    bytes.insert(bytes.end(), PlainMp3().begin(), PlainMp3().end());
    WriteBytes(path, bytes);
    TID3v2 t;
    ASSERT_TRUE(t.ReadTag(path.string()));
    EXPECT_EQ(t.Title, u"Overrun");
    t.Album = u"New album";
    ASSERT_TRUE(t.WriteTag(path.string())) << t.LastError();
    // With the stated 1000 bytes kept, TIT2 would swallow frames written after it. That mutagen
    // finds the album shows the size was put right.
    EXPECT_EQ(Py(std::string(kMutagenId3) + "t = ID3(" + ShellQuote(path.string()) +
                 ")\nprint(t['TIT2'], t['TPE1'], t['TALB'], sep='|')"),
              "Overrun|Artist|New album\n");
    EXPECT_EQ(AudioPart(ReadBytes(path)), PlainMp3());
}

// Two objects that read the same tag and each change one field: the second
// write keeps the first one's field, as it writes only what its caller changed.
TEST(ID3v2Write, EachWriterChangesOnlyItsOwnFields)
{
    TempDir dir;
    const auto path = RichFile(dir, 3);
    // Both read before either writes, so second does not know of the album that first adds.
    TID3v2 first, second;
    ASSERT_TRUE(first.ReadTag(path.string()));
    ASSERT_TRUE(second.ReadTag(path.string()));
    first.Album = u"From the first";
    ASSERT_TRUE(first.WriteTag(path.string()));
    // The file had no album when second read it, so its Album is empty. Writing out its full set
    // of fields would drop the TALB frame; only Artist differs from what it read.
    second.Artist = u"From the second";
    ASSERT_TRUE(second.WriteTag(path.string()));
    EXPECT_EQ(Py(std::string(kMutagenId3) + "t = ID3(" + ShellQuote(path.string()) +
                 ")\nprint(t['TALB'], t['TPE1'], t['TIT2'], sep='|')"),
              "From the first|From the second|Old title\n");
}

}  // namespace
}  // namespace ruvo::tags
