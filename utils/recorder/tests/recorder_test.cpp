// The recorder's engine: formats, levels and the gate from bytes in memory
// into a real WAV encoder, then recordings from a private PulseAudio
// server's null-sink monitor while a tone plays, decoded again by ffmpeg.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "AudioTestUtil.h"
#include "PulseServer.h"
#include "ruvo/audio/bass_record.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/utils/CodecHost.h"
#include "ruvo/utils/Encoders.h"
#include "ruvo/utils/Recorder.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using audio::test::Make;
using audio::test::PulseServer;
using test::ShellQuote;

// The Setting these tests pass to the wav encoder.
constexpr int32_t kWav44100Stereo16 = 27;

// The built-in encoders and those of the build's Plugins folder.
class Encoders {
public:
    // The built-in encoders are added before the host starts, and the list is taken afterwards,
    // when the plugins of the folder can be in it too.
    Encoders() : host_(Utf8ToWide(RUVO_PROGRAM_DIR "/Plugins/"), u"ruvo")
    {
        for (const TRuvoCodecRecordW* e : BuiltInEncoders()) host_.AddBuiltInEncoder(e);
        host_.StartCodecHost(config_);
        list = ListEncoders(*host_.Manager());
    }
    ~Encoders() { host_.StopCodecHost(config_); }
    const TEncoderObj& Get(const char* key) const
    {
        // The reference points into list, so it holds as long as this object. A missing encoder
        // throws, which gtest reports as a failure; an ASSERT cannot be used in a function that
        // returns a value.
        const TEncoderObj* e = FindEncoder(list, AsciiToWide(key));
        if (!e) throw std::runtime_error(std::string("no encoder ") + key);
        return *e;
    }
    std::vector<TEncoderObj> list;

private:
    TRuvoIniFileW config_;
    TRuvoCodecHost host_;
};

// A file decoded by ffmpeg to 44100 Hz stereo float.
std::vector<float> Decode(const fs::path& file)
{
    std::string out;
    test::Run(
        "ffmpeg -v quiet -i " + ShellQuote(file.string()) + " -ac 2 -ar 44100 -f f32le -c:a pcm_f32le -",
        &out);
    // Four bytes make one float; a broken last sample is dropped by the division. Left and right
    // alternate, so one second is 88200 values.
    std::vector<float> s(out.size() / 4);
    std::memcpy(s.data(), out.data(), s.size() * 4);
    return s;
}

// The largest distance from zero, where 1.0 is full scale; 0 for an empty vector.
float Peak(const std::vector<float>& s)
{
    float p = 0;
    for (float v : s) p = std::max(p, std::fabs(v));
    return p;
}

// Not recursive, and directory_iterator throws when the folder does not exist, so a caller needs a
// folder that was made before.
std::vector<fs::path> FilesIn(const fs::path& folder)
{
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
    return out;
}

// A square wave in interleaved 16-bit stereo, 4 bytes a frame: 4410 frames are 17640 bytes, a
// tenth of a second at 44100 Hz.
std::vector<uint8_t> Block16(int frames, int16_t left, int16_t right)
{
    std::vector<uint8_t> b;
    for (int i = 0; i < frames; ++i)
        for (int16_t v : {left, right}) {
            // Even frames get the negated value, odd ones the value itself. -32768 negated does
            // not fit and wraps to -32768 again, so that channel is constant.
            const int16_t s = i % 2 ? v : static_cast<int16_t>(-v);
            // Low byte first, the order in which BlockLevels puts the samples together.
            b.push_back(static_cast<uint8_t>(s & 0xFF));
            b.push_back(static_cast<uint8_t>((s >> 8) & 0xFF));
        }
    return b;
}

