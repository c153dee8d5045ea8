// Tracker modules through libopenmpt, on a ProTracker module written here byte
// by byte.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "../src/ModuleSource.h"
#include "AudioTestUtil.h"

namespace ruvo::audio {
namespace {

// One cell of channel 1: a note period (0 = none), sample number, effect and
// parameter.
struct Cell {
    int row;
    uint16_t period;
    uint8_t sample;
    uint8_t effect;
    uint8_t param;
};

// A 4-channel "M.K." module with one looped square-wave sample; each pattern
// lists its cells on channel 1.
std::vector<uint8_t> MakeMod(const std::string& title, const std::vector<uint8_t>& orders,
                             const std::vector<std::vector<Cell>>& patterns)
{
    std::vector<uint8_t> m(1084, 0);
    std::memcpy(m.data(), title.data(), std::min<size_t>(20, title.size()));
    uint8_t* s = m.data() + 20;  // sample 1 record
    std::memcpy(s, "square", 6);
    s[23] = 32;  // length 32 words
    s[25] = 64;  // volume
    s[29] = 32;  // loop of 32 words from 0
    m[950] = static_cast<uint8_t>(orders.size());
    m[951] = 127;
    std::copy(orders.begin(), orders.end(), m.begin() + 952);
    std::memcpy(m.data() + 1080, "M.K.", 4);
    for (const auto& cells : patterns) {
        std::vector<uint8_t> pattern(64 * 4 * 4, 0);
        for (const Cell& c : cells) {
            uint8_t* p = pattern.data() + c.row * 16;
            p[0] = static_cast<uint8_t>((c.sample & 0xF0) | (c.period >> 8));
            p[1] = static_cast<uint8_t>(c.period);
            p[2] = static_cast<uint8_t>((c.sample & 0x0F) << 4 | c.effect);
            p[3] = c.param;
        }
        m.insert(m.end(), pattern.begin(), pattern.end());
    }
    for (int i = 0; i < 64; ++i) m.push_back(i < 32 ? 0x60 : 0xA0);
    return m;
}

void PutLe16(std::vector<uint8_t>& v, uint16_t x)
{
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void PutText(std::vector<uint8_t>& v, const std::string& text, size_t width)
{
    std::string t = text.substr(0, width);
    v.insert(v.end(), t.begin(), t.end());
    v.insert(v.end(), width - t.size(), 0);
}

// An XM with one empty pattern of 16 rows at speed 3 (0.96 s) and no
// instruments.
std::vector<uint8_t> MakeXm(const std::string& title)
{
    std::vector<uint8_t> m;
    PutText(m, "Extended Module: ", 17);
    PutText(m, title, 20);
    m.push_back(0x1A);
    PutText(m, "handmade", 20);
    PutLe16(m, 0x104);
    const uint32_t headerSize = 4 + 16 + 256;
    for (int s = 0; s < 32; s += 8) m.push_back(static_cast<uint8_t>(headerSize >> s));
    for (uint16_t v : {1, 0, 4, 1, 0, 1, 3, 125}) PutLe16(m, v);  // orders, restart, channels, patterns, ...
    m.insert(m.end(), 256, 0);                                    // order table: pattern 0
    m.insert(m.end(), {9, 0, 0, 0, 0});                           // pattern header length, packing
    PutLe16(m, 16);                                               // rows
    PutLe16(m, 0);                                                // no data: empty
    return m;
}

// An S3M of four channels with one empty pattern (64 rows) at speed 3:
// 3.84 s.
std::vector<uint8_t> MakeS3m(const std::string& title)
{
    std::vector<uint8_t> m;
    PutText(m, title, 28);
    m.insert(m.end(), {0x1A, 16, 0, 0});
    for (uint16_t v : {2, 0, 1, 0, 0x1320, 2}) PutLe16(m, v);  // orders, instruments, patterns, flags, ...
    PutText(m, "SCRM", 4);
    m.insert(m.end(), {64, 3, 125, 0xB0, 0, 0});
    m.insert(m.end(), 10, 0);
    m.insert(m.end(), {0, 8, 1, 9});
    m.insert(m.end(), 28, 255);
    m.insert(m.end(), {0, 255});  // orders: pattern 0, end
    const size_t patternAt = (m.size() + 2 + 15) / 16 * 16;
    PutLe16(m, static_cast<uint16_t>(patternAt / 16));
    m.resize(patternAt, 0);
    PutLe16(m, 64 + 2);
    m.insert(m.end(), 64, 0);  // 64 rows, each just its end mark
    return m;
}

// Speed 3 (0.06 s a row), a note at row 0 and a pattern break after row 15:
// 0.96 s a pattern.
const std::vector<Cell> kBreakPattern = {{0, 428, 1, 0xF, 3}, {15, 0, 0, 0xD, 0}};
// The same, but it jumps back to order 1 instead of breaking.
const std::vector<Cell> kJumpBackPattern = {{0, 214, 1, 0xF, 3}, {15, 0, 0, 0xB, 1}};
constexpr int64_t kPatternFrames = 42336;  // 0.96 s at 44100 Hz

constexpr uint32_t kLoop = 4;
constexpr uint32_t kStopBack = 0x80000;

SourcePtr Open(const std::vector<uint8_t>& data, uint32_t flags = 0, int rate = 44100)
{
    int error = -1;
    auto src = OpenModuleSource(data.data(), data.size(), flags, error, rate);
    EXPECT_NE(src, nullptr);
    EXPECT_EQ(error, 0);
    return src;
}

std::vector<float> ReadAll(Source& src, int64_t limit = 10'000'000)
{
    std::vector<float> all, block(4096 * src.Channels());
    int64_t n;
    while ((n = src.Read(block.data(), 4096)) > 0 && static_cast<int64_t>(all.size()) < limit)
        all.insert(all.end(), block.begin(), block.begin() + n * src.Channels());
    return all;
}

double Peak(const std::vector<float>& v, size_t from, size_t to)
{
    double peak = 0;
    for (size_t i = from; i < to && i < v.size(); ++i) peak = std::max(peak, std::fabs(double(v[i])));
    return peak;
}

TEST(ModuleSource, PlaysForItsLengthWithItsName)
{
    auto data = MakeMod("test song", {0, 0}, {kBreakPattern});
    auto src = Open(data);
    EXPECT_EQ(src->Rate(), 44100);
    EXPECT_EQ(src->Channels(), 2);
    EXPECT_EQ(src->ChannelType(), kModuleCtypeMod);
    EXPECT_STREQ(src->Tags(kTagMusicName), "test song");
    EXPECT_EQ(src->Tags(0x10001), nullptr);
    EXPECT_EQ(src->LengthFrames(), 2 * kPatternFrames);
    auto pcm = ReadAll(*src);
    EXPECT_EQ(static_cast<int64_t>(pcm.size()), 2 * 2 * kPatternFrames);
    EXPECT_GT(Peak(pcm, 0, kPatternFrames * 2), 0.05);
    EXPECT_GT(Peak(pcm, kPatternFrames * 2, pcm.size()), 0.05);
    float more[8];
    EXPECT_EQ(src->Read(more, 4), 0);
}

TEST(ModuleSource, OtherFormatsWithTheirChannelTypes)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        uint32_t ctype;
        int64_t frames;
    };
    const Case cases[] = {
        {"xm", MakeXm("xm song"), kModuleCtypeXm, 42336},
        {"s3m", MakeS3m("s3m song"), kModuleCtypeS3m, 4 * 42336},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = Open(c.data);
        ASSERT_NE(src, nullptr);
        EXPECT_EQ(src->ChannelType(), c.ctype);
        EXPECT_EQ(std::string(src->Tags(kTagMusicName)), std::string(c.what) + " song");
        EXPECT_EQ(src->LengthFrames(), c.frames);
        EXPECT_EQ(static_cast<int64_t>(ReadAll(*src).size()), 2 * c.frames);
    }
}

TEST(ModuleSource, RateAndMono)
{
    auto data = MakeMod("x", {0}, {kBreakPattern});
    auto src = Open(data, 2, 48000);
    EXPECT_EQ(src->Rate(), 48000);
    EXPECT_EQ(src->Channels(), 1);
    EXPECT_EQ(src->LengthFrames(), 46080);
    EXPECT_EQ(static_cast<int64_t>(ReadAll(*src).size()), 46080);
}

TEST(ModuleSource, StopsAtTheBackwardJump)
{
    // Order 1 jumps back to itself for ever; without the loop flag the module
    // ends where the jump would repeat it.
    auto data = MakeMod("jump", {0, 1}, {kBreakPattern, kJumpBackPattern});
    // With the loop flag too: stopping at the backward jump wins.
    for (uint32_t flags : {kStopBack, 0u, kLoop | kStopBack}) {
        auto src = Open(data, flags);
        EXPECT_EQ(src->LengthFrames(), 2 * kPatternFrames);
        int loops = 0;
        src->SetEventSink([&](SourceEvent e) { loops += e == SourceEvent::Loop; });
        EXPECT_EQ(static_cast<int64_t>(ReadAll(*src).size()), 2 * 2 * kPatternFrames) << flags;
        EXPECT_EQ(loops, 0);
    }
}

TEST(ModuleSource, LoopFlagPlaysOnFromTheLoopPointAndReportsEachLoop)
{
    auto data = MakeMod("jump", {0, 1}, {kBreakPattern, kJumpBackPattern});
    {
        auto src = Open(data, kLoop);
        int loops = 0;
        src->SetEventSink([&](SourceEvent e) { loops += e == SourceEvent::Loop; });
        std::vector<float> first(2 * 2 * kPatternFrames), again(2 * kPatternFrames);
        EXPECT_EQ(src->Read(first.data(), 2 * kPatternFrames), 2 * kPatternFrames);
        EXPECT_EQ(loops, 0);
        // Each further pass is order 1 only: the jump's target.
        for (int pass = 1; pass <= 2; ++pass) {
            EXPECT_EQ(src->Read(again.data(), kPatternFrames), kPatternFrames);
            EXPECT_EQ(loops, pass);
            EXPECT_GT(Peak(again, 0, again.size()), 0.05);
        }
    }
}

TEST(ModuleLoad, TheHeaderIsCheckedBeforeTheFileIsReadAndTheSizeIsLimited)
{
    ruvo::test::TempDir dir;
    // 200 MB of zeros (sparse on disk): no module, and never read whole.
    const auto big = dir / "big.mod";
    {
        std::ofstream(big, std::ios::binary).put('\0');
    }
    std::filesystem::resize_file(big, 200u << 20);
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    EXPECT_EQ(BASS_MusicLoad(FALSE, big.c_str(), 0, 0, 0, 44100), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
    // The MIDI check of a stream looks at the header only, too.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, big.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024) << "kB";

    // A real module or MIDI file over the limit is refused as too big.
    const auto mod = dir / "ok.mod";
    auto data = MakeMod("limit", {0}, {kBreakPattern});
    data.resize(3u << 20, 0);  // sample data nobody plays
    ruvo::test::WriteBytes(mod, data);
    const auto midi = dir / "big.mid";
    std::vector<uint8_t> smf = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
    smf.resize(3u << 20, 0);
    ruvo::test::WriteBytes(midi, smf);
    BASS_SetConfig(BASS_CONFIG_RUVO_LOADLIMIT, 2);
    EXPECT_EQ(BASS_MusicLoad(FALSE, mod.c_str(), 0, 0, 0, 44100), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_MEM);
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, midi.c_str(), 0, 0, BASS_STREAM_DECODE), 0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_MEM);
    BASS_SetConfig(BASS_CONFIG_RUVO_LOADLIMIT, 256);
    const HMUSIC h = BASS_MusicLoad(FALSE, mod.c_str(), 0, 0, BASS_MUSIC_DECODE, 44100);
    EXPECT_NE(h, 0u) << BASS_ErrorGetCode();
    BASS_MusicFree(h);
}

