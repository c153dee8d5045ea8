// Handles, error codes, user streams, callbacks that call the library, and
// the device numbering.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "AudioTestUtil.h"

namespace ruvo::audio::test {
namespace {

// Fills each request completely and never sets the end flag, so a stream over it goes on until it
// is freed.
DWORD Silence(HSTREAM, void* buffer, DWORD length, void*)
{
    std::memset(buffer, 0, length);
    return length;
}

TEST(Handles, StaleHandleIsErrorFiveAndValuesAreNeverReused)
{
    const HSTREAM a = BASS_StreamCreate(44100, 2, BASS_STREAM_DECODE, &Silence, nullptr);
    ASSERT_NE(a, 0u);
    ASSERT_TRUE(BASS_StreamFree(a));
    // Made right after a was freed, when a library that reuses handle values would most likely
    // give the same one again.
    const HSTREAM b = BASS_StreamCreate(44100, 2, BASS_STREAM_DECODE, &Silence, nullptr);
    EXPECT_NE(a, b);
    char buf[64];
    BASS_CHANNELINFO info;
    // Each call is made and its own error code read right after it.
    const std::pair<const char*, std::function<bool()>> calls[] = {
        {"free", [&] { return !BASS_StreamFree(a); }},
        {"play", [&] { return !BASS_ChannelPlay(a, TRUE); }},
        {"data", [&] { return BASS_ChannelGetData(a, buf, sizeof buf) == static_cast<DWORD>(-1); }},
        {"info", [&] { return !BASS_ChannelGetInfo(a, &info); }},
        {"length", [&] { return BASS_ChannelGetLength(a) == static_cast<QWORD>(-1); }},
        {"position", [&] { return !BASS_ChannelSetPosition(a, 0); }},
        {"attributes", [&] { return !BASS_ChannelSetAttributes(a, -1, 50, 0); }},
        {"dsp",
         [&] {
             return BASS_ChannelSetDSP(
                        a, [](HDSP, DWORD, void*, DWORD, void*) {}, nullptr, 0) == 0;
         }},
        {"sync",
         [&] {
             return BASS_ChannelSetSync(
                        a, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void*) {}, nullptr) == 0;
         }},
        {"fx", [&] { return BASS_ChannelSetFX(a, BASS_FX_ECHO, 1) == 0; }},
        {"random", [&] { return !BASS_ChannelStop(0x7777777); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        BASS_ChannelGetInfo(b, &info);  // a success in between sets the code to 0
        EXPECT_TRUE(call());
        EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    }
    EXPECT_TRUE(BASS_ChannelGetInfo(b, &info));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_OK);
    BASS_StreamFree(b);
}

TEST(Errors, CodeIsPerThreadAndZeroAfterSuccess)
{
    EXPECT_FALSE(BASS_StreamFree(12345678));
    ASSERT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    // Starts at a value that is not BASS_OK, so the check fails if the thread never stores its
    // code.
    int other = -2;
    std::thread([&] {
        const HSTREAM h = BASS_StreamCreate(44100, 1, BASS_STREAM_DECODE, &Silence, nullptr);
        // Read before the free, which would set a code of its own.
        other = BASS_ErrorGetCode();
        BASS_StreamFree(h);
    }).join();
    EXPECT_EQ(other, BASS_OK);
    // The success on the other thread must not have cleared this thread's code.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    BASS_SetErrorCode(BASS_ERROR_TIMEOUT);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_TIMEOUT);
}

TEST(Devices, NumberingAndTheNoOutputCases)
{
    EXPECT_STREQ(BASS_GetDeviceDescription(0), "No sound");
    EXPECT_STREQ(BASS_GetDeviceDescription(1), "Default");
    EXPECT_EQ(BASS_GetDeviceDescription(99), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    // No device yet: playable streams need one, decode-only ones do not.
    EXPECT_EQ(BASS_StreamCreate(44100, 2, 0, &Silence, nullptr), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_INIT);
    EXPECT_EQ(BASS_GetDevice(), static_cast<DWORD>(-1));
    EXPECT_FALSE(BASS_Init(99, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_DEVICE);
    // The test environment sends every device to the null device.
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    // -1 stands for the default device, which is number 1. The refused second init below confirms
    // this.
    EXPECT_EQ(BASS_GetDevice(), 1u);
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ALREADY);
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    // A successful init makes its device the current one, so device 1 has to be chosen again
    // before the stream is made.
    EXPECT_EQ(BASS_GetDevice(), 0u);
    ASSERT_TRUE(BASS_SetDevice(1));
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Silence, nullptr);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelGetDevice(h), 1u);
    // Moving the channel also changes which BASS_Free ends it: h now goes with device 0.
    EXPECT_TRUE(BASS_ChannelSetDevice(h, 0));
    EXPECT_EQ(BASS_ChannelGetDevice(h), 0u);
    EXPECT_TRUE(BASS_ChannelPlay(h, TRUE));
    // Time runs on "no sound": the position moves once the buffer ahead is heard.
    for (int i = 0; i < 5000 && BASS_ChannelGetPosition(h) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above waits up to about 5 s and stops as soon as the position moves, so a slow
    // machine does not fail the test.
    EXPECT_GT(BASS_ChannelGetPosition(h), 0u);
    // BASS_Free works on the current device only, so each device is selected before it is freed.
    EXPECT_TRUE(BASS_SetDevice(0));
    EXPECT_TRUE(BASS_Free());  // frees its channels
    EXPECT_FALSE(BASS_ChannelPlay(h, TRUE));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    EXPECT_TRUE(BASS_SetDevice(1));
    EXPECT_TRUE(BASS_Free());
}

TEST(Devices, TheCurrentDeviceMayChangeWhileStreamsAreMade)
{
    // Two devices, switched on one thread while another makes streams on the
    // current one (the thread sanitizer watches the current device).
    ASSERT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    // Atomic because this thread writes it while the switcher reads it.
    std::atomic<bool> done{false};
    std::thread switcher([&] {
        for (int i = 0; !done; ++i) BASS_SetDevice(static_cast<DWORD>(i % 2));
    });
    for (int i = 0; i < 200; ++i) {
        // The device may change at any moment during this call. Both stay initialised, so creation
        // must succeed on either.
        const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Silence, nullptr);
        EXPECT_NE(h, 0u);
        BASS_StreamFree(h);
    }
    // Has to come before the join, which would otherwise wait for a loop that never ends.
    done = true;
    switcher.join();
    // Which device the switcher left current is unknown, so both are selected by number and freed.
    for (DWORD d : {0u, 1u}) {
        BASS_SetDevice(d);
        BASS_Free();
    }
}

TEST(Config, BufferAndUpdatePeriod)
{
    // The call returns the value now in force and not the one asked for: below, 1 gives 10 and
    // 9999 gives 1000.
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 40), 40u);
    EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_UPDATEPERIOD), 40u);
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_BUFFER, 1), 10u);  // clamped
    EXPECT_EQ(BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 9999), 1000u);
    EXPECT_EQ(BASS_SetConfig(0x10201, 0), 0u);  // options of other families are kept
    EXPECT_EQ(BASS_GetConfig(0x10201), 0u);
    EXPECT_TRUE(BASS_SetConfigPtr(BASS_CONFIG_NET_AGENT, "Ruvo Classic"));
    // The buffer is what a playing channel decodes ahead of the heard frame
    // (on the null device, which keeps real time).
    struct Counter {
        // Frames handed to the library so far. Atomic, because the callback adds to it on another
        // thread while the test reads it.
        std::atomic<int64_t> frames{0};
        static DWORD Data(HSTREAM, void* buffer, DWORD length, void* u)
        {
            std::memset(buffer, 0, length);
            // 16-bit stereo has 4 bytes a frame.
            static_cast<Counter*>(u)->frames += length / 4;
            return length;
        }
    };
    // Returns how many milliseconds of sound were made but not yet heard. It starts and frees the
    // device itself, so the two measurements share no stream or device.
    auto ahead = [](DWORD bufferMs) {
        BASS_SetConfig(BASS_CONFIG_BUFFER, bufferMs);
        BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 20);
        EXPECT_TRUE(BASS_Init(0, 44100, 0, nullptr, nullptr));
        Counter c;
        const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Counter::Data, &c);
        BASS_ChannelPlay(h, FALSE);
        // Longer than the largest buffer tried, 600 ms, so the buffer has had time to fill.
        std::this_thread::sleep_for(std::chrono::milliseconds(900));
        // The position is read before the count. Frames made between the two reads can only raise
        // the difference, never push it below zero.
        const int64_t heard = static_cast<int64_t>(BASS_ChannelGetPosition(h) / 4);
        const int64_t made = c.frames;
        // The stream holds a pointer to c, so it must be freed before c goes out of scope.
        BASS_StreamFree(h);
        BASS_Free();
        // For example, 4410 frames ahead are 100 ms.
        return (made - heard) * 1000 / 44100;
    };
    const int64_t small = ahead(100), large = ahead(600);
    // Sets both global options again so that the last measurement's values do not stay in force
    // for later tests.
    BASS_SetConfig(BASS_CONFIG_BUFFER, 500);
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 100);
    // The limits are wide because this runs in real time, but they do not overlap: below 300 ms
    // for the small buffer, above 450 ms for the large one.
    EXPECT_GT(small, 50) << "ms";
    EXPECT_LT(small, 300) << "ms";
    EXPECT_GT(large, 450) << "ms";
    EXPECT_LT(large, 900) << "ms";
}

