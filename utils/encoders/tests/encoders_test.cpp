// The built-in encoders through the host's codec calls: the setting values
// and their texts, and real outputs judged by ffprobe and decoded by ffmpeg.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ruvo/common/Unicode.h"
#include "ruvo/playback/LameLibrary.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/testsupport.h"
#include "ruvo/utils/Encoders.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

using test::ShellQuote;

// Checks the built-in encoders at two levels: packed settings against their texts and defaults,
// and real files against outside tools. Record finds an encoder by name and gives null when it is
// absent, which the MP3, OGG and WMA output tests use to skip themselves. The output tests share a
// fixture that makes a tone with ffmpeg, sends it through OpenEncoder, Write and CloseEncoder, and
// then reads the finished file back with ffprobe, ffmpeg or mutagen.
const TRuvoCodecRecordW* Record(const std::string& name)
{
    for (const TRuvoCodecRecordW* r : BuiltInEncoders())
        if (r->EncoderName(0) == name) return r;
    return nullptr;
}

// Nothing is encoded here. The MP3 and OGG encoders must be present all the same, since their
// texts are asked for through their codec records.
TEST(EncoderSettings, TextsOfPackedValues)
{
    const TRuvoCodec wav(Record("WAV Encoder"));
    const TRuvoCodec mp3(Record("MP3 Encoder"));
    const TRuvoCodec ogg(Record("OGG Encoder"));
    ASSERT_TRUE(wav.Valid() && mp3.Valid() && ogg.Valid());
    // The arguments are mode, quality, rate index, bit rate index and channel mode, in that order.
    // Both indexes are positions in lists, not rates.
    const auto pack = [](int mode, int q, int rate, int bitrate, int chans) {
        return PackMp3({mode, q, rate, bitrate, chans});
    };
    // Out-of-range values are part of the contract: they must give a usable text. At 8 KHz the MP3
    // bit rates are 8, 16 and 24, so index 2 reads as 24 Kbps while index 7 falls back to the
    // first, 8.
    const struct {
        const TRuvoCodec* codec;
        int32_t setting;
        const char16_t* text;
    } cases[] = {
        {&wav, 0, u"8 KHz, 1 Chan, 8 bits"},
        {&wav, 12, u"22 KHz, 1 Chan, 8 bits"},
        {&wav, 27, u"44 KHz, 2 Chan, 16 bits"},
        {&wav, 31, u"48 KHz, 2 Chan, 16 bits"},
        {&wav, 99, u"48 KHz, 2 Chan, 16 bits"},  // unknown index: the last format
        {&mp3, kMp3DefaultSetting, u"44 KHz, Mode: CBR [stereo], 128 Kbps"},
        {&mp3, pack(2, 5, 4, 5, 1), u"44 KHz, Mode: VBR [joint stereo], Quality = 5"},
        {&mp3, pack(1, 0, 5, 3, 2), u"48 KHz, Mode: ABR [dual channel], 224 Kbps"},
        // Below 32000 Hz the mode is CBR whatever the value says.
        {&mp3, pack(2, 5, 0, 2, 0), u"8 KHz, Mode: CBR [stereo], 24 Kbps"},
        {&mp3, pack(0, 0, 0, 7, 0), u"8 KHz, Mode: CBR [stereo], 8 Kbps"},  // bit rate out of range
        {&ogg, kOggDefaultSetting, u"44 KHz, Mode: Stereo, 160 Kbps"},
        {&ogg, PackOgg(22050, 1, 9), u"22 KHz, Mode: Mono, 498 Kbps"},
        {&ogg, PackOgg(48000, 2, 0), u"48 KHz, Mode: Stereo, 80 Kbps"},
        {&ogg, PackOgg(16000, 2, 42), u"16 KHz, Mode: Stereo, 160 Kbps"},  // unknown index: 160
        {&ogg, PackOgg(44100, 1, 3) + 100, u"44 KHz, Mode: Mono, 128 Kbps"},
    };
    // The setting is printed on failure because it identifies the row of the table.
    for (const auto& c : cases) EXPECT_EQ(c.codec->FormatText(0, c.setting), c.text) << c.setting;

    // FLAC and Opus, whose encoders are always there.
    const struct {
        // These texts come from the free functions and are computed while the table is built, so
        // no codec record is involved.
        std::string text, expected;
    } more[] = {
        {FlacFormatText(kFlacDefaultSetting), "Lossless, Compression level 5"},
        {FlacFormatText(0), "Lossless, Compression level 0"},
        {FlacFormatText(8), "Lossless, Compression level 8"},
        {FlacFormatText(9), "Lossless, Compression level 5"},  // no such level: the default
        {OpusFormatText(kOpusDefaultSetting), "48 KHz, Mode: Stereo, VBR 128 Kbps"},
        {OpusFormatText(PackOpus({6, 1, true})), "48 KHz, Mode: Mono, CBR 6 Kbps"},
        {OpusFormatText(PackOpus({510, 2, false})), "48 KHz, Mode: Stereo, VBR 510 Kbps"},
        {OpusFormatText(PackOpus({2, 2, false})), "48 KHz, Mode: Stereo, VBR 6 Kbps"},  // into 6..510
        {OpusFormatText(PackOpus({999, 7, false})), "48 KHz, Mode: Stereo, VBR 510 Kbps"},
    };
    for (const auto& m : more) EXPECT_EQ(m.text, m.expected);
    const TRuvoCodec flac(Record("FLAC Encoder"));
    const TRuvoCodec opus(Record("Opus Encoder"));
    ASSERT_TRUE(flac.Valid() && opus.Valid());
    EXPECT_EQ(flac.Extension(0), u".flac");
    EXPECT_EQ(opus.Extension(0), u".opus");
    EXPECT_EQ(opus.DefaultFormat(0), kOpusDefaultSetting);
    // Listed after the others.
    const auto records = BuiltInEncoders();
    // Guards the size() - 2 index below.
    ASSERT_GE(records.size(), 3u);
    // Pointers are compared, which works only because each call of BuiltInEncoders hands out the
    // same record objects.
    EXPECT_EQ(records[records.size() - 2], Record("FLAC Encoder"));
    EXPECT_EQ(records.back(), Record("Opus Encoder"));

    // With 32 formats the last index is 31, which is the default below and also where the unknown
    // index 99 landed above.
    EXPECT_EQ(WavFormats().size(), 32u);
    EXPECT_EQ(wav.DefaultFormat(0), 31);
    // Spelled as a number and not as the constant, so a change to the packing or to the default
    // shows up here.
    EXPECT_EQ(mp3.DefaultFormat(0), 0x00010400);
    EXPECT_EQ(Mp3Bitrates(0), (std::vector<int>{8, 16, 24}));
    // The fallback to constant bit rate happens in unpacking, so all users of the unpacked setting
    // see mode 0, not just the text.
    EXPECT_EQ(UnpackMp3(pack(2, 5, 1, 1, 0)).Mode, 0);
    EXPECT_EQ(wav.Extension(0), u".wav");
    EXPECT_EQ(mp3.Extension(0), u".mp3");
    // The upper 16 bits are the rate in Hz: 0xAC44 is 44100. The whole value is above the int32_t
    // maximum, hence the cast, and the setting is a negative number.
    EXPECT_EQ(ogg.DefaultFormat(0), static_cast<int32_t>(0xAC44040A));
    // WMA's texts come without the encoder being present.
    EXPECT_EQ(WmaFormatText(0), "");
    EXPECT_EQ(WmaFormatText(kWmaDefaultSetting), "44 KHz, 2 Chan, 128 Kbps");
    // Rate index 5 is the last entry of WmaRates, 8000 Hz.
    EXPECT_EQ(WmaFormatText(PackWma(5, 1, false, 32)), "8 KHz, 1 Chan, 32 Kbps");
    // A VBR setting still has a text, although the encoder refuses to open with one.
    EXPECT_EQ(WmaFormatText(PackWma(0, 2, true, 90)), "48 KHz, 2 Chan, VBR: 90 %");
    EXPECT_EQ(ogg.Extension(0), u".ogg");
}

