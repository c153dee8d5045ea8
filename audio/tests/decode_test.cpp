// Decoding through the FFmpeg file source, judged against FFmpeg's own
// command-line decoder on fixtures its encoders make.
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "AudioTestUtil.h"

namespace ruvo::audio::test {
namespace {

// The rate of the noise in kNoise; the seek test also scales its target from it for formats that
// decode at another rate.
constexpr int kRate = 44100;
// Tied to kNoise: 2 s at 44100 Hz is 88200 frames. LengthInBytes expects this exact count from the
// lossless formats, so a change of duration or rate there must be made here too.
constexpr int kFrames = 2 * kRate;  // two seconds

// Pink noise with a fixed seed (no two places alike, so a seek shows where it
// landed), stereo.
const char* kNoise =
    "-f lavfi -i anoisesrc=seed=7:color=pink:amplitude=0.5:duration=2:sample_rate=44100 -ac 2";

// One row of the table that DecodeTest runs over. SetUp turns make into a shell command, and the
// length and seek tests pick their tolerance from lossless and frameSize.
struct Format {
    // Becomes the suffix of the test's name, so it must be unique and hold nothing but letters,
    // digits and underscores, or GoogleTest rejects the suite.
    const char* name;
    const char* make;  // command with {in} = a 16-bit WAV and {out}
    const char* ext;
    // True asks for the exact length and a seek lag of 0; false allows one codec frame of
    // difference in length.
    bool lossless;
    int frameSize;  // samples per codec frame: how far a header's length may be off
};

// The commands run external encoders, which must be installed. The two MP3 rows share an extension
// but not a header: -t makes lame leave out its info tag, so that file states no frame count.
const Format kFormats[] = {
    {"wav", "cp {in} {out}", "wav", true, 1},
    {"aiff", "ffmpeg -v quiet -y -i {in} -c:a pcm_s16be {out}", "aiff", true, 1},
    {"flac", "flac -s -f -o {out} {in}", "flac", true, 1},
    {"mp3_xing", "lame --quiet -V4 {in} {out}", "mp3", false, 1152},
    {"mp3_cbr_no_xing", "lame --quiet -b 128 -t {in} {out}", "mp3", false, 1152},
    {"ogg", "oggenc -Q -q 3 -o {out} {in}", "ogg", false, 2048},
    {"wma", "ffmpeg -v quiet -y -i {in} -c:a wmav2 -b:a 128k {out}", "wma", false, 2048},
    {"opus", "ffmpeg -v quiet -y -i {in} -c:a libopus -b:a 96k {out}", "opus", false, 960},
};

// Replaces every occurrence of key and returns the edited copy.
std::string Subst(std::string s, const std::string& key, const std::string& value)
{
    // The search starts again from the front after each replacement, so value must not contain
    // key: putting "{in}" in place of "{in}" would loop forever.
    for (size_t p; (p = s.find(key)) != std::string::npos;) s.replace(p, key.size(), value);
    return s;
}

// SetUp runs before every test of every format, so each case encodes its own fixture and shares no
// file with another.
class DecodeTest : public ::testing::TestWithParam<Format> {
protected:
    // Builds the fixture in two steps: noise to a 16-bit WAV, then that WAV through the row's
    // encoder. The different base names keep the wav row from copying source.wav onto itself.
    void SetUp() override
    {
        source_ = dir_ / "source.wav";
        Make("ffmpeg -v quiet -y " + std::string(kNoise) + " -c:a pcm_s16le " + ShellQuote(source_.string()));
        file_ = dir_ / (std::string("fixture.") + GetParam().ext);
        // The paths are quoted before they go in, because the finished string is run as a shell
        // command.
        std::string cmd = Subst(GetParam().make, "{in}", ShellQuote(source_.string()));
        Make(Subst(cmd, "{out}", ShellQuote(file_.string())));
    }
    // Opens the fixture for decoding to float, so positions and lengths on this handle count 4
    // bytes a sample. The caller frees the handle.
    HSTREAM Open(DWORD flags)
    {
        return BASS_StreamCreateFile(FALSE, file_.c_str(), 0, 0,
                                     BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT | flags);
    }
    ruvo::test::TempDir dir_;
    std::filesystem::path source_, file_;
};

TEST_P(DecodeTest, MatchesFfmpegSampleForSample)
{
    // The reference comes from the same encoded file, not from source.wav, so the losses of the
    // encoder cancel out and what is left is the difference between the two decoders.
    const std::vector<float> ref = FfmpegDecode(file_);
    ASSERT_FALSE(ref.empty());
    const HSTREAM h = Open(0);  // no output device is open: decode-only needs none
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    const std::vector<float> ours = DecodeAll(h);
    // Read straight after DecodeAll, since a later BASS call would replace the code its last read
    // left.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);  // -1 marks the end
    // Has to stop the test on a mismatch: the loop below indexes ours by the size of ref.
    ASSERT_EQ(ours.size(), ref.size());
    // Counted rather than expected one by one, as a single shifted frame could otherwise print
    // well over a hundred thousand failures. The limit of 1e-6 is about a thirtieth of a 16-bit
    // step (1/32768).
    size_t differ = 0;
    for (size_t i = 0; i < ref.size(); ++i)
        if (std::fabs(ours[i] - ref[i]) > 1e-6f) ++differ;
    EXPECT_EQ(differ, 0u);
    EXPECT_FALSE(BASS_RuvoChannelEndedEarly(h));  // a whole file is not cut
    EXPECT_TRUE(BASS_StreamFree(h));
}

TEST_P(DecodeTest, LengthInBytes)
{
    // Without the pre-scan the length comes from the headers: exact for the
    // lossless formats, within one frame of what decodes for the others.
    const HSTREAM h = BASS_StreamCreateFile(FALSE, file_.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(h, &info));
    // This stream is opened without BASS_SAMPLE_FLOAT, so a sample takes 2 bytes: a stereo frame
    // is 4 bytes, not the 8 that Open would give.
    const QWORD bytesPerFrame = 2 * info.chans;
    // Asked before anything is decoded, so it is the estimate made at opening; reaching the end
    // can correct the length, as the cut file test shows.
    const QWORD claimed = BASS_ChannelGetLength(h);
    const std::vector<float> ref = FfmpegDecode(file_);
    // Turns a count of floats into 16-bit bytes by way of frames: 176400 floats in stereo are
    // 88200 frames, or 352800 bytes.
    const QWORD actual = ref.size() / info.chans * bytesPerFrame;
    EXPECT_EQ(claimed % bytesPerFrame, 0u);
    if (GetParam().lossless) {
        EXPECT_EQ(claimed, QWORD{kFrames} * bytesPerFrame);
        EXPECT_EQ(actual, claimed);
    } else {
        // Both are unsigned, so a claim below the actual length wraps around; the cast to a signed
        // type brings back the small negative number. A stereo MP3 may be off by 1152 * 4 = 4608
        // bytes.
        EXPECT_LE(std::llabs(static_cast<long long>(claimed - actual)),
                  GetParam().frameSize * static_cast<long long>(bytesPerFrame));
    }
    BASS_StreamFree(h);
    const HSTREAM scanned =
        BASS_StreamCreateFile(FALSE, file_.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_STREAM_PRESCAN);
    ASSERT_NE(scanned, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(scanned), actual);  // pre-scan: exact
    BASS_StreamFree(scanned);
}

TEST(CutFile, EndsAtItsLastFrameWithALengthItCanHoldAndSaysSo)
{
    // One lossy and one lossless format, both with headers that state the full length.
    const std::pair<const char*, const char*> rows[] = {
        {"mp3", "lame --quiet -V4 {in} {out}"},
        {"flac", "flac -s -f -o {out} {in}"},
    };
    for (const auto& [ext, make] : rows) {
        SCOPED_TRACE(ext);
        ruvo::test::TempDir dir;
        const auto wav = dir / "source.wav";
        const auto file = dir / (std::string("cut.") + ext);
        Make(
            "ffmpeg -v quiet -y -f lavfi -i sine=frequency=440:duration=4:sample_rate=44100 -ac 2 -c:a "
            "pcm_s16le " +
            ShellQuote(wav.string()));
        Make(Subst(Subst(make, "{in}", ShellQuote(wav.string())), "{out}", ShellQuote(file.string())));
        // Half of the file: the headers still count four seconds.
        std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
        const HSTREAM h =
            BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, BASS_STREAM_DECODE | BASS_SAMPLE_FLOAT);
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        // Kept from before the decode, because the length is asked again at the end and must then
        // have changed to what was really there.
        const QWORD claimed = BASS_ChannelGetLength(h);
        const std::vector<float> all = DecodeAll(h);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOPLAY);  // the end, no other error
        // Four bytes a float. Two seconds of stereo are 2 * 2 * 4 * 44100 = 705600 bytes, and the
        // tolerance of 176400 accepts from 1.5 to 2.5 seconds.
        const QWORD decoded = all.size() * 4;
        // About half the sound is there (bytes and seconds need not match exactly).
        EXPECT_NEAR(static_cast<double>(decoded), 2.0 * 2 * 4 * kRate, 0.5 * 2 * 4 * kRate);
        // Believing the headers would claim 1411200 bytes, about twice what decodes, so a factor
        // of 1.3 tells a claim fitted to the file's size from a copied one.
        EXPECT_LT(static_cast<double>(claimed), 1.3 * static_cast<double>(decoded));
        // The counterpart of the whole-file test, where the same call must return false after the
        // same full decode.
        EXPECT_TRUE(BASS_RuvoChannelEndedEarly(h));
        // Once the end has been reached the length is no longer an estimate: it must equal the
        // bytes delivered.
        EXPECT_EQ(BASS_ChannelGetLength(h), decoded);
        BASS_StreamFree(h);
    }
}

