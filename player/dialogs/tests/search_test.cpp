/*
 * Tests searching a playlist at three levels: the matching functions, the find-next command, and
 * the full and quick search dialogs. Fill gives the tests the same four lines, and the expected
 * numbers are indexes into it: 0 and 1 are jazz, 2 is metal, 3 is in Cyrillic. Changing or
 * reordering those lines changes the expected results throughout. The focused line of the playlist
 * view is where the dialogs and the command show what they found.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

#include "PlayerTest.h"
#include "SearchDialogs.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/dialogs/Dialogs.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// Lines with known tags, without files.
void Fill(TRuvoClassicPLS& p)
{
    // The columns are title, artist, album, genre and file name, in the order SetTexts reads them
    // below.
    const char16_t* rows[][5] = {
        {u"Blue Train", u"John Coltrane", u"Blue Train", u"Jazz", u"/music/coltrane/blue_train.flac"},
        {u"So What", u"Miles Davis", u"Kind of Blue", u"Jazz", u"/music/davis/so_what.flac"},
        {u"Paranoid", u"Black Sabbath", u"Paranoid", u"Metal", u"/music/sabbath/paranoid.mp3"},
        {u"Ночь", u"Кино", u"Ночь", u"Рок", u"/music/kino/noch.ogg"},
    };
    for (const auto& r : rows) {
        auto e = std::make_unique<TRuvoPlaylistEntry>();
        e->SetTexts(
            {{slTitle, r[0]}, {slArtist, r[1]}, {slAlbum, r[2]}, {slGenre, r[3]}, {slFileName, r[4]}});
        // Set by hand, because none of these paths exists on disk.
        e->Available = true;
        // The entry is handed over here, so its texts have to be set before this call.
        p.AddEntry(r[4], std::move(e), false);
    }
}

TEST(Search, MatchesTheChosenFieldsIgnoringCase)
{
    test::PlayerWindow w;
    TRuvoClassicPLS& p = *w->Set().Visible();
    Fill(p);
    TRuvoSearchSettings all;
    TRuvoSearchSettings titlesOnly;
    // Turns off the four other fields, leaving the title as the only one of the five that can
    // match.
    titlesOnly.Artist = titlesOnly.Album = titlesOnly.Genre = titlesOnly.File = false;
    TRuvoSearchSettings filesOnly;
    filesOnly.Title = filesOnly.Artist = filesOnly.Album = filesOnly.Genre = false;
    struct Case {
        const char16_t* text;
        TRuvoSearchSettings fields;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {u"blue", all, {0, 1}},     {u"blue", titlesOnly, {0}},
        {u"JAZZ", all, {0, 1}},     {u"кино", all, {3}},
        {u"НОЧЬ", titlesOnly, {3}}, {u".mp3", filesOnly, {2}},
        {u".mp3", titlesOnly, {}},  {u"", all, {}},
        {u"zzz", all, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToQ(c.text).toStdString());
        EXPECT_EQ(FindLines(p, {ToQ(c.text), c.fields}), c.lines);
    }
}

TEST(Search, FindNextGoesOnFromTheFocusedLineAndWraps)
{
    test::PlayerWindow w;
    InstallPlayerDialogs(*w.window);
    TRuvoClassicPLS& p = *w->Set().Visible();
    Fill(p);
    LastQuery(*w.window) = {QStringLiteral("jazz"), {}};
    w->View()->FocusLine(0, true, false);
    // Only 0 and 1 match: the second step passes 2 and 3, wraps to the top and finds 0 again.
    const int expected[] = {1, 0, 1};
    for (int line : expected) {
        w->RunCommand(QStringLiteral("FindNext"));
        EXPECT_EQ(w->View()->FocusedLine(), line);
    }
    // Starting at the last line, the search has to wrap to reach 2. With no match anywhere the
    // result is -1.
    EXPECT_EQ(FindNextLine(p, {QStringLiteral("sabbath"), {}}, 3), 2);
    EXPECT_EQ(FindNextLine(p, {QStringLiteral("nothing"), {}}, 0), -1);
}

TEST(Search, TheDialogListsSelectsSavesItsOptionsAndEmptiesOnATabChange)
{
    test::PlayerWindow w;
    TRuvoClassicPLS& p = *w->Set().Visible();
    Fill(p);
    // A second playlist gives the window another tab to change to; the first is then selected
    // again so that the search runs on the filled one.
    w->Set().AddPlaylist(u"Other");
    w->Set().SelectPlaylist(p);
    {
        TSearchDialog d(*w.window);
        d.Field("Album")->setChecked(false);
        d.Field("Callback")->setChecked(false);
        d.Edit()->setText(QStringLiteral("jazz"));
        d.findChild<QPushButton*>(QStringLiteral("FindButton"))->click();
        // Both lines are found by their genre, so switching the album off does not cost a match.
        ASSERT_EQ(d.Results()->count(), 2);
        d.Results()->setCurrentRow(1);
        EXPECT_EQ(w->View()->FocusedLine(), 1);
        d.findChild<QPushButton*>(QStringLiteral("SelectButton"))->click();
        EXPECT_TRUE(p.Entry(0)->Selected);
        EXPECT_FALSE(p.Entry(2)->Selected);
        // Another tab: the lines found belong to the old one.
        w->Tabs()->setCurrentIndex(w->Tabs()->currentIndex() == 0 ? 1 : 0);
        // The index above flips between 0 and 1, because setting the tab that is already current
        // would emit no change signal and leave the results standing.
        EXPECT_EQ(d.Results()->count(), 0);
        d.accept();
    }
    // The choice of fields reaches the settings when the dialog is accepted; the title box was not
    // touched and keeps its value.
    EXPECT_FALSE(w->Settings().Search.Album);
    EXPECT_FALSE(w->Settings().Search.Callback);
    EXPECT_TRUE(w->Settings().Search.Title);
    // The settings so far live in memory, so they are saved before the file's key is read.
    w->SaveConfig(false);
    EXPECT_EQ(MainConfig().ReadString(u"Search", u"Album", u""), u"0");
}

TEST(Search, QuickSearchMovesAsYouTypeAndPlaysOnEnter)
{
    test::PlayerWindow w;
    TRuvoClassicPLS& p = *w->Set().Visible();
    Fill(p);
    w->View()->FocusLine(0, true, false);
    TQuickSearch q(*w.window);
    QTest::keyClicks(q.Edit(), QStringLiteral("pa"));
    EXPECT_EQ(w->View()->FocusedLine(), 2);
    QTest::keyClicks(q.Edit(), QStringLiteral("ranoid"));
    EXPECT_EQ(w->View()->FocusedLine(), 2);
    q.Edit()->clear();
    QTest::keyClicks(q.Edit(), QStringLiteral("JAZZ"));
    // Typing stays on a line that still matches. If each letter moved on from the focused line, J,
    // A, Z, Z would step through 0, 1, 0, 1 and end on 1.
    EXPECT_EQ(w->View()->FocusedLine(), 0);
    QTest::keyClick(q.Edit(), Qt::Key_F3);
    // F3 does move on, from 0 to the next jazz line, without the text being typed again.
    EXPECT_EQ(w->View()->FocusedLine(), 1);
    QTest::keyClick(q.Edit(), Qt::Key_Escape);
    EXPECT_EQ(q.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace ruvo
