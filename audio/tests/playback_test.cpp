// What is heard, through the WAV-file device on a clock the test drives:
// slides, pan and volume, the end sync, the DSP chain, speed.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include "AudioTestUtil.h"

namespace ruvo::audio::test {
namespace {

// A user stream of constant 16-bit stereo samples; endless unless frames > 0.
struct Constant {
    // Half of full scale, so that gains give round numbers and there is headroom.
    int16_t left = 16384, right = 16384;
    int64_t frames = -1;
    // Frames handed out so far, kept across calls to find the end when frames is not negative.
    int64_t given = 0;
    static DWORD Proc(HSTREAM, void* buffer, DWORD length, void* user)
    {
        auto* c = static_cast<Constant*>(user);
        auto* s = static_cast<int16_t*>(buffer);
        // Four bytes a frame: two channels of 16 bits.
        DWORD n = length / 4;
        if (c->frames >= 0) n = static_cast<DWORD>(std::min<int64_t>(n, c->frames - c->given));
        for (DWORD i = 0; i < n; ++i) s[2 * i] = c->left, s[2 * i + 1] = c->right;
        c->given += n;
        // The byte count and the end flag share the return value, so the last frames and the end
        // go out in one call. With frames at 0 the first call ends the stream without data.
        return n * 4 | (c->frames >= 0 && c->given >= c->frames ? BASS_STREAMPROC_END : 0);
    }
};

TEST(Playback, VolumeSlideIsARampOfItsLength)
{
    WavDevice dev;
    ASSERT_TRUE(dev.ok()) << BASS_ErrorGetCode();
    Constant c;
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Constant::Proc, &c);
    ASSERT_NE(h, 0u);
    // Atomic because syncs run on a thread of the library while the test reads the count.
    std::atomic<int> slideDone{0};
    BASS_ChannelSetSync(
        h, BASS_SYNC_SLIDE, 0, [](HSYNC, DWORD, DWORD, void* u) { ++*static_cast<std::atomic<int>*>(u); },
        &slideDone);
    // -1 leaves the rate and -101 the pan as they are, since 0 is a real pan position; only the
    // volume is set, to silence.
    BASS_ChannelSetAttributes(h, -1, 0, -101);
    ASSERT_TRUE(BASS_ChannelPlay(h, TRUE));
    // Started before the clock moves, so the ramp begins at the first frame written and can be
    // compared by frame number.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 100, -101, 500));
    EXPECT_EQ(BASS_ChannelIsSliding(h), DWORD{BASS_SLIDE_VOL});
    dev.Advance(250);
    EXPECT_EQ(BASS_ChannelIsSliding(h), DWORD{BASS_SLIDE_VOL});
    // The clock is now at 1000 ms, twice the length of the slide: it has ended and its sync has
    // been delivered.
    dev.Advance(750);
    EXPECT_EQ(BASS_ChannelIsSliding(h), 0u);
    EXPECT_EQ(slideDone, 1);
    const auto s = dev.Close();
    ASSERT_GE(s.size(), 44100u * 2);
    // Rising from 0 to full over 22050 frames, then flat.
    for (int f : {0, 5512, 11025, 16537, 22050, 30000, 44099}) {
        // Linear in the frame number: frame 5512 is a quarter of the way and expects about 4096,
        // frame 11025 half and 8192. From frame 22050 on it stays at 16384.
        const double expected = 16384.0 * std::min(1.0, f / 22050.0);
        EXPECT_NEAR(s[2 * f], expected, 2.0) << "frame " << f;
        EXPECT_EQ(s[2 * f], s[2 * f + 1]);
    }
    // Compares the left sample with the one a frame earlier, which finds a dip or a jump back
    // between the points checked above.
    for (size_t f = 1; f < 22050; ++f) ASSERT_GE(s[2 * f], s[2 * f - 2]);
}

TEST(Playback, SlideOfZeroMsAppliesAtOnceAndFiresItsSync)
{
    WavDevice dev;
    Constant c;
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Constant::Proc, &c);
    std::atomic<int> done{0};
    BASS_ChannelSetSync(
        h, BASS_SYNC_SLIDE, 0, [](HSYNC, DWORD, DWORD, void* u) { ++*static_cast<std::atomic<int>*>(u); },
        &done);
    // Asked for before the channel plays: the new volume must be readable straight away, not at
    // the next mixed block.
    ASSERT_TRUE(BASS_ChannelSlideAttributes(h, -1, 30, -101, 0));
    EXPECT_EQ(BASS_ChannelIsSliding(h), 0u);
    DWORD vol = 0;
    BASS_ChannelGetAttributes(h, nullptr, &vol, nullptr);
    EXPECT_EQ(vol, 30u);
    BASS_ChannelPlay(h, TRUE);
    // Time for the sync to arrive; unlike the volume, it is not expected at once.
    dev.Advance(10);
    EXPECT_EQ(done, 1);
}

