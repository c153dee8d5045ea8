// What is heard is what the library says: the library plays into a private
// sound server's null sink, and the sink's monitor is recorded. The test
// files number their frames (frame n holds n + 1 in its two samples), so the
// recording tells exactly which frame was heard when. Times taken from the
// recording lag the server by the recorder's own latency (about 20 ms), so
// the bounds below have margins that hold on a loaded machine; the tight
// figures are bench/'s.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "AudioTestUtil.h"
#include "PulseServer.h"

namespace ruvo::audio::test {
namespace {

using namespace std::chrono_literals;
constexpr int kRate = 44100;
constexpr int64_t kMs = kRate / 1000;

// Records the sink's monitor while it lives.
class Monitor {
public:
    explicit Monitor(const PulseServer& server, const std::string& name = "rec.raw")
        : file_(server.dir() / name)
    {
        std::string pid;
        Run(server.env() + "parec -d test_sink.monitor --latency-msec=10 --raw --format=s16le --rate=44100 " +
                "--channels=2 " + ShellQuote(file_.string()) + " >/dev/null 2>&1 & echo $!",
            &pid);
        pid_ = std::atoi(pid.c_str());
        // Recording has begun once the file grows.
        for (int i = 0; i < 300 && Frames() == 0; ++i) std::this_thread::sleep_for(10ms);
    }
    ~Monitor() { Stop(); }
    // Frames recorded so far.
    int64_t Frames() const
    {
        struct stat st {};
        return stat(file_.c_str(), &st) == 0 ? st.st_size / 4 : 0;
    }
    // Stops recording; per recorded frame, the number of the test file's
    // frame heard (-1 for silence or anything else).
    std::vector<int64_t> Heard()
    {
        Stop();
        const auto bytes = ruvo::test::ReadBytes(file_);
        std::vector<int64_t> out(bytes.size() / 4, -1);
        for (size_t i = 0; i < out.size(); ++i) {
            int16_t l = 0, r = 0;
            std::memcpy(&l, bytes.data() + 4 * i, 2);
            std::memcpy(&r, bytes.data() + 4 * i + 2, 2);
            if (l < 0 || r < 0) continue;
            const int64_t v = int64_t{l} | (int64_t{r} << 15);
            if (v > 0) out[i] = v - 1;
        }
        return out;
    }
    std::vector<int16_t> Samples()
    {
        Stop();
        const auto bytes = ruvo::test::ReadBytes(file_);
        std::vector<int16_t> s(bytes.size() / 2);
        std::memcpy(s.data(), bytes.data(), s.size() * 2);
        return s;
    }

private:
    void Stop()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        for (int i = 0; i < 200 && kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(10ms);
        pid_ = -1;
    }
    std::filesystem::path file_;
    int pid_ = -1;
};

// A 16-bit stereo WAV file of the given samples.
void WriteWav(const std::filesystem::path& file, const std::vector<int16_t>& s)
{
    std::vector<uint8_t> b(44 + s.size() * 2);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(b.data(), "RIFF", 4);
    put32(4, static_cast<uint32_t>(b.size() - 8));
    std::memcpy(b.data() + 8, "WAVEfmt ", 8);
    put32(16, 16);
    b[20] = 1;
    b[22] = 2;
    put32(24, kRate);
    put32(28, kRate * 4);
    b[32] = 4;
    b[34] = 16;
    std::memcpy(b.data() + 36, "data", 4);
    put32(40, static_cast<uint32_t>(s.size() * 2));
    std::memcpy(b.data() + 44, s.data(), s.size() * 2);
    ruvo::test::WriteBytes(file, b);
}

std::filesystem::path NumberedFile(const ruvo::test::TempDir& dir, int64_t frames)
{
    std::vector<int16_t> s(static_cast<size_t>(frames) * 2);
    for (int64_t n = 0; n < frames; ++n) {
        s[2 * n] = static_cast<int16_t>((n + 1) & 0x7FFF);
        s[2 * n + 1] = static_cast<int16_t>((n + 1) >> 15);
    }
    const auto f = dir / "numbered.wav";
    WriteWav(f, s);
    return f;
}

// The library on the private server's sink (device 2) with the given buffer.
class Rig {
public:
    explicit Rig(DWORD bufferMs)
    {
        if (!server_.ok()) return;
        setenv("RUVO_AUDIO_DEVICE", "", 1);
        BASS_GetDeviceDescription(1);  // lists the devices again: the server's sink is device 2
        BASS_SetConfig(BASS_CONFIG_BUFFER, bufferMs);
        BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 20);
        ok_ = BASS_Init(2, kRate, 0, nullptr, nullptr) != 0;
        setenv("RUVO_AUDIO_DEVICE", "null", 1);
    }
    ~Rig()
    {
        if (ok_) BASS_Free();
        BASS_SetConfig(BASS_CONFIG_BUFFER, 500);
        BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 100);
    }
    bool ok() const { return ok_; }
    PulseServer& server() { return server_; }
    const ruvo::test::TempDir& dir() const { return server_.dir(); }

private:
    PulseServer server_;
    bool ok_ = false;
};

