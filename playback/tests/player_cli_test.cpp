// ruvo play through the engine, end to end: the events of a list of files,
// the crossfade in the written WAV file, and the engine's options.
#include "PlayerRig.h"

namespace ruvo::test {
namespace {

// Runs the ruvo tool as a separate process and judges it by its exit code, its JSON event lines
// and the WAV file it writes. The first track sounds on the left and the second on the right, so
// the level of each side tells which one is heard, even while they overlap. Play builds the
// command and turns the samples into level windows, which Crossing and WindowAt address in
// milliseconds.
class RuvoPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ruvo_ = std::string(RUVO_PROGRAM_DIR) + "/ruvo";
        if (!std::filesystem::exists(ruvo_)) GTEST_SKIP() << "the ruvo tool is not built";
        a_ = MakeTone(dir_, "a", 20 * kRate, 0);
        b_ = MakeTone(dir_, "b", 12 * kRate, 1);
    }

    // Runs ruvo play with the WAV-file device; the output's levels per side.
    int Play(const std::string& options, std::string& events, std::vector<double>* left = nullptr,
             std::vector<double>* right = nullptr)
    {
        const auto out = dir_ / "out.wav";
        // The options go into the command unquoted, so callers pass paths through Q. Standard
        // error is dropped, which lets the tests compare events as a whole.
        const int rc = test::Run("RUVO_AUDIO_DEVICE= " + ShellQuote(ruvo_) + " play --json --device " +
                                     ShellQuote("wav:" + out.string()) + " " + options + " 2>/dev/null",
                                 &events);
        if (!left && !right) return rc;
        const auto bytes = ReadBytes(out);
        // Samples follow the 44-byte header, two bytes each. With 44 bytes or less the list stays
        // empty, as the unsigned subtraction would wrap.
        std::vector<int16_t> samples(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
        if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 2);
        if (left) *left = Levels(samples, 0);
        if (right) *right = Levels(samples, 1);
        return rc;
    }
    std::string Events(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::string Q(const std::filesystem::path& p) { return ShellQuote(p.string()); }

    TempDir dir_;
    std::string ruvo_;
    std::filesystem::path a_, b_;
};

TEST_F(RuvoPlay, PlaysTheListInOrderWithACrossfade)
{
    std::string events;
    std::vector<double> left, right;
    const auto missing = dir_ / "missing.mp3";
    // The missing file costs the exit code 1, yet the track after it still plays.
    EXPECT_EQ(Play(Q(a_) + " " + Q(missing) + " " + Q(b_), events, &left, &right), 1);
    const std::string a = a_.string(), b = b_.string(), m = missing.string();
    const std::string facts = "\"title\":\"\",\"artist\":\"\",\"rate\":44100,\"channels\":2}";
    EXPECT_EQ(events, Events({"{\"event\":\"start\",\"file\":\"" + a + "\",\"length_ms\":20000," + facts,
                              "{\"event\":\"end\",\"file\":\"" + a + "\",\"reason\":\"eof\"}",
                              "{\"event\":\"error\",\"file\":\"" + m + "\",\"text\":\"no such file\"}",
                              "{\"event\":\"start\",\"file\":\"" + b + "\",\"length_ms\":12000," + facts,
                              "{\"event\":\"end\",\"file\":\"" + b + "\",\"reason\":\"eof\"}"}));
    // The poll at 16 s has less than 5 s left: the next track starts and the
    // first fades out over the rest less a second.
    const int64_t start = Crossing(right, 0, 0.01, true);
    EXPECT_NEAR(static_cast<double>(start), 16000, 120);
    EXPECT_GT(left[WindowAt(start + 100)], 0.5) << "both heard while they overlap";
    // A hand-over at 16000 leaves 4000 ms, so the fade lasts 3000 and ends at 19000. A later poll
    // shortens the fade by as much, so 19020 is silent either way.
    EXPECT_LT(left[WindowAt(20000 - 980)], 0.05);
}

TEST_F(RuvoPlay, OptionsReachTheEngine)
{
    std::string events;
    std::vector<double> left, right;
    EXPECT_EQ(Play("--crossfade off --no-fade --volume 50 " + Q(a_) + " " + Q(b_), events, &left, &right), 0);
    // No fade-in, half volume, and back to back.
    EXPECT_NEAR(static_cast<double>(Crossing(left, 0, 0.001, true)), 0, 10);
    EXPECT_NEAR(left[WindowAt(1000)], 0.5, 0.02);
    EXPECT_NEAR(static_cast<double>(Crossing(left, 1000, 0.001, false)), 20000, 20);
    EXPECT_NEAR(static_cast<double>(Crossing(right, 0, 0.001, true)), 20000, 40);
    // The search starts after the right side has begun, so that the silence before the track is
    // not taken for its end.
    EXPECT_NEAR(static_cast<double>(Crossing(right, 20100, 0.001, false)), 32000, 40);

    EXPECT_EQ(Play("--speed 150 --crossfade off " + Q(b_), events, &left, &right), 0);
    EXPECT_NEAR(static_cast<double>(Crossing(right, 1000, 0.001, false)), 8000, 40) << "12 s at 150 %";
}

TEST_F(RuvoPlay, BadOptionsAreUsageErrors)
{
    std::string events;
    for (const std::string bad :
         {"--speed 200", "--volume x", "--crossfade maybe", "--no-fade=1", "--seconds", "--frobnicate"}) {
        // A usage error gives 2, apart from the 1 of a failed track, and no event may come before
        // it.
        EXPECT_EQ(Play(bad + " " + Q(a_), events), 2) << bad;
        EXPECT_EQ(events, "") << bad;
    }
    EXPECT_EQ(Play("", events), 2) << "no source";
}

}  // namespace
}  // namespace ruvo::test