TEST(HostileFile, AChunkClaimingGigabytesDoesNotMakeTheDemuxerAllocateThem)
{
    // 97 bytes whose LIST chunk claims about 4 GB (found by fuzzing).
    const auto bytes =
        ruvo::test::ReadBytes(std::filesystem::path(RUVO_TEST_DATA) / "list-chunk-claims-4gb.wav");
    ASSERT_EQ(bytes.size(), 97u);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    const HSTREAM h = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
    // Refusing the file and opening it are both accepted; what is judged is the memory used on
    // either path.
    if (h) {
        DecodeAll(h);
        BASS_StreamFree(h);
    }
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is a high-water mark that does not fall, so a large buffer counts even when it was
    // freed again before this point. Linux gives it in kilobytes, which makes the limit 256 MB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 256 * 1024) << "kB";
}

TEST_P(DecodeTest, SeekLandsWithinOneFrame)
{
    const HSTREAM h = Open(0);
    ASSERT_NE(h, 0u);
    // The whole decode from a stream of its own is the map in which the block after the seek is
    // looked up.
    const std::vector<float> all = DecodeAll(h);
    BASS_StreamFree(h);
    BASS_CHANNELINFO info{};
    const HSTREAM s = Open(0);
    ASSERT_TRUE(BASS_ChannelGetInfo(s, &info));
    const int ch = static_cast<int>(info.chans);
    // Keeps the same moment at another rate: 50000 frames at 44100 Hz become 54421 at 48000 Hz.
    // The product is 2.4 billion there, too large for a 32-bit int, hence the cast.
    const int64_t target = 50000 * static_cast<int64_t>(info.freq) / kRate;
    // Positions are in bytes of the stream's own format: frame 50000 in stereo float is byte 50000
    // * 2 * 4 = 400000.
    ASSERT_TRUE(BASS_ChannelSetPosition(s, static_cast<QWORD>(target) * ch * 4));
    EXPECT_EQ(BASS_ChannelGetPosition(s), static_cast<QWORD>(target) * ch * 4);
    // 8192 frames leave room for the compared part, which runs from frame 4096 up to 6144.
    std::vector<float> after(8192 * ch);
    ASSERT_EQ(BASS_ChannelGetData(s, after.data(), static_cast<DWORD>(after.size() * 4) | BASS_DATA_FLOAT),
              after.size() * 4);
    BASS_StreamFree(s);
    // Where in the whole decode does the block after the seek fit best? Its
    // second half is compared, so a decoder settling after a seek is no fault.
    const int64_t from = 4096, span = 2048;
    int64_t best = 0;
    double bestErr = 1e30;
    // Tries each shift within one MP3 frame either way. A positive lag means the stream landed
    // later than asked, a negative one earlier.
    for (int64_t lag = -1152; lag <= 1152; ++lag) {
        double err = 0;
        for (int64_t i = 0; i < span * ch; ++i) {
            const int64_t k = (target + from + lag) * ch + i;
            // A shift that would read outside the whole decode is ruled out by an error no real
            // match can have.
            if (k < 0 || k >= static_cast<int64_t>(all.size())) {
                err = 1e30;
                break;
            }
            const double d = after[from * ch + i] - all[k];
            err += d * d;
        }
        // The comma joins both assignments under the if, so error and lag change together; on a
        // tie the first lag stays.
        if (err < bestErr) bestErr = err, best = lag;
    }
    if (GetParam().lossless) {
        EXPECT_EQ(best, 0);
    }
    EXPECT_LE(std::llabs(best), 1152);
    // best cannot leave the searched range, so a landing farther off shows here instead: no lag
    // fits and the mean squared error stays large.
    EXPECT_LT(bestErr / (span * ch), 1e-4);
}