int64_t PositionFrames(HSTREAM h)
{
    return static_cast<int64_t>(BASS_ChannelGetPosition(h) / 4);
}

// Index of the first recorded frame at or after `from` that satisfies pred; -1 if none.
template <typename Pred>
int64_t FindFrom(const std::vector<int64_t>& heard, int64_t from, Pred pred)
{
    for (size_t i = static_cast<size_t>(std::max<int64_t>(0, from)); i < heard.size(); ++i)
        if (pred(heard[i])) return static_cast<int64_t>(i);
    return -1;
}

class HeardTest : public ::testing::TestWithParam<DWORD> {
protected:
    void SetUp() override
    {
        if (!ruvo::test::HaveTool("pulseaudio") || !ruvo::test::HaveTool("parec"))
            GTEST_SKIP() << "no pulseaudio";
        rig_ = std::make_unique<Rig>(GetParam());
        ASSERT_TRUE(rig_->ok()) << BASS_ErrorGetCode();
    }
    std::unique_ptr<Rig> rig_;
};

TEST_P(HeardTest, ASeekIsHeardAtOnceAndNothingOfTheOldPlaceAfterIt)
{
    const auto file = NumberedFile(rig_->dir(), 5 * kRate);
    Monitor monitor(rig_->server());
    const HSTREAM h = BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(700ms);
    const int64_t target = 3 * kRate + 123;
    const int64_t called = monitor.Frames();
    ASSERT_TRUE(BASS_ChannelSetPosition(h, static_cast<QWORD>(target) * 4));
    std::this_thread::sleep_for(400ms);
    BASS_ChannelStop(h);
    BASS_StreamFree(h);
    const auto heard = monitor.Heard();
    const int64_t firstNew = FindFrom(heard, called, [&](int64_t n) { return n >= target; });
    ASSERT_GE(firstNew, 0);
    // The new place starts with the frame asked for (the server may drop a
    // few ms that its sink had taken already when the queue was flushed)...
    EXPECT_GE(heard[firstNew], target);
    EXPECT_LT(heard[firstNew], target + 10 * kMs);
    // ...soon after the call (50 ms is the aim)...
    EXPECT_LT(firstNew - called, 150 * kMs);
    // ...and nothing of the old place comes after it.
    EXPECT_EQ(FindFrom(heard, firstNew, [&](int64_t n) { return n >= 0 && n < target; }), -1);
    // The old sound ended soon after the call too.
    int64_t lastOld = -1;
    for (int64_t i = 0; i < firstNew; ++i)
        if (heard[i] >= 0) lastOld = i;
    EXPECT_LT(lastOld - called, 150 * kMs);
}