TEST(ModuleSource, SeekLandsOnTheFrame)
{
    auto data = MakeMod("seek", {0, 1}, {kBreakPattern, kBreakPattern});
    auto straight = ReadAll(*Open(data));
    auto src = Open(data);
    const int64_t at = 50000;  // inside the third row of order 1
    ASSERT_TRUE(src->SeekFrame(at));
    std::vector<float> block(2 * 2000);
    ASSERT_EQ(src->Read(block.data(), 2000), 2000);
    double diff = 0;
    for (size_t i = 0; i < block.size(); ++i)
        diff = std::max(diff, std::fabs(double(block[i] - straight[at * 2 + i])));
    EXPECT_LT(diff, 1e-3);
    // The rest of the stream is what remains of the length.
    auto rest = ReadAll(*src);
    EXPECT_EQ(static_cast<int64_t>(rest.size()) / 2, src->LengthFrames() - at - 2000);

    EXPECT_TRUE(src->SeekFrame(src->LengthFrames()));
    EXPECT_EQ(src->Read(block.data(), 10), 0);
    EXPECT_FALSE(src->SeekFrame(src->LengthFrames() + 1));
    EXPECT_FALSE(src->SeekFrame(-1));
    ASSERT_TRUE(src->SeekFrame(0));
    EXPECT_EQ(static_cast<int64_t>(ReadAll(*src).size()), src->LengthFrames() * 2);
}

