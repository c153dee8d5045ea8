// Recording against a private PulseAudio server with a null sink: a tone
// played into the sink comes back through its monitor source.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <mutex>
#include <thread>

#include "AudioTestUtil.h"
#include "PulseServer.h"

namespace ruvo::audio::test {
namespace {

using namespace std::chrono_literals;

// The server with the recording device freed before it stops.
class RecordingServer : public PulseServer {
public:
    // This body runs before the base class destructor, so the library lets go of its device while
    // the server still runs. After a test that has freed the device itself, the second call just
    // returns false.
    ~RecordingServer() { BASS_RecordFree(); }
    // Opens the sink's monitor as the recording device; its number, or -1.
    static int InitMonitor()
    {
        // Device numbers run upwards from 0, and a null description marks the end of the list. The
        // first name with "Monitor" in it decides the result: if that device cannot be opened, the
        // answer is -1 and later ones are not tried.
        for (DWORD n = 0; const char* d = BASS_RecordGetDeviceDescription(n); ++n)
            if (std::string(d).find("Monitor") != std::string::npos)
                return BASS_RecordInit(static_cast<int>(n)) ? static_cast<int>(n) : -1;
        return -1;
    }
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, so inside a helper it
// would leave the helper and the test would go on. The semicolon comes from the place of use.
#define NEED_PULSE()                                                            \
    if (!ruvo::test::HaveTool("pulseaudio") || !ruvo::test::HaveTool("paplay")) \
    GTEST_SKIP() << "pulseaudio is not installed"

// What Collect gathers for one recording. The mutex guards the bytes, while the two atomics can be
// polled without it. A test sets sleepMs and keepGoing before it starts the recording, because
// Collect reads them without a lock.
struct Recorded {
    std::mutex mutex;
    std::vector<uint8_t> bytes;
    std::atomic<int> calls{0};
    // True from the start of a callback to its end, which lets a test see whether a stop came back
    // too early.
    std::atomic<bool> inside{false};
    int sleepMs = 0;
    bool keepGoing = true;
};

BOOL Collect(HRECORD, const void* buffer, DWORD length, void* user)
{
    auto* r = static_cast<Recorded*>(user);
    r->inside = true;
    {
        // The lock covers the copy alone, so a slow callback does not hold it during its sleep.
        std::lock_guard lock(r->mutex);
        const auto* p = static_cast<const uint8_t*>(buffer);
        r->bytes.insert(r->bytes.end(), p, p + length);
    }
    if (r->sleepMs) std::this_thread::sleep_for(std::chrono::milliseconds(r->sleepMs));
    // Counted after the block has been stored, so a test that sees the new count also finds the
    // bytes of that call.
    ++r->calls;
    r->inside = false;
    // FALSE tells the library to end the recording after this block.
    return r->keepGoing;
}

// Polls for about 5 s (500 rounds of 10 ms) and asks once more after the last sleep, so a
// condition met in the final round still counts.
template <typename F>
bool WaitFor(F done)
{
    for (int i = 0; i < 500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

TEST(Recording, RecordsAToneThroughTheSinksMonitor)
{
    NEED_PULSE();
    RecordingServer server;
    ASSERT_TRUE(server.ok());
    // The three cases cover the three sample sizes: 4, 1 and 8 bytes a frame.
    struct Case {
        DWORD rate, chans, flags;
    } cases[] = {{44100, 2, 0}, {22050, 1, BASS_SAMPLE_8BITS}, {48000, 2, BASS_SAMPLE_FLOAT}};
    ASSERT_GE(RecordingServer::InitMonitor(), 0);
    BASS_RECORDINFO info{};
    ASSERT_TRUE(BASS_RecordGetInfo(&info));
    EXPECT_EQ(info.formats & 0xFFF, 0xFFFu);
    EXPECT_EQ(info.inputs, 1u);  // a monitor has no ports
    EXPECT_TRUE(info.singlein);
    EXPECT_EQ(info.freq, 44100u);
    ASSERT_NE(BASS_RecordGetInputName(0), nullptr);
    EXPECT_EQ(BASS_RecordGetInputName(1), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        Recorded rec;
        const HRECORD h = BASS_RecordStart(c.rate, c.chans, c.flags, &Collect, &rec);
        ASSERT_NE(h, 0u);
        EXPECT_EQ(BASS_ChannelIsActive(h), DWORD(BASS_ACTIVE_PLAYING));
        BASS_CHANNELINFO ci{};
        ASSERT_TRUE(BASS_ChannelGetInfo(h, &ci));
        EXPECT_EQ(ci.ctype, DWORD(BASS_CTYPE_RECORD));
        EXPECT_EQ(ci.freq, c.rate);
        // The tone plays from a second thread, so that this one can measure the level and the
        // spectrum while it sounds.
        std::thread player([&] { server.PlayTone(1234); });
        // While the tone is heard, the recording's level and spectrum show it.
        DWORD level = 0;
        // The lambda keeps the level that passed the limit. It is checked further down, when the
        // handle is already gone and could not be asked again. The left side is in the low word,
        // the right side in the high word.
        WaitFor([&] { return ((level = BASS_ChannelGetLevel(h)) & 0xFFFF) > 8000; });
        float fft[1024];
        // An FFT over 2048 samples gives 1024 float values, which is 4096 bytes and exactly the
        // size of the array.
        ASSERT_EQ(BASS_ChannelGetData(h, fft, BASS_DATA_FFT2048), sizeof fft);
        player.join();
        // Gives the blocks still on their way time to reach the callback before the stop.
        std::this_thread::sleep_for(200ms);
        ASSERT_TRUE(BASS_ChannelStop(h));
        EXPECT_EQ(BASS_ChannelIsActive(h), DWORD(BASS_ACTIVE_STOPPED));  // and the handle is gone
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
        EXPECT_NEAR(level & 0xFFFF, 16384, 1000);  // the tone's half scale, on both sides
        EXPECT_NEAR(level >> 16, 16384, 1000);
        const int peak = static_cast<int>(std::max_element(fft, fft + 1024) - fft);
        // A bin is rate / 2048 Hz wide. At 44100 that is 21.5 Hz, so 1234 Hz peaks near bin 57,
        // which stands for 1227 Hz and lies within the one bin allowed.
        EXPECT_NEAR(peak * static_cast<double>(c.rate) / 2048, 1234, c.rate / 2048.0);
        std::vector<float> samples;
        {
            std::lock_guard lock(rec.mutex);
            const int bps = (c.flags & BASS_SAMPLE_FLOAT) ? 4 : (c.flags & BASS_SAMPLE_8BITS) ? 1 : 2;
            // Blocks must hold whole frames, or the two sides would change places in the samples
            // read below.
            ASSERT_EQ(rec.bytes.size() % (bps * c.chans), 0u);
            samples.resize(rec.bytes.size() / static_cast<size_t>(bps));
            for (size_t i = 0; i < samples.size(); ++i) {
                const uint8_t* p = rec.bytes.data() + i * static_cast<size_t>(bps);
                // All three formats are brought to -1..1. For 8 bits silence is 128, so 192 gives
                // 0.5. For 16 bits the low byte comes first and the cast restores the sign: the
                // bytes 00 40 give 0.5, and 00 80 give -1.
                if (bps == 1) samples[i] = (p[0] - 128) / 128.0f;
                if (bps == 2) samples[i] = static_cast<int16_t>(p[0] | p[1] << 8) / 32768.0f;
                if (bps == 4) std::memcpy(&samples[i], p, 4);
            }
        }
        EXPECT_NEAR(ToneFrequency(samples, static_cast<int>(c.rate), static_cast<int>(c.chans)), 1234, 12);
    }
}

TEST(Recording, PauseDropsBlocksAndPlayResumes)
{
    NEED_PULSE();
    RecordingServer server;
    ASSERT_TRUE(server.ok());
    ASSERT_GE(RecordingServer::InitMonitor(), 0);
    Recorded rec;
    // The high word of the flags is the time between callbacks in milliseconds, here 20. The
    // recording starts paused, so no block may arrive until it is played.
    const HRECORD h = BASS_RecordStart(44100, 2, BASS_RECORD_PAUSE | (20 << 16), &Collect, &rec);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD(BASS_ACTIVE_PAUSED));
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(rec.calls, 0);
    EXPECT_EQ(BASS_ChannelGetLevel(h), DWORD(-1));  // not recording
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    ASSERT_TRUE(WaitFor([&] { return rec.calls >= 3; }));
    ASSERT_TRUE(BASS_ChannelPause(h));
    // Read after the pause has returned: a block delivered later would raise the count during the
    // sleep.
    const int calls = rec.calls;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(rec.calls, calls);
    // Blocks of 20 ms, recorded bytes counted as the position.
    EXPECT_EQ(rec.bytes.size(), static_cast<size_t>(calls) * 882 * 4);
    // At 44100 Hz, 20 ms are 882 frames of 4 bytes, so three calls bring 10584 bytes. The blocks
    // dropped in the pauses do not count towards the position.
    EXPECT_EQ(BASS_ChannelGetPosition(h), rec.bytes.size());
    EXPECT_TRUE(BASS_ChannelStop(h));
}

TEST(Recording, StopWaitsForTheCallbackAndFalseEndsTheRecording)
{
    NEED_PULSE();
    RecordingServer server;
    ASSERT_TRUE(server.ok());
    ASSERT_GE(RecordingServer::InitMonitor(), 0);
    Recorded slow;
    // Keeps the callback busy long enough for the stop to fall inside it, as the poll looks every
    // 10 ms.
    slow.sleepMs = 150;
    const HRECORD h = BASS_RecordStart(44100, 2, 0, &Collect, &slow);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(WaitFor([&] { return slow.inside.load(); }));
    ASSERT_TRUE(BASS_ChannelStop(h));
    // Still true here if the stop had returned without waiting for the callback.
    EXPECT_FALSE(slow.inside);
    const int calls = slow.calls;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(slow.calls, calls);

    Recorded once;
    // Collect returns FALSE after its first block, and that alone must end the recording, with no
    // call to stop it.
    once.keepGoing = false;
    const HRECORD h2 = BASS_RecordStart(44100, 2, 0, &Collect, &once);
    ASSERT_NE(h2, 0u);
    ASSERT_TRUE(WaitFor([&] { return BASS_ChannelIsActive(h2) == BASS_ACTIVE_STOPPED; }));
    EXPECT_EQ(once.calls, 1);
}

TEST(Recording, InputsSetTheSourcesVolumeAndMute)
{
    NEED_PULSE();
    RecordingServer server;
    ASSERT_TRUE(server.ok());
    ASSERT_GE(RecordingServer::InitMonitor(), 0);
    // The level goes into the low bits beside the flags that say what to change.
    ASSERT_TRUE(BASS_RecordSetInput(0, BASS_INPUT_ON | BASS_INPUT_LEVEL | 50));
    EXPECT_EQ(BASS_RecordGetInput(0), 50u);
    EXPECT_NE(server.Pactl("get-source-volume test_sink.monitor").find("50%"), std::string::npos);
    // Without the level flag the volume stays as it was, so the next read gives 50 together with
    // the off flag.
    ASSERT_TRUE(BASS_RecordSetInput(0, BASS_INPUT_OFF));
    EXPECT_EQ(BASS_RecordGetInput(0), DWORD(BASS_INPUT_OFF | 50));
    EXPECT_NE(server.Pactl("get-source-mute test_sink.monitor").find("yes"), std::string::npos);
    ASSERT_TRUE(BASS_RecordSetInput(0, BASS_INPUT_ON));
    EXPECT_EQ(BASS_RecordGetInput(0), 50u);
    EXPECT_NE(server.Pactl("get-source-mute test_sink.monitor").find("no"), std::string::npos);
    // The monitor has the single input 0, so 1 is out of range, while -1 below stands for the
    // master input.
    EXPECT_FALSE(BASS_RecordSetInput(1, BASS_INPUT_ON));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    EXPECT_EQ(BASS_RecordGetInput(-1), 50u);
}

TEST(Recording, DevicesAndErrors)
{
    NEED_PULSE();
    RecordingServer server;
    ASSERT_TRUE(server.ok());
    // These calls come before the device is opened, as the error expected from them is the one for
    // a missing init.
    EXPECT_EQ(BASS_RecordStart(44100, 2, 0, &Collect, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_FALSE(BASS_RecordGetInfo(nullptr));
    EXPECT_EQ(BASS_RecordGetDeviceDescription(999), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    EXPECT_FALSE(BASS_RecordInit(999));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    const int monitor = RecordingServer::InitMonitor();
    ASSERT_GE(monitor, 0);
    EXPECT_FALSE(BASS_RecordInit(monitor));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    EXPECT_EQ(BASS_RecordGetDevice(), DWORD(monitor));
    // No device but the monitor has been opened, so the next number cannot be selected.
    EXPECT_FALSE(BASS_RecordSetDevice(DWORD(monitor + 1)));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    // Freeing the device ends its recordings.
    Recorded rec;
    // Left running on purpose: it is the free below that has to stop it.
    const HRECORD h = BASS_RecordStart(44100, 2, 0, &Collect, &rec);
    ASSERT_NE(h, 0u);
    ASSERT_TRUE(BASS_RecordFree());
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD(BASS_ACTIVE_STOPPED));
    EXPECT_FALSE(BASS_RecordFree());
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
}

// A sound server that takes the connection and never answers: the device
// list gives up on it after its time-out and falls back to ALSA.
TEST(Recording, ASilentServerIsGivenUpOn)
{
    ruvo::test::TempDir dir;
    const std::string socketPath = (dir / "silent").string();
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path has to fit into the fixed array together with its closing zero, hence less than and
    // not equal.
    ASSERT_LT(socketPath.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, socketPath.c_str(), socketPath.size() + 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // Nothing calls accept: the kernel completes the connection from the backlog, and the client
    // then waits for an answer that does not come.
    ASSERT_EQ(listen(fd, 4), 0);
    setenv("PULSE_SERVER", ("unix:" + socketPath).c_str(), 1);
    const char* first = BASS_RecordGetDeviceDescription(0);
    // The variable belongs to the whole process, so it is removed before an assertion can leave
    // the test.
    unsetenv("PULSE_SERVER");
    close(fd);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "Default");  // ALSA's default device
}

}  // namespace
}  // namespace ruvo::audio::test