TEST_P(HeardTest, PauseStopsTheSoundAtOnceAndTheResumeGoesOnWithTheNextFrame)
{
    const auto file = NumberedFile(rig_->dir(), 4 * kRate);
    Monitor monitor(rig_->server());
    const HSTREAM h = BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(700ms);
    const int64_t called = monitor.Frames();
    ASSERT_TRUE(BASS_ChannelPause(h));
    const int64_t pausedAt = PositionFrames(h);
    std::this_thread::sleep_for(400ms);
    const int64_t resumed = monitor.Frames();
    // The engine's resume: the position set to itself, then play.
    ASSERT_TRUE(BASS_ChannelSetPosition(h, BASS_ChannelGetPosition(h)));
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(500ms);
    BASS_ChannelStop(h);
    BASS_StreamFree(h);
    const auto heard = monitor.Heard();
    // Every frame heard once, in order, from the start to the stop, but for
    // one gap (the pause).
    int64_t expect = 0, lastBeforeGap = -1, gapStart = -1, gapEnd = -1, prev = -2;
    for (int64_t i = 0; i < static_cast<int64_t>(heard.size()); ++i) {
        if (heard[i] < 0) continue;
        if (prev >= 0 && i != prev + 1 && i > called && gapStart < 0) {
            gapStart = prev;
            gapEnd = i;
            lastBeforeGap = heard[prev];
            expect = heard[i];
        }
        ASSERT_EQ(heard[i], expect) << "recorded frame " << i;
        ++expect;
        prev = i;
    }
    ASSERT_GE(gapStart, 0) << "the pause was not heard";
    EXPECT_LT(gapStart - called, 150 * kMs);  // 50 ms is the aim
    EXPECT_GT(gapEnd, resumed - 20 * kMs);    // nothing heard while paused
    // The resume goes on with the frame the paused position names...
    EXPECT_EQ(heard[gapEnd], pausedAt);
    // ...which is where the sound stopped: the server's flush may cost or
    // repeat the few ms its sink had taken already.
    EXPECT_LE(std::llabs(pausedAt - (lastBeforeGap + 1)), 10 * kMs);
    EXPECT_GT(expect, pausedAt + 10 * kMs);  // and the resume was heard
}