TEST_P(DecodeTest, SeeksLandOnTheExactFrameAtTwentyTargets)
{
    // Opus is held to landing within a frame (the test above).
    if (std::string(GetParam().ext) == "opus") GTEST_SKIP() << "checked within a frame";
    const HSTREAM h = Open(0);
    ASSERT_NE(h, 0u);
    const std::vector<float> all = DecodeAll(h);
    BASS_StreamFree(h);
    // One stream serves all twenty seeks, so after the first of them each starts from a decoder
    // that has already been reading elsewhere.
    const HSTREAM s = Open(0);
    BASS_CHANNELINFO info{};
    ASSERT_TRUE(BASS_ChannelGetInfo(s, &info));
    const int ch = static_cast<int>(info.chans);
    const int64_t frames = static_cast<int64_t>(all.size()) / ch;
    constexpr int64_t kBlock = 2048;
    for (int t = 0; t < 20; ++t) {
        // Spreads the targets over the file and shifts each a little more, so they do not keep to
        // even steps. With 88200 frames they run from 0 to 82547, and the block after the last
        // still ends at 84595, inside the file.
        const int64_t target = (frames - kBlock) * t / 20 + 37 * t;
        SCOPED_TRACE(testing::Message() << "target " << target);
        ASSERT_TRUE(BASS_ChannelSetPosition(s, static_cast<QWORD>(target) * ch * 4));
        std::vector<float> after(kBlock * ch);
        ASSERT_EQ(
            BASS_ChannelGetData(s, after.data(), static_cast<DWORD>(after.size() * 4) | BASS_DATA_FLOAT),
            after.size() * 4);
        // The block is where the whole decode has it, from its first frame.
        int64_t best = 0;
        double bestErr = 1e30;
        // Wider than the largest codec frame in the table (2048), so a seek that is off by a whole
        // frame is reported with its real distance.
        for (int64_t lag = -4200; lag <= 4200; ++lag) {
            // Leaves out shifts that would start before the first frame or run past the last; for
            // target 0 that is every negative lag.
            if (target + lag < 0 || (target + lag + kBlock) * ch > static_cast<int64_t>(all.size())) continue;
            double err = 0;
            // Gives up on a shift once it is worse than the best so far. Without that, 8401 shifts
            // of 4096 stereo samples would be summed in full for each target.
            for (int64_t i = 0; i < kBlock * ch && err < bestErr; ++i) {
                const double d = after[i] - all[(target + lag) * ch + i];
                err += d * d;
            }
            if (err < bestErr) bestErr = err, best = lag;
        }
        // WMA's times are whole milliseconds: it lands within one.
        EXPECT_LE(std::llabs(best), std::string(GetParam().ext) == "wma" ? 44 : 0);
        EXPECT_LT(bestErr / (kBlock * ch), std::string(GetParam().ext) == "wma" ? 1e-3 : 1e-5);
    }
    // At the end nothing is left.
    ASSERT_TRUE(BASS_ChannelSetPosition(s, BASS_ChannelGetLength(s)));
    std::vector<float> rest(4096 * ch);
    // The error value is -1 as a DWORD, so a return of 0 bytes would not pass as the end.
    EXPECT_EQ(BASS_ChannelGetData(s, rest.data(), static_cast<DWORD>(rest.size() * 4) | BASS_DATA_FLOAT),
              static_cast<DWORD>(-1));
    BASS_StreamFree(s);
}