TEST(RecordFormats, TheDevicesFormatsInOrderWith44100Stereo16Preferred)
{
    // The low twelve bits are the flags of all twelve formats.
    const auto all = ListRecordFormats(0xFFF);
    ASSERT_EQ(all.size(), 12u);
    EXPECT_STREQ(all.front().Text, "11025 Hz, Mono, 8 Bit");
    EXPECT_STREQ(all[static_cast<size_t>(PreferredRecordFormat(all))].Text, "44100 Hz, Stereo, 16 Bit");
    // The result follows the table's order: 22050 Hz stereo 16-bit first, then 44100 Hz mono
    // 8-bit.
    const auto some = ListRecordFormats(WAVE_FORMAT_2S16 | WAVE_FORMAT_4M08);
    ASSERT_EQ(some.size(), 2u);
    EXPECT_EQ(PreferredRecordFormat(some), 0);  // no 44100 Hz stereo 16-bit: the first
    EXPECT_EQ(some[1].Bits, 8);
    EXPECT_EQ(PreferredRecordFormat({}), -1);
}

TEST(RecordGate, LevelsGateAndNames)
{
    // (left + right + 2) / 2 above the threshold.
    struct {
        // {1, 0, 1} gives 3 / 2 = 1, not above 1. {50, 50, 50} gives 51 and passes, {49, 49, 50}
        // gives 50 and does not. {100, 100, 100} gives 101, so full-scale sound passes even the
        // threshold 100.
        int left, right, threshold;
        bool passes;
    } gates[] = {{0, 0, 0, true},    {0, 0, 1, false},    {1, 0, 1, false},     {1, 1, 1, true},
                 {50, 50, 50, true}, {49, 49, 50, false}, {100, 100, 100, true}};
    for (const auto& g : gates)
        EXPECT_EQ(GatePasses(g.left, g.right, g.threshold), g.passes)
            << g.left << " " << g.right << " " << g.threshold;

    int l = -1, r = -1;
    // 32767 / 327 is 100 and 3270 / 327 is 10, both rounded down.
    const auto loud = Block16(64, 32767, 3270);
    BlockLevels(loud.data(), static_cast<uint32_t>(loud.size()), 16, 2, l, r);
    EXPECT_EQ(l, 100);
    EXPECT_EQ(r, 10);
    // The stereo block is read as mono here, so the samples -32768 and 0 share one peak.
    const auto low = Block16(64, -32768, 0);  // the peak of a negative sample
    BlockLevels(low.data(), static_cast<uint32_t>(low.size()), 16, 1, l, r);
    EXPECT_EQ(l, 100);
    EXPECT_EQ(r, 100);  // mono: both sides
    // Left has 128 twice, the midpoint, so 0. Right has 192 and 64, each 64 steps away: 64 * 256 =
    // 16384, and 16384 / 327 is 50.
    const uint8_t eight[] = {128, 192, 128, 64};
    BlockLevels(eight, sizeof eight, 8, 2, l, r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 50);

    EXPECT_EQ(RecordFileName(u"take/one:*?"), u"takeone");
    // Only the length is compared, because the text depends on the clock.
    EXPECT_EQ(RecordFileName(u"\\<>*:?|/").size(), 8u);  // nothing left: the time, "hh-mm-ss"
    EXPECT_EQ(RecordFileName(u"").size(), 8u);
}