TEST_P(HeardTest, PositionLevelAndSpectrumDescribeTheFrameBeingHeard)
{
    // Silence, a second of 1 kHz at half scale, silence: level and spectrum
    // against the position. The position itself is then judged by the
    // recording of a numbered file.
    std::vector<int16_t> s(static_cast<size_t>(3 * kRate) * 2, 0);
    const int64_t toneStart = kRate, toneEnd = 2 * kRate;
    for (int64_t n = toneStart; n < toneEnd; ++n)
        s[2 * n] = s[2 * n + 1] = static_cast<int16_t>(16384 * std::sin(2 * M_PI * 1000.0 * n / kRate));
    const auto toneFile = rig_->dir() / "tone.wav";
    WriteWav(toneFile, s);
    const HSTREAM h = BASS_StreamCreateFile(FALSE, toneFile.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    struct Sample {
        int64_t pos;
        DWORD level;
        float bin;
    };
    std::vector<Sample> samples;
    std::vector<float> fft(512);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    while (BASS_ChannelIsActive(h) == BASS_ACTIVE_PLAYING) {
        const int64_t pos = PositionFrames(h);
        const DWORD level = BASS_ChannelGetLevel(h);
        BASS_ChannelGetData(h, fft.data(), BASS_DATA_FFT1024);
        // 1 kHz lies in bin 1000 * 1024 / 44100 = 23.2.
        samples.push_back({pos, level, std::max(fft[23], fft[24])});
        std::this_thread::sleep_for(5ms);
    }
    BASS_StreamFree(h);
    ASSERT_GT(samples.size(), 100u);
    // The level covers the 20 ms before the heard frame, the FFT the 1024
    // frames before it; 20 ms more either way is the allowance.
    const int64_t slack = 20 * kMs;
    int checkedQuiet = 0, checkedLoud = 0;
    for (const Sample& x : samples) {
        const bool quiet = x.pos < toneStart - slack || x.pos > toneEnd + 20 * kMs + 1024 + slack;
        const bool loud = x.pos > toneStart + 20 * kMs + 1024 + slack && x.pos < toneEnd - slack;
        if (quiet) {
            ++checkedQuiet;
            EXPECT_EQ(x.level, 0u) << "at frame " << x.pos;
            EXPECT_LT(x.bin, 0.01f) << "at frame " << x.pos;
        } else if (loud) {
            ++checkedLoud;
            EXPECT_GT(x.level & 0xFFFF, 15000u) << "at frame " << x.pos;
            EXPECT_GT(x.bin, 0.2f) << "at frame " << x.pos;
        }
    }
    EXPECT_GT(checkedQuiet, 20);
    EXPECT_GT(checkedLoud, 20);

    // The position itself against the recording of a numbered file.
    const auto numbered = NumberedFile(rig_->dir(), 3 * kRate);
    Monitor monitor(rig_->server());
    const HSTREAM n = BASS_StreamCreateFile(FALSE, numbered.c_str(), 0, 0, 0);
    ASSERT_NE(n, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(n, FALSE));
    std::vector<std::pair<int64_t, int64_t>> at;  // recorded frames, position
    for (int i = 0; i < 40; ++i) {
        std::this_thread::sleep_for(40ms);
        at.emplace_back(monitor.Frames(), PositionFrames(n));
    }
    BASS_StreamFree(n);
    const auto heard = monitor.Heard();
    std::vector<int64_t> ahead;  // the position minus the frame last recorded
    for (const auto& [rec, pos] : at) {
        const int64_t i = FindFrom(heard, 0, [&](int64_t v) { return v >= 0; });
        if (i < 0 || rec <= i + 10 * kMs || rec > static_cast<int64_t>(heard.size())) continue;
        if (heard[rec - 1] >= 0) ahead.push_back(pos - heard[rec - 1]);
    }
    ASSERT_GT(ahead.size(), 10u);
    std::sort(ahead.begin(), ahead.end());
    const int64_t median = ahead[ahead.size() / 2];
    // The recorder lags what the server plays by its latency: the position
    // may be ahead by that much, never behind, never by a buffer length.
    EXPECT_GT(median, -20 * kMs);
    EXPECT_LT(median, 80 * kMs);
}

INSTANTIATE_TEST_SUITE_P(Buffers, HeardTest, ::testing::Values(100, 500, 1000),
                         [](const auto& info) { return "Buffer" + std::to_string(info.param) + "ms"; });

TEST(Heard, VolumeAndPanChangesAreHeardWithinFiftyMs)
{
    if (!ruvo::test::HaveTool("pulseaudio") || !ruvo::test::HaveTool("parec"))
        GTEST_SKIP() << "no pulseaudio";
    Rig rig(500);
    ASSERT_TRUE(rig.ok());
    const auto file = rig.dir() / "level.wav";
    WriteWav(file, std::vector<int16_t>(static_cast<size_t>(3 * kRate) * 2, 8000));
    Monitor monitor(rig.server());
    const HSTREAM h = BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(600ms);
    const int64_t panned = monitor.Frames();
    BASS_ChannelSetAttributes(h, -1, -1, -100);  // left only
    std::this_thread::sleep_for(400ms);
    const int64_t muted = monitor.Frames();
    BASS_ChannelSetAttributes(h, -1, 0, -101);
    std::this_thread::sleep_for(400ms);
    BASS_StreamFree(h);
    const auto s = monitor.Samples();
    auto lastRight = [&](int64_t from, int64_t to) {
        int64_t last = -1;
        for (int64_t i = from; i < to && 2 * i + 1 < static_cast<int64_t>(s.size()); ++i)
            if (s[2 * i + 1] != 0) last = i;
        return last;
    };
    auto lastLeft = [&](int64_t from) {
        int64_t last = -1;
        for (int64_t i = from; 2 * i < static_cast<int64_t>(s.size()); ++i)
            if (s[2 * i] != 0) last = i;
        return last;
    };
    ASSERT_GT(lastRight(0, panned), 0);
    EXPECT_LT(lastRight(panned, muted) - panned, 120 * kMs);  // 50 ms is the aim
    EXPECT_LT(lastLeft(muted) - muted, 120 * kMs);
}

TEST(Heard, TheEndSyncComesWhenTheLastFrameIsHeardAndNothingIsLost)
{
    if (!ruvo::test::HaveTool("pulseaudio") || !ruvo::test::HaveTool("parec"))
        GTEST_SKIP() << "no pulseaudio";
    Rig rig(500);
    ASSERT_TRUE(rig.ok());
    const int64_t frames = kRate;
    const auto file = NumberedFile(rig.dir(), frames);
    Monitor monitor(rig.server());
    const HSTREAM h = BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    struct Ctx {
        Monitor* m;
        std::atomic<int64_t> at{-1};
    } ctx{&monitor};
    // The channel is freed in its end sync, as the engine does.
    BASS_ChannelSetSync(
        h, BASS_SYNC_END, 0,
        [](HSYNC, DWORD ch, DWORD, void* u) {
            auto* c = static_cast<Ctx*>(u);
            c->at = c->m->Frames();
            BASS_StreamFree(ch);
        },
        &ctx);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    for (int i = 0; i < 300 && ctx.at < 0; ++i) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    ASSERT_GE(ctx.at, 0);
    const auto heard = monitor.Heard();
    int64_t expect = 0, last = -1;
    for (int64_t i = 0; i < static_cast<int64_t>(heard.size()); ++i) {
        if (heard[i] < 0) continue;
        ASSERT_EQ(heard[i], expect);
        ++expect;
        last = i;
    }
    EXPECT_EQ(expect, frames);  // every frame heard, once
    // Not before the last frame was heard (the recorder lags a little), and soon after.
    EXPECT_GT(ctx.at, last - 30 * kMs);
    EXPECT_LT(ctx.at, last + 150 * kMs);
}

TEST(Heard, AServerRestartGivesADeviceFailureAndThenPlaysAgain)
{
    if (!ruvo::test::HaveTool("pulseaudio") || !ruvo::test::HaveTool("parec"))
        GTEST_SKIP() << "no pulseaudio";
    Rig rig(500);
    ASSERT_TRUE(rig.ok());
    const auto file = NumberedFile(rig.dir(), 20 * kRate);
    const HSTREAM h = BASS_StreamCreateFile(FALSE, file.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    std::atomic<int> failures{0};
    std::atomic<DWORD> code{0};
    struct Ctx {
        std::atomic<int>* failures;
        std::atomic<DWORD>* code;
    } ctx{&failures, &code};
    ASSERT_NE(BASS_ChannelSetSync(
                  h, BASS_SYNC_DEV_FAIL, 0,
                  [](HSYNC, DWORD, DWORD data, void* u) {
                      auto* c = static_cast<Ctx*>(u);
                      *c->code = data;
                      ++*c->failures;
                  },
                  &ctx),
              0u);
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    std::this_thread::sleep_for(500ms);
    rig.server().Kill();
    for (int i = 0; i < 200 && failures == 0; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_EQ(failures, 1);
    EXPECT_EQ(code, DWORD{BASS_ERROR_BUFLOST});
    // Nothing runs on without a device: the position stands still.
    const int64_t stood = PositionFrames(h);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(PositionFrames(h), stood);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_PLAYING});

    rig.server().Start();
    ASSERT_TRUE(rig.server().ok());
    Monitor monitor(rig.server(), "after.raw");
    std::this_thread::sleep_for(1500ms);
    BASS_StreamFree(h);
    const auto heard = monitor.Heard();
    // Playing went on from about where it stood, frame after frame.
    const int64_t first = FindFrom(heard, 0, [](int64_t v) { return v >= 0; });
    ASSERT_GE(first, 0) << "nothing heard after the restart";
    EXPECT_NEAR(static_cast<double>(heard[first]), static_cast<double>(stood), 0.7 * kRate);
    int64_t expect = heard[first];
    for (int64_t i = first; i < static_cast<int64_t>(heard.size()); ++i) {
        if (heard[i] < 0) continue;
        ASSERT_EQ(heard[i], expect);
        ++expect;
    }
    EXPECT_GT(expect - heard[first], 500 * kMs);
}

}  // namespace
}  // namespace ruvo::audio::test