// A missing encoder library leaves its encoder out of the list; WAV stays.
TEST(EncoderSettings, MissingLameLeavesMp3Out)
{
    // The library name is state shared by the whole process, so it is kept to be put back.
    const std::string name = playback::LameLibraryName();
    playback::SetLameLibraryName("libmp3lame-missing.so.0");
    // The list has to be taken while the wrong name is set, as the lookup depends on it.
    const auto records = BuiltInEncoders();
    // Restored before the checks, so a failing one cannot leave later tests without the MP3
    // encoder.
    playback::SetLameLibraryName(name);
    EXPECT_EQ(std::count_if(
                  records.begin(), records.end(),
                  [](const TRuvoCodecRecordW* r) { return std::string(r->EncoderName(0)) == "MP3 Encoder"; }),
              0);
    // Should WAV be missing too, Record gives null, the search finds nothing and the check fails
    // as it should.
    EXPECT_NE(std::find(records.begin(), records.end(), Record("WAV Encoder")), records.end());
}

// Each test gets its own temporary folder, which holds the source tone, the encoded files and the
// decoded PCM.
class EncoderOutput : public testing::Test {
protected:
    // One second of a tone as the source format, read back as PCM.
    std::vector<uint8_t> Source(int rate, int bits, int channels)
    {
        // One name for all calls: ffmpeg overwrites it with -y, and the bytes are returned in
        // memory, so an earlier result stays valid.
        const fs::path raw = dir_ / "source.raw";
        // Eight-bit PCM is unsigned, as in WAV files; any other depth is produced as signed
        // 16-bit.
        const std::string fmt = bits == 8 ? "u8" : "s16le";
        // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns
        // a value. The same arguments must give the same bytes each time, since the bit-exact
        // tests call this again for their reference.
        EXPECT_EQ(test::Run("ffmpeg -v quiet -y -f lavfi -i sine=frequency=440:duration=1:sample_rate=" +
                            std::to_string(rate) + " -ac " + std::to_string(channels) + " -f " + fmt + " " +
                            ShellQuote(raw.string())),
                  0);
        return test::ReadBytes(raw);
    }