// A user stream over a block of 16-bit stereo samples, with every callback.
struct Block {
    std::vector<int16_t> samples;
    // Index of the next sample, counting both channels. It is neither bytes nor frames, hence the
    // factors of 2 in the callbacks.
    size_t pos = 0;
    bool allowSeek = true;
    int released = 0;
    // Copies what is left, up to the requested length. The end flag comes with the last bytes and
    // not in an empty call after them; it shares the return value with the byte count.
    static DWORD Data(HSTREAM, void* buffer, DWORD length, void* u)
    {
        auto* b = static_cast<Block*>(u);
        const size_t n = std::min<size_t>(length, (b->samples.size() - b->pos) * 2);
        std::memcpy(buffer, b->samples.data() + b->pos, n);
        b->pos += n / 2;
        return static_cast<DWORD>(n) | (b->pos == b->samples.size() ? BASS_STREAMPROC_END : 0);
    }
    static QWORD Length(HSTREAM, void* u) { return static_cast<Block*>(u)->samples.size() * 2; }
    static BOOL Seek(HSTREAM, QWORD pos, void* u)
    {
        auto* b = static_cast<Block*>(u);
        // A position exactly at the end is accepted. The refusal sets no error code here, yet the
        // test below sees BASS_ERROR_POSITION, so the library supplies that one.
        if (!b->allowSeek || pos / 2 > b->samples.size()) return FALSE;
        b->pos = pos / 2;
        return TRUE;
    }
    // Accepts position and end syncs only. For other types it sets the error code itself, and the
    // caller of BASS_ChannelSetSync gets to see that code.
    static BOOL SetSync(HSTREAM, DWORD type, QWORD, void*)
    {
        if (type == BASS_SYNC_POS || type == BASS_SYNC_END) return TRUE;
        BASS_SetErrorCode(BASS_ERROR_ILLTYPE);
        return FALSE;
    }
    static void Release(HSTREAM, void* u) { ++static_cast<Block*>(u)->released; }
};

