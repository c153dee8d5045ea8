/*
 * Checks the visualisation first by itself, with made-up spectrum data and levels, then inside a
 * player window fed by a playing channel. Feed() turns the data into bar heights and two needle
 * levels, and the tests read those values instead of painted pixels.
 */
#include <gtest/gtest.h>

#include "PlayerTest.h"
#include "ruvo/player/Visualisation.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

TEST(Visualisation, BarsAndNeedlesFollowTheData)
{
    test::App();
    TVisualisation vis;
    std::vector<float> fft(256, 0.f);
    fft[2] = 1.0f;      // loud and low
    fft[200] = 0.001f;  // -60 dB: nothing
    // The left level sits in the low 16 bits and the right in the high 16, with 32768 as full
    // scale: 16384 gives 0.5 and 32768 gives 1.0. The unsigned suffix matters, as 32768 shifted by
    // 16 does not fit a signed int.
    vis.Feed(fft.data(), 256, 16384u | (32768u << 16));
    // Summing three bars leaves open which of them bin 2 lands in.
    EXPECT_GT(vis.Bars()[0] + vis.Bars()[1] + vis.Bars()[2], 0.9f);
    EXPECT_FLOAT_EQ(vis.Bars()[TVisualisation::kBars - 1], 0.f);
    EXPECT_FLOAT_EQ(vis.LeftLevel(), 0.5f);
    EXPECT_FLOAT_EQ(vis.RightLevel(), 1.0f);
    // Silence lets them fall, not drop.
    vis.Feed(nullptr, 256, 0);
    EXPECT_GT(vis.LeftLevel(), 0.f);
    EXPECT_LT(vis.LeftLevel(), 0.5f);
    EXPECT_EQ(TVisualisation::KindFromName(QStringLiteral("spectrum")), TVisualisation::Spectrum);
    EXPECT_EQ(TVisualisation::KindFromName(QStringLiteral("Analog Meter")), TVisualisation::AnalogMeter);
    vis.Next(false);
    EXPECT_EQ(vis.Kind(), TVisualisation::AnalogMeter);
    vis.Next(false);
    EXPECT_EQ(vis.Kind(), TVisualisation::Spectrum);
}

TEST(Visualisation, TimerIntervalsOfZeroOrLessAreTenMilliseconds)
{
    EXPECT_EQ(TimerInterval(-5), 10);
    EXPECT_EQ(TimerInterval(0), 10);
    EXPECT_EQ(TimerInterval(33), 33);
    test::App();
    // Written before the window is built, so that the window finds the 0 in its configuration and
    // turns it into 10.
    MainConfig().WriteInteger(u"VisSettings", u"VisSpeed", 0);
    test::PlayerWindow w;
    EXPECT_EQ(w->VisualInterval(), 10);
}

TEST(Visualisation, ThePlayingChannelDrawsTheSpectrum)
{
    test::TempDir dir;
    test::WriteWav(dir / "a.wav", 12.0, 300);
    test::PlayerWindow w({}, true);
    TRuvoClassicPLS* p = w->Set().Visible();
    w->Set().AddPath(*p, test::W(dir / "a.wav"), -1);
    ASSERT_TRUE(w->Set().PlayEntryAt(*p, 0, true));
    w->Engine().Clock().Wait(1000);
    w->show();
    w->Vis()->SetKind(TVisualisation::Spectrum);
    // Ticking by hand reads the channel at once instead of depending on the window's timer.
    w->Vis()->Tick(w->Engine().Channel);
    float sum = 0;
    for (float b : w->Vis()->Bars()) sum += b;
    EXPECT_GT(sum, 0.5f);
    w->RunCommand(QStringLiteral("Fullscreen"));
    ASSERT_NE(w->VisWindow(), nullptr);
    EXPECT_EQ(w->VisWindow()->size(), QSize(640, 480));
    w->RunCommand(QStringLiteral("Normal"));
    EXPECT_EQ(w->VisWindow()->size(), QSize(120, 90));
}

}  // namespace
}  // namespace ruvo