    // Runs a whole encoding and returns the path of the closed file. One second of 44100 Hz 16-bit
    // stereo is 176400 bytes, which goes in as 17 blocks of 10239 and a last one of 2337. The odd
    // block length cuts through samples as well as frames, so the encoder has to carry the
    // remainder over to the next call.
    fs::path Encode(const char* encoder, int32_t setting, int rate, int bits, int channels,
                    const TRuvoCodecTags& tags = {})
    {
        const std::vector<uint8_t> pcm = Source(rate, bits, channels);
        const TRuvoCodec codec(Record(encoder));
        // The counter keeps the names apart when one test encodes several files: 1.mp3, 2.mp3 and
        // so on.
        const fs::path out = dir_ / (std::to_string(++count_) + WideToUtf8(codec.Extension(0)));
        // The 1000 goes with the one-second tone, as 3000 goes with the three-second one in the
        // Opus test.
        TStreamFormat format{0, setting, 1000, rate, bits, channels};
        const RUVO_HANDLE h = codec.OpenEncoder(Utf8ToWide(out.string()), format, tags);
        EXPECT_NE(h, 0u);
        // The failure is already recorded; going on would write to a handle that was never opened.
        if (!h) return out;
        // Blocks that split sample frames, as a decoder may deliver them.
        for (size_t at = 0; at < pcm.size(); at += 10239)
            codec.Write(h, pcm.data() + at, static_cast<int32_t>(std::min<size_t>(10239, pcm.size() - at)));
        // The file is complete only after this call, so nothing may read it earlier.
        codec.CloseEncoder(h);
        return out;
    }