TEST(UserStream, CallbacksForDataLengthSeekSyncsAndRelease)
{
    Block b;
    // 2000 samples are 1000 stereo frames or 4000 bytes. Each sample equals its index, so a value
    // read back shows where it came from.
    for (int i = 0; i < 2000; ++i) b.samples.push_back(static_cast<int16_t>(i));
    const BASS_STREAMFUNCS funcs{&Block::Data,    &Block::Length,  &Block::Seek,
                                 &Block::SetSync, &Block::Release, nullptr};
    const HSTREAM h = BASS_StreamCreateUser(44100, 2, BASS_STREAM_DECODE, &funcs, &b);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelGetLength(h), 4000u);
    EXPECT_EQ(BASS_ChannelSetSync(
                  h, BASS_SYNC_META, 0, [](HSYNC, DWORD, DWORD, void*) {}, nullptr),
              0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);  // the stream's own refusal
    std::atomic<int> ends{0};
    EXPECT_NE(BASS_ChannelSetSync(
                  h, BASS_SYNC_END, 0,
                  [](HSYNC, DWORD, DWORD, void* u) { ++*static_cast<std::atomic<int>*>(u); }, &ends),
              0u);
    // A seek the stream accepts moves it; one it refuses fails and keeps it.
    ASSERT_TRUE(BASS_ChannelSetPosition(h, 400));
    int16_t first[2];
    ASSERT_EQ(BASS_ChannelGetData(h, first, 4), 4u);
    // Byte 400 is sample 200.
    EXPECT_EQ(first[0], 200);
    b.allowSeek = false;
    EXPECT_FALSE(BASS_ChannelSetPosition(h, 0));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_POSITION);
    std::vector<int16_t> rest(4000);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_PLAYING});  // decode-only: until the end is read
    // The refused seek left the stream after byte 404, so 4000 - 404 = 3596 bytes remain and the
    // next sample is 202.
    EXPECT_EQ(BASS_ChannelGetData(h, rest.data(), 8000), 4000u - 404);
    EXPECT_EQ(rest[0], 202);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_STOPPED});
    // Asked twice because the end must last: further reads keep failing.
    EXPECT_EQ(BASS_ChannelGetData(h, rest.data(), 8000), static_cast<DWORD>(-1));
    EXPECT_EQ(BASS_ChannelGetData(h, rest.data(), 8000), static_cast<DWORD>(-1));
    // The end sync arrives on the library thread.
    for (int i = 0; i < 5000 && ends == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The failed reads after the end must not report it again.
    EXPECT_EQ(ends, 1);
    // Reaching the end does not release the stream's data; only the free does, and only once.
    EXPECT_EQ(b.released, 0);
    BASS_StreamFree(h);
    EXPECT_EQ(b.released, 1);
}