// The gate judges each block by its own levels, so the first block of sound
// after silence is written; paused and gated blocks are counted as skipped.
TEST(RecordGate, EachBlockIsJudgedByItsOwnLevels)
{
    // Declared before the encoders and the writer, so the folder is removed after both are gone.
    test::TempDir dir;
    Encoders encoders;
    const TEncoderObj& wav = encoders.Get("wav");
    // The same values Start puts into the format, with Duration 0.
    const TStreamFormat format{wav.Index, kWav44100Stereo16, 0, 44100, 16, 2};
    auto writer = OpenTarget(wav, TRuvoCodecTags{}, format, Utf8ToWide((dir / "gate").string()));
    ASSERT_TRUE(writer);
    TRecordGate gate;
    gate.Reset(16, 2);
    // Silence gives (0 + 0 + 2) / 2 = 1, not above 1, so it is held back; the tone of level 50
    // gives 51 and passes.
    gate.Threshold = 1;
    const auto silence = Block16(4410, 0, 0);
    const auto tone = Block16(4410, 16384, 16384);
    const auto size = static_cast<uint32_t>(tone.size());
    for (int i = 0; i < 5; ++i) gate.Block(silence.data(), size, writer.get());
    gate.Block(tone.data(), size, writer.get());
    EXPECT_EQ(gate.LeftLevel, 50);
    gate.Block(silence.data(), size, writer.get());
    gate.Block(silence.data(), size, writer.get());
    // A tone that the gate would let through, so only the pause can keep it out.
    gate.Paused = true;
    gate.Block(tone.data(), size, writer.get());
    gate.Paused = false;
    gate.Block(silence.data(), size, writer.get());
    // Ten blocks went in: five silent, the tone, two silent, the paused tone and one silent. One
    // passed, nine were skipped.
    EXPECT_EQ(gate.InputBytes, 10 * int64_t{size});
    EXPECT_EQ(gate.PassedBytes, int64_t{size});
    EXPECT_EQ(gate.SkippedBytes(), 9 * int64_t{size});
    EXPECT_EQ(gate.WrittenBytes, int64_t{size});
    ASSERT_TRUE(writer->Close());
    // Just the tone.
    const auto decoded = Decode(WideToUtf8(writer->FileName));
    // 4410 frames of two channels: the gated blocks leave no gap in the file. 16384 of 32768 gives
    // the peak 0.5.
    EXPECT_EQ(decoded.size(), 4410u * 2);
    EXPECT_NEAR(Peak(decoded), 0.5, 0.01);

    // Threshold 0 writes silence too.
    gate.Reset(16, 2);
    // Silence now gives 1, which is above 0. Reset has cleared the counters, so one block's size
    // is expected again.
    gate.Threshold = 0;
    auto all = OpenTarget(wav, TRuvoCodecTags{}, format, Utf8ToWide((dir / "all").string()));
    ASSERT_TRUE(all);
    gate.Block(silence.data(), size, all.get());
    EXPECT_EQ(gate.PassedBytes, int64_t{size});
    // The counter was all this part needed, so the file is thrown away instead of closed.
    all->Discard();
}

// A macro, because GTEST_SKIP returns from the function it stands in. The closing semicolon comes
// from the place of use.
#define NEED_PULSE()                                                                          \
    if (!test::HaveTool("pulseaudio") || !test::HaveTool("paplay") || !test::HaveTool("sox")) \
    GTEST_SKIP() << "pulseaudio or sox is not installed"

