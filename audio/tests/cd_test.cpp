// Audio CDs, with CD images made at test time: two audio tracks from sox and
// a data track in one BIN/CUE, and an image with a data track only. libcdio
// opens them as it opens drives; libdiscid judges the disc id.
#include <algorithm>
#include <cstdlib>

#include "../src/CdSource.h"
#include "AudioTestUtil.h"
#include "ruvo/cd_discid.h"
#include "ruvo/cd_image.h"

namespace ruvo::audio::test {
namespace {

using ruvo::test::ReadBytes;
using ruvo::test::TempDir;

// A CD plays 75 sectors a second: 150 / 75 = 2 s and 125 / 75 = 1.67 s.
constexpr int kTrackSectors[] = {150, 125};  // 2 s and 1.67 s
constexpr int kDataSectors = 40;

// The image's files and the drive it became.
class CdImage {
public:
    // Makes both images, names them in the variable with a colon between them, and only then looks
    // them up, since the library learns of them through that variable. A failed lookup leaves -1,
    // so tests check drive() before they cast it to DWORD.
    CdImage()
    {
        tracks_ = ruvo::test::MakeCdImage(
            dir_.path(), "disc",
            {{kTrackSectors[0], "sine 440 vol 0.9"}, {kTrackSectors[1], "pinknoise vol 0.5"}}, kDataSectors);
        ruvo::test::MakeCdImage(dir_.path(), "data", {}, kDataSectors);
        const std::string images = (dir_ / "disc.cue").string() + ":" + (dir_ / "data.cue").string();
        setenv("RUVO_CD_IMAGES", images.c_str(), 1);
        drive_ = Find("disc.cue");
        dataDrive_ = Find("data.cue");
    }
    // The environment belongs to the whole process, so the variable must go or later tests would
    // still see these drives.
    ~CdImage() { unsetenv("RUVO_CD_IMAGES"); }

    int drive() const { return drive_; }
    int dataDrive() const { return dataDrive_; }
    // The PCM that track i was made from, counted from 0 as in the BASS_CD calls.
    const std::vector<uint8_t>& track(int i) const { return tracks_[static_cast<size_t>(i)]; }
    std::filesystem::path cue() const { return dir_ / "disc.cue"; }

private:
    // Drives before the images are the machine's own; look the image up.
    static int Find(const std::string& name)
    {
        // A drive that exists answers with its own number and the first number past the end gives
        // DWORD(-1), which stops the loop.
        for (DWORD n = 0; BASS_CD_GetDriveLetter(n) == n; ++n) {
            const char* d = BASS_CD_GetDriveDescription(n);
            // The null test comes first because comparing a std::string with a null pointer is
            // undefined.
            if (d && name == d) return static_cast<int>(n);
        }
        return -1;
    }

