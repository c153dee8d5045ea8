/*
 * Drives the bookmarks editor and the queue manager on top of a player window, through the lists,
 * keys and buttons a user has. The bookmarks test writes a file, edits it in the dialog and reads
 * it back, so the saved order of lines counts as well as the rows on screen. The queue test
 * changes one queue both from the dialog and from outside it, and compares the queue with the rows
 * shown. Rows and Column flatten the widgets into string lists, so one comparison covers content
 * and order.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>

#include "ListDialogs.h"
#include "PlayerTest.h"
#include "ruvo/common/StringList.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/dialogs/Dialogs.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

QStringList Rows(QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

QStringList Column(QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}

TEST(BookmarksEditor, EditsTheShownBookmarksAndKeepsTheHiddenOnes)
{
    test::TempDir dir;
    test::WriteWav(dir / "a.wav", 1.0);
    test::WriteWav(dir / "b.wav", 1.0);
    const WideString file = test::W(dir / "Bookmarks.ini");
    // No file exists at this path, so the dialog leaves the line out of its rows, yet the line
    // must come back from the save unchanged.
    const WideString gone = u"/media/unmounted/c.wav|On the other drive";
    {
        TRuvoBookmarks b(file);
        b.Lines = {test::W(dir / "a.wav") + u"|Song A", gone, test::W(dir / "b.wav") + u"|Song B"};
        ASSERT_TRUE(b.Save());
    }
    test::PlayerWindow w;
    {
        TBookmarksDialog d(*w.window, file);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Edit bookmarks"));
        EXPECT_EQ(Rows(d.List()), (QStringList{QStringLiteral("Song A"), QStringLiteral("Song B")}));
        // Edit the second shown row: the line after the hidden one changes.
        d.Ask = [](const QString& caption, const QString&, QString& text) {
            EXPECT_EQ(caption, QStringLiteral("Edit title"));
            EXPECT_EQ(text, QStringLiteral("Song B"));
            text = QStringLiteral("Second");
            return true;
        };
        d.List()->setCurrentRow(1);
        d.EditSelected(true);
        // Delete the first by its key; add a folder.
        d.List()->setCurrentRow(0);
        d.List()->setFocus();
        QTest::keyClick(d.List(), Qt::Key_Delete);
        d.AddPath(test::W(dir.path()));
        // One row deleted and one added leave two: the renamed song and the folder.
        EXPECT_EQ(Rows(d.List()).size(), 2);
        // Add to playlist: every shown bookmark when none is selected.
        d.List()->clearSelection();
        const int before = w->Set().Visible()->Count();
        d.findChild<QPushButton*>(QStringLiteral("AppendButton"))->click();
        EXPECT_GT(w->Set().Visible()->Count(), before);
        d.accept();
    }
    TRuvoBookmarks again(file);
    ASSERT_TRUE(again.Load());
    // The hidden line comes first only because Song A before it was deleted. The folder was added
    // last and stays last, with the title DefaultTitle makes from its path.
    EXPECT_EQ(again.Lines, (std::vector<WideString>{gone, test::W(dir / "b.wav") + u"|Second",
                                                    test::W(dir.path()) + u"|" +
                                                        TRuvoBookmarks::DefaultTitle(test::W(dir.path()))}));
}

TEST(BookmarksEditor, OpensFromTheBookmarksMenu)
{
    test::PlayerWindow w;
    InstallPlayerDialogs(*w.window);
    auto* menu = w->findChild<QMenu*>(QStringLiteral("BookmarksMenu"));
    ASSERT_NE(menu, nullptr);
    // Emits the signal by name without a popup, so whatever the menu does on opening is done
    // before the action is looked up.
    QMetaObject::invokeMethod(menu, "aboutToShow");
    auto* edit = menu->findChild<QAction*>(QStringLiteral("EditBookmarks"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(menu->actions().back(), edit);
}

TEST(QueueManager, ListsMovesAndRemovesTheQueue)
{
    test::TempDir dir;
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) test::WriteWav(dir / n, 1.0);
    test::PlayerWindow w;
    InstallPlayerDialogs(*w.window);
    TRuvoPlaylistSet& set = w->Set();
    TRuvoClassicPLS* p = set.Visible();
    for (const char* n : {"a.wav", "b.wav", "c.wav"}) set.AddPath(*p, test::W(dir / n), -1);
    TRuvoJump2File& queue = set.Queue();
    // Queued as c then a, against the playlist's order, so the checks can tell queue order from
    // playlist order.
    queue.Enqueue(p, p->Entry(2));
    queue.Enqueue(p, p->Entry(0));

    TQueueDialog d(*w.window);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Ruvo Queue Manager"));
    // The column counts queue positions from 1, not the entries' lines in the playlist.
    EXPECT_EQ(Column(d.List(), 2), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Column(d.List(), 1), (QStringList{ToQ(p->Name), ToQ(p->Name)}));
    // A change from elsewhere shows at once.
    queue.Enqueue(p, p->Entry(1));
    ASSERT_EQ(d.List()->topLevelItemCount(), 3);
    // Dragged lines from the playlist view are queued in order.
    QMimeData mime;
    // The payload is text: the address of the source view as a decimal number, then the dragged
    // line numbers, separated by spaces.
    mime.setData(QString::fromLatin1(kEntriesMimeType),
                 QByteArray::number(reinterpret_cast<quintptr>(w->View())) + " 0 1");
    EXPECT_TRUE(d.QueueLines(mime));
    ASSERT_EQ(queue.Count(), 5);
    // The queue is now c, a, b, a, b. An entry may stand in it more than once, and the dragged
    // lines begin at index 3.
    EXPECT_EQ(queue.Item(3)->Entry, p->Entry(0));

    // The last item up twice, by keyboard.
    d.List()->setFocus();
    d.List()->topLevelItem(4)->setSelected(true);
    // The first press turns c, a, b, a, b into c, a, b, b, a; the second swaps two equal b
    // entries. The selection has to follow the moved row: left on row 4, the second press would
    // undo the first and index 4 would hold b again.
    QTest::keyClick(d.List(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(d.List(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(queue.Item(2)->Entry, p->Entry(1));
    EXPECT_EQ(queue.Item(4)->Entry, p->Entry(0));
    // Remove the selected one, then everything.
    QTest::keyClick(d.List(), Qt::Key_Delete);
    EXPECT_EQ(queue.Count(), 4);
    EXPECT_EQ(d.List()->topLevelItemCount(), 4);
    d.findChild<QPushButton*>(QStringLiteral("ClearQueue"))->click();
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(d.List()->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace ruvo