// One server for the program's recordings; each test opens the monitor.
class RecorderOnServer : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without pulseaudio server_ stays null; SetUp then skips before it touches the pointer.
        if (test::HaveTool("pulseaudio")) server_ = new PulseServer;
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        NEED_PULSE();
        ASSERT_TRUE(server_->ok());
        const auto devices = ListRecordingDevices();
        // A missing name would still give device 0 from a list that is not empty, so the name is
        // compared below as well.
        monitor_ = FindRecordingDevice(devices, "test_sink.monitor", -1);
        ASSERT_GE(monitor_, 0);
        ASSERT_EQ(devices[static_cast<size_t>(monitor_)].Name, "test_sink.monitor");
        // TRecorder::Start records from the library's current device and does not open one itself,
        // so this has to come first.
        ASSERT_TRUE(BASS_RecordInit(monitor_));
    }
    void TearDown() override { BASS_RecordFree(); }

    // A sound file played into the sink, waiting until it has been played.
    void Play(const fs::path& file)
    {
        Make(server_->env() + "paplay -d test_sink " + ShellQuote(file.string()));
    }
    fs::path Tone(const std::string& name, const std::string& synth)
    {
        const fs::path f = dir_ / (name + ".wav");
        // -D turns dither off, so generated silence stays at exact zero. The synth text holds sox
        // effects, such as a tone with its length and volume.
        Make("sox -D -r 44100 -c 2 -n -b 16 " + ShellQuote(f.string()) + " " + synth);
        return f;
    }
    TRecorder::TJob Job(const TEncoderObj& encoder, int32_t setting, const std::string& name)
    {
        // Input and Volume keep their defaults, 0 and 100. The last format is 44100 Hz stereo
        // 16-bit, and the out folder is made by the first Start.
        TRecorder::TJob job;
        job.Encoder = encoder;
        job.Setting = setting;
        job.Format = RecordFormats().back();
        job.Folder = Utf8ToWide((dir_ / "out").string());
        job.Name = AsciiToWide(name);
        return job;
    }
    // Waits until the recording has taken at least this many bytes.
    static void WaitForInput(const TRecorder& r, int64_t bytes)
    {
        // Gives up quietly after 500 waits of 10 ms, about five seconds; the checks of the calling
        // test then show what is missing.
        for (int i = 0; i < 500 && r.Gate.InputBytes < bytes; ++i) std::this_thread::sleep_for(10ms);
    }

    // Shared by the whole suite, so a test that loads modules or kills the server has to put it
    // back as it was.
    static PulseServer* server_;
    test::TempDir dir_;
    Encoders encoders_;
    int monitor_ = -1;
};

PulseServer* RecorderOnServer::server_ = nullptr;

TEST_F(RecorderOnServer, TheDevicesAreTheServersSources)
{
    std::string out;
    test::Run(server_->env() + "pactl list short sources", &out);
    std::vector<std::string> names;
    // Takes the second tab-separated column of each line, the source's name. Lines without a tab
    // are passed over, and a last line without a line feed still counts.
    for (size_t at = 0; at < out.size();) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        const size_t tab = line.find('\t');
        if (tab != std::string::npos)
            names.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    auto devices = ListRecordingDevices();
    ASSERT_EQ(devices.size(), names.size());
    // The order must agree too, not just the set of names.
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(devices[i].Name, names[i]);
    BASS_RECORDINFO info{};
    ASSERT_TRUE(BASS_RecordGetInfo(&info));
    EXPECT_EQ(ListRecordFormats(info.formats).size(), 12u);  // the server converts
    EXPECT_EQ(info.inputs, 1u);                              // a monitor has no ports: one input

    // Many outputs give many monitors: all are listed, and the device is
    // still found by its name among them.
    std::vector<std::string> modules;
    for (int i = 0; i < 12; ++i)
        modules.push_back(server_->Pactl("load-module module-null-sink sink_name=more_" + std::to_string(i)));
    devices = ListRecordingDevices();
    EXPECT_EQ(devices.size(), names.size() + 12);
    EXPECT_EQ(devices.back().Name, "more_11.monitor");
    const int found = FindRecordingDevice(devices, "test_sink.monitor", 0);
    ASSERT_GE(found, 0);
    EXPECT_EQ(devices[static_cast<size_t>(found)].Name, "test_sink.monitor");
    // The name is unknown in both calls: index 1 exists and is kept, 999 is past the end and
    // becomes 0.
    EXPECT_EQ(FindRecordingDevice(devices, "gone.monitor", 1), 1);
    EXPECT_EQ(FindRecordingDevice(devices, "gone.monitor", 999), 0);
    for (const std::string& m : modules) server_->Pactl("unload-module " + m);
}