TEST(Playback, PanAndVolumeScaleTheSides)
{
    // Pan lowers the side it moves away from and leaves the other at the volume. Volume 80 with
    // pan 50 gives 0.8 on the right and 0.8 * 0.5 = 0.4 on the left.
    struct Case {
        int volume, pan;
        double left, right;  // gains
    } const cases[] = {
        {100, 0, 1, 1},     {50, 0, 0.5, 0.5},  {100, -100, 1, 0}, {100, 100, 0, 1},
        {100, -50, 1, 0.5}, {80, 50, 0.4, 0.8}, {0, 0, 0, 0},      {100, -1, 1, 0.99},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "volume " << k.volume << " pan " << k.pan);
        // A new device for each case, so its recording holds just that case and starts at frame 0.
        WavDevice dev;
        Constant c;
        const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Constant::Proc, &c);
        ASSERT_TRUE(BASS_ChannelSetAttributes(h, -1, k.volume, k.pan));
        ASSERT_TRUE(BASS_ChannelPlay(h, TRUE));
        dev.Advance(100);
        const auto s = dev.Close();
        ASSERT_GE(s.size(), 4410u * 2);
        // Samples 2000 and 2001 are the left and right of frame 1000.
        EXPECT_NEAR(s[2000], 16384 * k.left, 1.0);
        EXPECT_NEAR(s[2001], 16384 * k.right, 1.0);
    }
}

TEST(Playback, EndSyncFiresOnceOnALibraryThreadAfterTheLastSample)
{
    ruvo::test::TempDir dir;
    const auto wav = dir / "short.wav";
    Make(
        "ffmpeg -v quiet -y -f lavfi -i anoisesrc=seed=3:duration=0.3:sample_rate=44100 -ac 2 -c:a "
        "pcm_s16le " +
        ShellQuote(wav.string()));
    WavDevice dev;
    const HSTREAM h = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    // Filled in on the library's thread, hence the mutex; the test compares the thread id with its
    // own.
    struct Seen {
        std::mutex m;
        int count = 0;
        std::thread::id thread;
        QWORD position = 0;
        HSTREAM h = 0;
    } seen;
    seen.h = h;
    BASS_ChannelSetSync(
        h, BASS_SYNC_END, 0,
        [](HSYNC, DWORD ch, DWORD, void* u) {
            auto* s = static_cast<Seen*>(u);
            std::lock_guard lock(s->m);
            ++s->count;
            s->thread = std::this_thread::get_id();
            // Asked inside the callback, so that a sync fired before the last sample was played
            // would show as a position short of the length.
            s->position = BASS_ChannelGetPosition(ch);
        },
        &seen);
    const QWORD length = BASS_ChannelGetLength(h);
    // 0.3 s at 44100 Hz is 13230 frames of four bytes.
    EXPECT_EQ(length, 13230u * 4);
    ASSERT_TRUE(BASS_ChannelPlay(h, TRUE));
    // 200 of 300 ms: still playing, and no end yet.
    dev.Advance(200);
    EXPECT_EQ(seen.count, 0);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_PLAYING});
    // Far beyond the end, so a second firing would be counted too. The recording is then exactly
    // one second.
    dev.Advance(800);
    {
        std::lock_guard lock(seen.m);
        EXPECT_EQ(seen.count, 1);
        EXPECT_NE(seen.thread, std::this_thread::get_id());
        EXPECT_EQ(seen.position, length);
    }
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_STOPPED});
    // What was heard is the file, sample for sample, then silence.
    std::vector<int16_t> file(13230 * 2);
    // A second, decode-only stream of the same file gives the reference without going through the
    // device.
    const HSTREAM d = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, BASS_STREAM_DECODE);
    ASSERT_EQ(BASS_ChannelGetData(d, file.data(), static_cast<DWORD>(file.size() * 2)), file.size() * 2);
    const auto s = dev.Close();
    ASSERT_EQ(s.size(), 44100u * 2);
    // Exact equality can be asked for because the file has the rate and channels of the output and
    // plays at full volume.
    EXPECT_TRUE(std::equal(file.begin(), file.end(), s.begin()));
    EXPECT_TRUE(
        std::all_of(s.begin() + static_cast<long>(file.size()), s.end(), [](int16_t v) { return v == 0; }));
}