TEST(ModuleSource, RefusesWhatIsNotAModuleWePlay)
{
    auto mod = MakeMod("ok", {0}, {kBreakPattern});
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 36, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    wav.resize(64, 0);
    std::vector<uint8_t> noise(5000);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
    const std::vector<std::vector<uint8_t>> bad = {
        {}, {'M', '.', 'K', '.'}, wav, noise, std::vector<uint8_t>(mod.begin(), mod.begin() + 600)};
    for (const auto& data : bad) {
        int error = 0;
        EXPECT_EQ(OpenModuleSource(data.data(), data.size(), 0, error), nullptr) << data.size();
        EXPECT_EQ(error, 41);
    }
    int error = 0;
    EXPECT_EQ(OpenModuleSource(mod.data(), mod.size(), 0, error, 1000), nullptr);
    EXPECT_EQ(error, 20);
}

TEST(ModuleSource, ModuleWithoutAFiniteLengthIsRefused)
{
    // Found by fuzzing: an order list for which libopenmpt reports an
    // infinite duration.
    auto data = ruvo::test::ReadBytes(std::string(RUVO_SOURCE_DIR) +
                                      "/fuzz/corpus/fuzz_module_load/endless_duration.mod");
    ASSERT_FALSE(data.empty());
    int error = 0;
    EXPECT_EQ(OpenModuleSource(data.data(), data.size(), 0, error), nullptr);
    EXPECT_EQ(error, 41);
}

