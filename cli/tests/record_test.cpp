// ruvo record: a private PulseAudio server's null-sink monitor recorded
// while a tone plays, the file decoded again by ffmpeg, and the counters.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "AudioTestUtil.h"
#include "CliTestSupport.h"
#include "PulseServer.h"

namespace ruvo::test {
namespace {

namespace fs = std::filesystem;

TEST(CliRecord, RecordsTheMonitorThroughTheGateAndCounts)
{
    if (!HaveTool("pulseaudio") || !HaveTool("paplay") || !HaveTool("sox"))
        GTEST_SKIP() << "no pulseaudio or sox";
    audio::test::PulseServer server;
    ASSERT_TRUE(server.ok());
    Result r = RunRuvo("record --list");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\ttest_sink.monitor\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tinput 0\t"), std::string::npos) << r.out;

    TempDir dir;
    std::thread player([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        server.PlayTone(1000);
    });
    r = RunRuvo("record --device test_sink.monitor --encoder mp3 --threshold 1 --seconds 4 -o " +
                ShellQuote((dir / "take.mp3").string()));
    player.join();
    ASSERT_EQ(r.status, 0) << r.err;
    long long input = 0, passed = 0, skipped = 0, written = 0;
    const size_t line = r.out.find('\n');
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(r.out.substr(0, line), (dir / "take.mp3").string());
    ASSERT_EQ(std::sscanf(r.out.c_str() + line + 1, "input %lld passed %lld skipped %lld written %lld",
                          &input, &passed, &skipped, &written),
              4)
        << r.out;
    EXPECT_EQ(input, passed + skipped);
    // An idle null sink hands its monitor blocks in bursts of up to 2 s, so
    // the input is not the whole time; the tone is all there.
    EXPECT_LE(input, 44100 * 4 * 42 / 10);
    EXPECT_GT(skipped, 0);
    EXPECT_NEAR(static_cast<double>(passed) / (44100 * 4), 1.5, 0.3);  // the silence is gated away
    EXPECT_GT(written, 0);
    EXPECT_LE(written, static_cast<long long>(fs::file_size(dir / "take.mp3")));
    const auto decoded = audio::test::FfmpegDecode(dir / "take.mp3");
    EXPECT_NEAR(audio::test::ToneFrequency(decoded, 44100, 2), 1000, 10);

    // A second run never replaces the first file.
    r = RunRuvo("record --device test_sink.monitor --encoder wav --seconds 1 -o " +
                ShellQuote((dir / "take.mp3").string()));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind((dir / "take.mp3.wav").string(), 0), 0u) << r.out;

    struct {
        std::string args;
        int status;
        std::string error;
    } bad[] = {
        {"--device no_such_source -o x.wav", 1, "no such recording device"},
        {"--threshold 101 -o x.wav", 2, "--threshold"},
        {"--seconds 1", 2, "-o FILE"},
        {"--encoder nothing --seconds 1 -o " + ShellQuote((dir / "x").string()), 1, "not installed"},
    };
    for (const auto& b : bad) {
        r = RunRuvo("record " + b.args);
        EXPECT_EQ(r.status, b.status) << b.args;
        EXPECT_NE(r.err.find(b.error), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "x"));
}

}  // namespace
}  // namespace ruvo::test