// The tone comes back in every encoder at its frequency and level, for as
// long as it was played (the silence around it is gated away).
TEST_F(RecorderOnServer, RecordsTheMonitorIntoEveryEncoder)
{
    const fs::path tone = Tone("tone", "synth 1.5 sine 1000 vol 0.5");
    struct Case {
        // level is the allowed distance from the peak 0.5, wider where the encoder is lossy or the
        // samples have 8 bits. format is a position in RecordFormats().
        const char* encoder;
        float level;
        size_t format = 11;  // 44100 Hz, stereo, 16-bit
    } cases[] = {{"wav", 0.01f}, {"mp3", 0.1f},    {"ogg", 0.1f}, {"flac", 0.01f},
                 {"opus", 0.1f}, {"wav", 0.05f, 4}};  // 22050 Hz, mono, 8-bit: recorded as 8-bit, converted
                                                      // by the encoder
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoder);
        // FindEncoder instead of Get, so that an encoder this build lacks is passed over and not
        // thrown about; wav alone must exist.
        const TEncoderObj* encoder = FindEncoder(encoders_.list, AsciiToWide(c.encoder));
        if (!encoder) {
            ASSERT_STRNE(c.encoder, "wav");
            std::cout << "no " << c.encoder << " encoder in this build\n";
            continue;
        }
        const int32_t setting =
            std::string(c.encoder) == "wav" ? kWav44100Stereo16 : EncoderSettings(*encoder, -1, false).first;
        TRecorder recorder;
        // Set before Start, whose Gate.Reset keeps the threshold. At 1, digital silence is held
        // back.
        recorder.Gate.Threshold = 1;
        TRecorder::TJob job = Job(*encoder, setting, std::string("take_") + c.encoder);
        job.Format = RecordFormats()[c.format];
        ASSERT_EQ(recorder.Start(job), TRecorder::TStart::Started);
        // 44100 * 2 * 16 / 8 = 176400 for the default format, 22050 for the 8-bit mono one.
        const int bytesPerSecond = job.Format.Rate * job.Format.Channels * job.Format.Bits / 8;
        // A fifth of a second of silence is taken in before the tone begins.
        WaitForInput(recorder, bytesPerSecond / 5);
        Play(tone);
        // Lets the tone's last blocks arrive, and adds silence that the gate must hold back.
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(recorder.Poll(), TRecorder::TEnd::Running);
        ASSERT_TRUE(recorder.Stop());
        EXPECT_FALSE(recorder.Recording());
        EXPECT_EQ(recorder.Gate.InputBytes, recorder.Gate.PassedBytes + recorder.Gate.SkippedBytes());
        // About 0.2 s before and 0.3 s after the tone were silent; 0.4 s is asked for to leave
        // some room.
        EXPECT_GE(recorder.Gate.SkippedBytes(), bytesPerSecond * 4 / 10);  // the silence before and after
        const fs::path file = WideToUtf8(recorder.OutputName);
        EXPECT_EQ(file.extension(), std::string(".") + c.encoder);
        const auto decoded = Decode(file);
        // Decode converts to 44100 Hz stereo, so this division holds for the 22050 Hz mono case
        // too.
        const double seconds = static_cast<double>(decoded.size()) / 2 / 44100;
        // Blocks pass or fail whole, so those at the tone's edges can bring a little silence
        // along; hence the wide tolerance.
        EXPECT_NEAR(seconds, 1.5, 0.25);
        EXPECT_NEAR(static_cast<double>(recorder.Gate.PassedBytes) / bytesPerSecond, 1.5, 0.25);
        EXPECT_NEAR(audio::test::ToneFrequency(decoded, 44100, 2), 1000, 10);
        EXPECT_NEAR(Peak(decoded), 0.5, c.level);
    }
}

