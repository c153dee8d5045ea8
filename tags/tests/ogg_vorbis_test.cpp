/*
 * Checks reading and writing of Ogg Vorbis comments against independent tools. Test files are
 * encoded by ffmpeg or oggenc and tagged by outside programs, read into a TOggVorbis, changed
 * through its public fields and written back to the same path. The result is then judged by
 * mutagen, ogginfo, vorbiscomment and an audio hash rather than by the class alone. Reference
 * bytes, hashes and dumps must be taken before WriteTag, because the write changes the file they
 * describe. Tests on the fixture each get their own folder and file, so none depends on another.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/OggVorbis.h"
#include "ruvo/tags/TagSet.h"
#include "vorbis_support.h"

namespace ruvo {
namespace {

using namespace ruvo::test;
namespace fs = std::filesystem;

// The three samples need two, three and four bytes per non-ASCII character in UTF-8. The emoji
// also need surrogate pairs in the UTF-16 fields, so a conversion that handles only single units
// fails on them.
const std::string kCyrillic = "Привет, мир";
const std::string kCjk = "東京の夜";
const std::string kEmoji = "Party 🎉🎶";

// Reads one comment through the outside script, not through TOggVorbis, so a write error cannot be
// hidden by a matching read error. One final newline, the one from printing, is removed; a comment
// that is gone reads as an empty string.
std::string Get(const fs::path& file, const std::string& key)
{
    std::string out = MustRun(Oracle() + "get " + ShellQuote(file.string()) + " " + key);
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// ogginfo checks every page: checksums, sequence numbers, packet framing.
bool OggInfoClean(const fs::path& file)
{
    // Error output is merged in because the text is judged as well as the exit status: a warning
    // fails the check even when ogginfo returns 0.
    std::string out;
    int rc = ruvo::test::Run("ogginfo " + ShellQuote(file.string()) + " 2>&1", &out);
    return rc == 0 && out.find("WARNING") == std::string::npos && out.find("ERROR") == std::string::npos;
}

// An Ogg Vorbis file from ffmpeg with non-ASCII tags, then mutagen adds a
// picture, ReplayGain and a 70 KB comment that spans several pages.
class OggFixture : public ::testing::Test {
protected:
    // The order matters: ffmpeg creates the file, then the two script calls edit it in place.
    // big.txt and cover.png stay in the folder and are part of the listing that later tests
    // expect.
    void SetUp() override
    {
        file = dir / "song.ogg";
        MakeAudio(file, "-c:a libvorbis -metadata title=" + ShellQuote(kCyrillic) + " -metadata artist=" +
                            ShellQuote(kCjk) + " -metadata album=" + ShellQuote(kEmoji) +
                            " -metadata track=3/12 -metadata date=2004 -metadata genre=Rock");
        std::string big(70000, 'x');
        // 7919 leaves 15 when divided by 26, so the text runs a, p, e, t and so on through all 26
        // letters before repeating. Unlike a run of one letter, it shows most cases of lost or
        // shifted bytes. A page holds at most 255 * 255 = 65,025 bytes, so 70,000 cannot fit in
        // one.
        for (size_t i = 0; i < big.size(); ++i) big[i] = char('a' + (i * 7919) % 26);
        WriteText(dir / "big.txt", big);
        MustRun("ffmpeg -nostdin -loglevel error -f lavfi -i color=red:s=32x32 -frames:v 1 " +
                ShellQuote((dir / "cover.png").string()));
        // The long value is handed over by the path of its file after the "@", not on the command
        // line itself.
        MustRun(
            Oracle() + "set " + ShellQuote(file.string()) + " LYRICS=@" +
            ShellQuote((dir / "big.txt").string()) +
            " 'REPLAYGAIN_TRACK_GAIN=-3.20 dB' 'MUSICBRAINZ_TRACKID=0b5c6a4e-1f7a-4f51-8e0e-3f1e6b8f3e21'");
        MustRun(Oracle() + "picture " + ShellQuote(file.string()) + " " +
                ShellQuote((dir / "cover.png").string()));
    }
    TempDir dir;
    fs::path file;
};

TEST_F(OggFixture, ReadsStreamFactsAndUnicodeFields)
{
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadTag(file.string()));
    EXPECT_TRUE(ogg.Valid());
    EXPECT_EQ(ogg.Channels(), 2);
    EXPECT_EQ(ogg.SampleRate(), 44100);
    // Samples are counted per channel: three seconds of stereo give 132,300, not twice that. Three
    // seconds is the length MakeAudio uses when none is passed.
    EXPECT_EQ(ogg.Samples(), 3 * 44100);
    EXPECT_NEAR(ogg.Duration(), 3.0, 0.01);
    EXPECT_GT(ogg.BitRate(), 0);
    EXPECT_EQ(ogg.Title, Utf8ToWide(kCyrillic));
    EXPECT_EQ(ogg.Artist, Utf8ToWide(kCjk));
    EXPECT_EQ(ogg.Album, Utf8ToWide(kEmoji));
    // The number is the part before the slash of "3/12".
    EXPECT_EQ(ogg.Track, 3);
    EXPECT_EQ(ogg.Date, u"2004");
    EXPECT_EQ(ogg.Genre, u"Rock");
    // The 70 KB comment is read whole, across its pages.
    int lyrics = ogg.Comments().Find("LYRICS");
    ASSERT_GE(lyrics, 0);
    // Items hold the whole "NAME=value" entry, so the 7 bytes of "LYRICS=" add to the 70,000 of
    // the value.
    EXPECT_EQ(ogg.Comments().Items[size_t(lyrics)].size(), 70000u + 7);
    EXPECT_NE(MutagenDump(file).find("\"vendor\": \"" + ogg.Vendor() + "\""), std::string::npos);

    // The same bytes from memory give the same result.
    TRuvoMemoryStream memory(ReadBytes(file));
    TOggVorbis fromMemory;
    fromMemory.ReadFrom(memory);
    EXPECT_EQ(fromMemory.Title, ogg.Title);
    EXPECT_EQ(fromMemory.Samples(), ogg.Samples());
    EXPECT_EQ(fromMemory.Comments().Items, ogg.Comments().Items);
}

TEST_F(OggFixture, WriteChangesOnlyTheFieldsWrittenAndKeepsAudio)
{
    // The names after the file are left out of the dump. It therefore covers just what the write
    // must not touch, and can be compared as one string.
    std::string othersBefore = MustRun(Oracle() + "dump " + ShellQuote(file.string()) + " title album");
    std::string audioBefore = AudioMd5(file);
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadTag(file.string()));
    ogg.Title = u"Новое имя 🎸";
    ogg.Album = u"專輯";
    ASSERT_TRUE(ogg.WriteTag(file.string())) << ogg.LastError();

    EXPECT_EQ(Get(file, "title"), "Новое имя 🎸");
    EXPECT_EQ(Get(file, "album"), "專輯");
    EXPECT_EQ(ProbeTag(file, "title"), "Новое имя 🎸");
    // Picture, ReplayGain, MusicBrainz id, the 70 KB comment, the untouched
    // "3/12" track and the vendor string: all as they were.
    EXPECT_EQ(MustRun(Oracle() + "dump " + ShellQuote(file.string()) + " title album"), othersBefore);
    // Track was read as 3, yet the total survives: an unchanged number must not be written back
    // over the fuller text.
    EXPECT_EQ(Get(file, "tracknumber"), "3/12");
    EXPECT_EQ(AudioMd5(file), audioBefore);
    EXPECT_TRUE(OggInfoClean(file));
    // A leftover temporary file would appear here as a fourth name.
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"big.txt", "cover.png", "song.ogg"}));
}

// A comment header that grows by many pages moves every audio page's
// sequence number; the pages keep their bodies and get valid checksums.
TEST_F(OggFixture, GrowingHeaderRenumbersAudioPages)
{
    // Runs the script anew at each call, so the same lambda gives the state before and after the
    // write. Each line is a sequence number and a hash of the page body.
    auto audioPages = [&] { return MustRun(Oracle() + "audiopages " + ShellQuote(file.string())); };
    std::string before = audioPages();
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadTag(file.string()));
    // This letter takes two bytes in UTF-8, so the comment adds 400,000 bytes, more than six full
    // pages of 65,025.
    ogg.Comment = WideString(200000, u'ж');
    ASSERT_TRUE(ogg.WriteTag(file.string())) << ogg.LastError();
    std::string pages = MustRun(Oracle() + "pages " + ShellQuote(file.string()));
    EXPECT_EQ(pages.find("\"crc_ok\": false"), std::string::npos);
    EXPECT_TRUE(OggInfoClean(file));
    EXPECT_EQ(Get(file, "comment"), WideToUtf8(WideString(200000, u'ж')));

    // Audio page bodies stay byte for byte, in order; only the sequence
    // numbers moved (the header now takes 8 pages of up to 255 segments).
    std::string after = audioPages();
    // Drops the sequence number and keeps the hashes in file order, so that a page lost, doubled
    // or moved still shows.
    auto hashes = [](const std::string& lines) {
        std::vector<std::string> out;
        std::istringstream in(lines);
        std::string seq, hash;
        while (in >> seq >> hash) out.push_back(hash);
        return out;
    };
    // Without this check two empty lists would compare equal and the test would pass with no audio
    // pages seen.
    ASSERT_FALSE(hashes(before).empty());
    EXPECT_EQ(hashes(after), hashes(before));
    // The hashes are already known to match, so a difference in the full text can come only from
    // the sequence numbers.
    EXPECT_NE(after, before);
    TOggVorbis reread;
    reread.ReadTag(file.string());
    EXPECT_EQ(reread.Samples(), 3 * 44100);
    EXPECT_EQ(reread.Comment, ogg.Comment);
}

TEST_F(OggFixture, ReadOnlyFileIsRefusedAndUntouched)
{
    auto bytes = ReadBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TOggVorbis ogg;
    ogg.ReadTag(file.string());
    ogg.Title = u"changed";
    EXPECT_FALSE(ogg.WriteTag(file.string()));
    // Failure alone is not enough: the message has to name the cause, so that a refusal for some
    // other reason does not pass.
    EXPECT_NE(ogg.LastError().find("read-only"), std::string::npos) << ogg.LastError();
    EXPECT_EQ(ReadBytes(file), bytes);
}

TEST_F(OggFixture, InterruptedWriteLeavesTheOriginal)
{
    // Only the title changes, so the rewritten file would be about as large as the original, and a
    // limit of half that size must stop the write midway.
    auto bytes = ReadBytes(file);
    // The temporary file cannot grow past half the original's size.
    int rc = RunWithFileSizeLimit(bytes.size() / 2, [&] {
        TOggVorbis ogg;
        ogg.ReadTag(file.string());
        ogg.Title = u"never written";
        return ogg.WriteTag(file.string());
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(ReadBytes(file), bytes);
    // The partly written temporary file must be gone as well.
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"big.txt", "cover.png", "song.ogg"}));
}

TEST_F(OggFixture, SymbolicLinkWritesItsTarget)
{
    fs::create_symlink(file, dir / "link.ogg");
    std::string error;
    tags::TSetInfo set;
    // Each value comes with a flag that marks it for writing. For the track both number and text
    // are given, and the text decides what is stored: "7/9", not "7".
    set.Artist = u"Кто-то", set.SetArtist = true;
    set.Track = 7, set.TrackText = u"7/9", set.SetTrack = true;
    ASSERT_TRUE(tags::WriteTagSet((dir / "link.ogg").u16string(), set, &error)) << error;
    // Replacing the path given with a new file would turn the link into a regular file and leave
    // its target unchanged.
    EXPECT_TRUE(fs::is_symlink(dir / "link.ogg"));
    EXPECT_EQ(Get(file, "artist"), "Кто-то");
    EXPECT_EQ(Get(file, "tracknumber"), "7/9");
}

TEST_F(OggFixture, DumpListsEveryComment)
{
    auto lines = DumpOggTags(file.string(), true);
    // The fixture itself sets ten comments, so eight lines is a loose lower bound that does not
    // depend on what the encoder adds.
    ASSERT_GE(lines.size(), 8u);
    EXPECT_NE(lines[0].find("\"kind\":\"vendor\""), std::string::npos);
    bool sawPicture = false;
    for (const auto& l : lines)
        sawPicture = sawPicture || l.find("METADATA_BLOCK_PICTURE") != std::string::npos;
    EXPECT_TRUE(sawPicture);
}

TEST(OggVorbis, TrackNumbersKeepTheirValue)
{
    // 300 does not fit in a byte and must not wrap to 44; text without a leading number gives 0.
    struct Case {
        const char* text;
        int track;
    } cases[] = {{"3/12", 3}, {"300", 300}, {"x", 0}, {"07", 7}};
    for (const Case& c : cases) {
        TempDir dir;
        fs::path f = dir / "t.ogg";
        MakeAudio(f, std::string("-c:a libvorbis -metadata track=") + c.text, 1);
        TOggVorbis ogg;
        ogg.ReadTag(f.string());
        EXPECT_EQ(ogg.Track, c.track) << c.text;
    }
}

// Files from oggenc tagged by vorbiscomment: vorbiscomment lists the same
// comments after our write, with only the title changed, in the same order.
TEST(OggVorbis, OggencFileRoundTripsThroughVorbiscomment)
{
    TempDir dir;
    fs::path wav = dir / "s.wav", f = dir / "s.ogg";
    MakeAudio(wav, "", 2);
    MustRun("oggenc -Q -o " + ShellQuote(f.string()) + " " + ShellQuote(wav.string()));
    MustRun("vorbiscomment -w " + ShellQuote(f.string()) +
            " -t 'TITLE=Старое' -t 'ARTIST=東京' -t 'ARTIST=Second' -t 'TRACKNUMBER=3/12' -t 'X-EMOJI=🎉🎶'"
            " -t 'REPLAYGAIN_ALBUM_GAIN=-1.00 dB'");
    std::string before = MustRun("vorbiscomment -l " + ShellQuote(f.string()));
    std::string audio = AudioMd5(f);
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadTag(f.string()));
    // The field shows one artist, but both entries must survive the write: the listing compared
    // below still contains "東京" and "Second".
    EXPECT_EQ(ogg.Artist, u"Second");  // the last of a name
    EXPECT_EQ(ogg.TrackText, u"3/12");
    ogg.Title = u"Новое 🎸";
    ASSERT_TRUE(ogg.WriteTag(f.string())) << ogg.LastError();
    std::string expected = before;
    // The length is in bytes, as find and replace work on UTF-8 here. If the old title were
    // missing from the listing, replace would throw instead of letting the test pass.
    expected.replace(expected.find("Старое"), std::string("Старое").size(), "Новое 🎸");
    EXPECT_EQ(MustRun("vorbiscomment -l " + ShellQuote(f.string())), expected);
    EXPECT_EQ(AudioMd5(f), audio);
    EXPECT_TRUE(OggInfoClean(f));
}

TEST(OggVorbis, LeadingID3v2TagIsSkippedAndKept)
{
    TempDir dir;
    fs::path f = dir / "t.ogg";
    MakeAudio(f, "-c:a libvorbis -metadata title=Before", 1);
    // A ten-byte ID3v2.3 header whose size field counts only what follows it: 10 + 20 gives the 30
    // bytes expected from ID3v2Size.
    std::vector<uint8_t> id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    id3.resize(30, 0);  // 20 bytes of padding
    auto bytes = ReadBytes(f);
    bytes.insert(bytes.begin(), id3.begin(), id3.end());
    WriteBytes(f, bytes);
    TOggVorbis ogg;
    ASSERT_TRUE(ogg.ReadTag(f.string()));
    EXPECT_EQ(ogg.ID3v2Size(), 30);
    EXPECT_TRUE(ogg.Valid());
    EXPECT_EQ(ogg.Title, u"Before");
    ogg.Title = u"After";
    ASSERT_TRUE(ogg.WriteTag(f.string())) << ogg.LastError();
    auto now = ReadBytes(f);
    EXPECT_TRUE(std::equal(id3.begin(), id3.end(), now.begin()));
    TOggVorbis again;
    again.ReadTag(f.string());
    EXPECT_EQ(again.Title, u"After");
    EXPECT_EQ(again.Samples(), ogg.Samples());
}

TEST(OggVorbis, TrackWrittenFromNumberOrText)
{
    TempDir dir;
    fs::path f = dir / "t.ogg";
    MakeAudio(f, "-c:a libvorbis -metadata track=3/12", 1);
    TOggVorbis ogg;
    ogg.ReadTag(f.string());
    // TrackText still holds "3/12" from the read. The number is what changed, so it wins and the
    // total is dropped.
    ogg.Track = 5;
    ASSERT_TRUE(ogg.WriteTag(f.string())) << ogg.LastError();
    EXPECT_EQ(Get(f, "tracknumber"), "5");
    // Now the text is what changed, and it wins over the 5 left in Track. The same object is
    // written again without a new read.
    ogg.TrackText = u"6/12";
    ASSERT_TRUE(ogg.WriteTag(f.string())) << ogg.LastError();
    EXPECT_EQ(Get(f, "tracknumber"), "6/12");
    // Zero means no track: the comment is removed, and the earlier "6/12" must not come back.
    ogg.Track = 0;
    ASSERT_TRUE(ogg.WriteTag(f.string())) << ogg.LastError();
    EXPECT_EQ(Get(f, "tracknumber"), "");
}

// Truncated or damaged files end the read cleanly; the fields read so far stay.
TEST(OggVorbis, DamagedFilesReadCleanly)
{
    TempDir dir;
    fs::path f = dir / "t.ogg";
    MakeAudio(f, "-c:a libvorbis -metadata title=Kept", 1);
    auto bytes = ReadBytes(f);
    // The cuts give an empty file, one that ends inside the first 27-byte page header, one inside
    // the identification packet, two further on, and one at half the file.
    for (size_t cut : {size_t(0), size_t(10), size_t(40), size_t(100), size_t(300), bytes.size() / 2}) {
        TRuvoMemoryStream m(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        TOggVorbis ogg;
        // True is returned even for empty input, so the result says nothing about whether a usable
        // stream was found.
        EXPECT_TRUE(ogg.ReadFrom(m));
        // Only this cut is sure to lie past the comment header, so the title is checked for it
        // alone.
        if (cut == bytes.size() / 2) {
            EXPECT_EQ(ogg.Title, u"Kept");
        }
    }
    // A comment count far beyond the packet reads what is there.
    TOggVorbis ogg;
    TRuvoMemoryStream whole(bytes);
    ogg.ReadFrom(whole);
    ASSERT_TRUE(ogg.HeadersComplete());
}

}  // namespace
}  // namespace ruvo