    // ffprobe's stream and format fields as key=value.
    std::map<std::string, std::string> Probe(const fs::path& file)
    {
        std::string out;
        test::Run(
            "ffprobe -v quiet -show_entries stream=codec_name,sample_rate,channels,bit_rate:format=bit_rate,"
            "duration:format_tags -of default=noprint_wrappers=1 " +
                ShellQuote(file.string()),
            &out);
        // emplace keeps the first value of a repeated key. bit_rate is asked for both the stream
        // and the format, and ffprobe prints the stream first, so the stream's value is the one
        // kept when both appear.
        std::map<std::string, std::string> fields;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (const size_t eq = line.find('='); eq != std::string::npos)
                fields.emplace(line.substr(0, eq), line.substr(eq + 1));
        return fields;
    }

    // What mutagen reads from the file: "KEY=value" lines, sorted.
    std::string MutagenTags(const fs::path& file)
    {
        // Keys are put in upper case and lines sorted, so a test can compare the complete text,
        // and an unexpected extra tag fails as surely as a missing one. Python's error output is
        // merged in to be shown when the command fails.
        std::string out;
        EXPECT_EQ(test::Run("/usr/bin/python3 -c " +
                                ShellQuote("import sys, mutagen\nf = mutagen.File(sys.argv[1])\n"
                                           "print('\\n'.join(sorted(k.upper() + '=' + v for k, vs in "
                                           "f.tags.items() for v in vs)))") +
                                " " + ShellQuote(file.string()) + " 2>&1",
                            &out),
                  0)
            << out;
        return out;
    }

    // The file decoded by ffmpeg to the given raw sample format.
    std::vector<uint8_t> Decode(const fs::path& file, const std::string& format,
                                const std::string& extra = "")
    {
        // Overwritten by each call. The extra arguments stand after the input, so ffmpeg applies
        // them to the output, as with -ar 44100 in the Opus test.
        const fs::path raw = dir_ / "decoded.raw";
        EXPECT_EQ(test::Run("ffmpeg -v error -y -i " + ShellQuote(file.string()) + " " + extra + " -f " +
                            format + " " + ShellQuote(raw.string())),
                  0);
        return test::ReadBytes(raw);
    }

    test::TempDir dir_;
    // Raised before use, so the first file is number 1.
    int count_ = 0;
};

TEST_F(EncoderOutput, WavIsBitExactAndConvertsToTheChosenFormat)
{
    // Already in the chosen format: the data is the source's, byte for byte.
    const fs::path same = Encode("WAV Encoder", 27, 44100, 16, 2);
    const std::vector<uint8_t> bytes = test::ReadBytes(same);
    // Made afresh with the arguments Encode was given, so this is the same PCM the encoder
    // received.
    const std::vector<uint8_t> pcm = Source(44100, 16, 2);
    // The header takes 44 bytes. This must hold before the comparison below, which would otherwise
    // run past the shorter buffer.
    ASSERT_EQ(bytes.size(), pcm.size() + 44);
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), bytes.begin() + 44));

    // 22050 Hz mono 8-bit written as 44100 Hz stereo 16-bit.
    const fs::path wider = Encode("WAV Encoder", 27, 22050, 8, 1);
    const std::vector<uint8_t> h = test::ReadBytes(wider);
    // The header fields read below lie within the first 44 bytes.
    ASSERT_GT(h.size(), 44u);
    // WAV numbers are little-endian, low byte first: the bytes 10 00 in hexadecimal read as 16.
    const auto u16 = [&](size_t at) { return h[at] | h[at + 1] << 8; };
    const auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at) | u16(at + 2) << 16); };
    EXPECT_EQ(u16(22), 2);
    EXPECT_EQ(u32(24), 44100u);
    // Bytes per second follow from the other fields: 44100 frames of 2 channels of 2 bytes are
    // 176400, and one frame is 4 bytes.
    EXPECT_EQ(u32(28), 176400u);
    EXPECT_EQ(u16(32), 4);
    EXPECT_EQ(u16(34), 16);
    // The RIFF size leaves out its own first 8 bytes and the data size the 44-byte header. Both
    // can be right only if they were updated after the data was written.
    EXPECT_EQ(u32(4), h.size() - 8);
    EXPECT_EQ(u32(40), h.size() - 44);
    // Nothing lost at the block edges: one second in, one second out.
    EXPECT_NEAR(static_cast<double>(h.size() - 44), 176400.0, 4 * 64.0);
    const auto probe = Probe(wider);
    EXPECT_EQ(probe.at("codec_name"), "pcm_s16le");
}