    // Owns the image files. The destructor's body unsets the variable before this member is
    // destroyed.
    TempDir dir_;
    std::vector<std::vector<uint8_t>> tracks_;
    int drive_ = -1, dataDrive_ = -1;
};

// Reads until the library answers DWORD(-1), keeping only the n bytes each call gave. A short read
// does not end the loop, and neither does a read of 0 bytes. At 2352 bytes a sector a full buffer
// is about 4.25 sectors, so reads begin and end inside sectors.
std::vector<uint8_t> DecodeBytes(HSTREAM h)
{
    std::vector<uint8_t> all, buf(10000);  // not a whole number of sectors
    for (DWORD n; (n = BASS_ChannelGetData(h, buf.data(), static_cast<DWORD>(buf.size()))) != DWORD(-1);)
        all.insert(all.end(), buf.begin(), buf.begin() + n);
    return all;
}

TEST(CdImage, ListsItsTracksWithTheirLengths)
{
    CdImage cd;
    ASSERT_GE(cd.drive(), 0);
    const DWORD drive = static_cast<DWORD>(cd.drive());
    EXPECT_EQ(BASS_CD_GetDriveLetter(drive), drive);
    EXPECT_EQ(BASS_CD_GetTracks(drive), 3u);
    EXPECT_EQ(BASS_CD_GetTrackLength(drive, 0), DWORD(kTrackSectors[0] * kCdSectorBytes));
    EXPECT_EQ(BASS_CD_GetTrackLength(drive, 1), DWORD(kTrackSectors[1] * kCdSectorBytes));
    // An existing data track has length 0, while a track that does not exist gives DWORD(-1) and
    // an error code. Callers can tell the two apart.
    EXPECT_EQ(BASS_CD_GetTrackLength(drive, 2), 0u);  // the data track
    EXPECT_EQ(BASS_CD_GetTrackLength(drive, 3), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_CDTRACK);

    // Past the last drive there is nothing.
    DWORD count = 0;
    while (BASS_CD_GetDriveLetter(count) == count) ++count;
    EXPECT_EQ(BASS_CD_GetDriveLetter(count), DWORD(-1));
    EXPECT_EQ(BASS_CD_GetDriveDescription(count), nullptr);
    EXPECT_EQ(BASS_CD_GetTracks(count), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
}

TEST(CdImage, TracksDecodeToTheSourcePcm)
{
    CdImage cd;
    ASSERT_GE(cd.drive(), 0);
    // The passes take tracks 0, 1, 0, 1, the first two with one setting and the last two with the
    // other, so each track is read under both.
    for (int pass = 0; pass < 4; ++pass) {
        SCOPED_TRACE(pass);
        const int t = pass % 2;
        // The player's setting (no retries, skip errors), then full paranoia.
        BASS_SetConfig(BASS_CONFIG_CD_RETRY, pass < 2 ? 0 : 2);
        BASS_SetConfig(BASS_CONFIG_CD_SKIPERROR, pass < 2 ? 1 : 0);
        const HSTREAM h =
            BASS_CD_StreamCreate(static_cast<DWORD>(cd.drive()), static_cast<DWORD>(t), BASS_STREAM_DECODE);
        ASSERT_NE(h, 0u);
        // The drive is in the high 16 bits and the track in the low ones: drive 1, track 1 is
        // 0x10001.
        EXPECT_EQ(BASS_CD_StreamGetTrack(h), (DWORD(cd.drive()) << 16) | DWORD(t));
        EXPECT_EQ(BASS_ChannelGetLength(h), cd.track(t).size());
        BASS_CHANNELINFO info{};
        ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
        EXPECT_EQ(info.freq, 44100u);
        EXPECT_EQ(info.chans, 2u);
        EXPECT_EQ(info.ctype, DWORD(BASS_CTYPE_STREAM_CD));
        EXPECT_TRUE(DecodeBytes(h) == cd.track(t));
        // A seek into the middle of a sector gives the rest exactly.
        const QWORD mid = 1000 * 4 + 37 * 2352;
        // The stream was read to its end just above, so this also shows that a finished stream can
        // be moved back and read again.
        ASSERT_TRUE(BASS_ChannelSetPosition(h, mid));
        const auto rest = DecodeBytes(h);
        EXPECT_TRUE(std::equal(rest.begin(), rest.end(), cd.track(t).begin() + mid, cd.track(t).end()));
        EXPECT_EQ(rest.size(), cd.track(t).size() - mid);
        BASS_StreamFree(h);
    }
    // Track 2 exists but holds data, and track 7 does not exist. Both give handle 0, so only the
    // error code tells the reasons apart.
    EXPECT_EQ(BASS_CD_StreamCreate(static_cast<DWORD>(cd.drive()), 2, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAUDIO);
    EXPECT_EQ(BASS_CD_StreamCreate(static_cast<DWORD>(cd.drive()), 7, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_CDTRACK);
}

// Paranoia reads ahead in batches; a failure there must not cost the sectors
// before it. The image loses its end while a stream reads it.
TEST(CdImage, ReadErrorsKeepTheSectorsThatRead)
{
    TempDir dir;
    const auto bin = dir / "short.bin";
    // Pseudo-random bytes from a fixed seed: each run has the same data, and a lost, repeated or
    // misplaced sector will not match by chance.
    std::vector<uint8_t> source(100 * kCdSectorBytes);
    uint32_t x = 12345;
    // The byte comes from bits 16 to 23, because the lowest bits of such a generator repeat after
    // very few steps.
    for (auto& b : source) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 16);
    ruvo::test::WriteText(dir / "short.cue",
                          "FILE \"short.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n");
    // The cue sheet is registered before short.bin exists; each case below writes that file before
    // it opens a stream.
    ASSERT_TRUE(BASS_CD_RuvoSetImages((dir / "short.cue").c_str()));
    DWORD drive = 0;
    // The number is checked first, so the description is asked for only on a drive that exists and
    // std::string is not built from null.
    while (BASS_CD_GetDriveLetter(drive) == drive &&
           std::string(BASS_CD_GetDriveDescription(drive)) != "short.cue")
        ++drive;
    struct Case {
        DWORD retries, skip;
    } cases[] = {{0, 1}, {0, 0}, {2, 0}, {2, 1}};
    for (const Case& c : cases) {
        // Packs both settings into one number for the failure text: 2 retries with skip on shows
        // as 21.
        SCOPED_TRACE(c.retries * 10 + c.skip);
        // Written again each time because the case before cut it short.
        ruvo::test::WriteBytes(bin, source);
        BASS_SetConfig(BASS_CONFIG_CD_RETRY, c.retries);
        BASS_SetConfig(BASS_CONFIG_CD_SKIPERROR, c.skip);
        // Opened while the image still has all 100 sectors, then the file is cut to 30 under it,
        // so the failure comes during reading and not at opening.
        const HSTREAM h = BASS_CD_StreamCreate(drive, 0, BASS_STREAM_DECODE);
        ASSERT_NE(h, 0u);
        std::filesystem::resize_file(bin, 30 * kCdSectorBytes);
        const auto got = DecodeBytes(h);
        // At least the 30 sectors still in the file must arrive, whatever the setting. What
        // follows them is not compared, as its content depends on how errors are handled.
        ASSERT_GE(got.size(), 30u * kCdSectorBytes);
        EXPECT_TRUE(std::equal(source.begin(), source.begin() + 30 * kCdSectorBytes, got.begin()));
        if (c.skip) {
            EXPECT_EQ(got.size(), source.size());  // skipped sectors keep the length
        }
        BASS_StreamFree(h);
    }
    // These settings are global to the library, so they are set again here and do not carry the
    // last case into later tests.
    BASS_SetConfig(BASS_CONFIG_CD_RETRY, 2);
    BASS_SetConfig(BASS_CONFIG_CD_SKIPERROR, 0);
    BASS_CD_RuvoSetImages(nullptr);
}

TEST(CdImage, TrackPathsOpenInBothForms)
{
    CdImage cd;
    ASSERT_GE(cd.drive(), 0);
    const std::string n = std::to_string(cd.drive());
    const std::string slash = "cda://" + n + "/1/AudioTrack 2.cda";
    EXPECT_EQ(CdTrackPath(cd.drive(), 1), slash);
    // The drive number is plain digits, so widening it character by character gives valid UTF-16.
    // Each doubled backslash in the source is one in the path.
    const std::u16string wide = u"cda:\\\\" + std::u16string(n.begin(), n.end()) + u"\\1\\AudioTrack 2.cda";
    // The path is passed as const void*, so BASS_UNICODE is the only thing that tells the library
    // to read it as UTF-16.
    for (auto [path, flags] : {std::pair<const void*, DWORD>{slash.c_str(), BASS_STREAM_DECODE},
                               {wide.c_str(), BASS_STREAM_DECODE | BASS_UNICODE}}) {
        const HSTREAM h = BASS_CD_StreamCreateFile(path, flags);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(BASS_CD_StreamGetTrack(h), (DWORD(cd.drive()) << 16) | 1u);
        EXPECT_TRUE(DecodeBytes(h) == cd.track(1));
        BASS_StreamFree(h);
    }
    // A path that lacks the cda form is a file that cannot be opened. One with the form but an
    // unusable drive, as below, is a device error.
    EXPECT_EQ(BASS_CD_StreamCreateFile("/tmp/AudioTrack 2.cda", BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    EXPECT_EQ(BASS_CD_StreamCreateFile("cda://x/1/AudioTrack 2.cda", BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
}

TEST(CdImage, PlaysThroughTheOutput)
{
    CdImage cd;
    ASSERT_GE(cd.drive(), 0);
    WavDevice out;
    ASSERT_TRUE(out.ok());
    // No decode flag, so this stream needs the output device made above.
    const HSTREAM h = BASS_CD_StreamCreate(static_cast<DWORD>(cd.drive()), 1, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    // 2.5 s is more than the track's 1.67 s, so the channel must have stopped by itself.
    out.Advance(2500);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD(BASS_ACTIVE_STOPPED));
    const auto heard = out.Close();
    std::vector<int16_t> want(cd.track(1).size() / 2);
    std::memcpy(want.data(), cd.track(1).data(), want.size() * 2);
    // The whole track has to appear unbroken and unchanged, but at any offset, since the recording
    // may hold other frames before and after it.
    EXPECT_NE(std::search(heard.begin(), heard.end(), want.begin(), want.end()), heard.end());
}

TEST(CdImage, DiscIdIsLibdiscidsFromTheSameToc)
{
    CdImage cd;
    ASSERT_GE(cd.drive(), 0);
    // libdiscid works from the cue sheet the drive was made from, so the expected id does not come
    // from the code under test.
    const std::string want = ruvo::test::LibdiscidQuery(cd.cue());
    ASSERT_FALSE(want.empty());
    const char* id = BASS_CD_GetID(static_cast<DWORD>(cd.drive()), BASS_CDID_CDDB);
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id, want);
    EXPECT_EQ(BASS_CD_GetID(static_cast<DWORD>(cd.drive()), 1), nullptr);
}

TEST(CdImage, DataOnlyDiscListsNoAudioTracks)
{
    CdImage cd;
    ASSERT_GE(cd.dataDrive(), 0);
    const DWORD drive = static_cast<DWORD>(cd.dataDrive());
    // The data track is counted, yet it has length 0 and cannot be opened as a stream.
    ASSERT_EQ(BASS_CD_GetTracks(drive), 1u);
    EXPECT_EQ(BASS_CD_GetTrackLength(drive, 0), 0u);
    EXPECT_EQ(BASS_CD_StreamCreate(drive, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAUDIO);
}

TEST(CdImage, SettingAddsImagesAsDrives)
{
    TempDir dir;
    // With the variable gone, the count that follows covers only the drives that are there without
    // images.
    unsetenv("RUVO_CD_IMAGES");
    DWORD before = 0;
    while (BASS_CD_GetDriveLetter(before) == before) ++before;
    const std::string a = (dir / "a.cue").string(), b = (dir / "b.cue").string();
    // The list a, b, a must give two drives in the order of first mention, which is why before + 2
    // does not exist.
    ASSERT_TRUE(BASS_CD_RuvoSetImages((a + ":" + b + ":" + a).c_str()));  // each image once
    EXPECT_STREQ(BASS_CD_GetDriveDescription(before), "a.cue");
    EXPECT_STREQ(BASS_CD_GetDriveDescription(before + 1), "b.cue");
    EXPECT_EQ(BASS_CD_GetDriveLetter(before + 2), DWORD(-1));
    // A missing image is a drive without a disc.
    EXPECT_EQ(BASS_CD_GetTracks(before), DWORD(-1));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOCD);
    // Null takes the images away again, so the number that was a.cue no longer names a drive.
    BASS_CD_RuvoSetImages(nullptr);
    EXPECT_EQ(BASS_CD_GetDriveLetter(before), DWORD(-1));
}

// A path can have the right form and still carry a number that cannot be used. Then the result is
// true and that number is -1, as for the drive "x", the track -2 and the track 99999999.
TEST(CdTrackPath, ReadsDriveAndIndex)
{
    struct Case {
        const char* path;
        bool ok;
        int drive, track;
    } cases[] = {
        {"cda://0/3/AudioTrack 4.cda", true, 0, 3},    {"cda:\\\\12\\0\\AudioTrack 1.cda", true, 12, 0},
        {"CDA://1/2/anything.CDA", true, 1, 2},        {"cda://x/2/AudioTrack 3.cda", true, -1, 2},
        {"cda://1/-2/AudioTrack 3.cda", true, 1, -1},  {"cda://1/99999999/AudioTrack 3.cda", true, 1, -1},
        {"cda://1/2/AudioTrack 3.wav", false, 0, 0},   {"cda://1/AudioTrack 3.cda", false, 0, 0},
        {"cda://1/2/3/AudioTrack 3.cda", false, 0, 0}, {"cda:1/2/AudioTrack 3.cda", false, 0, 0},
        {"/music/1/2/AudioTrack 3.cda", false, 0, 0},  {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        int drive = 0, track = 0;
        ASSERT_EQ(ParseCdTrackPath(c.path, drive, track), c.ok);
        // The zeros in the failing rows are only fillers, so the numbers are not compared there.
        if (!c.ok) continue;
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(track, c.track);
    }
}

TEST(CdToc, RefusesImpossibleTables)
{
    CdToc toc;
    EXPECT_TRUE(MakeToc(1, {0, 100}, {true, false}, 300, toc));
    // The last track runs to the lead-out: 300 - 100 = 200 sectors.
    EXPECT_EQ(toc.tracks[1].sectors, 200);
    // Refused in turn: no tracks, two tracks with the same start, a lead-out that is not past the
    // last start, a second track that would be number 100, and a negative start.
    EXPECT_FALSE(MakeToc(1, {}, {}, 300, toc));
    EXPECT_FALSE(MakeToc(1, {100, 100}, {true, true}, 300, toc));
    EXPECT_FALSE(MakeToc(1, {0, 100}, {true, true}, 100, toc));
    EXPECT_FALSE(MakeToc(99, {0, 100}, {true, true}, 300, toc));
    EXPECT_FALSE(MakeToc(1, {-5}, {true}, 300, toc));
    // CD-Extra: the last audio track ends at the first session's lead-out.
    ASSERT_TRUE(MakeToc(1, {0, 20000, 41400}, {true, true, false}, 50000, toc, 41400));
    // Up to the next start the track would have 41400 - 20000 = 21400 sectors. The 11400 between
    // the sessions are taken off, which leaves 10000. The data track keeps 50000 - 41400 = 8600.
    EXPECT_EQ(toc.tracks[1].sectors, 10000);
    EXPECT_EQ(toc.tracks[2].sectors, 8600);
}

// ruvo decode takes a track path as it takes a file.
TEST(CdImage, RuvoDecodeWritesATrack)
{
    const std::filesystem::path ruvo = std::filesystem::path(RUVO_PROGRAM_DIR) / "ruvo";
    if (!std::filesystem::exists(ruvo)) GTEST_SKIP() << "ruvo is not built";
    CdImage cd;
    ASSERT_GE(cd.drive(), 0);
    TempDir dir;
    const auto out = dir / "t.wav";
    ASSERT_EQ(ruvo::test::Run(ShellQuote(ruvo.string()) + " decode " +
                              ShellQuote(CdTrackPath(cd.drive(), 0)) + " -o " + ShellQuote(out.string())),
              0);
    const auto wav = ReadBytes(out);
    // The file is a 44-byte WAV header and the PCM with nothing after it.
    ASSERT_EQ(wav.size(), 44 + cd.track(0).size());
    EXPECT_TRUE(std::equal(cd.track(0).begin(), cd.track(0).end(), wav.begin() + 44));
    // Index 2 in the path is the third track, and the tool must report the failure through its
    // exit code.
    EXPECT_NE(ruvo::test::Run(ShellQuote(ruvo.string()) + " decode 'cda://" + std::to_string(cd.drive()) +
                              "/2/AudioTrack 3.cda' -o " + ShellQuote(out.string()) + " 2>/dev/null"),
              0);  // the data track
}

}  // namespace
}  // namespace ruvo::audio::test