TEST(ModuleSource, ModuleCutShortStillPlaysOrIsRefused)
{
    // The pattern data ends early: libopenmpt pads what is missing; either way
    // no read goes past the data.
    auto mod = MakeMod("cut", {0, 0}, {kBreakPattern});
    for (size_t size : {size_t{1084}, size_t{1500}, mod.size() - 10}) {
        std::vector<uint8_t> cut(mod.begin(), mod.begin() + size);
        int error = 0;
        auto src = OpenModuleSource(cut.data(), cut.size(), 0, error);
        if (src)
            ReadAll(*src);
        else
            EXPECT_EQ(error, 41);
    }
}

TEST(ModuleFacade, MusicLoadFromMemoryAndFromAFile)
{
    auto data = MakeMod("facade song", {0, 0}, {kBreakPattern});
    ruvo::test::TempDir dir;
    ruvo::test::WriteBytes(dir / "song.mod", data);
    const std::string path = (dir / "song.mod").string();
    const HMUSIC fromMemory = BASS_MusicLoad(TRUE, data.data(), 0, static_cast<DWORD>(data.size()),
                                             BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 44100);
    const HMUSIC fromFile =
        BASS_MusicLoad(FALSE, path.c_str(), 0, 0, BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN, 44100);
    for (HMUSIC m : {fromMemory, fromFile}) {
        ASSERT_NE(m, 0u) << BASS_ErrorGetCode();
        EXPECT_EQ(BASS_ChannelGetLength(m), static_cast<QWORD>(2 * kPatternFrames * 4));  // 16-bit stereo
        EXPECT_STREQ(BASS_ChannelGetTags(m, BASS_TAG_MUSIC_NAME), "facade song");
        BASS_CHANNELINFO info;
        ASSERT_TRUE(BASS_ChannelGetInfo(m, &info));
        EXPECT_EQ(info.ctype, static_cast<DWORD>(BASS_CTYPE_MUSIC_MOD));
        EXPECT_EQ(info.freq, 44100u);
        EXPECT_EQ(info.chans, 2u);
        EXPECT_EQ(test::DecodeAll(m).size(), static_cast<size_t>(2 * 2 * kPatternFrames));
        EXPECT_TRUE(BASS_MusicFree(m));
    }
    const std::string text = "not a module at all";
    EXPECT_EQ(BASS_MusicLoad(TRUE, text.data(), 0, static_cast<DWORD>(text.size()), BASS_MUSIC_DECODE, 44100),
              0u);
    EXPECT_EQ(BASS_ErrorGetCode(), BASS_ERROR_FILEFORM);
}