TEST_F(EncoderOutput, Mp3RatesModesAndTags)
{
    if (!Record("MP3 Encoder")) GTEST_SKIP() << "libmp3lame is not installed";
    // A bit rate index is read against the list for its sample rate: index 3 is 192 Kbps at rate
    // index 4 here, but 224 at rate index 5 in the settings test. Constant rates are held to
    // within 1 kbit/s, while the average and variable ones get wide limits because a plain tone
    // may need far less than the target.
    const struct {
        int32_t setting;
        int rate, kbpsMin, kbpsMax;
    } cases[] = {
        {kMp3DefaultSetting, 44100, 127, 129},       {PackMp3({0, 0, 0, 2, 0}), 8000, 23, 25},
        {PackMp3({0, 0, 5, 5, 1}), 48000, 319, 321}, {PackMp3({1, 0, 4, 3, 1}), 44100, 32, 320},  // ABR 192
        {PackMp3({2, 5, 4, 5, 1}), 44100, 32, 256},  // VBR quality 5, at most 256
    };
    for (const auto& c : cases) {
        // Names the setting in any failure inside the loop.
        SCOPED_TRACE(c.setting);
        TRuvoCodecTags tags;
        tags.Title = u"Tïtle ✓";
        tags.Artist = u"Ärtist";
        tags.Track = 7;
        // A 22050 Hz mono source goes through the converter first.
        const fs::path mp3 = Encode("MP3 Encoder", c.setting, 22050, 16, 1, tags);
        // Not const, because the tags below are read with [], which gives an empty text for a
        // missing tag and so a failed comparison. The at() calls throw instead.
        auto probe = Probe(mp3);
        EXPECT_EQ(probe.at("codec_name"), "mp3");
        EXPECT_EQ(probe.at("sample_rate"), std::to_string(c.rate));
        // The source is mono, so two channels show that the setting decides and not the source.
        EXPECT_EQ(probe.at("channels"), "2");
        const double kbps = std::stod(probe.at("bit_rate")) / 1000.0;
        EXPECT_GE(kbps, c.kbpsMin);
        EXPECT_LE(kbps, c.kbpsMax);
        // The info frame gives the length, VBR included (within the
        // encoder's delay and padding, two frames at 8000 Hz).
        EXPECT_NEAR(std::stod(probe.at("duration")), 1.0, 0.16);
        const std::vector<uint8_t> bytes = test::ReadBytes(mp3);
        // The info frame lies near the start, after the tag, so 64 KiB is enough to search; the
        // minimum covers shorter files.
        const std::string head(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), 65536));
        // LAME marks this frame "Info" for constant bit rate and "Xing" otherwise. The mode comes
        // from UnpackMp3, so it is the one in effect after any fallback.
        EXPECT_TRUE(head.find(UnpackMp3(c.setting).Mode == 0 ? "Info" : "Xing") != std::string::npos);
        EXPECT_EQ(probe["TAG:title"], "Tïtle ✓");
        EXPECT_EQ(probe["TAG:artist"], "Ärtist");
        EXPECT_EQ(probe["TAG:track"], "7");
        EXPECT_EQ(probe["TAG:encoded_by"], "Ruvo Classic");
        // ffmpeg decodes all of it.
        EXPECT_EQ(
            test::Run("ffmpeg -v error -xerror -i " + ShellQuote(mp3.string()) + " -f null - 2>/dev/null"),
            0);
    }
}