TEST(UserStream, NoDataWithoutTheEndFlagStallsAndGoesOn)
{
    WavDevice dev;
    // Static so that the callback, which captures nothing and thus converts to a plain function
    // pointer, can reach it. It outlives the test, so it is set again at the start.
    static std::atomic<bool> haveData;
    haveData = false;
    const HSTREAM h = BASS_StreamCreate(
        44100, 2, 0,
        [](HSTREAM, void* buffer, DWORD length, void*) -> DWORD {
            // 0 bytes without the end flag mean nothing for now, so the channel stalls at position
            // 0 and does not stop.
            if (!haveData) return 0;
            std::memset(buffer, 0, length);
            return length;
        },
        nullptr);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(50);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_STALLED});
    EXPECT_EQ(BASS_ChannelGetPosition(h), 0u);
    // Nothing restarts the channel: it has to go on by itself once data comes.
    haveData = true;
    dev.Advance(50);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_PLAYING});
    EXPECT_GT(BASS_ChannelGetPosition(h), 0u);
}

TEST(UserStream, LoopFlagStartsAgainAndReportsEachEnd)
{
    Block b;
    for (int i = 0; i < 10; ++i) b.samples.push_back(static_cast<int16_t>(i));  // 5 stereo frames
    const BASS_STREAMFUNCS funcs{&Block::Data, &Block::Length, &Block::Seek, nullptr, nullptr, nullptr};
    const HSTREAM h = BASS_StreamCreateUser(44100, 2, BASS_STREAM_DECODE | BASS_SAMPLE_LOOP, &funcs, &b);
    std::atomic<int> ends{0};
    BASS_ChannelSetSync(
        h, BASS_SYNC_END, 0, [](HSYNC, DWORD, DWORD, void* u) { ++*static_cast<std::atomic<int>*>(u); },
        &ends);
    std::vector<int16_t> got(26);
    // With 5 frames a round, 13 frames are 5 + 5 + 3. One read has to cross the end twice without
    // a gap, and the library goes back through Block::Seek.
    ASSERT_EQ(BASS_ChannelGetData(h, got.data(), 52), 52u);  // 13 frames: two ends passed
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], static_cast<int16_t>(i % 10)) << i;
    // The position counts from the start of the current round, so it is 3 frames or 12 bytes, not
    // 13 frames.
    EXPECT_EQ(BASS_ChannelGetPosition(h), 3u * 4);
    for (int i = 0; i < 5000 && ends < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ends, 2);
    BASS_StreamFree(h);
}

