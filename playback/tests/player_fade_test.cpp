// Fades on start, pause, resume and stop, measured in the WAV-file device's
// output; and operations that arrive while a fade waits.
#include "PlayerRig.h"
#include "ruvo/common/Posting.h"

namespace ruvo::test {
namespace {

// Drives the player on a clock that moves only when something waits, and checks it in two ways: by
// the notices counted here and by the levels in the written WAV file. Times taken from rig.Now()
// during a run are later used as positions in that file, which rig.Finish closes and measures, so
// Finish comes after the last player call. To test calls that arrive in the middle of a fade, a
// test posts them first and then starts an operation whose wait delivers them. The later tests
// cover hooks, seeking and the choice of device.
struct Counts {
    int play = 0, pause = 0, stop = 0, end = 0;
    // The handlers keep a pointer to this object, so it has to stay in place once bound. Binding
    // replaces handlers set before.
    void Bind(TRuvoClassicPlayer& p)
    {
        p.OnPlay = [this](TRuvoClassicPlayer&) { ++play; };
        p.OnPause = [this](TRuvoClassicPlayer&) { ++pause; };
        p.OnStop = [this](TRuvoClassicPlayer&) { ++stop; };
        p.OnEnd = [this](TRuvoClassicPlayer&) { ++end; };
    }
};

TEST(PlayerFade, StartPauseResumeAndStopFadeOverTheirLengths)
{
    // Start and stop fade over Mixing, pause and resume over half of it: 500 gives 250, 300 gives
    // 150. Two values show that the lengths follow the setting.
    for (const int mixing : {500, 300}) {
        SCOPED_TRACE(mixing);
        TRuvoEngineSettings settings;
        settings.Mixing = mixing;
        PlayerRig rig(settings);
        Counts counts;
        counts.Bind(rig.player());
        const auto entry = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
        ASSERT_EQ(rig.player().Open(&entry), 0);
        // Puts some silence before the start, so that the rise can be found at a time other than
        // 0.
        rig.clock().Wait(200);
        const int64_t start = static_cast<int64_t>(rig.Now());
        ASSERT_TRUE(rig.player().Play());
        rig.clock().Wait(2000);

        const int64_t pause = static_cast<int64_t>(rig.Now());
        rig.player().Pause();  // waits for its fade
        EXPECT_EQ(BASS_ChannelIsActive(rig.player().Channel), static_cast<DWORD>(BASS_ACTIVE_PAUSED));
        // The clock has moved on by the time Pause returns, which shows that the wait took place
        // inside the call.
        EXPECT_GE(static_cast<int64_t>(rig.Now()) - pause, mixing / 2);
        rig.clock().Wait(1000);

        const int64_t resume = static_cast<int64_t>(rig.Now());
        ASSERT_TRUE(rig.player().Play());
        EXPECT_GE(static_cast<int64_t>(rig.Now()) - resume, mixing / 2) << "the resume waits for its fade";
        rig.clock().Wait(2000);

        const int64_t stop = static_cast<int64_t>(rig.Now());
        rig.player().Stop(false);
        EXPECT_EQ(rig.player().Channel, 0u);
        // Lets the output run on after the stop; the silence check at stop + mixing + 40 needs
        // windows there.
        rig.clock().Wait(500);
        // A resume goes through Play as well and raises the same notice as the first start.
        EXPECT_EQ(counts.play, 2);
        EXPECT_EQ(counts.pause, 1);
        EXPECT_EQ(counts.stop, 1);

        std::vector<double> left, right;
        rig.Finish(left, right);
        EXPECT_NEAR(static_cast<double>(Crossing(left, 0, 0.01, true)), start, 10);
        EXPECT_NEAR(RampMs(left, start, true), mixing, 12);
        EXPECT_NEAR(RampMs(left, pause, false), mixing / 2, 12);
        EXPECT_LT(left[WindowAt(resume - 20)], 0.001) << "silent while paused";
        EXPECT_NEAR(RampMs(left, resume, true), mixing / 2, 12);
        EXPECT_NEAR(RampMs(left, stop, false), mixing, 12);
        EXPECT_LT(left[WindowAt(stop + mixing + 40)], 0.001) << "released after the fade";
    }
}

TEST(PlayerFade, NoFadesWhenSwitchedOffMutedOrForShortTracks)
{
    struct Case {
        const char* name;
        bool useEffect;
        long frames;
    };
    // A length of exactly five seconds still counts as short, so the fades stay off although the
    // effects are on.
    for (const Case c : {Case{"effects off", false, 30 * kRate}, Case{"five seconds", true, 5 * kRate}}) {
        SCOPED_TRACE(c.name);
        TRuvoEngineSettings settings;
        settings.UseEffect = c.useEffect;
        PlayerRig rig(settings);
        const auto entry = EntryFor(MakeTone(rig.dir(), "a", c.frames, 0));
        ASSERT_EQ(rig.player().Open(&entry), 0);
        ASSERT_TRUE(rig.player().Play());
        rig.clock().Wait(2000);
        const int64_t stop = static_cast<int64_t>(rig.Now());
        rig.player().Stop(false);
        // Equality is exact because the clock stands still unless somebody waits; even a single
        // waited step would show.
        EXPECT_EQ(static_cast<int64_t>(rig.Now()), stop) << "a stop without a fade does not wait";
        std::vector<double> left, right;
        rig.Finish(left, right);
        EXPECT_GT(left[0], 0.97) << "full level from the first sample";
        EXPECT_GT(left[WindowAt(stop - 10)], 0.97);
        EXPECT_LT(left[WindowAt(stop + 10)], 0.001);
    }
}

TEST(PlayerFade, PauseDuringAFadeOrOnAStreamDoesNothing)
{
    PlayerRig rig;
    Counts counts;
    counts.Bind(rig.player());
    const auto entry = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
    ASSERT_EQ(rig.player().Open(&entry), 0);
    ASSERT_TRUE(rig.player().Play());
    rig.clock().Wait(100);  // the start's fade still runs
    rig.player().Pause();
    EXPECT_EQ(counts.pause, 0);
    EXPECT_EQ(BASS_ChannelIsActive(rig.player().Channel), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    // Lets the start's fade run out, so that the next refusal can only come from the kind of
    // source.
    rig.clock().Wait(1000);
    rig.player().SourceKind = 2;  // as for an internet stream
    rig.player().Pause();
    EXPECT_EQ(counts.pause, 0);
}

TEST(PlayerFade, OpenDuringAStopFadeKeepsTheNewTrack)
{
    PlayerRig rig;
    Counts counts;
    counts.Bind(rig.player());
    const auto a = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
    const auto b = EntryFor(MakeTone(rig.dir(), "b", 30 * kRate, 1));
    ASSERT_EQ(rig.player().Open(&a), 0);
    ASSERT_TRUE(rig.player().Play());
    rig.clock().Wait(2000);
    // A click that the fade's wait delivers.
    PostToMainThread([&] {
        EXPECT_EQ(rig.player().Open(&b), 0);
        EXPECT_TRUE(rig.player().Play());
    });
    // The posted Open and Play run nested inside this call, while it waits for its fade. When the
    // wait is over, the channel is no longer the one the stop began with, and releasing it would
    // silence the new track.
    rig.player().Stop(false);
    const HCHANNEL now = rig.player().Channel;
    ASSERT_NE(now, 0u) << "the stop that was overtaken left the new track alone";
    EXPECT_EQ(BASS_ChannelIsActive(now), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
    // The overtaken stop has to leave the flag cleared as well, even though it gives up its own
    // work.
    EXPECT_FALSE(rig.player().FadeBusy);
    EXPECT_EQ(counts.stop, 0);
    rig.clock().Wait(1000);
    std::vector<double> left, right;
    rig.Finish(left, right);
    // At 2900 the new track has run for about 900 ms, longer than a start fade of 500, and the
    // output has not ended yet.
    EXPECT_GT(right[WindowAt(2900)], 0.97) << "the new track plays at full level";
}

TEST(PlayerFade, StopDuringAStopFadeStopsOnce)
{
    PlayerRig rig;
    Counts counts;
    counts.Bind(rig.player());
    const auto a = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
    ASSERT_EQ(rig.player().Open(&a), 0);
    ASSERT_TRUE(rig.player().Play());
    rig.clock().Wait(2000);
    PostToMainThread([&] { rig.player().Stop(false); });
    // The posted stop runs within this one's wait, so two calls are under way for one track, but
    // the owner may hear of only one stop.
    rig.player().Stop(false);
    EXPECT_EQ(counts.stop, 1);
    EXPECT_EQ(rig.player().Channel, 0u);
    EXPECT_FALSE(rig.player().FadeBusy);
}

TEST(PlayerFade, ATrackEndingDuringTheStopFadeIsNoTrackEnd)
{
    PlayerRig rig;
    Counts counts;
    counts.Bind(rig.player());
    const auto a = EntryFor(MakeTone(rig.dir(), "a", 6 * kRate, 0));
    ASSERT_EQ(rig.player().Open(&a), 0);
    ASSERT_TRUE(rig.player().Play());
    // Leaves 200 ms of the 6-second track, less than the 500 ms fade, so the track runs out while
    // the stop is waiting. Reported as a track end, this would make an owner that advances in
    // OnEnd start the next entry after the user's stop.
    rig.clock().Wait(5800);
    rig.player().Stop(false);
    rig.clock().Wait(500);
    EXPECT_EQ(counts.end, 0);
    EXPECT_EQ(counts.stop, 1);
}

TEST(PlayerFade, FadeInAfterStartUpReachesTheVolume)
{
    PlayerRig rig;
    const auto a = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
    rig.player().StartingUp = true;
    rig.player().SetVolume(80);
    ASSERT_EQ(rig.player().Open(&a), 0);
    // Starts at 1, so that a 0 afterwards was really written by the call.
    DWORD volume = 1;
    BASS_ChannelGetAttributes(rig.player().Channel, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, 0u) << "silent while the window is built";
    // Starts the channel directly, past the player's own Play, so that FadeIn below is what raises
    // the volume.
    BASS_ChannelPlay(rig.player().Channel, TRUE);
    rig.clock().Wait(1000);
    rig.player().StartingUp = false;
    rig.player().FadeIn();
    // Half of the 500 ms fade: 80 * 250 / 500 = 40. The 350 ms further down bring it to 600, past
    // the end, where the volume must be exactly 80.
    rig.clock().Wait(250);
    BASS_ChannelGetAttributes(rig.player().Channel, nullptr, &volume, nullptr);
    EXPECT_NEAR(volume, 40, 3) << "half way through the fade";
    rig.clock().Wait(350);
    BASS_ChannelGetAttributes(rig.player().Channel, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, 80u);
}

}  // namespace
}  // namespace ruvo::test

namespace ruvo::test {
namespace {

TEST(PlayerControl, StatusAndVolumeReachTheAddOnsAndTheWinampWindow)
{
    PlayerRig rig;
    std::vector<std::string> notes;
    // Both hooks write to one list, so the order between them is checked too, not just the number
    // of calls.
    rig.player().Hooks.AddonEvent = [&](int event) { notes.push_back("addon " + std::to_string(event)); };
    rig.player().Hooks.WinampMessage = [&](int w, intptr_t l) {
        notes.push_back("winamp " + std::to_string(w) + " " + std::to_string(l));
    };
    const auto entry = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
    ASSERT_EQ(rig.player().Open(&entry), 0);
    rig.player().SetVolume(64);
    ASSERT_TRUE(rig.player().Play());
    rig.clock().Wait(1000);
    rig.player().Pause();
    rig.player().Stop(true);
    const std::vector<std::string> status = {"addon 1", "winamp 2 603"};
    std::vector<std::string> expected = {"addon 1", "winamp 1 603"};  // 603 with every notice
    // One pair from before the playback and three equal status pairs make eight notes; an extra or
    // missing notice fails the comparison.
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), status.begin(), status.end());
    EXPECT_EQ(notes, expected);
}

TEST(PlayerControl, SeeksRaiseOnSeek)
{
    PlayerRig rig;
    int seeks = 0;
    rig.player().OnSeek = [&](TRuvoClassicPlayer&) { ++seeks; };
    const auto entry = EntryFor(MakeTone(rig.dir(), "a", 20 * kRate, 0));
    ASSERT_EQ(rig.player().Open(&entry), 0);
    rig.player().SeekSeconds(12.5);
    EXPECT_EQ(rig.player().PositionMs(), 12500);
    // The percentage is of the whole length, not of what is left after the first seek: 25 % of
    // 20000 is 5000.
    rig.player().SeekPercent(25);
    EXPECT_EQ(rig.player().PositionMs(), 5000);
    EXPECT_EQ(rig.player().LengthMs(), 20000);
    EXPECT_EQ(seeks, 2);
}

TEST(PlayerControl, ADeviceChangeTakesThePlayingChannelAlong)
{
    PlayerRig rig;
    const auto entry = EntryFor(MakeTone(rig.dir(), "a", 20 * kRate, 0));
    ASSERT_EQ(rig.player().Open(&entry), 0);
    ASSERT_TRUE(rig.player().Play());
    EXPECT_EQ(rig.player().CurrentDevice, 1);
    rig.player().ChangeDevice(0);  // "no sound"
    EXPECT_EQ(rig.player().CurrentDevice, 0);
    EXPECT_EQ(BASS_ChannelGetDevice(rig.player().Channel), 0u);
    // A track opened now goes to the new device too.
    ASSERT_EQ(rig.player().Open(&entry), 0);
    EXPECT_EQ(BASS_ChannelGetDevice(rig.player().Channel), 0u);
    rig.player().ChangeDevice(1);
    // BASS_Free ends the device that is selected, so device 0 is selected for it, and then device
    // 1 again for the rig's own clean-up.
    BASS_SetDevice(0);
    BASS_Free();
    BASS_SetDevice(1);
}

}  // namespace
}  // namespace ruvo::test