TEST_F(RecorderOnServer, GatedGapsAndPauseAreSkipped)
{
    const fs::path a = Tone("a", "synth 0.6 sine 800 vol 0.5");
    const fs::path gap = Tone("gap", "trim 0 0.8");
    // 0.6 s of tone, 0.8 s of silence and 0.6 s of tone in a single file, so the gate has to close
    // and open again during one recording.
    const fs::path gaps = dir_ / "gaps.wav";
    Make("sox " + ShellQuote(a.string()) + " " + ShellQuote(gap.string()) + " " + ShellQuote(a.string()) +
         " " + ShellQuote(gaps.string()));
    TRecorder recorder;
    recorder.Gate.Threshold = 5;
    ASSERT_EQ(recorder.Start(Job(encoders_.Get("wav"), kWav44100Stereo16, "gaps")),
              TRecorder::TStart::Started);
    Play(gaps);
    std::this_thread::sleep_for(300ms);
    // Paused, the tone is counted and skipped.
    recorder.Gate.Paused = true;
    std::this_thread::sleep_for(150ms);  // a block being written finishes
    // Taken after the wait, as a block that had already passed the Paused check may still be added
    // to the counters.
    const int64_t passed = recorder.Gate.PassedBytes;
    const int64_t skipped = recorder.Gate.SkippedBytes();
    Play(a);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(recorder.Gate.PassedBytes, passed);
    // 44100 frames of 4 bytes for 0.6 s are 105840 bytes, the whole tone played during the pause.
    EXPECT_GE(recorder.Gate.SkippedBytes() - skipped, 44100 * 4 * 6 / 10);
    recorder.Gate.Paused = false;
    ASSERT_TRUE(recorder.Stop());
    EXPECT_EQ(recorder.Gate.InputBytes, recorder.Gate.PassedBytes + recorder.Gate.SkippedBytes());
    const auto decoded = Decode(WideToUtf8(recorder.OutputName));
    // Two bursts of 0.6 s, give or take a block each side; not the 0.8 s gap.
    EXPECT_NEAR(static_cast<double>(decoded.size()) / 2 / 44100, 1.2, 0.3);
    // Each float stands for one 16-bit sample, 2 bytes. WAV at the same rate and channels loses
    // nothing, so the sizes must match exactly.
    EXPECT_EQ(static_cast<int64_t>(decoded.size()) * 2, recorder.Gate.PassedBytes);
}

// Free space read through the replaceable function: the recording stops and
// the file written so far is closed and plays.
TEST_F(RecorderOnServer, LowSpaceStopsWithAPlayableFile)
{
    TRecorder recorder;
    // Starts at 1 GiB, far above the limit, so the first Poll must report Running.
    std::atomic<int64_t> free{int64_t{1} << 30};
    recorder.FreeSpace = [&](const WideString&) { return free.load(); };
    ASSERT_EQ(recorder.Start(Job(encoders_.Get("wav"), kWav44100Stereo16, "low")),
              TRecorder::TStart::Started);
    // 88200 bytes, half a second of 44100 Hz stereo 16-bit.
    WaitForInput(recorder, 44100 * 2);
    EXPECT_EQ(recorder.Poll(), TRecorder::TEnd::Running);
    // One byte below the limit, the largest value that must end the recording.
    free = TRecorder::kMinFreeBytes - 1;
    EXPECT_EQ(recorder.Poll(), TRecorder::TEnd::LowSpace);
    EXPECT_FALSE(recorder.Recording());
    const auto decoded = Decode(WideToUtf8(recorder.OutputName));
    EXPECT_EQ(static_cast<int64_t>(decoded.size()) * 2, recorder.Gate.PassedBytes);
    // Nothing is played here: the threshold is still 0, so the silence itself is written and
    // counted.
    EXPECT_GE(recorder.Gate.PassedBytes, 44100 * 2);
}