// A 16-bit mono counter 0, 1, 2, ... so each block shows where it starts.
DWORD Counter(HSTREAM, void* buffer, DWORD length, void* user)
{
    auto* next = static_cast<int16_t*>(user);
    auto* s = static_cast<int16_t*>(buffer);
    // The mask keeps 14 bits, so 16383 is followed by 0, and the count goes on without a break
    // when the 16-bit variable itself wraps. The end flag is not returned, so the stream is
    // endless.
    for (DWORD i = 0; i < length / 2; ++i) s[i] = (*next)++ & 0x3FFF;
    return length;
}

TEST(Playback, DspSeesEveryBlockInOrder)
{
    WavDevice dev;
    int16_t next = 0;
    const HSTREAM h = BASS_StreamCreate(44100, 1, 0, &Counter, &next);
    struct Check {
        int16_t expect = 0;
        int64_t frames = 0;
        int gaps = 0;
    } check;
    BASS_ChannelSetDSP(
        h,
        [](HDSP, DWORD, void* buffer, DWORD length, void* u) {
            auto* c = static_cast<Check*>(u);
            const auto* s = static_cast<const int16_t*>(buffer);
            for (DWORD i = 0; i < length / 2; ++i) {
                // The expected value is taken from the sample just seen, so one lost block counts
                // as one gap and not as an error on every later sample.
                if (s[i] != c->expect) ++c->gaps;
                c->expect = static_cast<int16_t>((s[i] + 1) & 0x3FFF);
            }
            c->frames += length / 2;
        },
        &check, 0);
    ASSERT_TRUE(BASS_ChannelPlay(h, TRUE));
    dev.Advance(1000);
    BASS_ChannelStop(h);
    EXPECT_EQ(check.gaps, 0);
    // Exactly the second that was played: the DSP has not been run on data ahead of what was
    // heard.
    EXPECT_EQ(check.frames, 44100);
    // Positions are in bytes, two for a mono frame.
    EXPECT_EQ(BASS_ChannelGetPosition(h), QWORD{44100} * 2);
}

TEST(Playback, ChainRunsByPriorityThenOrderSet)
{
    WavDevice dev;
    int16_t next = 0;
    const HSTREAM h = BASS_StreamCreate(44100, 1, 0, &Counter, &next);
    // Static so that the callback can reach it without a capture; a lambda with captures does not
    // convert to the plain function pointer that the library takes. It is cleared in case the test
    // is repeated in one process.
    static std::vector<int> order;
    order.clear();
    struct Tag {
        int id;
    };
    static Tag tags[4] = {{0}, {1}, {2}, {3}};
    auto proc = [](HDSP, DWORD, void*, DWORD, void* u) {
        // Keeps the first round of four calls, since the chain runs again for later blocks.
        if (order.size() < 4) order.push_back(static_cast<Tag*>(u)->id);
    };
    BASS_ChannelSetDSP(h, proc, &tags[0], 0);  // capture
    BASS_ChannelSetDSP(h, proc, &tags[1], 2);  // equaliser
    BASS_ChannelSetDSP(h, proc, &tags[2], 1);  // an effect's place
    BASS_ChannelSetDSP(h, proc, &tags[3], 2);  // normaliser, set after the equaliser
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(10);
    // Higher priority first, equal ones in the order they were set: 1 and 3 at priority 2, then 2
    // at 1, then 0 at 0.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 2, 0}));
}

TEST(Playback, DspChangesWhatIsHeardAndRunsBeforeVolume)
{
    WavDevice dev;
    Constant c;
    const HSTREAM h = BASS_StreamCreate(44100, 2, 0, &Constant::Proc, &c);
    // Halves the samples in the channel's own 16-bit format.
    BASS_ChannelSetDSP(
        h,
        [](HDSP, DWORD, void* buffer, DWORD length, void*) {
            auto* s = static_cast<int16_t*>(buffer);
            for (DWORD i = 0; i < length / 2; ++i) s[i] /= 2;
        },
        nullptr, 2);
    BASS_ChannelSetAttributes(h, -1, 50, 0);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(100);
    const auto s = dev.Close();
    // 16384 is halved to 8192 by the DSP and to 4096 by the volume of 50.
    EXPECT_EQ(s[1000], 4096);
}