TEST_F(EncoderOutput, OggRatesChannelsClampedBitRatesAndComments)
{
    if (!Record("OGG Encoder")) GTEST_SKIP() << "libvorbisenc is not installed";
    // Only an upper limit is given, since Vorbis may use less. The third row asks for more than
    // the library accepts in mono and must still open.
    const struct {
        int32_t setting;
        const char* rate;
        const char* channels;
        int kbpsMax;
    } cases[] = {
        {kOggDefaultSetting, "44100", "2", 160},
        {PackOgg(22050, 1, 2), "22050", "1", 112},
        {PackOgg(44100, 1, 8), "44100", "1", 320},  // 320 mono: clamped to what the library takes
        {PackOgg(22050, 2, 8), "22050", "2", 320},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        TRuvoCodecTags tags;
        tags.Title = u"Tïtle ✓";
        tags.Album = u"Älbum";
        tags.Track = 3;
        // No row uses 32000 Hz, so each one has its sample rate converted.
        const fs::path ogg = Encode("OGG Encoder", c.setting, 32000, 16, 2, tags);
        // The fixture's Probe asks for tags of the format; Ogg comments belong to the stream, so
        // ffprobe is run here with its own list of fields.
        std::string out;
        test::Run(
            "ffprobe -v quiet -show_entries stream=codec_name,sample_rate,channels,bit_rate:stream_tags "
            "-of default=noprint_wrappers=1 " +
                ShellQuote(ogg.string()),
            &out);
        EXPECT_NE(out.find("codec_name=vorbis\n"), std::string::npos) << out;
        // The line break ends the match, so a longer number with the same beginning cannot pass.
        EXPECT_NE(out.find(std::string("sample_rate=") + c.rate + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("channels=") + c.channels + "\n"), std::string::npos) << out;
        const size_t at = out.find("bit_rate=");
        ASSERT_NE(at, std::string::npos) << out;
        // Skips the 9 characters of "bit_rate="; stoi stops at the end of the line. The division
        // rounds down, so 160999 bit/s still counts as 160.
        const int kbps = std::stoi(out.substr(at + 9)) / 1000;
        EXPECT_GT(kbps, 0);
        EXPECT_LE(kbps, c.kbpsMax);
        EXPECT_NE(out.find("TAG:TITLE=Tïtle ✓"), std::string::npos) << out;
        EXPECT_NE(out.find("TAG:ALBUM=Älbum"), std::string::npos) << out;
        EXPECT_NE(out.find("TAG:track=3"), std::string::npos) << out;
        EXPECT_NE(out.find("TAG:ENCODER=Ruvo Classic"), std::string::npos) << out;
        EXPECT_EQ(
            test::Run("ffmpeg -v error -xerror -i " + ShellQuote(ogg.string()) + " -f null - 2>/dev/null"),
            0);
        std::string duration;
        test::Run("ffprobe -v quiet -show_entries format=duration -of csv=p=0 " + ShellQuote(ogg.string()),
                  &duration);
        // Vorbis stores the exact length, so the tolerance is much tighter than for MP3.
        EXPECT_NEAR(std::stod(duration), 1.0, 0.02);
    }
}