// A real small disk, where this machine lets us mount one.
TEST_F(RecorderOnServer, ASmallDiskIsNotFilled)
{
    const fs::path disk = dir_ / "disk";
    fs::create_directories(disk);
    // Mounting needs root, and may be refused even then; the test is skipped in both cases.
    if (geteuid() != 0 ||
        test::Run("mount -t tmpfs -o size=2m tmpfs " + ShellQuote(disk.string()) + " 2>/dev/null") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    {
        // In a scope of its own, so the recorder is gone, and its file with it, before the disk is
        // unmounted.
        TRecorder recorder;
        TRecorder::TJob job = Job(encoders_.Get("wav"), kWav44100Stereo16, "full");
        job.Folder = Utf8ToWide(disk.string());
        ASSERT_EQ(recorder.Start(job), TRecorder::TStart::Started);
        TRecorder::TEnd end = TRecorder::TEnd::Running;
        // About 1 MiB of the 2 MiB may be filled, which takes some six seconds at 176400 bytes a
        // second; the loop allows thirty.
        for (int i = 0; i < 300 && end == TRecorder::TEnd::Running; ++i) {
            std::this_thread::sleep_for(100ms);
            end = recorder.Poll();
        }
        EXPECT_EQ(end, TRecorder::TEnd::LowSpace);
        const auto decoded = Decode(WideToUtf8(recorder.OutputName));
        // Every byte that passed the gate is in the file, although the disk was nearly full.
        EXPECT_EQ(static_cast<int64_t>(decoded.size()) * 2, recorder.Gate.PassedBytes);
        EXPECT_GT(recorder.Gate.PassedBytes, 0);
    }
    test::Run("umount " + ShellQuote(disk.string()));
}

TEST_F(RecorderOnServer, StartFailuresLeaveNothingBehind)
{
    const fs::path out = dir_ / "out";
    TRecorder recorder;
    // No encoder handle: message 26 with the encoder's name.
    EXPECT_EQ(recorder.Start(Job(TEncoderObj{}, 0, "none")), TRecorder::TStart::NoTarget);
    // A folder that cannot be made.
    test::WriteText(dir_ / "file", "x");
    // The parent of this folder is a plain file, so no folder can be made in it.
    TRecorder::TJob job = Job(encoders_.Get("wav"), kWav44100Stereo16, "nofolder");
    job.Folder = Utf8ToWide((dir_ / "file" / "sub").string());
    EXPECT_EQ(recorder.Start(job), TRecorder::TStart::FolderMissing);
    // The device cannot record: the target is removed again.
    BASS_RecordFree();
    // The target opens, then BASS_RecordGetInfo fails without a device, and Start has to discard
    // the file it just made.
    EXPECT_EQ(recorder.Start(Job(encoders_.Get("wav"), kWav44100Stereo16, "nodevice")),
              TRecorder::TStart::RecorderError);
    EXPECT_EQ(recorder.Error, BASS_ERROR_INIT);
    EXPECT_FALSE(recorder.Recording());
    EXPECT_TRUE(FilesIn(out).empty());
    // Opened again so that TearDown finds a device to free, as after the other tests.
    ASSERT_TRUE(BASS_RecordInit(monitor_));
}

// Last: it kills the server (as a restart of the sound server does) and
// starts it again.
TEST_F(RecorderOnServer, ADeviceThatGoesEndsTheRecording)
{
    TRecorder recorder;
    ASSERT_EQ(recorder.Start(Job(encoders_.Get("wav"), kWav44100Stereo16, "lost")),
              TRecorder::TStart::Started);
    // A quarter of a second, so the file already holds sound when the server dies.
    WaitForInput(recorder, 44100);
    server_->Kill();
    TRecorder::TEnd end = TRecorder::TEnd::Running;
    // Allows the library about five seconds to notice the loss; the Poll that sees the stopped
    // channel also closes the file.
    for (int i = 0; i < 100 && end == TRecorder::TEnd::Running; ++i) {
        std::this_thread::sleep_for(50ms);
        end = recorder.Poll();
    }
    EXPECT_EQ(end, TRecorder::TEnd::DeviceLost);
    EXPECT_FALSE(recorder.Recording());
    const auto decoded = Decode(WideToUtf8(recorder.OutputName));
    // What was recorded up to the loss is complete and can be decoded.
    EXPECT_EQ(static_cast<int64_t>(decoded.size()) * 2, recorder.Gate.PassedBytes);
    // Leaves the shared server running again, as the suite had it.
    server_->Start();
}

}  // namespace
}  // namespace ruvo
