/*
 * Runs TWMAFile and the tag-set writer against a real WMA file and lets independent tools judge
 * the result. The fixture makes a fresh song.wma for each test, so a test may rewrite or damage it
 * freely. Reads are compared with the tags put in and with mutagen's figures; writes are checked
 * through ffprobe, mutagen and an audio checksum. Where a test needs raw bytes, it walks the ASF
 * header itself: objects start at byte 30, each with a 16-byte GUID and then a 64-bit size that
 * leads to the next one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "ruvo/common/Unicode.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/tags/WmaFile.h"
#include "vorbis_support.h"

namespace ruvo {
namespace {

using namespace ruvo::test;
namespace fs = std::filesystem;

// Builds the number from the highest byte down, so the bytes 18 01 and six zeros give 0x118, which
// is 280. There is no bounds check: the caller must have eight bytes at that offset.
uint64_t Le64(const std::vector<uint8_t>& b, size_t at)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
    return v;
}

// A WMA file from ffmpeg (wmav2) with non-ASCII tags; mutagen adds a DWORD
// year, a picture-sized byte attribute, ReplayGain and a MusicBrainz id.
class WmaFixture : public ::testing::Test {
protected:
    // The order matters: ffmpeg makes the file, then mutagen adds to it from the two helper files,
    // which must exist until that command ends.
    void SetUp() override
    {
        file = dir / "song.wma";
        MakeAudio(file,
                  "-c:a wmav2 -b:a 64k -metadata title='Привет, мир' -metadata artist='東京の夜' "
                  "-metadata album='Party 🎉' -metadata track=3 -metadata genre=Rock -metadata comment=Hi");
        WriteBytes(dir / "blob.bin", std::vector<uint8_t>(5000, 0xA5));
        // 40 KB of lyrics: above the 32,766 bytes that must keep their length.
        WriteText(dir / "lyrics.txt", WideToUtf8(WideString(20000, u'л')));
        // An "=@" takes the value from a file, and ":dword" or ":bytes" sets the attribute type.
        // The backslash keeps the space in the MusicBrainz name from splitting the shell argument.
        MustRun(Oracle() + "set " + ShellQuote(file.string()) + " WM/Year:dword=2004 WM/Picture:bytes=@" +
                ShellQuote((dir / "blob.bin").string()) +
                " 'REPLAYGAIN_TRACK_GAIN=-3.20 dB' MusicBrainz/Track\\ "
                "Id=0b5c6a4e-1f7a-4f51-8e0e-3f1e6b8f3e21 WM/Lyrics=@" +
                ShellQuote((dir / "lyrics.txt").string()));
        // The helpers have to go because later tests expect song.wma to be the only file in the
        // folder.
        fs::remove(dir / "blob.bin");
        fs::remove(dir / "lyrics.txt");
    }
    TempDir dir;
    fs::path file;
};

TEST_F(WmaFixture, ReadsStreamFactsAndFields)
{
    TWMAFile wma;
    ASSERT_TRUE(wma.ReadTag(file.string()));
    EXPECT_TRUE(wma.Exists());
    EXPECT_TRUE(wma.Valid());
    EXPECT_EQ(wma.Channels(), 2);
    EXPECT_EQ(wma.SampleRate(), 44100);
    EXPECT_EQ(wma.BitRate(), 64);
    // The play duration less the preroll, as mutagen computes it.
    std::string dump = MutagenDump(file);
    // The key with its quotes, colon and space is 10 characters long, so the number starts right
    // after it; stod stops at the first character that does not belong to it.
    double length = std::stod(dump.substr(dump.find("\"length\": ") + 10));
    EXPECT_NEAR(wma.Duration(), length, 0.001);
    // This tolerance is wider because the encoded length need not be exactly the 3 seconds of the
    // source.
    EXPECT_NEAR(wma.Duration(), 3.0, 0.05);
    EXPECT_EQ(wma.Title, u"Привет, мир");
    EXPECT_EQ(wma.Artist, u"東京の夜");
    EXPECT_EQ(wma.Album, u"Party 🎉");
    EXPECT_EQ(wma.Track, u"3");
    EXPECT_EQ(wma.Genre, u"Rock");
    EXPECT_EQ(wma.Comment, u"Hi");
    EXPECT_EQ(wma.Year, u"2004");  // a DWORD attribute, as text
    EXPECT_EQ(wma.Lyrics, WideString(20000, u'л'));

    // The same bytes read from memory must give the same result as the path.
    TRuvoMemoryStream memory(ReadBytes(file));
    TWMAFile fromMemory;
    fromMemory.ReadFrom(memory);
    EXPECT_EQ(fromMemory.Attributes().size(), wma.Attributes().size());
    EXPECT_EQ(fromMemory.Title, wma.Title);
}

TEST_F(WmaFixture, WriteChangesOnlyTheFieldsWrittenAndKeepsAudio)
{
    // The names after the file are left out of the dump. Taken before the write, it must match the
    // later one, which shows that no other attribute changed.
    std::string others = MustRun(Oracle() + "dump " + ShellQuote(file.string()) + " title wm/albumtitle");
    std::string audio = AudioMd5(file);
    TWMAFile wma;
    ASSERT_TRUE(wma.ReadTag(file.string()));
    wma.Title = u"Новое имя 🎸";
    wma.Album = u"專輯";
    ASSERT_TRUE(wma.WriteTag(file.string())) << wma.LastError();

    EXPECT_EQ(MustRun(Oracle() + "get " + ShellQuote(file.string()) + " title"),
              "Новое имя 🎸\nНовое имя 🎸\n");  // the description and ffmpeg's copy
    EXPECT_EQ(MustRun(Oracle() + "get " + ShellQuote(file.string()) + " wm/albumtitle"), "專輯\n");
    EXPECT_EQ(ProbeTag(file, "title"), "Новое имя 🎸");
    EXPECT_EQ(ProbeTag(file, "album"), "專輯");
    EXPECT_EQ(MustRun(Oracle() + "dump " + ShellQuote(file.string()) + " title wm/albumtitle"), others);
    EXPECT_EQ(AudioMd5(file), audio);
    // The file properties object holds the new file size.
    auto bytes = ReadBytes(file);
    TWMAFile again;
    again.ReadTag(file.string());
    EXPECT_EQ(again.Year, u"2004");
    // Steps from object to object by their sizes until the first GUID byte is 0xA1, the file
    // properties. Its file size field comes after the GUID, the object size and a 16-byte file id,
    // hence offset 40.
    size_t at = 30;
    while (at + 24 < bytes.size() && bytes[at] != 0xA1) at += size_t(Le64(bytes, at + 16));
    EXPECT_EQ(Le64(bytes, at + 40), bytes.size());
    // No temporary file may stay behind after the write.
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"song.wma"});
}

TEST_F(WmaFixture, SetFieldsAndClearOne)
{
    std::string error;
    tags::TSetInfo set;
    // The Set flags choose which fields are written. A flag with an empty value removes the field,
    // as with the genre below.
    set.Year = u"1999", set.SetYear = true;
    // The text is what gets stored, so the total after the slash survives; the number alone would
    // give just 7.
    set.Track = 7, set.TrackText = u"7/9", set.SetTrack = true;
    set.SetGenre = true;  // cleared
    ASSERT_TRUE(tags::WriteTagSet(file.u16string(), set, &error)) << error;
    EXPECT_EQ(ProbeTag(file, "WM/Year"), "1999");
    EXPECT_NE(MutagenDump(file).find("\"WM/YEAR\": [\"1999\"]"), std::string::npos);
    // The year was a DWORD and stays one.
    TWMAFile wma;
    wma.ReadTag(file.string());
    for (const TAsfAttribute& a : wma.Attributes()) {
        if (a.name == u"WM/Year") {
            EXPECT_EQ(a.type, 3);
        }
    }
    EXPECT_EQ(MustRun(Oracle() + "get " + ShellQuote(file.string()) + " wm/tracknumber"), "7/9\n");
    EXPECT_EQ(MustRun(Oracle() + "get " + ShellQuote(file.string()) + " wm/genre"), "");
    auto lines = DumpAsfAttributes(file.string(), false);
    std::string all;
    for (const auto& l : lines) all += l + "\n";
    // The picture and the title were not in the set, so both must still be there. Binary values
    // are listed by their size alone.
    EXPECT_NE(all.find("attribute WM/Picture=(5000 bytes of data)"), std::string::npos) << all;
    EXPECT_NE(all.find("content Title=Привет, мир"), std::string::npos) << all;
}

TEST_F(WmaFixture, ReadOnlyAndInterruptedWritesLeaveTheFile)
{
    auto bytes = ReadBytes(file);
    // The rewritten file would be about as long as the old one, so a limit of half that length
    // stops the write partway.
    int rc = RunWithFileSizeLimit(bytes.size() / 2, [&] {
        TWMAFile wma;
        wma.ReadTag(file.string());
        wma.Title = u"never";
        return wma.WriteTag(file.string());
    });
    EXPECT_EQ(rc, 1);
    EXPECT_EQ(ReadBytes(file), bytes);
    EXPECT_EQ(FolderNames(dir.path()), std::vector<std::string>{"song.wma"});

    fs::permissions(file, fs::perms::owner_read);
    TWMAFile wma;
    wma.ReadTag(file.string());
    wma.Title = u"never";
    EXPECT_FALSE(wma.WriteTag(file.string()));
    // The refusal has to name its cause as well as leave the bytes alone.
    EXPECT_NE(wma.LastError().find("read-only"), std::string::npos);
    EXPECT_EQ(ReadBytes(file), bytes);
}

// A header with neither description gets both, at the end of the header;
// the objects that were there (here renamed to unknown GUIDs) stay as bytes.
TEST_F(WmaFixture, HeaderWithoutDescriptionsGetsThem)
{
    auto bytes = ReadBytes(file);
    // The first four bytes of the GUIDs of the content description and the extended content
    // description, in file order.
    const uint8_t content[4] = {0x33, 0x26, 0xB2, 0x75}, extended[4] = {0x40, 0xA4, 0xD0, 0xD2};
    size_t at = 30;
    int renamed = 0;
    std::vector<std::vector<uint8_t>> objects;
    while (at + 24 < bytes.size() && renamed < 2) {
        if (!std::memcmp(&bytes[at], content, 4) || !std::memcmp(&bytes[at], extended, 4)) {
            // Flipping the first byte, 0x33 to 0xCC for instance, hides the object but leaves its
            // size intact, so the walk can go on. The copy is taken afterwards and holds the
            // flipped byte.
            bytes[at] ^= 0xFF;  // an object nobody knows
            ++renamed;
            objects.emplace_back(bytes.begin() + long(at), bytes.begin() + long(at + Le64(bytes, at + 16)));
        }
        at += size_t(Le64(bytes, at + 16));
    }
    ASSERT_EQ(renamed, 2);
    WriteBytes(file, bytes);
    // Set before the write so that the check below can tell whether the rewritten file keeps these
    // permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    TWMAFile wma;
    ASSERT_TRUE(wma.ReadTag(file.string()));
    // The title was stored in both objects, so it reads as empty only because both are hidden.
    EXPECT_EQ(wma.Title, u"");
    wma.Title = u"Заголовок";
    wma.Album = u"アルバム";
    ASSERT_TRUE(wma.WriteTag(file.string())) << wma.LastError();
    EXPECT_EQ(ProbeTag(file, "title"), "Заголовок");
    EXPECT_EQ(ProbeTag(file, "album"), "アルバム");
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    auto now = ReadBytes(file);
    // The renamed objects are still there, byte for byte.
    for (const auto& o : objects)
        EXPECT_NE(std::search(now.begin(), now.end(), o.begin(), o.end()), now.end());
    // Offset 16 holds the header's own size. The new header plus everything after the old one must
    // make up the new file: if the header grew from 1000 to 1200 bytes in a file of 50000, the
    // result would be 50200.
    EXPECT_EQ(Le64(now, 16) + (bytes.size() - Le64(bytes, 16)), now.size());
}

// Damaged headers end the walk with what was read; nothing loops or overruns.
TEST_F(WmaFixture, DamagedHeadersReadCleanly)
{
    auto bytes = ReadBytes(file);
    TWMAFile good;
    good.ReadTag(file.string());
    size_t firstChild = 30;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    } cases[] = {
        {"child of size 0",
         [&](auto& b) {
             std::fill(b.begin() + long(firstChild) + 16, b.begin() + long(firstChild) + 24, 0);
         }},
        {"child of size 23",
         [&](auto& b) {
             // One byte less than the GUID and size fields themselves take. The low byte becomes
             // 23 and the other seven are cleared.
             b[firstChild + 16] = 23, std::fill(b.begin() + long(firstChild) + 17,
                                                b.begin() + long(firstChild) + 24, 0);
         }},
        {"child larger than the header",
         [&](auto& b) {
             // Eight bytes of 0x7F make a huge size that is still positive as a signed number, so
             // a check for negative sizes alone would not stop it.
             std::fill(b.begin() + long(firstChild) + 16, b.begin() + long(firstChild) + 24, 0x7F);
         }},
        {"header larger than the file", [&](auto& b) { std::fill(b.begin() + 16, b.begin() + 24, 0x7F); }},
        {"cut in the header", [&](auto& b) { b.resize(size_t(good.HeaderSize() / 2)); }},
        {"no play duration, no bit rate",
         [&](auto& b) {
             size_t at = 30;
             while (b[at] != 0xA1) at += size_t(Le64(b, at + 16));  // the file properties
             // Within the file properties the play duration is at 64 and the maximum bit rate at
             // 100.
             std::fill(b.begin() + long(at) + 64, b.begin() + long(at) + 72, 0);
             std::fill(b.begin() + long(at) + 100, b.begin() + long(at) + 104, 0);
         }},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy, so one case cannot affect the next.
        std::vector<uint8_t> damaged = bytes;
        c.damage(damaged);
        TRuvoMemoryStream m(damaged);
        TWMAFile wma;
        wma.ReadFrom(m);
        EXPECT_TRUE(wma.Exists()) << c.what;
        // What was read, or nothing: never a length made up from damaged sizes.
        EXPECT_TRUE(wma.Duration() == good.Duration() || wma.Duration() == 0) << c.what << wma.Duration();
        // Matched by the text of the case, so rewording that entry means changing it here too. The
        // title must still be read although the file no longer counts as valid.
        if (std::string(c.what) == "no play duration, no bit rate") {
            EXPECT_EQ(wma.Duration(), 0);
            EXPECT_FALSE(wma.Valid());
            EXPECT_EQ(wma.Title, good.Title);
        }
    }
}

}  // namespace
}  // namespace ruvo