TEST_F(EncoderOutput, WmaAtItsBitRateWithItsTag)
{
    if (!Record("WMA Encoder")) GTEST_SKIP() << "libavcodec has no wmav2 encoder";
    TRuvoCodecTags tags;
    tags.Title = u"Tïtle ✓";
    tags.Track = 4;
    // The default setting is 44100 Hz stereo at 128 Kbps, so this mono source at half the rate
    // passes through both conversions.
    const fs::path wma = Encode("WMA Encoder", kWmaDefaultSetting, 22050, 16, 1, tags);
    auto probe = Probe(wma);
    EXPECT_EQ(probe["codec_name"], "wmav2");
    EXPECT_EQ(probe["sample_rate"], "44100");
    EXPECT_EQ(probe["channels"], "2");
    EXPECT_NEAR(std::stod(probe.at("bit_rate")) / 1000.0, 128, 1);
    EXPECT_EQ(probe["TAG:title"], "Tïtle ✓");
    EXPECT_EQ(test::Run("ffmpeg -v error -xerror -i " + ShellQuote(wma.string()) + " -f null - 2>/dev/null"),
              0);
    // VBR is not offered: such a setting opens no encoder.
    const TRuvoCodec codec(Record("WMA Encoder"));
    // Rate index 1 is 44100 Hz and two channels are allowed, so the VBR flag is the only reason
    // left for the refusal. A handle of 0 means not opened.
    EXPECT_EQ(codec.OpenEncoder(Utf8ToWide((dir_ / "vbr.wma").string()),
                                {0, PackWma(1, 2, true, 90), 1000, 44100, 16, 2}, {}),
              0u);
}

