// The playlist set driving the real engine through the WAV-file device: a
// three-file playlist plays to its end and stops there, each track end
// reaching the set on the owner's thread.
#include <thread>

#include "PlayerRig.h"
#include "ruvo/playback/PlaySetEngine.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo::test {
namespace {

TEST(PlaySetEngine, AThreeFilePlaylistPlaysToItsEndAndStops)
{
    PlayerRig rig;
    // Two seconds each, on alternating sides, so each shows in the output.
    const auto a = MakeTone(rig.dir(), "a", 2 * kRate, 0);
    const auto b = MakeTone(rig.dir(), "b", 2 * kRate, 1);
    const auto c = MakeTone(rig.dir(), "c", 2 * kRate, 0);
    std::vector<uint64_t> startTimes;
    {
        // The set and the adapter go before the rig's engine does.
        TPlaySetEngine engine(rig.player());
        TRuvoPlaylistSet set(engine);
        set.Settings.ActInPlsEnd = 2;
        TRuvoClassicPLS& pls = set.AddPlaylist(u"Three");
        for (const auto& path : {a, b, c}) pls.AddEntry(Utf8ToWide(path.string()), nullptr, false);
        set.SelectPlaylist(pls);

        const std::thread::id owner = std::this_thread::get_id();
        std::vector<int> started;
        int ends = 0, stops = 0;
        bool endOnOwner = true;
        set.Hooks.ShowPlaying = [&](TRuvoClassicPLS& p) {
            started.push_back(p.PlayIndex());
            startTimes.push_back(rig.Now());
        };
        set.Hooks.RefreshStatus = [&] {
            ++ends;
            endOnOwner = endOnOwner && std::this_thread::get_id() == owner;
        };
        set.Hooks.Stopped = [&] { ++stops; };

        ASSERT_TRUE(set.PlayEntryAt(pls, 0, true));
        for (int i = 0; i < 12 && stops == 0; ++i) rig.Poll(1000);

        EXPECT_EQ(started, (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(ends, 3);
        EXPECT_EQ(stops, 1) << "the end of the playlist stops playback";
        EXPECT_TRUE(endOnOwner);
        EXPECT_EQ(rig.player().Channel, 0u);
        EXPECT_EQ(pls.SavedPlayIndex(), 2);
        ASSERT_EQ(startTimes.size(), 3u);
        // Each track follows the end of the one before.
        EXPECT_NEAR(static_cast<double>(startTimes[1] - startTimes[0]), 2000, 60);
        EXPECT_NEAR(static_cast<double>(startTimes[2] - startTimes[1]), 2000, 60);
    }

    std::vector<double> left, right;
    const uint64_t first = startTimes[0];
    rig.Finish(left, right);
    EXPECT_GT(left[WindowAt(static_cast<int64_t>(first) + 1000)], 0.9);
    EXPECT_LT(right[WindowAt(static_cast<int64_t>(first) + 1000)], 0.01);
    EXPECT_GT(right[WindowAt(static_cast<int64_t>(first) + 3000)], 0.9);
    EXPECT_GT(left[WindowAt(static_cast<int64_t>(first) + 5000)], 0.9);
    // Nothing after the last track.
    const size_t after = WindowAt(static_cast<int64_t>(first) + 6300);
    for (size_t i = after; i < left.size(); ++i) {
        ASSERT_LT(left[i] + right[i], 0.01) << WindowMs(i);
    }
}

TEST(PlaySetEngine, AFileTheEngineCannotOpenIsSwitchedOffAndSkipped)
{
    PlayerRig rig;
    const auto b = MakeTone(rig.dir(), "b", kRate / 2, 1);
    WriteText(rig.dir() / "broken.wav", "not a wave file");
    TPlaySetEngine engine(rig.player());
    TRuvoPlaylistSet set(engine);
    TRuvoClassicPLS& pls = set.AddPlaylist(u"Two");
    pls.AddEntry(Utf8ToWide((rig.dir() / "broken.wav").string()), nullptr, false);
    pls.AddEntry(Utf8ToWide(b.string()), nullptr, false);
    std::vector<WideString> errors;
    set.Hooks.PlayError = [&](const WideString&, const WideString& text) { errors.push_back(text); };
    EXPECT_FALSE(set.PlayEntryAt(pls, 0, true));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, 13), u"ErrorCode: 51");
    EXPECT_FALSE(pls.Entry(0)->Available);
    set.Step(pls, false, true, true);
    EXPECT_EQ(pls.PlayIndex(), 1);
    EXPECT_EQ(engine.CurrentEntry().GetText(slFileName), Utf8ToWide(b.string()));
}

}  // namespace
}  // namespace ruvo::test