TEST(ModuleFacade, LoopedModuleFiresTheEndSyncAtEachLoop)
{
    // Looping, decode-only: the end sync fires at each loop.
    auto data = MakeMod("jump", {0, 1}, {kBreakPattern, kJumpBackPattern});
    const HMUSIC m = BASS_MusicLoad(TRUE, data.data(), 0, static_cast<DWORD>(data.size()),
                                    BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN | BASS_MUSIC_LOOP, 44100);
    ASSERT_NE(m, 0u) << BASS_ErrorGetCode();
    static std::atomic<int> ends{0};
    ends = 0;
    const auto count = [](HSYNC, DWORD, DWORD, void*) { ++ends; };
    ASSERT_NE(BASS_ChannelSetSync(m, BASS_SYNC_END, 0, count, nullptr), 0u);
    // One pass and two loops of order 1.
    std::vector<int16_t> block(2 * 4 * kPatternFrames);
    DWORD total = 0;
    while (total < block.size() * 2) {
        const DWORD n = BASS_ChannelGetData(m, reinterpret_cast<char*>(block.data()) + total,
                                            static_cast<DWORD>(block.size() * 2 - total));
        ASSERT_NE(n, static_cast<DWORD>(-1));
        total += n;
    }
    // Syncs run on the library's thread; give it time to deliver them.
    for (int i = 0; i < 1000 && ends < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ends, 2);
    BASS_MusicFree(m);

    // The engine's flags add the stop at a backward jump, which wins: one
    // pass, one end.
    const HMUSIC engine =
        BASS_MusicLoad(TRUE, data.data(), 0, static_cast<DWORD>(data.size()),
                       BASS_MUSIC_DECODE | BASS_MUSIC_PRESCAN | BASS_MUSIC_LOOP | BASS_MUSIC_STOPBACK, 44100);
    ASSERT_NE(engine, 0u);
    ends = 0;
    ASSERT_NE(BASS_ChannelSetSync(engine, BASS_SYNC_END, 0, count, nullptr), 0u);
    const std::vector<float> all = test::DecodeAll(engine);
    EXPECT_EQ(static_cast<int64_t>(all.size()), 2 * 2 * kPatternFrames);
    for (int i = 0; i < 100 && ends < 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(ends, 1);
    BASS_MusicFree(engine);
}

}  // namespace
}  // namespace ruvo::audio
