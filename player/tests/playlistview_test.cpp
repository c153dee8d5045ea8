/*
 * Tests the playlist view at three levels: the widget alone over a playlist filled in memory, the
 * helpers that turn fonts, colours and totals into display values, and the full main window, where
 * tabs and view follow the playlist set. The view tests send key presses straight to the widget
 * and read back the focused line, while the selection is read from the playlist's entries. Line
 * indexes count from 0, the numbers shown in the text from 1.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QTabBar>

#include "PlayerTest.h"
#include "ruvo/player/PlaylistLook.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/playlist/Playlist.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/playlist/Queue.h"

namespace ruvo {
namespace {

// Appends count entries with predictable texts inside one BeginUpdate/EndUpdate pair, which
// brackets the whole batch. Entry 12, for instance, is track12.mp3 with the title "Title 12" and
// the duration 03:22, the last digit being i % 10. The files need not exist, as the texts are set
// by hand.
void Fill(TRuvoPlaylist& pls, int count)
{
    pls.BeginUpdate();
    for (int i = 0; i < count; ++i) {
        auto e = std::make_unique<TRuvoPlaylistEntry>();
        const std::u16string n = Utf8ToWide("/music/track" + std::to_string(i) + ".mp3");
        e->SetTexts({{slFileName, n},
                     {slArtist, u"Artist"},
                     {slTitle, u"Title " + Utf8ToWide(std::to_string(i))},
                     {slDuration, u"03:2" + Utf8ToWide(std::to_string(i % 10))}});
        pls.AddEntry(n, std::move(e), false);
    }
    pls.EndUpdate();
}

// Sends a press without a release directly to the widget, so the window needs no keyboard focus.
// The event is handled before the call returns.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = {})
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
}

TEST(PlaylistView, AHundredThousandLinesMakeNoChildPerLine)
{
    test::App();
    TRuvoPlaylist pls;
    Fill(pls, 100000);
    TPlaylistView view;
    view.resize(300, 400);
    view.SetPlaylist(&pls);
    view.show();
    // Counted before scrolling and painting, then compared again at the end, so that widgets
    // created lazily for visible lines would also be noticed.
    const int children = static_cast<int>(view.findChildren<QObject*>().size());
    EXPECT_LT(children, 20);
    EXPECT_EQ(view.VisibleLineCount(), 400 / view.RowHeight());
    // Ctrl+End moves the focus alone to the last line and shows it.
    Key(&view, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view.FocusedLine(), 99999);
    // The last line must be inside the view: with 20 visible lines the first one has to be 99980
    // or later.
    EXPECT_GT(view.FirstVisibleLine(), 99999 - view.VisibleLineCount());
    QImage image(view.viewport()->size(), QImage::Format_RGB32);
    // Painting into an image makes the view draw its lines now, without waiting for a paint event.
    view.viewport()->render(&image);
    EXPECT_EQ(static_cast<int>(view.findChildren<QObject*>().size()), children);
}

TEST(PlaylistView, LinesShowNumbersQueuePositionsAndTheLook)
{
    test::App();
    TRuvoPlaylist pls;
    TRuvoJump2File queue;
    pls.Queue = &queue;
    Fill(pls, 5);
    TPlaylistView view;
    view.SetPlaylist(&pls);
    view.SetQueue(&queue);
    // Entry 3 is queued before entry 1, so the bracketed queue positions run against the order of
    // the lines.
    queue.Enqueue(&pls, pls.Entry(3));
    queue.Enqueue(&pls, pls.Entry(1));
    EXPECT_EQ(view.LineText(0), QStringLiteral("1. Artist - Title 0"));
    EXPECT_EQ(view.LineText(3), QStringLiteral("4. [1] Artist - Title 3"));
    EXPECT_EQ(view.LineText(1), QStringLiteral("2. [2] Artist - Title 1"));
    TPlaylistLook look = TPlaylistLook::BuiltIn();
    look.Numbers = false;
    // Makes the current line's font the largest, so it decides the row height checked below.
    look.Current.setPixelSize(30);
    view.SetLook(look);
    EXPECT_EQ(view.LineText(0), QStringLiteral("Artist - Title 0"));
    // The row height follows the largest font.
    EXPECT_EQ(view.RowHeight(), QFontMetrics(look.Current).height() + 2);

    // Configured fonts and colours: "name,colour,size,style", Windows colours.
    const TFontSpec f = ParseFontSpec(u"DejaVu Serif,255,17,3", {QFont(), Qt::black});
    EXPECT_EQ(f.Font.family(), QStringLiteral("DejaVu Serif"));
    // A Windows colour value holds red in its lowest byte, so 255 is pure red.
    EXPECT_EQ(f.Color, QColor(255, 0, 0));
    EXPECT_EQ(f.Font.pixelSize(), 17);
    // Style 3 combines bold and italic and leaves underline off.
    EXPECT_TRUE(f.Font.bold() && f.Font.italic() && !f.Font.underline());
    // An empty name and an unreadable colour fall back to the values of the default passed in.
    const TFontSpec bad = ParseFontSpec(u",x,-4", {f.Font, Qt::green});
    EXPECT_EQ(bad.Font.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(bad.Color, QColor(Qt::green));
    EXPECT_EQ(ColorToWin(QColor(0x11, 0x22, 0x33)), 0x332211);
}

TEST(PlaylistView, KeyboardSelection)
{
    test::App();
    TRuvoPlaylist pls;
    Fill(pls, 50);
    TPlaylistView view;
    view.resize(300, 200);
    view.SetPlaylist(&pls);
    Key(&view, Qt::Key_Home);
    EXPECT_EQ(view.FocusedLine(), 0);
    EXPECT_TRUE(pls.Entry(0)->Selected);
    Key(&view, Qt::Key_Down, Qt::ShiftModifier);
    Key(&view, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view.FocusedLine(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(pls.Entry(i)->Selected) << i;
    Key(&view, Qt::Key_PageDown);
    // A page is as many lines as are visible, counted from the focused line. The 50 entries must
    // be enough for the move not to stop at the end.
    EXPECT_EQ(view.FocusedLine(), 2 + view.VisibleLineCount());
    EXPECT_FALSE(pls.Entry(0)->Selected);
    // Ctrl moves the focus only; Ctrl+Space toggles the focused line.
    const int at = view.FocusedLine();
    // Ctrl+Up goes to at - 1 without touching the selection, and Ctrl+Space then adds that line,
    // so both lines are selected.
    Key(&view, Qt::Key_Up, Qt::ControlModifier);
    Key(&view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(pls.Entry(at)->Selected);
    EXPECT_TRUE(pls.Entry(at - 1)->Selected);
    Key(&view, Qt::Key_Up);
    Key(&view, Qt::Key_Up);
    // Focus was at at - 1, so two plain presses end at at - 3, and a plain move drops the earlier
    // selection.
    EXPECT_EQ(view.FocusedLine(), at - 3);
    EXPECT_FALSE(pls.Entry(at)->Selected);
}

TEST(PlaylistView, LabelsUnderThePlaylist)
{
    // The length is in milliseconds: 3723 s is 1 h, 2 min and 3 s, shown with a leading field for
    // days. The count is padded to five digits and the size divided by 1024 twice.
    const TPlaylistLabels done = PlaylistLabels(3 * 1024 * 1024, 3723000, 42, false, 0);
    EXPECT_EQ(done.Count, QStringLiteral("00042"));
    EXPECT_EQ(done.Progress, QStringLiteral("00:01:02:03"));
    EXPECT_EQ(done.Size, QStringLiteral("3.00 Mb"));
    // With the flag set, the progress label shows the percentage instead of the total time.
    EXPECT_EQ(PlaylistLabels(0, 0, 0, true, 42).Progress, QStringLiteral("42% Ready"));
}

// The main window shows the visible playlist and its tabs, and a double
// click plays the line.
TEST(PlaylistView, TabsFollowThePlaylistSet)
{
    test::TempDir dir;
    test::WriteWav(dir / "a.wav", 12.0);
    test::WriteWav(dir / "b.wav", 12.0);
    test::PlayerWindow w;
    TRuvoPlaylistSet& set = w->Set();
    TRuvoClassicPLS& two = set.AddPlaylist(u"Second");
    set.AddPath(two, test::W(dir / "a.wav"), -1);
    set.AddPath(two, test::W(dir / "b.wav"), -1);
    set.SelectPlaylist(two);
    ASSERT_EQ(w->Tabs()->count(), set.Count());
    EXPECT_EQ(w->Tabs()->tabText(w->Tabs()->currentIndex()), QStringLiteral("Second"));
    EXPECT_EQ(w->View()->Playlist(), &two);
    // The opposite direction: choosing a tab must change the set's visible playlist.
    w->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(set.Visible(), set.Playlist(0));
    w->Tabs()->setCurrentIndex(1);
    // Emits the view's signal directly in place of a mouse double click; index 1 is the second
    // line.
    emit w->View()->LineActivated(1);
    EXPECT_EQ(two.PlayIndex(), 1);
    set.RenamePlaylist(two, u"Renamed");
    EXPECT_EQ(w->Tabs()->tabText(1), QStringLiteral("Renamed"));
}

}  // namespace
}  // namespace ruvo
