// WMA encoding judged by FFmpeg's own tools, tags written afterwards read back
// by mutagen, and WMA decoding through the library.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "AudioTestUtil.h"

namespace ruvo::audio::test {
namespace {

// Seconds of a 1 kHz tone, 16-bit, in every channel.
std::vector<int16_t> Tone(double seconds, int rate = 44100, int chans = 2)
{
    // Counts whole frames first and then multiplies by the channels, so the buffer never ends
    // inside a frame: 4 s at 44100 Hz in stereo is 352800 values.
    std::vector<int16_t> s(static_cast<size_t>(seconds * rate) * chans);
    // `i / chans` is an integer division giving the frame number, so the samples of one frame
    // share the same instant and value.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] =
            static_cast<int16_t>(12000 * std::sin(2 * M_PI * 1000 * static_cast<double>(i / chans) / rate));
    return s;
}

// Returns bare values, one per line, in ffprobe's own order rather than that of `entries`.
// Trailing newlines are cut so that a single value can be compared directly; the exit status is
// not looked at, so callers judge by the text.
std::string Probe(const std::filesystem::path& f, const std::string& entries)
{
    std::string out;
    ruvo::test::Run("ffprobe -v quiet -select_streams a:0 -show_entries " + entries +
                        " -of default=noprint_wrappers=1:nokey=1 " + ShellQuote(f.string()),
                    &out);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Copies a list that ends with a zero. A null pointer counts as an empty list, which is how the
// VBR case can be tested by `empty()`.
std::vector<DWORD> Rates(DWORD freq, DWORD chans, DWORD flags)
{
    std::vector<DWORD> r;
    for (const DWORD* p = BASS_WMA_EncodeGetRates(freq, chans, flags); p && *p; ++p) r.push_back(*p);
    return r;
}

TEST(Wma, RatesAreWhatTheEncoderOpensAndNoneForVbr)
{
    const auto cbr = Rates(44100, 2, 0);
    EXPECT_NE(std::find(cbr.begin(), cbr.end(), 128000u), cbr.end());
    // Ascending order also matters further down, where `back()` is taken as the highest rate.
    EXPECT_TRUE(std::is_sorted(cbr.begin(), cbr.end()));
    EXPECT_TRUE(Rates(44100, 2, BASS_WMA_ENCODE_RATES_VBR).empty());
    const auto low = Rates(8000, 1, 0);
    EXPECT_FALSE(low.empty());
    // 8000 samples a second of 16 bits in mono make 128000 bits a second.
    EXPECT_LE(low.back(), 8000u * 16);  // never more than the PCM
    // The list is made once: the same memory each time.
    EXPECT_EQ(BASS_WMA_EncodeGetRates(44100, 2, 0), BASS_WMA_EncodeGetRates(44100, 2, 0));
}

TEST(Wma, EncodedFilesDecodeWithFfmpegAtTheAskedBitRateAndGrowWithEachWrite)
{
    if (!ruvo::test::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    struct Format {
        int freq, chans;
        DWORD rate;
    };
    const Format formats[] = {
        {44100, 2, 128000}, {44100, 2, 64000}, {48000, 2, 320000}, {22050, 1, 32000}, {8000, 1, 24000}};
    ruvo::test::TempDir dir;
    for (const auto& f : formats) {
        const std::string name = std::to_string(f.freq) + " Hz " + std::to_string(f.chans) + " ch " +
                                 std::to_string(f.rate / 1000) + " kbps";
        SCOPED_TRACE(name);
        const auto rates = Rates(f.freq, f.chans, 0);
        EXPECT_NE(std::find(rates.begin(), rates.end(), f.rate), rates.end());
        const auto file = dir / (name + ".wma");
        // BASS_UNICODE makes the library read the path as UTF-16, hence the conversion. The tag
        // test below passes a plain char path, so both forms are used.
        const std::u16string wide = file.u16string();
        const HWMENCODE h = BASS_WMA_EncodeOpenFile(f.freq, f.chans, BASS_UNICODE, f.rate, wide.c_str());
        ASSERT_NE(h, 0u) << BASS_ErrorGetCode();
        const auto pcm = Tone(4, f.freq, f.chans);
        // Counted in values, not bytes: 44100 / 5 * 2 is 17640, and the four seconds take 20
        // writes.
        const size_t block = static_cast<size_t>(f.freq / 5 * f.chans);  // 0.2 s
        // Taken after the open, so whatever that already put in the file does not count as growth.
        // The file must exist by now, since `file_size` throws otherwise.
        uintmax_t last = std::filesystem::file_size(file);
        int grew = 0;
        for (size_t at = 0; at < pcm.size(); at += block) {
            const size_t n = std::min(block, pcm.size() - at);
            // The length is in bytes, two for each 16-bit value.
            ASSERT_TRUE(BASS_WMA_EncodeWrite(h, pcm.data() + at, static_cast<DWORD>(n * 2)));
            const uintmax_t now = std::filesystem::file_size(file);
            EXPECT_GE(now, last);
            grew += now > last;
            last = now;
        }
        EXPECT_GE(grew, 3);  // written as it goes, not held back to the end
        BASS_WMA_EncodeClose(h);
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);

        EXPECT_EQ(Probe(file, "stream=codec_name,sample_rate,channels,bit_rate"),
                  "wmav2\n" + std::to_string(f.freq) + "\n" + std::to_string(f.chans) + "\n" +
                      std::to_string(f.rate));
        // The data really is at that rate (the header aside).
        const double kbps = (std::filesystem::file_size(file) - 6000.0) * 8 / 4 / 1000;
        // At 128 kbps four seconds are 64000 bytes. The 6000 taken off is only an allowance for
        // the header, and the 25% margin absorbs its error, which weighs most on the low rates.
        EXPECT_NEAR(kbps, f.rate / 1000.0, f.rate / 1000.0 * 0.25);
        const auto decoded = FfmpegDecode(file);
        // The slack is in frames per channel and leaves room for codec delay and padding, as WMA
        // codes blocks of many samples at once.
        EXPECT_NEAR(static_cast<double>(decoded.size()) / f.chans, 4.0 * f.freq, 4096);
        // The tone is there: a thousand cycles a second.
        int crossings = 0;
        const size_t step = static_cast<size_t>(f.chans);
        // Steps by whole frames, so only the first channel is read. It runs from 0.1 s to 3 s,
        // clear of the start and the end: 2.9 s at two sign changes a cycle gives 5800. Silence
        // would give none, and a wrong pitch would miss the margin of 20.
        for (size_t i = step * f.freq / 10; i + step < decoded.size() && i < step * 3 * f.freq; i += step)
            crossings += (decoded[i] < 0) != (decoded[i + step] < 0);
        EXPECT_NEAR(crossings, 2 * 1000 * 2.9, 20);

        // Our decoder reads it too.
        const std::string path = file.string();
        // BASS_STREAM_DECODE makes a stream that is never played; its data is pulled by DecodeAll
        // instead.
        const HSTREAM s = BASS_WMA_StreamCreateFile(FALSE, path.c_str(), 0, 0, BASS_STREAM_DECODE);
        ASSERT_NE(s, 0u) << BASS_ErrorGetCode();
        BASS_CHANNELINFO info{};
        BASS_ChannelGetInfo(s, &info);
        EXPECT_EQ(info.freq, static_cast<DWORD>(f.freq));
        // Decoded as 16-bit by default: frames = bytes / 2 / channels.
        EXPECT_NEAR(static_cast<double>(DecodeAll(s).size()) / f.chans, 4.0 * f.freq, 4096);
        BASS_StreamFree(s);
    }
}

TEST(Wma, TagsWrittenAfterEncodingReadBackWithMutagen)
{
    const std::string ruvo = std::string(RUVO_PROGRAM_DIR) + "/ruvo";
    if (!std::filesystem::exists(ruvo)) GTEST_SKIP() << "the ruvo tool is not built";
    if (ruvo::test::Run("/usr/bin/python3 -c 'import mutagen' 2>/dev/null") != 0)
        GTEST_SKIP() << "mutagen is missing";
    ruvo::test::TempDir dir;
    const auto file = dir / "tagged.wma";
    const HWMENCODE h = BASS_WMA_EncodeOpenFile(44100, 2, 0, 128000, file.c_str());
    ASSERT_NE(h, 0u);
    const auto pcm = Tone(1);
    ASSERT_TRUE(BASS_WMA_EncodeWrite(h, pcm.data(), static_cast<DWORD>(pcm.size() * 2)));
    BASS_WMA_EncodeClose(h);
    // Tags are written by the separate `ruvo` program and read by an unrelated library, so a
    // mistake shared by a writer and its own reader cannot hide. The Cyrillic title checks text
    // beyond ASCII.
    ASSERT_EQ(ruvo::test::Run(ShellQuote(ruvo) + " tags --set 'title=Ёлка' artist=Band album=Disc " +
                              ShellQuote(file.string())),
              0);
    std::string out;
    // WMA files name the artist `Author` and the album `WM/AlbumTitle`. The length is rounded
    // because codec padding can keep it from being exactly one second.
    ruvo::test::Run(
        "/usr/bin/python3 -c \"import mutagen,sys; f=mutagen.File(sys.argv[1]); "
        "print(f['Title'][0], f['Author'][0], f['WM/AlbumTitle'][0], round(f.info.length))\" " +
            ShellQuote(file.string()),
        &out);
    EXPECT_EQ(out, "Ёлка Band Disc 1\n");
    // Tagging rewrites the header, so the stream's properties must still be readable afterwards.
    EXPECT_EQ(Probe(file, "stream=bit_rate"), "128000");
}

// Each refusal is checked by its result and then at once by the error code, because the next BASS
// call replaces that code.
TEST(Wma, RefusalsAndBadHandles)
{
    ruvo::test::TempDir dir;
    const std::string missing = (dir / "no such folder" / "x.wma").string();
    EXPECT_EQ(BASS_WMA_EncodeOpenFile(44100, 2, 0, 128000, missing.c_str()), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_CREATE);
    const std::string file = (dir / "x.wma").string();
    EXPECT_EQ(BASS_WMA_EncodeOpenFile(44100, 2, 0, 50, file.c_str()), 0u);  // a VBR quality
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    EXPECT_EQ(BASS_WMA_EncodeOpenFile(44100, 2, 0, 3000000, file.c_str()), 0u);  // not offered
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_NOTAVAIL);
    // The rate is one accepted for stereo, so the five channels are what gets refused, and with a
    // different code from a rate that is not offered.
    EXPECT_EQ(BASS_WMA_EncodeOpenFile(44100, 5, 0, 128000, file.c_str()), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_FALSE(BASS_WMA_EncodeWrite(777777, "ab", 2));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Closing is judged by the error code alone, here and after the encoding test, where BASS_OK
    // is expected.
    BASS_WMA_EncodeClose(777777);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);

    // An MP3 is no WMA.
    const auto mp3 = dir / "a.mp3";
    // A real, playable MP3 is made so that the failure comes from the format, not from a missing
    // or empty file.
    Make("ffmpeg -v quiet -f lavfi -i sine=duration=1 -c:a libmp3lame " + ShellQuote(mp3.string()));
    EXPECT_EQ(BASS_WMA_StreamCreateFile(FALSE, mp3.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
}

}  // namespace
}  // namespace ruvo::audio::test