TEST_F(EncoderOutput, FlacIsBitExactAtTheSourcesDepthWithComments)
{
    // The setting is just the compression level. Rate, depth and channels are the source's own, so
    // the rows vary them independently of the level.
    const struct {
        int32_t setting;
        int rate, bits, channels;
        const char* format;
    } cases[] = {
        {kFlacDefaultSetting, 44100, 16, 2, "s16le"},
        {0, 22050, 8, 1, "u8"},
        {8, 48000, 16, 1, "s16le"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        TRuvoCodecTags tags;
        tags.Title = u"Tïtle ✓";
        tags.Artist = u"Ärtist";
        tags.Track = 12;
        const fs::path flac = Encode("FLAC Encoder", c.setting, c.rate, c.bits, c.channels, tags);
        // The reference decoder's own test is an extra check, left out where the tool is not
        // installed.
        if (test::HaveTool("flac")) {
            EXPECT_EQ(test::Run("flac -s -t " + ShellQuote(flac.string()) + " 2>&1"), 0);
        }
        const auto probe = Probe(flac);
        EXPECT_EQ(probe.at("codec_name"), "flac");
        EXPECT_EQ(probe.at("sample_rate"), std::to_string(c.rate));
        EXPECT_EQ(probe.at("channels"), std::to_string(c.channels));
        // Decoding to the source's sample format makes the comparison exact: any resampling,
        // dither or lost block would show as different bytes.
        EXPECT_EQ(Decode(flac, c.format), Source(c.rate, c.bits, c.channels));
        // Empty texts are left out.
        EXPECT_EQ(MutagenTags(flac), "ARTIST=Ärtist\nENCODER=Ruvo Classic\nTITLE=Tïtle ✓\nTRACKNUMBER=12\n");
    }
}

TEST_F(EncoderOutput, OpusBitRatesChannelsAndComments)
{
    // Here the channel count is part of the setting, so the stereo source is mixed down in the two
    // mono rows.
    const struct {
        int32_t setting;
        int channels;
    } cases[] = {
        {kOpusDefaultSetting, 2},
        {PackOpus({64, 1, true}), 1},
        {PackOpus({6, 1, false}), 1},
        {PackOpus({510, 2, true}), 2},
    };
    // Made once as the reference level; it matches the source Encode makes for each row.
    const std::vector<uint8_t> source = Source(44100, 16, 2);
    const auto level = [](const std::vector<uint8_t>& pcm, int channels) {
        // The RMS of the first channel.
        double sum = 0;
        size_t n = 0;
        // Advances one frame at a time, 4 bytes for stereo and 2 for mono. The at + 1 test leaves
        // out a sample cut off at the end.
        for (size_t at = 0; at + 1 < pcm.size(); at += 2 * static_cast<size_t>(channels), ++n) {
            // The cast restores the sign: the bytes FF FF form 65535 and become -1.
            const double v = static_cast<int16_t>(pcm[at] | pcm[at + 1] << 8);
            sum += v * v;
        }
        // Empty input has level 0 instead of dividing by zero.
        return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        TRuvoCodecTags tags;
        tags.Album = u"Älbum";
        tags.Genre = u"Jazz";
        // A 44100 Hz source: the library resamples to 48000 Hz.
        const fs::path opus = Encode("Opus Encoder", c.setting, 44100, 16, 2, tags);
        if (test::HaveTool("opusinfo")) {
            EXPECT_EQ(test::Run("opusinfo " + ShellQuote(opus.string()) + " >/dev/null 2>&1"), 0);
        }
        const auto probe = Probe(opus);
        EXPECT_EQ(probe.at("codec_name"), "opus");
        EXPECT_EQ(probe.at("sample_rate"), "48000");
        EXPECT_EQ(probe.at("channels"), std::to_string(c.channels));
        // The resampling must not change the length; 0.03 s leaves room for a frame at the edges.
        EXPECT_NEAR(std::stod(probe.at("duration")), 1.0, 0.03);
        EXPECT_EQ(MutagenTags(opus), "ALBUM=Älbum\nENCODER=Ruvo Classic\nGENRE=Jazz\n");
        // The tone comes back at its level (within 1.5 dB, 6 kbit/s included).
        const std::vector<uint8_t> back = Decode(opus, "s16le", "-ar 44100");
        // Lossy output cannot be compared byte by byte. RMS needs no alignment of samples, so the
        // encoder's delay does not matter; each side is given its own channel count.
        const double ratio = level(back, c.channels) / level(source, 2);
        // 1.5 dB either way is a ratio between about 0.84 and 1.19.
        EXPECT_NEAR(20 * std::log10(ratio), 0.0, 1.5);
    }
    // A constant bit rate is kept to within 1 kbit/s.
    const fs::path cbr = dir_ / "cbr.opus";
    {
        // Three seconds here, so that the packets at the start and end weigh less in the average.
        const fs::path raw = dir_ / "long.raw";
        ASSERT_EQ(
            test::Run("ffmpeg -v quiet -y -f lavfi -i sine=frequency=440:duration=3:sample_rate=48000 -ac 2 "
                      "-f s16le " +
                      ShellQuote(raw.string())),
            0);
        const std::vector<uint8_t> pcm = test::ReadBytes(raw);
        const TRuvoCodec codec(Record("Opus Encoder"));
        const RUVO_HANDLE h =
            codec.OpenEncoder(Utf8ToWide(cbr.string()), {0, PackOpus({96, 2, true}), 3000, 48000, 16, 2}, {});
        // Fatal, unlike in Encode, as nothing below makes sense without an open encoder.
        ASSERT_NE(h, 0u);
        // All 576000 bytes go in with one call, so this also covers a block far larger than those
        // of Encode.
        codec.Write(h, pcm.data(), static_cast<int32_t>(pcm.size()));
        codec.CloseEncoder(h);
    }
    // The packets alone, without Ogg's pages and the headers.
    std::string sizes;
    // One line for each packet, holding its size in bytes.
    test::Run("ffprobe -v quiet -select_streams a -show_entries packet=size -of csv=p=0 " +
                  ShellQuote(cbr.string()),
              &sizes);
    std::istringstream lines(sizes);
    int64_t bytes = 0;
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) bytes += std::stoll(line);  // ffprobe adds empty lines
    // At 96 kbit/s three seconds are 36000 bytes: times 8, divided by 3 and by 1000 gives 96. The
    // tolerance of 1 is 375 bytes.
    EXPECT_NEAR(static_cast<double>(bytes) * 8 / 3.0 / 1000.0, 96, 1);
}

}  // namespace
}  // namespace ruvo
