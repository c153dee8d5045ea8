// The WAV reader over headers built in memory, one fact per row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ruvo/tags/FileInfo.h"
#include "ruvo/testsupport.h"

namespace ruvo::tags {
namespace {

// Appends the value low byte first, as RIFF stores its numbers: 176400 is 0x0002B110 and becomes
// 10 B1 02 00.
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
// Copies exactly four characters, so the id of the format chunk has to be given with its trailing
// space.
void PutId(std::vector<uint8_t>& b, const char* id)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

// The rows fill this by position, so the order of the fields matters. The byte rate and the chunk
// sizes are not derived from the other fields, which lets a row state a zero or a false one.
struct WavSpec {
    uint16_t channels = 2;
    uint32_t rate = 44100;
    uint32_t byteRate = 176400;
    uint32_t fmtSize = 16;
    std::vector<std::pair<std::string, uint32_t>> chunks;  // after fmt: id and stated size
    size_t audioBytes = 0;  // bytes actually present after the last chunk header
};

// Puts the format chunk at byte 12 and its body at 20. With a 16-byte body the next chunk header
// is at 36, and a single chunk's content starts at 44.
std::vector<uint8_t> Build(const WavSpec& s)
{
    std::vector<uint8_t> b;
    PutId(b, "RIFF");
    Put32(b, 0);
    PutId(b, "WAVE");
    PutId(b, "fmt ");
    Put32(b, s.fmtSize);
    Put16(b, 1);
    Put16(b, s.channels);
    Put32(b, s.rate);
    Put32(b, s.byteRate);
    Put16(b, uint16_t(s.channels * 2));
    Put16(b, 16);
    // The fields above already end at byte 36, so a size of 16 changes nothing, 18 adds two zero
    // bytes, and 100000 also stops at 38. A size below 16 would cut fields off.
    b.resize(20 + std::min<uint32_t>(s.fmtSize, 18));  // a larger size is stated only
    for (size_t i = 0; i < s.chunks.size(); ++i) {
        PutId(b, s.chunks[i].first.c_str());
        Put32(b, s.chunks[i].second);
        // every chunk but the last holds its stated bytes
        if (i + 1 < s.chunks.size()) b.resize(b.size() + s.chunks[i].second + (s.chunks[i].second & 1), 'x');
    }
    // The last chunk gets audioBytes whatever size it states, which is how a row makes a file that
    // ends before its data should.
    b.resize(b.size() + s.audioBytes);
    // The RIFF size leaves out the eight bytes of the id and of the size itself. It replaces the
    // zero written above because the full length is known only here.
    const uint32_t riff = uint32_t(b.size() - 8);
    std::memcpy(b.data() + 4, &riff, 4);
    return b;
}

// The expected duration is data bytes times 1000 over the byte rate: 88200 bytes at 176400 give
// 500 ms. The bit rate is the byte rate times 8 over 1000, cut to a whole number: 44100 gives
// 352.8, so 352.
TEST(WavInfo, FactsFromTheHeaders)
{
    struct Row {
        const char* what;
        WavSpec spec;
        uint32_t duration;
        int64_t dataSize;
        uint32_t bitrate;
    } rows[] = {
        {"plain: data right after fmt",
         {2, 44100, 176400, 16, {{"data", 176400}}, 176400},
         1000,
         176400,
         1411},
        {"a LIST chunk is not audio",
         {2, 44100, 176400, 16, {{"LIST", 26}, {"data", 88200}}, 88200},
         500,
         88200,
         1411},
        {"an odd chunk is padded",
         {1, 8000, 16000, 16, {{"junk", 3}, {"data", 16000}}, 16000},
         1000,
         16000,
         128},
        {"an 18-byte fmt chunk", {1, 22050, 44100, 18, {{"data", 44100}}, 44100}, 1000, 44100, 352},
        {"data said longer than the file: bounded",
         {2, 44100, 176400, 16, {{"data", 0x7FFFFFF0}}, 17640},
         100,
         17640,
         1411},
        {"byte rate 0: no duration, still listed", {2, 44100, 0, 16, {{"data", 1000}}, 1000}, 0, 1000, 0},
        {"no data chunk: what follows the next chunk header",
         {2, 44100, 176400, 16, {{"LIST", 4000}}, 17640},
         100,
         17640,
         1411},
        {"fmt chunk said past the end: 0", {2, 44100, 176400, 100000, {}, 100}, 0, 0, 1411},
    };
    for (const Row& r : rows) {
        TRuvoMemoryStream s(Build(r.spec));
        TFullInfo info;
        // A refused file ends the whole test here, while a wrong number below is reported and the
        // remaining rows still run.
        ASSERT_TRUE(ReadWavInfo(s, info)) << r.what;
        const TFullInfoNumbers n = info.Numbers;
        // The unary plus hands the macro a temporary value instead of a reference to the field.
        EXPECT_EQ(+n.Duration, r.duration) << r.what;
        EXPECT_EQ(info.DataSize, r.dataSize) << r.what;
        EXPECT_EQ(+n.Bitrate, r.bitrate) << r.what;
        EXPECT_EQ(+n.Channels, r.spec.channels) << r.what;
        EXPECT_EQ(+n.SampleRate, r.spec.rate) << r.what;
        // The same 44 is taken off whatever chunks the file has. In the LIST row the file is 88278
        // bytes long, so FileSize is 88234 although DataSize is 88200.
        EXPECT_EQ(+n.FileSize, s.Size() - 44) << r.what;
        EXPECT_EQ(+n.Track, 0);
    }
}

TEST(WavInfo, PlainFileShowsFullCompressionRatio)
{
    TRuvoMemoryStream s(Build({2, 44100, 176400, 16, {{"data", 4410}}, 4410}));
    TFullInfo info;
    ASSERT_TRUE(ReadWavInfo(s, info));
    const TFullInfoNumbers n = info.Numbers;
    // FileSize leaves out the 44 header bytes, so it equals the 4410 bytes of data and the ratio
    // comes to 100.
    EXPECT_EQ(100 * +n.FileSize / info.DataSize, 100);
}

// Each entry spoils one place of a header that is otherwise good: the ids at 0, 8 and 12, or the
// channel count at 22.
TEST(WavInfo, RefusesWhatIsNotWave)
{
    const std::vector<uint8_t> good = Build({2, 44100, 176400, 16, {{"data", 100}}, 100});
    struct Bad {
        const char* what;
        size_t at;
        const char* bytes;
    } bad[] = {{"not RIFF", 0, "RIFX"},
               {"not WAVE", 8, "AVI "},
               {"no fmt chunk", 12, "LIST"},
               {"no channels", 22, "\0\0"}};
    for (const Bad& b : bad) {
        std::vector<uint8_t> bytes = good;
        // The channel count is two bytes wide. Copying four would also overwrite half of the
        // sample rate and read past the end of the literal.
        for (size_t i = 0; i < (b.at == 22 ? 2u : 4u); ++i) bytes[b.at + i] = uint8_t(b.bytes[i]);
        TRuvoMemoryStream s(bytes);
        TFullInfo info;
        EXPECT_FALSE(ReadWavInfo(s, info)) << b.what;
    }
    // One byte less than the 44 that a 16-byte format chunk and a data chunk header take up.
    TRuvoMemoryStream shortFile(std::vector<uint8_t>(good.begin(), good.begin() + 43));
    TFullInfo info;
    EXPECT_FALSE(ReadWavInfo(shortFile, info));
}

// A raw RIFF file from parts: each chunk id with its body.
std::vector<uint8_t> Riff(const char* kind,
                          const std::vector<std::pair<std::string, std::vector<uint8_t>>>& chunks,
                          uint32_t dataSize = 0)
{
    std::vector<uint8_t> b;
    PutId(b, kind);
    // Every file made here states this RIFF size, so a reader has to go by the chunks and the
    // length of the stream.
    Put32(b, 0xFFFFFFFF);
    PutId(b, "WAVE");
    for (const auto& [id, body] : chunks) {
        PutId(b, id.c_str());
        // A dataSize other than 0 replaces the stated size of the data chunk alone; the body keeps
        // its real length.
        Put32(b, id == "data" && dataSize ? dataSize : uint32_t(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        // Chunks start on even offsets. The padding byte is not counted in the size written above.
        if (body.size() & 1) b.push_back(0);
    }
    return b;
}

// The 16-byte body for 16-bit PCM. Two bytes a sample give the byte rate: 44100 Hz stereo makes
// 176400, 8000 Hz mono 16000.
std::vector<uint8_t> Fmt(uint16_t channels, uint32_t rate)
{
    std::vector<uint8_t> f;
    Put16(f, 1);
    Put16(f, channels);
    Put32(f, rate);
    Put32(f, rate * channels * 2);
    Put16(f, uint16_t(channels * 2));
    Put16(f, 16);
    return f;
}

// The body of a LIST chunk: the INFO type, then small chunks laid out like the outer ones.
std::vector<uint8_t> InfoList(const std::vector<std::pair<std::string, std::string>>& items)
{
    std::vector<uint8_t> l;
    PutId(l, "INFO");
    for (const auto& [id, text] : items) {
        PutId(l, id.c_str());
        // The size counts the closing zero but not the padding. "2001" states 5 and takes 6 bytes;
        // "Album" states 6 and needs no padding.
        Put32(l, uint32_t(text.size() + 1));
        l.insert(l.end(), text.begin(), text.end());
        l.push_back(0);
        if ((text.size() + 1) & 1) l.push_back(0);
    }
    return l;
}

TEST(WavInfo, ChunksInAnyOrderLargeSizesAndInfoTags)
{
    // One second of 16-bit stereo silence at 44100 Hz, hence the duration of 1000 below.
    const std::vector<uint8_t> second(176400, 0);
    // BWF puts "bext" first, ffmpeg a "JUNK" chunk; the format chunk is found after them.
    for (const char* first : {"bext", "JUNK"}) {
        TRuvoMemoryStream s(Riff(
            "RIFF", {{first, std::vector<uint8_t>(602, ' ')}, {"fmt ", Fmt(2, 44100)}, {"data", second}}));
        TFullInfo info;
        ASSERT_TRUE(ReadWavInfo(s, info)) << first;
        EXPECT_EQ(+info.Numbers.Duration, 1000u) << first;
        EXPECT_EQ(+info.Numbers.SampleRate, 44100u) << first;
    }
    // RF64: the data size in ds64; a plain RIFF size of 0xFFFFFFFF: to the end of the file.
    std::vector<uint8_t> ds64(28, 0);
    // The 64-bit data size is at offset 8 of the ds64 body, low byte first: 0x02B110.
    ds64[8] = 0x10, ds64[9] = 0xB1, ds64[10] = 0x02;  // 176400 bytes of data
    for (const char* kind : {"RF64", "BW64"}) {
        TRuvoMemoryStream s(
            Riff(kind, {{"ds64", ds64}, {"fmt ", Fmt(2, 44100)}, {"data", second}}, 0xFFFFFFFF));
        TFullInfo info;
        ASSERT_TRUE(ReadWavInfo(s, info)) << kind;
        EXPECT_EQ(info.DataSize, 176400) << kind;
    }
    TRuvoMemoryStream unknown(
        Riff("RIFF", {{"fmt ", Fmt(1, 8000)}, {"data", std::vector<uint8_t>(8000)}}, 0xFFFFFFFF));
    TFullInfo info;
    ASSERT_TRUE(ReadWavInfo(unknown, info));
    // The 8000 bytes present count, not the stated size: at 16000 bytes a second they last 500 ms.
    EXPECT_EQ(+info.Numbers.Duration, 500u);

    // LIST INFO texts (UTF-8 as ffmpeg writes them, else the tag code page).
    TRuvoMemoryStream tagged(Riff("RIFF", {{"fmt ", Fmt(1, 8000)},
                                           {"LIST", InfoList({{"INAM", "Заголовок"},
                                                              {"IART", "Art\xE9"},
                                                              {"IPRD", "Album"},
                                                              {"ICRD", "2001"},
                                                              {"ITRK", "4/9"}})},
                                           {"data", std::vector<uint8_t>(800)}}));
    ASSERT_TRUE(ReadWavInfo(tagged, info));
    EXPECT_EQ(info.Title, u"Заголовок");
    // A lone E9 byte at the end is not valid UTF-8, so this text takes the code page path while
    // the title takes the UTF-8 one.
    EXPECT_EQ(info.Artist, u"Arté");
    EXPECT_EQ(info.Album, u"Album");
    EXPECT_EQ(info.Year, u"2001");
    // Only the number before the slash becomes the track.
    EXPECT_EQ(+info.Numbers.Track, 4);
}

// ffprobe's duration in milliseconds, truncated as the reader gives it.
long FfprobeMs(const std::filesystem::path& file)
{
    std::string out;
    ruvo::test::Run(
        "ffprobe -v error -show_entries format=duration -of csv=p=0 " + ruvo::test::ShellQuote(file.string()),
        &out);
    // No output gives -1000, which no duration read from a file can equal, so a failed ffprobe run
    // shows up as a mismatch.
    return long(std::stod(out.empty() ? "-1" : out) * 1000);
}

TEST(WavInfo, LargeAndRf64FilesAgreeWithFfprobe)
{
    ruvo::test::TempDir dir;
    const auto rf64 = dir / "rf64.wav", big = dir / "big.wav";
    ASSERT_EQ(ruvo::test::Run("ffmpeg -v error -y -f lavfi -i sine=d=2.5 -ac 2 -rf64 always " +
                              ruvo::test::ShellQuote(rf64.string())),
              0);
    // Over 4 GiB: the 32-bit sizes say 0xFFFFFFFF and the data runs to the end (a sparse file).
    ASSERT_EQ(ruvo::test::Run("ffmpeg -v error -y -f lavfi -i sine=d=0.1 -ac 2 -fflags +bitexact "
                              "-map_metadata -1 " +
                              ruvo::test::ShellQuote(big.string())),
              0);
    std::vector<uint8_t> head = ruvo::test::ReadBytes(big);
    // Only the header is kept. The bitexact and metadata options above keep extra chunks out, so
    // the data id is at 36 and its size at 40, which the next check confirms.
    head.resize(44);
    ASSERT_EQ(std::string(head.begin() + 36, head.begin() + 40), "data");
    for (size_t at : {size_t(4), size_t(40)})
        std::fill(head.begin() + long(at), head.begin() + long(at + 4), 0xFF);
    ruvo::test::WriteBytes(big, head);
    // The cast comes before the shift because 5 << 30 does not fit an int. At 176400 bytes a
    // second, 5 GiB last about 30,434 seconds.
    std::filesystem::resize_file(big, (int64_t(5) << 30));
    RegisterStandardInfoReaders();
    for (const auto& file : {rf64, big}) {
        TFullInfo info;
        ASSERT_TRUE(ReadFileInfo(file.u16string(), info)) << file;
        EXPECT_EQ(long(info.Numbers.Duration), FfprobeMs(file)) << file;
    }
}

// An "id3 " chunk, as mutagen writes it, gives the common fields mutagen reads.
TEST(WavInfo, Id3ChunkIsRead)
{
    ruvo::test::TempDir dir;
    const auto wav = dir / "id3.wav";
    ASSERT_EQ(
        ruvo::test::Run("ffmpeg -v error -y -f lavfi -i sine=d=0.5 " + ruvo::test::ShellQuote(wav.string())),
        0);
    // ShellQuote keeps the script, with its line breaks and inner quotes, one argument, so the
    // path that follows is sys.argv[1].
    ASSERT_EQ(ruvo::test::Run(
                  "/usr/bin/python3 -c " +
                  ruvo::test::ShellQuote("import sys, mutagen.wave\nfrom mutagen.id3 import TIT2, TPE1\n"
                                         "f = mutagen.wave.WAVE(sys.argv[1])\nf.add_tags()\n"
                                         "f.tags.add(TIT2(encoding=3, text=['Из ID3']))\n"
                                         "f.tags.add(TPE1(encoding=3, text=['Wav Artist']))\nf.save()") +
                  " " + ruvo::test::ShellQuote(wav.string())),
              0);
    RegisterStandardInfoReaders();
    TFullInfo info;
    ASSERT_TRUE(ReadFileInfo(wav.u16string(), info));
    EXPECT_EQ(info.Title, u"Из ID3");
    EXPECT_EQ(info.Artist, u"Wav Artist");
    // The added chunk must not count as audio, so the duration is compared once the tags are in.
    EXPECT_EQ(long(info.Numbers.Duration), FfprobeMs(wav));
}

}  // namespace
}  // namespace ruvo::tags
