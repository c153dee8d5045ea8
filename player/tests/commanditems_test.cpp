#include <gtest/gtest.h>

#include "PlayerTest.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cd_image.h"
#include "ruvo/common/Config.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

// Command lines from the file manager and other starts, on a clock the test
// moves, so the 400 ms rule is exact.
class CommandItems : public ::testing::Test {
protected:
    CommandItems() : w([this] { return now += step; })
    {
        for (const char* n : {"a.wav", "b.wav", "c.wav"}) {
            test::WriteWav(dir / n, 1.0);
            files.push_back(test::W(dir / n));
        }
        fs::create_directories(dir / "album" / "cd2");
        test::WriteWav(dir / "album" / "1.wav", 1.0);
        test::WriteWav(dir / "album" / "cd2" / "2.wav", 1.0);
        w->Settings().PlsSettings.AutoScan = false;
    }
    TRuvoClassicPLS* Tab(const char16_t* name) { return w->Set().FindPlaylist(name); }
    WideString Line(TRuvoClassicPLS* p, int i) { return p->Entry(i)->GetText(slFileName); }

    uint64_t now = 10000;
    uint64_t step = 0;  // how far the clock moves at each reading
    test::TempDir dir;
    test::PlayerWindow w;
    std::vector<WideString> files;
};

TEST_F(CommandItems, TwoFilesWithin400msShareTheDefaultTabAndALaterOneReplacesThem)
{
    EXPECT_EQ(w->HandleCommandItem(files[0], true, 0), u'F');
    now += 150;
    EXPECT_EQ(w->HandleCommandItem(u"[Open(" + files[1] + u")]", true, 0), u'F');
    TRuvoClassicPLS* def = Tab(u"default");
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->Count(), 2);
    EXPECT_EQ(w->Set().Visible(), def);
    EXPECT_EQ(def->PlayIndex(), 0);  // SysFileAP plays from line 0

    // Three in one batch (each within 400 ms of the one before).
    now += 1000;
    for (int i = 0; i < 3; ++i, now += 300)
        w->HandleCommandItem(u"F " + files[static_cast<size_t>(i)], i == 2, 0);
    ASSERT_EQ(def->Count(), 3);
    EXPECT_EQ(Line(def, 0), files[0]);

    now += 1000;
    w->HandleCommandItem(files[2], true, 0);
    ASSERT_EQ(def->Count(), 1);
    EXPECT_EQ(Line(def, 0), files[2]);
}

// One hand-over is one batch even when each of its lines takes longer than
// the 400 ms (a loaded machine): no file of it replaces the ones before.
TEST_F(CommandItems, TheLinesOfOneHandOverShareTheTabHoweverSlowlyTheyAreHandled)
{
    w->HandleCommandItem(u"F " + files[2], true, 0);  // what was there before
    now += 1000;
    step = 700;  // each line is handled 700 ms after the one before
    w->HandleCommandLines({ToQ(files[0]), ToQ(files[1]), ToQ(files[2])});
    TRuvoClassicPLS* def = Tab(u"default");
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->Count(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Line(def, i), files[static_cast<size_t>(i)]);
}

