// The end of a track through the WAV-file device: the crossfade the position
// poll starts, back-to-back play without it, CD tracks and short tracks.
#include <cstdio>

#include "PlayerRig.h"

namespace ruvo::test {
namespace {

// The owner's part, as the playlist does it: at each track end hand the old
// track over and start the next entry.
struct Owner {
    explicit Owner(PlayerRig& rig, std::vector<TRuvoPlaylistEntry> list) : rig(rig), list(std::move(list))
    {
        rig.player().OnEnd = [this](TRuvoClassicPlayer& p) {
            endTimes.push_back(this->rig.Now());
            hadOverlap.push_back(p.FadeOutChannel != 0);
            if (next >= this->list.size()) return;
            p.HandOver(2000, false);
            EXPECT_EQ(p.Open(&this->list[next++]), 0);
            p.Play();
        };
    }
    void Start()
    {
        ASSERT_EQ(rig.player().Open(&list[next++]), 0);
        ASSERT_TRUE(rig.player().Play());
    }
    PlayerRig& rig;
    std::vector<TRuvoPlaylistEntry> list;
    size_t next = 0;
    std::vector<uint64_t> endTimes;
    std::vector<bool> hadOverlap;
};

TEST(PlayerCrossfade, TwentySecondTracksOverlapByTheRemainingTimeLessOneSecond)
{
    PlayerRig rig;
    const auto a = MakeTone(rig.dir(), "a", 20 * kRate, 0);
    const auto b = MakeTone(rig.dir(), "b", 20 * kRate, 1);
    Owner owner(rig, {EntryFor(a), EntryFor(b)});
    owner.Start();
    // Poll as the display timer does, noting the last poll before the hand-over.
    int64_t remainingAtHandOver = -1;
    for (int i = 0; i < 20 && owner.endTimes.empty(); ++i) {
        rig.clock().Wait(1000);
        // The position is the old track's, measured before the checks run.
        const int64_t position = rig.player().PositionMs();
        if (!owner.endTimes.empty()) remainingAtHandOver = 20000 - position;
    }
    ASSERT_EQ(owner.endTimes.size(), 1u);
    EXPECT_TRUE(owner.hadOverlap[0]);
    // The first poll with less than five seconds left (16 s into the track).
    ASSERT_GT(remainingAtHandOver, 3900);
    ASSERT_LT(remainingAtHandOver, 5000);
    EXPECT_EQ(owner.endTimes[0], 16000u);
    rig.Poll(22000);
    ASSERT_EQ(owner.endTimes.size(), 2u) << "the second track is handed over too";
    EXPECT_TRUE(owner.hadOverlap[1]);
    EXPECT_EQ(owner.endTimes[1], 32000u);
    EXPECT_EQ(rig.player().FadeOutChannel, 0u) << "the faded track was released at its end";

    std::vector<double> left, right;
    rig.Finish(left, right);
    const int64_t handOver = static_cast<int64_t>(owner.endTimes[0]);
    const double fade = static_cast<double>(remainingAtHandOver - 1000);
    EXPECT_GT(left[WindowAt(handOver - 10)], 0.97) << "full level until the hand-over";
    EXPECT_NEAR(RampMs(left, handOver - 20, false), fade, 15);
    const int64_t silent = Crossing(left, handOver, 0.001, false);
    EXPECT_NEAR(static_cast<double>(silent), handOver + fade, 20);
    // The next track starts at the hand-over and fades in over Mixing.
    EXPECT_NEAR(static_cast<double>(Crossing(right, 0, 0.01, true)), handOver, 15);
    EXPECT_NEAR(RampMs(right, handOver - 20, true), 500, 15);
    EXPECT_GT(right[WindowAt(handOver + 600)], 0.97);
}

// Without the crossfade (switched off, or for CD tracks) the next track
// follows the end of the first, with no sample of overlap.
void ExpectBackToBack(PlayerRig& rig, Owner& owner, int64_t firstEndMs, uint32_t runMs)
{
    owner.Start();
    rig.Poll(runMs);
    ASSERT_GE(owner.endTimes.size(), 1u);
    EXPECT_FALSE(owner.hadOverlap[0]);
    EXPECT_GE(static_cast<int64_t>(owner.endTimes[0]), firstEndMs) << "the end came from the track's end";
    std::vector<double> left, right;
    rig.Finish(left, right);
    const int64_t leftEnd = Crossing(left, 1000, 0.001, false);
    const int64_t rightStart = Crossing(right, 0, 0.001, true);
    EXPECT_NEAR(static_cast<double>(leftEnd), static_cast<double>(firstEndMs), 10);
    EXPECT_GE(rightStart, leftEnd) << "no overlap";
    EXPECT_LE(rightStart - leftEnd, 20) << "the next track follows at once";
    for (size_t i = 0; i < left.size(); ++i)
        if (left[i] > 0.001 && right[i] > 0.001) FAIL() << "both tracks heard at " << WindowMs(i) << " ms";
}

TEST(PlayerCrossfade, SwitchedOffPlaysBackToBack)
{
    TRuvoEngineSettings settings;
    settings.UseFade = false;
    PlayerRig rig(settings);
    const auto a = MakeTone(rig.dir(), "a", 20 * kRate, 0);
    const auto b = MakeTone(rig.dir(), "b", 20 * kRate, 1);
    Owner owner(rig, {EntryFor(a), EntryFor(b)});
    ExpectBackToBack(rig, owner, 20000, 24000);
}

TEST(PlayerCrossfade, TracksOfTenSecondsOrLessNeverCrossfade)
{
    struct Case {
        long frames;
        bool crossfades;
    };
    // 10 s exactly, and 10.001 s (the first length above ten seconds).
    for (const Case c : {Case{10 * kRate, false}, Case{441045, true}}) {
        SCOPED_TRACE(c.frames);
        PlayerRig rig;
        const auto a = MakeTone(rig.dir(), "a", c.frames, 0);
        const auto b = MakeTone(rig.dir(), "b", 12 * kRate, 1);
        Owner owner(rig, {EntryFor(a), EntryFor(b)});
        owner.Start();
        rig.Poll(12000);
        ASSERT_GE(owner.endTimes.size(), 1u);
        EXPECT_EQ(owner.hadOverlap[0], c.crossfades);
        if (c.crossfades) {
            EXPECT_EQ(owner.endTimes[0], 6000u) << "first poll with less than 5 s left";
        } else {
            EXPECT_GE(owner.endTimes[0], 10000u);
        }
    }
}

// The playlist's change of track: the old one is handed over with a 2-second
// fade and released when its slide ends; without the crossfade it stops at once.
TEST(PlayerCrossfade, AManualChangeOverlapsByTwoSeconds)
{
    for (const bool useFade : {true, false}) {
        SCOPED_TRACE(useFade);
        TRuvoEngineSettings settings;
        settings.UseFade = useFade;
        PlayerRig rig(settings);
        const auto a = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
        const auto b = EntryFor(MakeTone(rig.dir(), "b", 30 * kRate, 1));
        TRuvoClassicPlayer& p = rig.player();
        int ends = 0;
        p.OnEnd = [&](TRuvoClassicPlayer&) { ++ends; };
        ASSERT_EQ(p.Open(&a), 0);
        ASSERT_TRUE(p.Play());
        rig.Poll(3000);
        const HCHANNEL old = p.Channel;
        p.HandOver(2000, false);
        EXPECT_EQ(p.FadeOutChannel, useFade ? old : 0u);
        ASSERT_EQ(p.Open(&b), 0);
        ASSERT_TRUE(p.Play());
        rig.Poll(2000);
        rig.clock().Wait(50);
        EXPECT_EQ(p.FadeOutChannel, 0u) << "released when its slide ended";
        EXPECT_EQ(BASS_ChannelIsActive(old), static_cast<DWORD>(BASS_ACTIVE_STOPPED));
        EXPECT_EQ(ends, 0) << "a hand-over without the end event";
        std::vector<double> left, right;
        rig.Finish(left, right);
        if (useFade) {
            EXPECT_NEAR(RampMs(left, 2900, false), 2000, 15);
        } else {
            EXPECT_LT(left[WindowAt(3010)], 0.001) << "no overlap";
        }
        EXPECT_NEAR(static_cast<double>(Crossing(right, 0, 0.01, true)), 3000, 15);
    }
}

// A BIN/CUE image of two 12-second audio tracks (left, then right), which the
// audio library opens as a CD drive.
class CdImage {
public:
    explicit CdImage(const TempDir& dir)
    {
        std::vector<uint8_t> bin;
        for (int side = 0; side < 2; ++side) {
            const auto raw = dir / ("t" + std::to_string(side) + ".raw");
            const std::string cmd = "sox -D -r 44100 -c 2 -n -r 44100 -c 2 -t raw -b 16 -e signed -L " +
                                    ShellQuote(raw.string()) + " synth " + std::to_string(900 * 588) +
                                    "s sine 1000 gain -6 " + (side == 0 ? "remix 1 0" : "remix 0 1") +
                                    " >/dev/null 2>&1";
            EXPECT_EQ(Run(cmd), 0);
            const auto bytes = ReadBytes(raw);
            bin.insert(bin.end(), bytes.begin(), bytes.end());
        }
        WriteBytes(dir / "disc.bin", bin);
        WriteText(dir / "disc.cue",
                  "FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 01 00:12:00\n");
        setenv("RUVO_CD_IMAGES", (dir / "disc.cue").string().c_str(), 1);
        for (DWORD n = 0; BASS_CD_GetDriveLetter(n) == n; ++n) {
            const char* d = BASS_CD_GetDriveDescription(n);
            if (d && std::string(d) == "disc.cue") drive = static_cast<int>(n);
        }
    }
    ~CdImage() { unsetenv("RUVO_CD_IMAGES"); }
    int drive = -1;
};

TEST(PlayerCrossfade, CdTracksPlayBackToBack)
{
    PlayerRig rig;
    CdImage cd(rig.dir());
    ASSERT_GE(cd.drive, 0);
    Owner owner(rig, {EntryFor(CDTrackPath(cd.drive, 0)), EntryFor(CDTrackPath(cd.drive, 1))});
    ExpectBackToBack(rig, owner, 12000, 15000);
    EXPECT_EQ(owner.list.size(), 2u);
}

}  // namespace
}  // namespace ruvo::test