TEST(Playback, RateAttributeIsSpeed)
{
    // A 22050 Hz stream is heard at its own speed by default; at a rate of
    // 11025 it takes twice as long.
    WavDevice dev;
    int16_t next = 0;
    const HSTREAM h = BASS_StreamCreate(22050, 1, 0, &Counter, &next);
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(h, &info);
    EXPECT_EQ(info.freq, 22050u);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(1000);
    const QWORD p1 = BASS_ChannelGetPosition(h);
    // Half the byte position is the number of mono frames, so one second has used up one second of
    // source.
    EXPECT_NEAR(static_cast<double>(p1) / 2, 22050, 64);
    // Changes the rate while the channel plays; -1 and -101 keep volume and pan.
    BASS_ChannelSetAttributes(h, 11025, -1, -101);
    dev.Advance(1000);
    const QWORD p2 = BASS_ChannelGetPosition(h);
    // The change of rate makes a new resampler, which may drop a few frames.
    EXPECT_NEAR(static_cast<double>(p2 - p1) / 2, 11025, 150);
    DWORD freq = 0;
    BASS_ChannelGetAttributes(h, &freq, nullptr, nullptr);
    EXPECT_EQ(freq, 11025u);
}

TEST(Playback, PauseHoldsThePositionAndPlayGoesOn)
{
    WavDevice dev;
    int16_t next = 0;
    const HSTREAM h = BASS_StreamCreate(44100, 1, 0, &Counter, &next);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(100);
    ASSERT_TRUE(BASS_ChannelPause(h));
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_PAUSED});
    const QWORD p = BASS_ChannelGetPosition(h);
    // The clock runs on while the channel is paused, so a position that still moved would show.
    dev.Advance(100);
    EXPECT_EQ(BASS_ChannelGetPosition(h), p);
    // FALSE goes on from where it was; TRUE, as in the first call, would start again.
    ASSERT_TRUE(BASS_ChannelPlay(h, FALSE));
    dev.Advance(100);
    // 100 ms at 44100 Hz are 4410 frames of two bytes: nothing was skipped for the paused time.
    EXPECT_EQ(BASS_ChannelGetPosition(h), p + 4410 * 2);
}

TEST(Playback, LevelAndSpectrumOfThePlayingChannel)
{
    ruvo::test::TempDir dir;
    const auto wav = dir / "tone.wav";
    // 0.5 full scale at 1 kHz on the left, 0.25 on the right.
    Make(
        "ffmpeg -v quiet -y -f lavfi -i \"aevalsrc=0.5*sin(2*PI*1000*t)|0.25*sin(2*PI*1000*t):s=44100:d=2\" "
        "-c:a pcm_s16le " +
        ShellQuote(wav.string()));
    WavDevice dev;
    const HSTREAM h = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(BASS_ChannelGetLevel(h), static_cast<DWORD>(-1));  // not playing yet
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(500);
    const DWORD level = BASS_ChannelGetLevel(h);
    // The low word is the left peak and the high word the right, on a scale where 32768 is full:
    // 0.5 gives 16384 and 0.25 gives 8192.
    EXPECT_NEAR(static_cast<double>(level & 0xFFFF), 16384, 200);
    EXPECT_NEAR(static_cast<double>(level >> 16), 8192, 200);
    std::vector<float> fft(512);
    // A 1024-point transform yields 512 floats, and the call returns their size in bytes.
    ASSERT_EQ(BASS_ChannelGetData(h, fft.data(), BASS_DATA_FFT1024), 512u * 4);
    const auto peak = std::max_element(fft.begin(), fft.end()) - fft.begin();
    // A bin is 44100 / 1024 = 43.07 Hz wide, which puts 1 kHz at 23.22.
    EXPECT_NEAR(static_cast<double>(peak), 1000.0 * 1024 / 44100, 1.0);
    // The mono mix has amplitude 0.375; 1 kHz lies 0.22 bins off bin 23, where
    // the Hann window gives 0.968 of it.
    EXPECT_EQ(peak, 23);
    EXPECT_NEAR(fft[23], 0.375 * 0.968, 0.01);
}

TEST(Playback, ChannelsAddUpAndClipAtFullScale)
{
    WavDevice dev;
    Constant a, b, c;
    a.left = a.right = 8000;
    b.left = 4000, b.right = -4000;
    c.left = c.right = 30000;
    const HSTREAM ha = BASS_StreamCreate(44100, 2, 0, &Constant::Proc, &a);
    const HSTREAM hb = BASS_StreamCreate(44100, 2, 0, &Constant::Proc, &b);
    BASS_ChannelPlay(ha, TRUE);
    BASS_ChannelPlay(hb, TRUE);
    dev.Advance(50);
    // Joins after 50 ms, at frame 2205, so one recording holds both the plain sum and the clipped
    // one.
    const HSTREAM hc = BASS_StreamCreate(44100, 2, 0, &Constant::Proc, &c);
    BASS_ChannelPlay(hc, TRUE);
    dev.Advance(50);
    const auto s = dev.Close();
    ASSERT_GE(s.size(), 4410u * 2);
    // Frame 100 has the first two streams: 8000 + 4000 on the left, 8000 - 4000 on the right.
    EXPECT_EQ(s[2 * 100], 12000);
    EXPECT_EQ(s[2 * 100 + 1], 4000);
    EXPECT_EQ(s[2 * 3000], 32767);  // 42000 clipped
    // 8000 - 4000 + 30000 = 34000, so this side clips as well instead of wrapping to a negative
    // value.
    EXPECT_EQ(s[2 * 3000 + 1], 32767);
}