TEST(DecodeInput, OggCommentsAsTags)
{
    ruvo::test::TempDir dir;
    const auto ogg = dir / "tagged.ogg";
    Make(
        "ffmpeg -v quiet -y -f lavfi -i sine=duration=0.2 -c:a libvorbis -metadata ARTIST=Someone -metadata "
        "TITLE=\"A Song\" " +
        ShellQuote(ogg.string()));
    const HSTREAM h = BASS_StreamCreateFile(FALSE, ogg.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u);
    std::vector<std::string> items;
    // The tags are strings laid end to end, each with its own terminator and an empty one after
    // the last, so p steps over one string and its zero at a time. A null pointer leaves items
    // empty and the searches below fail.
    for (const char* p = BASS_ChannelGetTags(h, BASS_TAG_OGG); p && *p; p += std::strlen(p) + 1)
        items.push_back(p);
    EXPECT_NE(std::find(items.begin(), items.end(), "ARTIST=Someone"), items.end());
    EXPECT_NE(std::find(items.begin(), items.end(), "TITLE=A Song"), items.end());
    EXPECT_EQ(BASS_ChannelGetTags(h, BASS_TAG_ID3), nullptr);
    BASS_StreamFree(h);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Format;
// otherwise a failure prints the struct's raw bytes.
void PrintTo(const Format& f, std::ostream* os)
{
    *os << f.name;
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeInput, MemoryAndFilePartsDecodeAlike)
{
    ruvo::test::TempDir dir;
    const auto wav = dir / "tone.wav";
    Make("ffmpeg -v quiet -y -f lavfi -i sine=frequency=1000:duration=0.5 -c:a pcm_s16le " +
         ShellQuote(wav.string()));
    auto bytes = ruvo::test::ReadBytes(wav);
    // The same file after 100 bytes of something else, opened as a part.
    std::vector<uint8_t> padded(100, 0xAB);
    // The filler is no WAV header, so a stream that ignored the offset of 100 could not read the
    // same sound.
    padded.insert(padded.end(), bytes.begin(), bytes.end());
    const auto paddedFile = dir / "padded.bin";
    ruvo::test::WriteBytes(paddedFile, padded);

    const HSTREAM a = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
    const std::string narrow = paddedFile.string();  // ASCII
    // Copies each char into one UTF-16 unit, which is right for ASCII alone; BASS_UNICODE makes
    // the library read the name as UTF-16.
    const std::u16string wide(narrow.begin(), narrow.end());
    const HSTREAM b =
        BASS_StreamCreateFile(FALSE, wide.c_str(), 100, bytes.size(), BASS_STREAM_DECODE | BASS_UNICODE);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u) << BASS_ErrorGetCode();
    // The same part of memory.
    const HSTREAM c = BASS_StreamCreateFile(TRUE, padded.data(), 100, bytes.size(), BASS_STREAM_DECODE);
    ASSERT_NE(c, 0u);
    // Half a second of mono at 44100 Hz is 22050 frames of 2 bytes.
    EXPECT_EQ(BASS_ChannelGetLength(a), 22050u * 2);
    // Kept in a variable because decoding uses the stream up: a second DecodeAll(a) would start at
    // the end.
    const auto fromA = DecodeAll(a);
    EXPECT_EQ(fromA, DecodeAll(b));
    EXPECT_EQ(fromA, DecodeAll(c));
    BASS_StreamFree(a);
    BASS_StreamFree(b);
    BASS_StreamFree(c);
}

