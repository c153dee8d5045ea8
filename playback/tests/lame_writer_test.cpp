// The MP3 capture writer over libmp3lame, judged by ffprobe and ffmpeg.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ruvo/playback/LameLibrary.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Capture.h"
#include "ruvo/testsupport.h"

namespace ruvo::playback {
namespace {

// Seconds of a 440 Hz tone as interleaved 16-bit PCM.
std::vector<int16_t> Tone(int rate, int chans, double seconds)
{
    // The frame count is cut to a whole number before it is multiplied by the channels, so the
    // buffer never ends in the middle of a frame.
    std::vector<int16_t> pcm(static_cast<size_t>(rate * seconds) * static_cast<size_t>(chans));
    // i / chans is an integer division, so all samples of one frame share one moment in time: in
    // stereo, indexes 0 and 1 are both frame 0.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] =
            static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * static_cast<double>(i / chans) / rate));
    return pcm;
}

std::string Probe(const std::string& file)
{
    std::string out;
    // The csv=p=0 format leaves out the section name, so the result is one bare line such as
    // mp3,44100,2,96000.
    test::Run(
        "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,sample_rate,channels,bit_rate "
        "-of csv=p=0 " +
            test::ShellQuote(file),
        &out);
    return out;
}

class LameWriter : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without the encoder
        // reports skipped tests, not failures.
        if (!LameAvailable()) GTEST_SKIP() << "libmp3lame.so.0 is not installed";
        if (!test::HaveTool("ffprobe")) GTEST_SKIP() << "ffprobe is missing";
    }
    test::TempDir dir_;
};

TEST_F(LameWriter, EncodesAtTheChosenRateAndKeepsOrConvertsTheSampleRate)
{
    struct Case {
        int rate, chans, kbps;
        int encoderRate;
    };
    // At 96 kbit/s LAME would pick 32 kHz on its own; the output keeps the
    // input's rate. Mono and 22050 Hz are converted to 44100 Hz stereo.
    const Case cases[] = {
        {44100, 2, 96, 44100}, {48000, 2, 320, 48000}, {32000, 2, 128, 32000},
        {22050, 1, 96, 44100}, {44100, 1, 128, 44100}, {36000, 2, 160, 44100},
    };
    for (const Case& c : cases) {
        const std::string file =
            (dir_ / ("t" + std::to_string(c.rate) + "_" + std::to_string(c.chans) + ".mp3")).string();
        const auto pcm = Tone(c.rate, c.chans, 2.0);
        std::string error;
        {
            // The writer lives only in this inner block; leaving it destroys the writer, which
            // must finish the file before ffprobe reads it.
            auto w = TMP3Stream::Create(Utf8ToWide(file), c.rate, 16, c.chans, c.kbps, error);
            ASSERT_TRUE(w) << error;
            EXPECT_EQ(w->EncoderRate(), c.encoderRate);
            // Blocks of odd sizes, as the mixer hands them.
            size_t at = 0, step = 1000 * static_cast<size_t>(c.chans);
            while (at < pcm.size()) {
                // n counts samples but Write takes and returns bytes, hence n * 2. Blocks grow by
                // two frames each time, 1000, 1002 and so on, and the last is cut to what remains.
                const size_t n = std::min(step, pcm.size() - at);
                ASSERT_EQ(w->Write(pcm.data() + at, static_cast<int64_t>(n * 2)),
                          static_cast<int64_t>(n * 2));
                at += n;
                step += 2 * static_cast<size_t>(c.chans);
            }
        }
        EXPECT_EQ(Probe(file),
                  "mp3," + std::to_string(c.encoderRate) + ",2," + std::to_string(c.kbps * 1000) + "\n")
            << file;
        // The whole tone decodes: two seconds, give or take the encoder's delay.
        std::string decoded;
        ASSERT_EQ(test::Run("ffmpeg -v error -i " + test::ShellQuote(file) + " -f s16le -ac 2 -", &decoded),
                  0);
        // A decoded stereo frame is 4 bytes, and ffmpeg is given no rate, so the data stays at the
        // encoder's rate.
        const double seconds = static_cast<double>(decoded.size()) / 4 / c.encoderRate;
        EXPECT_NEAR(seconds, 2.0, 0.1) << file;
        // And it is the 440 Hz tone.
        std::vector<int16_t> s(decoded.size() / 2);
        std::memcpy(s.data(), decoded.data(), s.size() * 2);
        const size_t frames = s.size() / 2, from = frames / 4, count = static_cast<size_t>(c.encoderRate);
        ASSERT_GT(frames, from + count);
        int crossings = 0;
        // Counts sign changes in the left channel over one second, starting a quarter of the way
        // in. A 440 Hz tone crosses zero twice a period, so 880 are expected; a wrong sample rate
        // conversion would shift the pitch and the count.
        for (size_t i = from; i + 1 < from + count; ++i) crossings += (s[2 * i] < 0) != (s[2 * i + 2] < 0);
        EXPECT_NEAR(crossings, 880, 10) << file;
    }
}

TEST_F(LameWriter, MissingOrIncompleteLibraryFailsToStart)
{
    const std::string saved = LameLibraryName();
    // The first name cannot be loaded at all; the second is the maths library, which loads but has
    // no encoder functions.
    for (const char* name : {"libruvo-no-such-encoder.so.0", "libm.so.6"}) {
        SetLameLibraryName(name);
        EXPECT_FALSE(LameAvailable()) << name;
        std::string error;
        const auto file = dir_ / "none.mp3";
        EXPECT_FALSE(TMP3Stream::Create(Utf8ToWide(file.string()), 44100, 16, 2, 128, error));
        EXPECT_EQ(error, "MP3 Initialize fail!");
        // A failed start must not leave an empty file behind.
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // The library name is shared by the whole process, so it is put back for later tests. The
    // checks in the loop are EXPECT and not ASSERT, so a failure there still reaches this line.
    SetLameLibraryName(saved);
    // An earlier failure to load is not remembered once the name is right again.
    EXPECT_TRUE(LameAvailable());
    EXPECT_FALSE(LameVersion().empty());
}

}  // namespace
}  // namespace ruvo::playback