TEST(Playback, SurroundFileAtAnotherRateIsHeardInStereoAtItsSpeed)
{
    // Six channels at 48 kHz on a 44.1 kHz stereo output: resampled and
    // mixed down, one second long.
    ruvo::test::TempDir dir;
    const auto wav = dir / "surround.wav";
    Make(
        "ffmpeg -v quiet -y -f lavfi -i sine=frequency=500:duration=1:sample_rate=48000 -af "
        "\"pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0\" -c:a pcm_s16le " +
        ShellQuote(wav.string()));
    WavDevice dev;
    const HSTREAM h = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    BASS_CHANNELINFO info{};
    BASS_ChannelGetInfo(h, &info);
    EXPECT_EQ(info.chans, 6u);
    EXPECT_EQ(info.freq, 48000u);
    BASS_ChannelPlay(h, TRUE);
    // At the right speed the file ends at 1000 ms, between this check and the next.
    dev.Advance(900);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_PLAYING});
    dev.Advance(200);
    EXPECT_EQ(BASS_ChannelIsActive(h), DWORD{BASS_ACTIVE_STOPPED});
    const auto s = dev.Close();
    // Sound on both sides up to about one second, then silence.
    auto loud = [&](size_t from, size_t to, int side) {
        int peak = 0;
        // Reads s without a bounds check; the ranges used stay below the 48510 frames that 1100 ms
        // give.
        for (size_t f = from; f < to; ++f) peak = std::max(peak, std::abs(static_cast<int>(s[2 * f + side])));
        return peak;
    };
    EXPECT_GT(loud(1000, 43000, 0), 1000);
    EXPECT_GT(loud(1000, 43000, 1), 1000);
    // Frame 44400 is just past one second. If the 48000 source frames were played one for one,
    // there would still be sound here.
    EXPECT_EQ(loud(44400, 48000, 0), 0);
}

TEST(Playback, SurroundIsMixedDownAsFfmpegDoesWithoutClipping)
{
    // Loud 5.1 noise at the output rate: every channel near full scale.
    ruvo::test::TempDir dir;
    const auto wav = dir / "surround.wav";
    // The file has the output's rate, so no resampling comes in and the mix can be compared sample
    // by sample.
    Make(
        "ffmpeg -v quiet -y -f lavfi -i anoisesrc=seed=3:amplitude=0.9:duration=1:sample_rate=44100 -af "
        "\"pan=5.1|c0=c0|c1=0.9*c0|c2=0.8*c0|c3=0.7*c0|c4=-0.9*c0|c5=0.6*c0\" -c:a pcm_s16le " +
        ShellQuote(wav.string()));
    std::string ref;
    // The reference is the stereo mix of ffmpeg itself, as raw 16-bit samples on its standard
    // output.
    ruvo::test::Run("ffmpeg -v quiet -i " + ShellQuote(wav.string()) + " -ac 2 -f s16le -c:a pcm_s16le -",
                    &ref);
    std::vector<int16_t> want(ref.size() / 2);
    std::memcpy(want.data(), ref.data(), want.size() * 2);
    WavDevice dev;
    const HSTREAM h = BASS_StreamCreateFile(FALSE, wav.c_str(), 0, 0, 0);
    ASSERT_NE(h, 0u);
    BASS_ChannelPlay(h, TRUE);
    dev.Advance(1100);
    const auto got = dev.Close();
    // The recording runs 100 ms beyond the file; the comparison covers the length of the
    // reference.
    ASSERT_GE(got.size(), want.size());
    size_t off = 0, clipped = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        // One step of difference is allowed for rounding.
        if (std::abs(got[i] - want[i]) > 1) ++off;
        // A sample at either end of the 16-bit range counts as clipped, so the mix has to stay
        // below full scale even with loud input.
        if (got[i] == 32767 || got[i] == -32768) ++clipped;
    }
    EXPECT_EQ(off, 0u);
    EXPECT_EQ(clipped, 0u);
}

}  // namespace
}  // namespace ruvo::audio::test