// Float sound asked for as 16 bits: rounded to the nearest (even at a
// half), held at full scale beyond it, NaN as silence; the same in the
// blocks of eight and in the tail after them.
TEST(DecodeInput, FloatTo16BitsRoundsAndSaturates)
{
    // lsb is one 16-bit step, so 1.5f * lsb scales to 1.5 and rounds to the even 2, while 2.5f *
    // lsb also goes to 2.
    const float nan = std::nanf(""), inf = INFINITY, lsb = 1.0f / 32768;
    // Nineteen samples make two blocks of eight and a tail of three. The last three repeat a half,
    // an overflow and a NaN, so the tail is held to the same rules.
    const std::vector<std::pair<float, int16_t>> cases = {
        {0, 0},          {0.5f * lsb, 0}, {1.5f * lsb, 2},      {2.5f * lsb, 2}, {-1.5f * lsb, -2},
        {0.5f, 16384},   {-0.5f, -16384}, {1.0f, 32767},        {-1.0f, -32768}, {1.5f, 32767},
        {-3.0f, -32768}, {inf, 32767},    {-inf, -32768},       {nan, 0},        {0.75f, 24576},
        {-lsb, -1},      {1.5f * lsb, 2}, {40000 * lsb, 32767}, {nan, 0}};
    // A mono 32-bit float WAV of those samples.
    std::vector<uint8_t> wav(44 + cases.size() * 4);
    // Writes in the machine's byte order, which matches the WAV's on a little-endian one.
    const auto put32 = [&](size_t at, uint32_t v) { std::memcpy(&wav[at], &v, 4); };
    // The explicit 24 is needed as the literal holds zero bytes. It ends with a fmt size of 16,
    // format 3 (IEEE float) and one channel.
    std::memcpy(wav.data(), "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x03\0\x01\0", 24);
    // The RIFF size leaves out its own first 8 bytes: 120 - 8 = 112 here.
    put32(4, static_cast<uint32_t>(wav.size() - 8));
    put32(24, 44100);
    put32(28, 44100 * 4);
    // Two 16-bit fields in one write: 4 bytes per frame in the low half, 32 bits per sample in the
    // high half.
    put32(32, 4 | 32 << 16);
    std::memcpy(&wav[36], "data", 4);
    put32(40, static_cast<uint32_t>(cases.size() * 4));
    for (size_t i = 0; i < cases.size(); ++i) std::memcpy(&wav[44 + 4 * i], &cases[i].first, 4);
    const HSTREAM h = BASS_StreamCreateFile(TRUE, wav.data(), 0, wav.size(), BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
    // Eight spare places, so the read asks for more than there is and the returned count shows
    // where the sound ends.
    std::vector<int16_t> got(cases.size() + 8);
    const DWORD n = BASS_ChannelGetData(h, got.data(), static_cast<DWORD>(got.size() * 2));
    ASSERT_EQ(n, cases.size() * 2);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(got[i], cases[i].second) << i << ": " << cases[i].first;
    BASS_StreamFree(h);
}

// Bad input gives 0 and an error code, and never hangs.
TEST(DecodeInput, BadInputIsRefused)
{
    ruvo::test::TempDir dir;
    const auto mp3 = dir / "good.mp3";
    Make("ffmpeg -v quiet -y -f lavfi -i sine=duration=1 -c:a libmp3lame " + ShellQuote(mp3.string()));
    const auto good = ruvo::test::ReadBytes(mp3);
    std::vector<uint8_t> noise(4096);
    uint32_t x = 12345;
    // Unsigned arithmetic wraps, so the sequence is the same on every run. The top byte is taken
    // because the low bits of such a generator repeat quickly.
    for (auto& b : noise) b = static_cast<uint8_t>((x = x * 1103515245 + 12345) >> 24);
    // Names a sound file without being one: it must be refused, not followed as a playlist.
    const std::string text = "This is a playlist, not a sound.\n#EXTM3U\nfile.mp3\n";
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        int error;
    };
    const Case cases[] = {
        {"empty", {}, BASS_ERROR_FILEFORM},
        {"noise", noise, BASS_ERROR_FILEFORM},
        {"text", std::vector<uint8_t>(text.begin(), text.end()), BASS_ERROR_FILEFORM},
        {"truncated header", std::vector<uint8_t>(good.begin(), good.begin() + 20), BASS_ERROR_FILEFORM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // data() of an empty vector may be null; a real address with length 0 makes the refusal
        // one of content, not of the pointer.
        const uint8_t dummy = 0;
        const HSTREAM h = BASS_StreamCreateFile(TRUE, c.data.empty() ? &dummy : c.data.data(), 0,
                                                c.data.size(), BASS_STREAM_DECODE);
        EXPECT_EQ(h, 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), c.error);
    }
    // Names that are no files: missing, a folder, a pipe nobody writes (which
    // must not block the open).
    const auto fifo = dir / "pipe.mp3";
    // Opening a pipe for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const auto& name : {dir / "missing.mp3", dir.path(), fifo}) {
        SCOPED_TRACE(name.string());
        EXPECT_EQ(BASS_StreamCreateFile(FALSE, name.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
        // The module loader gets the same names, as it must refuse them with the same code. Each
        // code is read before the next call can replace it.
        EXPECT_EQ(BASS_MusicLoad(FALSE, name.c_str(), 0, 0, BASS_MUSIC_DECODE, 44100), 0u);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    }
}

TEST(DecodeInput, FileLyingAboutItsLengthEndsAtItsData)
{
    // A WAV whose data chunk claims a minute but holds a tenth of a second.
    ruvo::test::TempDir dir;
    const auto wav = dir / "short.wav";
    Make("ffmpeg -v quiet -y -f lavfi -i sine=duration=0.1 -ac 2 -c:a pcm_s16le " + ShellQuote(wav.string()));
    auto bytes = ruvo::test::ReadBytes(wav);
    // Skips "RIFF", the size and "WAVE" to reach the first chunk.
    size_t at = 12;
    while (at + 8 <= bytes.size() && std::memcmp(bytes.data() + at, "data", 4) != 0) {
        uint32_t size;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        // Moves past the 8-byte chunk header, the content and the pad byte that keeps chunks even:
        // a chunk of 3 bytes takes 12.
        at += 8 + size + (size & 1);
    }
    // Guards the write below when no data chunk was found.
    ASSERT_LE(at + 8, bytes.size());
    // 10584000 bytes, against the 17640 that are there.
    const uint32_t claim = 44100 * 4 * 60;
    std::memcpy(bytes.data() + at + 4, &claim, 4);
    const HSTREAM h = BASS_StreamCreateFile(TRUE, bytes.data(), 0, bytes.size(), BASS_STREAM_DECODE);
    ASSERT_NE(h, 0u);
    // The length must already be cut to the real data at opening, before a read has met the end.
    EXPECT_EQ(BASS_ChannelGetLength(h), 4410u * 4);
    std::vector<int16_t> buf(100000);
    QWORD total = 0;
    // A short read is not the end; the loop stops at -1 alone.
    for (DWORD n; (n = BASS_ChannelGetData(h, buf.data(), 200000)) != static_cast<DWORD>(-1);) total += n;
    EXPECT_EQ(total, 4410u * 4);
    BASS_StreamFree(h);
}

}  // namespace
}  // namespace ruvo::audio::test