TEST_F(CommandItems, EveryLetter)
{
    TRuvoClassicPLS* active = w->Set().Visible();
    ASSERT_NE(active, nullptr);

    // "A": into "default", which is not activated.
    w->HandleCommandItem(u"A " + files[0], true, 0);
    ASSERT_NE(Tab(u"default"), nullptr);
    EXPECT_EQ(Tab(u"default")->Count(), 1);
    EXPECT_EQ(w->Set().Visible(), active);
    // "A" with a folder adds its sub-folders too.
    now += 1000;
    w->HandleCommandItem(u"A " + test::W(dir / "album"), true, 0);
    EXPECT_EQ(Tab(u"default")->Count(), 3);

    // "I": appended to the active playlist; a letter carries over to the
    // next line that has none.
    now += 1000;
    const int before = active->Count();
    EXPECT_EQ(w->HandleCommandItem(u"I " + files[1], false, 0), u'I');
    EXPECT_EQ(w->HandleCommandItem(files[2], true, u'I'), u'I');
    EXPECT_EQ(active->Count(), before + 2);

    // "D": a folder into "default", emptied first, with its sub-folders.
    now += 1000;
    EXPECT_EQ(w->HandleCommandItem(test::W(dir / "album"), true, 0), u'D');
    EXPECT_EQ(Tab(u"default")->Count(), 2);

    // "P": a playlist file into the tab named after it.
    test::WriteText(dir / "Party.m3u", (dir / "a.wav").string() + "\n" + (dir / "b.wav").string() + "\n");
    EXPECT_EQ(w->HandleCommandItem(test::W(dir / "Party.m3u"), true, 0), u'P');
    ASSERT_NE(Tab(u"Party"), nullptr);
    EXPECT_EQ(Tab(u"Party")->Count(), 2);

    // "S": a skin package goes into the user's skins folder.
    test::WriteText(dir / "Blue.rskn", "not really a skin");
    WideString applied;
    w->ApplySkin = [&](const WideString& f) { applied = f; };
    EXPECT_EQ(w->HandleCommandItem(test::W(dir / "Blue.rskn"), true, 0), u'S');
    EXPECT_TRUE(fs::exists(WideToUtf8(GetPath(3)) + "Blue.rskn"));
    EXPECT_EQ(applied, GetPath(3) + u"Blue.rskn");

    // "R": back from hiding.
    w->hide();
    w->HandleCommandItem(u"R ", true, 0);
    EXPECT_TRUE(w->isVisible());

    // Unknown letters do nothing; an item that is nothing known keeps the
    // carried letter.
    const int tabs = w->Set().Count();
    EXPECT_EQ(w->HandleCommandItem(u"Z " + files[0], true, 0), u'Z');
    EXPECT_EQ(w->HandleCommandItem(u"/no/such/thing.xyz", true, 0), 0);
    EXPECT_EQ(w->Set().Count(), tabs);
}

TEST_F(CommandItems, CdImagesByNumberAndPath)
{
    test::MakeCdImage(dir.path(), "disc", {{150, "sine 440"}, {150, "sine 660"}});
    const std::string cue = (dir / "disc.cue").string();
    BASS_CD_RuvoSetImages(cue.c_str());
    int drive = -1;
    for (DWORD d = 0; const char* desc = BASS_CD_GetDriveDescription(d); ++d)
        if (fs::path(desc).filename() == "disc.cue") drive = static_cast<int>(d);
    ASSERT_GE(drive, 0);

    w->HandleCommandItem(u"C " + Utf8ToWide(std::to_string(drive)), true, 0);
    TRuvoClassicPLS* cd = w->Set().Visible();
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->Count(), 2);
    EXPECT_NE(cd->Name.find(u"AudioCD"), WideString::npos);

    cd->Clear(false);
    w->HandleCommandItem(u"C " + Utf8ToWide(cue), true, 0);
    EXPECT_EQ(w->Set().Visible()->Count(), 2);
    // A path that is no drive adds nothing.
    const int tabs = w->Set().Count();
    w->HandleCommandItem(u"C /dev/no-such-cd", true, 0);
    EXPECT_EQ(w->Set().Count(), tabs);
    BASS_CD_RuvoSetImages(nullptr);
}

TEST_F(CommandItems, AddingToTheActivePlaylistWhenTheSettingSaysSo)
{
    w->Settings().SysSettings.SysFileAdd = 0;
    TRuvoClassicPLS* active = w->Set().Visible();
    const int before = active->Count();
    w->HandleCommandItem(files[0], true, 0);
    now += 100;
    w->HandleCommandItem(files[1], true, 0);
    EXPECT_EQ(active->Count(), before + 2);
    // Only the first of a batch starts playing.
    EXPECT_EQ(active->PlayIndex(), before);
    EXPECT_EQ(Tab(u"default"), active == Tab(u"default") ? active : nullptr);
}

}  // namespace
}  // namespace ruvo