namespace ruvo::test {
namespace {

// An Open that the wait of a pause, resume or stop delivers: the waiting
// operation gives up and the new track plays on, untouched.
TEST(PlayerFade, OpenDuringAnyWaitedFadeLeavesTheNewTrackPlaying)
{
    for (const std::string outer : {"pause", "resume", "stop"}) {
        SCOPED_TRACE(outer);
        PlayerRig rig;
        Counts counts;
        counts.Bind(rig.player());
        const auto a = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
        const auto b = EntryFor(MakeTone(rig.dir(), "b", 30 * kRate, 1));
        TRuvoClassicPlayer& p = rig.player();
        ASSERT_EQ(p.Open(&a), 0);
        ASSERT_TRUE(p.Play());
        rig.clock().Wait(2000);
        // A resume needs a paused channel; the pause completes before anything is posted, so only
        // the resume's wait can deliver the new track.
        if (outer == "resume") {
            p.Pause();
            rig.clock().Wait(500);
        }
        // Taken after the preparation, so the first track's start is left out and an overtaken
        // resume that still raised OnPlay would make the difference 2.
        const int playsBefore = counts.play;
        PostToMainThread([&] {
            EXPECT_EQ(p.Open(&b), 0);
            EXPECT_TRUE(p.Play());
        });
        if (outer == "pause") p.Pause();
        if (outer == "resume") {
            EXPECT_FALSE(p.Play()) << "overtaken";
        }
        if (outer == "stop") p.Stop(false);
        EXPECT_EQ(BASS_ChannelIsActive(p.Channel), static_cast<DWORD>(BASS_ACTIVE_PLAYING));
        EXPECT_EQ(counts.play, playsBefore + 1) << "only the new track's play";
        EXPECT_EQ(counts.stop, 0);
        EXPECT_FALSE(p.FadeBusy);
        DWORD volume = 0;
        // The volume is read a little later, so that a late step of the overtaken fade on the new
        // channel would show.
        rig.clock().Wait(100);
        BASS_ChannelGetAttributes(p.Channel, nullptr, &volume, nullptr);
        EXPECT_EQ(volume, 100u);
    }
}

TEST(PlayerFade, TheEngineMayEndDuringAFade)
{
    PlayerRig rig;
    const auto a = EntryFor(MakeTone(rig.dir(), "a", 30 * kRate, 0));
    TRuvoClassicPlayer& p = rig.player();
    ASSERT_EQ(p.Open(&a), 0);
    ASSERT_TRUE(p.Play());
    rig.clock().Wait(2000);
    std::vector<double> left, right;
    PostToMainThread([&] { rig.Finish(left, right); });  // the window closes
    p.Stop(false);                                       // returns without touching the ended engine
    // Levels are present only if the posted Finish ran, which proves that the engine ended within
    // the stop's wait and not after it.
    EXPECT_FALSE(left.empty());
}

}  // namespace
}  // namespace ruvo::test

namespace ruvo::test {
namespace {

TEST(PlayerControl, ADeviceThatIsGoneGivesWayToTheDefault)
{
    TRuvoEngineSettings settings;
    // No device has this number, so the player has to fall back to device 1, and a track must
    // still open there.
    settings.Device = 99;
    PlayerRig rig(settings);
    EXPECT_EQ(rig.player().CurrentDevice, 1);
    const auto entry = EntryFor(MakeTone(rig.dir(), "a", 6 * kRate, 0));
    EXPECT_EQ(rig.player().Open(&entry), 0);
}

}  // namespace
}  // namespace ruvo::test