TEST(Formats, FileDataIn16Bit8BitAndFloat)
{
    // A 16-bit stereo WAV in memory with known samples.
    const int16_t samples[] = {16384, -16384, 32767, -32768, 256, -256};
    // A 44-byte header with its numbers lowest byte first: 44 AC is 44100 Hz, 10 B1 02 is 176400
    // bytes a second, 4 is the bytes in a frame. The data size is 12 and fits in one byte.
    std::vector<uint8_t> wav = {'R',
                                'I',
                                'F',
                                'F',
                                0,
                                0,
                                0,
                                0,
                                'W',
                                'A',
                                'V',
                                'E',
                                'f',
                                'm',
                                't',
                                ' ',
                                16,
                                0,
                                0,
                                0,
                                1,
                                0,
                                2,
                                0,
                                0x44,
                                0xAC,
                                0,
                                0,
                                0x10,
                                0xB1,
                                2,
                                0,
                                4,
                                0,
                                16,
                                0,
                                'd',
                                'a',
                                't',
                                'a',
                                sizeof samples,
                                0,
                                0,
                                0};
    // The RIFF size leaves out its own first 8 bytes: the file has 44 + 12 = 56 bytes, so 48 goes
    // here.
    wav[4] = static_cast<uint8_t>(36 + sizeof samples);
    const auto* p = reinterpret_cast<const uint8_t*>(samples);
    // The samples are copied as they lie in memory, which matches the WAV format on a
    // little-endian machine.
    wav.insert(wav.end(), p, p + sizeof samples);
    // The expected values follow from the 16-bit ones. 8-bit is unsigned around 128: 16384 / 256 +
    // 128 = 192, and -32768 gives 0. Float divides by 32768, so 256 becomes 1 / 128.
    struct Case {
        DWORD flags;
        std::vector<double> expect;
    } const cases[] = {
        {0, {16384, -16384, 32767, -32768, 256, -256}},
        {BASS_SAMPLE_8BITS, {192, 64, 255, 0, 129, 127}},
        {BASS_SAMPLE_FLOAT, {0.5, -0.5, 32767.0 / 32768, -1, 1.0 / 128, -1.0 / 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const HSTREAM h =
            BASS_StreamCreateFile(TRUE, wav.data(), 0, wav.size(), BASS_STREAM_DECODE | c.flags);
        ASSERT_NE(h, 0u);
        const DWORD bytesPerSample = (c.flags & BASS_SAMPLE_FLOAT)   ? 4
                                     : (c.flags & BASS_SAMPLE_8BITS) ? 1
                                                                     : 2;
        // Lengths count bytes in the format asked for and not the file's: 12, 6 and 24 for the
        // same 3 frames.
        EXPECT_EQ(BASS_ChannelGetLength(h), 3 * 2 * bytesPerSample);
        uint8_t buf[64];
        // The buffer is larger than the longest case, 24 bytes, so one read returns all there is.
        ASSERT_EQ(BASS_ChannelGetData(h, buf, sizeof buf), 6 * bytesPerSample);
        for (size_t i = 0; i < 6; ++i) {
            double v = 0;
            if (bytesPerSample == 4)
                v = reinterpret_cast<float*>(buf)[i];
            else if (bytesPerSample == 2)
                v = reinterpret_cast<int16_t*>(buf)[i];
            else
                v = buf[i];
            // Exact comparison works because each expected value can be held exactly in a float.
            EXPECT_DOUBLE_EQ(v, c.expect[i]) << i;
        }
        BASS_StreamFree(h);
    }
}

TEST(UserStream, SixteenBitDefaultEightBitAndFloatOnRequest)
{
    struct Case {
        DWORD flags;
        DWORD bytesPerFrame;
    } const cases[] = {{0, 4}, {BASS_SAMPLE_8BITS, 2}, {BASS_SAMPLE_FLOAT, 8}};
    // At 8000 Hz one second is 32000, 16000 or 64000 bytes for the three formats, so a conversion
    // that assumed 16-bit would fail two of them.
    for (const Case& c : cases) {
        const HSTREAM h = BASS_StreamCreate(8000, 2, BASS_STREAM_DECODE | c.flags, &Silence, nullptr);
        EXPECT_EQ(BASS_ChannelSeconds2Bytes(h, 1.0f), 8000u * c.bytesPerFrame);
        EXPECT_FLOAT_EQ(BASS_ChannelBytes2Seconds(h, 4000u * c.bytesPerFrame), 0.5f);
        uint8_t buf[64];
        EXPECT_EQ(BASS_ChannelGetData(h, buf, sizeof buf), sizeof buf);
        BASS_StreamFree(h);
    }
}

TEST(Callbacks, SyncMayFreeItsOwnChannel)
{
    WavDevice dev;
    struct State {
        std::atomic<int> calls{0};
        std::atomic<bool> freed{false};
    } st;
    const HSTREAM h = BASS_StreamCreate(
        44100, 2, 0,
        [](HSTREAM, void* buffer, DWORD length, void*) -> DWORD {
            std::memset(buffer, 0, length);
            // A full block and the end flag at once: the stream ends with its first call.
            return length | BASS_STREAMPROC_END;
        },
        nullptr);
    BASS_ChannelSetSync(
        h, BASS_SYNC_END, 0,
        [](HSYNC, DWORD ch, DWORD, void* u) {
            auto* s = static_cast<State*>(u);
            ++s->calls;
            // Frees the channel from inside its own sync, so the library must cope with the
            // channel going away while it is delivering the callback.
            s->freed = BASS_StreamFree(ch) != 0;
        },
        &st);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(100);
    EXPECT_EQ(st.calls, 1);
    EXPECT_TRUE(st.freed);
    // A dead handle also counts as not active, so the error code is what proves that the channel
    // is gone and has not merely stopped.
    EXPECT_FALSE(BASS_ChannelIsActive(h));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST(Callbacks, DspMayFreeItsOwnChannelAndRemoveItself)
{
    WavDevice dev;
    static std::atomic<int> calls;
    calls = 0;
    const HSTREAM a = BASS_StreamCreate(44100, 2, 0, &Silence, nullptr);
    // Frees the channel in the middle of processing one of its blocks. The count goes up before
    // that, so the call is counted in any case.
    BASS_ChannelSetDSP(
        a, [](HDSP, DWORD ch, void*, DWORD, void*) { ++calls, BASS_StreamFree(ch); }, nullptr, 0);
    const HSTREAM b = BASS_StreamCreate(44100, 2, 0, &Silence, nullptr);
    // Kept so that the last check can try to remove the same DSP again.
    static HDSP self;
    self = BASS_ChannelSetDSP(
        b, [](HDSP d, DWORD ch, void*, DWORD, void*) { ++calls, BASS_ChannelRemoveDSP(ch, d); }, nullptr, 0);
    BASS_ChannelPlay(a, TRUE);
    BASS_ChannelPlay(b, TRUE);
    dev.Advance(100);
    // One call from each channel. A DSP still attached to b would have run for its later blocks
    // too.
    EXPECT_EQ(calls, 2);
    // Removing the DSP must leave the channel itself playing.
    EXPECT_EQ(BASS_ChannelIsActive(b), DWORD{BASS_ACTIVE_PLAYING});
    EXPECT_FALSE(BASS_ChannelRemoveDSP(b, self));  // gone already
}

TEST(Callbacks, AfterRemoveDspReturnsTheCallbackNeverRuns)
{
    // The null device runs in real time on its own thread.
    ASSERT_TRUE(BASS_Init(-1, 44100, 0, nullptr, nullptr));
    // A short period makes callbacks frequent, so the test gets its three calls and any late one
    // quickly.
    BASS_SetConfig(BASS_CONFIG_UPDATEPERIOD, 5);
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Silence, nullptr);
    struct State {
        std::atomic<bool> removed{false};
        std::atomic<int> late{0}, calls{0};
    } st;
    const HDSP d = BASS_ChannelSetDSP(
        h,
        [](HDSP, DWORD, void*, DWORD, void* u) {
            auto* s = static_cast<State*>(u);
            ++s->calls;
            // Counts calls that see the flag, which is set only after the removal has returned. A
            // call already under way during the removal is allowed and not counted.
            if (s->removed) ++s->late;
            // Keeps the callback busy for a good part of the time, so that the removal has a real
            // chance of meeting one that is running.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        &st, 0);
    BASS_ChannelPlay(h, TRUE);
    while (st.calls < 3) std::this_thread::yield();
    ASSERT_TRUE(BASS_ChannelRemoveDSP(h, d));
    st.removed = true;
    // Several update periods of 5 ms pass, in which a DSP still attached would show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(st.late, 0);
    BASS_Free();
}

TEST(Callbacks, StopDropsSyncsNotYetDelivered)
{
    WavDevice dev;
    static std::atomic<int> calls;
    calls = 0;
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Silence, nullptr);
    // Byte 4 is the second stereo frame, so the sync is due almost at once.
    BASS_ChannelSetSync(
        h, BASS_SYNC_POS, 4, [](HSYNC, DWORD, DWORD, void*) { ++calls; }, nullptr);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(20);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(BASS_ChannelStop(h));
    // Taken after the stop has returned; from then on no further call may arrive, even as the
    // device moves on.
    const int after = calls;
    dev.Advance(20);
    EXPECT_EQ(calls, after);
}

TEST(Callbacks, AutoFreeChannelGoesAtItsEnd)
{
    WavDevice dev;
    const HSTREAM h = BASS_StreamCreate(
        44100, 2, BASS_STREAM_AUTOFREE,
        [](HSTREAM, void* buffer, DWORD length, void*) -> DWORD {
            std::memset(buffer, 0, length);
            // Gives half of what was asked together with the end flag, so the channel ends within
            // its first block.
            return (length / 2) | BASS_STREAMPROC_END;
        },
        nullptr);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(100);
    BASS_CHANNELINFO info;
    // The test never frees the stream, so an invalid handle here means that the library did it at
    // the end.
    EXPECT_FALSE(BASS_ChannelGetInfo(h, &info));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

TEST(Effects, FacadeOverTheEffectClasses)
{
    const HSTREAM h = BASS_StreamCreate(44100, 2, BASS_STREAM_DECODE, &Silence, nullptr);
    const HFX fx = BASS_ChannelSetFX(h, BASS_FX_ECHO, 1);
    ASSERT_NE(fx, 0u);
    BASS_FXECHO echo{};
    ASSERT_TRUE(BASS_FXGetParameters(fx, &echo));
    // The values of an echo nobody has set yet: half wet, and a delay of 500 ms.
    EXPECT_FLOAT_EQ(echo.fWetDryMix, 50);
    EXPECT_FLOAT_EQ(echo.fLeftDelay, 500);
    echo.fLeftDelay = 100;
    EXPECT_TRUE(BASS_FXSetParameters(fx, &echo));
    echo.fFeedback = 1000;  // out of range
    // The whole set is refused, not clamped. The struct still holds the good delay of 100 beside
    // the bad feedback.
    EXPECT_FALSE(BASS_FXSetParameters(fx, &echo));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLPARAM);
    // A fresh struct, so the 100 checked below can only come from the library and shows that the
    // refused call changed nothing there.
    BASS_FXECHO back{};
    BASS_FXGetParameters(fx, &back);
    EXPECT_FLOAT_EQ(back.fLeftDelay, 100);
    // An effect type that is not offered is an illegal type, not a bad parameter.
    EXPECT_EQ(BASS_ChannelSetFX(h, BASS_FX_GARGLE, 1), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_ILLTYPE);
    EXPECT_TRUE(BASS_ChannelRemoveFX(h, fx));
    // Removing the effect ends its handle at once, while the channel lives on.
    EXPECT_FALSE(BASS_FXGetParameters(fx, &back));
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
    BASS_StreamFree(h);
}

TEST(Effects, EchoOnAPlayingChannelGivesTheDelayedCopy)
{
    // One impulse; with wet/dry 100 and no feedback the echo alone is heard,
    // 100 ms later at the same level.
    WavDevice dev;
    // Frames made so far, kept across callbacks so that only the very first frame of the stream
    // carries the impulse.
    static int64_t given;
    given = 0;
    const HSTREAM h = BASS_StreamCreate(
        44100, 2, 0,
        [](HSTREAM, void* buffer, DWORD length, void*) -> DWORD {
            auto* s = static_cast<int16_t*>(buffer);
            // Writes both channels of each frame and counts frames, not samples, so the 16384
            // lands once in left and once in right.
            for (DWORD i = 0; i < length / 4; ++i, ++given) s[2 * i] = s[2 * i + 1] = given == 0 ? 16384 : 0;
            return length;
        },
        nullptr);
    const HFX fx = BASS_ChannelSetFX(h, BASS_FX_ECHO, 1);
    // Set before playback starts, because the impulse is in the first frame and would otherwise
    // pass through the default echo.
    BASS_FXECHO echo{100, 0, 100, 100, 0};
    ASSERT_TRUE(BASS_FXSetParameters(fx, &echo));
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(300);
    // Ends the recording and returns its samples, left and right in turn.
    const auto s = dev.Close();
    // 300 ms at 44100 Hz are 13230 frames of two samples. This also keeps the indexes below within
    // range.
    ASSERT_GE(s.size(), 13230u * 2);
    // The delay of 100 ms is 4410 frames.
    const size_t at = 4410;
    // The tolerance of 2 leaves room for rounding on the way through the effect and back to 16
    // bits.
    EXPECT_NEAR(s[2 * at], 16384, 2);
    EXPECT_NEAR(s[2 * at + 1], 16384, 2);
    // Frame 0 is where the dry impulse would be, so silence there shows that only the wet part is
    // heard.
    EXPECT_NEAR(s[0], 0, 2);
}

TEST(Plugins, LoadRefusesWhatIsNoAddon)
{
    // A file that cannot be found and one that is no add-on give the same handle 0; the error code
    // tells them apart.
    EXPECT_EQ(BASS_PluginLoad("/nonexistent/libnothing.so", 0), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEOPEN);
    // A real shared object without the entry point.
    EXPECT_EQ(BASS_PluginLoad("libm.so.6", 0), 0u);
    // The loader finds the maths library by its bare name, so what fails is the search for the
    // entry point and not the opening.
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    EXPECT_EQ(BASS_PluginGetInfo(42424242), nullptr);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_HANDLE);
}

}  // namespace
}  // namespace ruvo::audio::test
