// ruvo play with the sound options, heard through the WAV-file device.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>

#include "ruvo/playback/EqPresets.h"
#include "ruvo/playback/Equalizer.h"
#include "ruvo/playback/FxOptions.h"
#include "ruvo/testsupport.h"

namespace ruvo::playback {
namespace {

using test::ShellQuote;

// Gives the samples after the 44-byte header, left and right in turn. A file with no sound gives
// an empty vector, which the size checks in the tests then catch.
std::vector<int16_t> WavSamples(const std::filesystem::path& file)
{
    const auto bytes = test::ReadBytes(file);
    std::vector<int16_t> s(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    if (!s.empty()) std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return s;
}

// Correlates one side with a rotating phasor at freq; for a sine, 2/count times the magnitude of
// the sum is its peak amplitude. This is exact over whole periods: 22050 frames hold 495 periods
// of 990 Hz. The caller must make sure that first + count frames exist.
double Amplitude(const std::vector<int16_t>& stereo, int side, size_t first, size_t count, double freq)
{
    std::complex<double> sum;
    for (size_t i = 0; i < count; ++i)
        sum += static_cast<double>(stereo[2 * (first + i) + side]) *
               std::polar(1.0, -2 * M_PI * freq * i / 44100);
    return 2.0 * std::abs(sum) / static_cast<double>(count);
}

class EqCli : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(ruvo_)) GTEST_SKIP() << "ruvo is not built";
        // One second of a 990 Hz tone (a band centre) on the left, silence on
        // the right.
        ASSERT_EQ(test::Run("sox -D -n -r 44100 -b 16 -c 2 " + ShellQuote(tone_.string()) +
                            " synth 1 sine 990 gain -12 remix 1 0 >/dev/null 2>&1"),
                  0);
    }
    // Plays the tone with the options; the heard samples.
    std::vector<int16_t> Play(const std::string& options, int* rc = nullptr)
    {
        const auto heard = dir_ / "heard.wav";
        // A run that fails must give an empty result and not the sound of the run before.
        std::filesystem::remove(heard);
        // The device variable is emptied for this command, so only --device chooses the output.
        // The options reach the shell unquoted, and a value with spaces must bring its own quotes.
        const int status = test::Run("RUVO_AUDIO_DEVICE= " + ShellQuote(ruvo_.string()) +
                                     " play --no-fade --device " + ShellQuote("wav:" + heard.string()) + " " +
                                     options + " " + ShellQuote(tone_.string()) + " >/dev/null 2>&1");
        if (rc) *rc = status;
        return std::filesystem::exists(heard) ? WavSamples(heard) : std::vector<int16_t>{};
    }

    const std::filesystem::path ruvo_ = std::filesystem::path(RUVO_PROGRAM_DIR) / "ruvo";
    test::TempDir dir_;
    // Declared after dir_, from which it is initialised.
    const std::filesystem::path tone_ = dir_ / "tone.wav";
};

TEST_F(EqCli, BandValuesAreHeard)
{
    const std::vector<int16_t> plain = Play("");
    TEqBands bands = FlatBands();
    bands[7] = 100;  // 990 Hz
    std::string text;
    for (int v : bands) text += (text.empty() ? "" : ",") + std::to_string(v);
    int rc = -1;
    const std::vector<int16_t> boosted = Play("--eq " + text, &rc);
    EXPECT_EQ(rc, 0);
    ASSERT_GE(plain.size(), 44100u * 2);
    ASSERT_GE(boosted.size(), 44100u * 2);
    // Measured from 0.25 s to 0.75 s, away from the start and end of the tone. Dividing by the
    // plain run cancels the tone's own level. ChainGain includes the chain's fixed scale of
    // 32767/35000, about -0.57 dB, so the 0.5 dB tolerance also requires that the plain run went
    // without the chain.
    const double gain = Amplitude(boosted, 0, 11025, 22050, 990) / Amplitude(plain, 0, 11025, 22050, 990);
    EXPECT_NEAR(20 * std::log10(gain / ChainGain(bands, 50, 44100, 990)), 0.0, 0.5);
    // The boost on the left must not leak into the silent right side, not even by one step.
    for (size_t i = 0; i < boosted.size() / 2; ++i) ASSERT_EQ(boosted[2 * i + 1], 0) << "frame " << i;
}

TEST_F(EqCli, PresetsAndBadValues)
{
    int rc = -1;
    // A preset of lib.ini with another preamp is heard as the formula says.
    const auto rockBands = ReadPreset(*OpenPresetLibrary(), u"Rock");
    ASSERT_TRUE(rockBands);
    const std::vector<int16_t> plain = Play("");
    const std::vector<int16_t> rock = Play("--eq Rock --preamp 60", &rc);
    EXPECT_EQ(rc, 0);
    ASSERT_GE(plain.size(), 44100u * 2);
    ASSERT_GE(rock.size(), 44100u * 2);
    const double gain = Amplitude(rock, 0, 11025, 22050, 990) / Amplitude(plain, 0, 11025, 22050, 990);
    EXPECT_NEAR(20 * std::log10(gain / ChainGain(*rockBands, 60, 44100, 990)), 0.0, 0.5);
    // With the normaliser and the echo too: played, and changed again.
    const std::vector<int16_t> all = Play("--eq Rock --preamp 60 --normalize --echo 40", &rc);
    EXPECT_EQ(rc, 0);
    ASSERT_GE(all.size(), 44100u * 2);
    // Only the first second of each is compared, so a recording that was merely longer would not
    // pass as changed.
    EXPECT_NE(std::vector<int16_t>(all.begin(), all.begin() + 44100 * 2),
              std::vector<int16_t>(rock.begin(), rock.begin() + 44100 * 2));
    // An unknown preset, too few bands, a preamp above 100, an echo that is no number and a value
    // for a plain switch must each end with exit code 2.
    for (const std::string bad :
         {"--eq 'No such preset'", "--eq 1,2,3", "--preamp 101", "--echo x", "--normalize=1"}) {
        Play(bad, &rc);
        EXPECT_EQ(rc, 2) << bad;
    }
}

}  // namespace
}  // namespace ruvo::playback
