// The main window's menus: main, playlist, sort, bookmarks, tab.
#include "ruvo/player/MainWindow.h"

#include <QFileInfo>
#include <QMenu>
#include <QTabBar>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/Guard.h"
#include "ruvo/playlist/Bookmarks.h"
#include "ruvo/playlist/Settings.h"

namespace ruvo {

// Runs once, after BuildLayout: it needs mainMenu_ and tabs_, and each call would create new
// playlist and tab menus and connect tabs_ again. The menus share the QAction objects of
// commands_, so a command checked or disabled in one place changes in each menu that holds it.
void TRuvo_Classic::BuildMenus()
{
    // An empty name stands for a separator, and a name without a command is skipped.
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!*n)
                menu->addSeparator();
            else if (QAction* a = commands_->Find(QString::fromLatin1(n)))
                menu->addAction(a);
        }
    };
    mainMenu_->clear();
    add(mainMenu_, {"Play_Pause", "Stop",       "StopAtEnd", "Prev_",     "Next_",      "PlayCurrentTrack",
                    "Action13",   "",           "LeftPos",   "RightPos",  "Jump2time",  "VolumeUp",
                    "VolumeDown", "VolumeMute", "",          "RepeatAct", "ShuffleAct", "StayOnTop2",
                    "RadioCap",   "",           "OpenFiles", "OpnDir",    "AddURL",     ""});
    QMenu* utils = mainMenu_->addMenu(QStringLiteral("Utilities"));
    utils->setObjectName(QStringLiteral("UtilsMenu"));
    add(utils, {"AudioConv_", "Recorder", "TagEditor_", "", "TagEditor", "AudioConverter"});
    // The utilities' commands show only where the program is installed.
    const bool haveUtils = QFileInfo::exists(ToQ(ProgramFolder()) + QStringLiteral("ruvo_utils"));
    utils->menuAction()->setVisible(haveUtils);
    // Hiding the submenu is not enough: TagEditor and AudioConverter are also in the playlist
    // menu, and a shortcut could still trigger a command. Disabling the actions covers both.
    for (const char* n : {"AudioConv_", "Recorder", "TagEditor_", "TagEditor", "AudioConverter"})
        commands_->Find(QString::fromLatin1(n))->setEnabled(haveUtils);
    QMenu* vis = mainMenu_->addMenu(QStringLiteral("Visualisation"));
    add(vis, {"VisPrev_", "VisNext_", "Fullscreen", "Normal"});
    bookmarksMenu_ = mainMenu_->addMenu(QStringLiteral("Bookmarks"));
    bookmarksMenu_->setObjectName(QStringLiteral("BookmarksMenu"));
    // Filled each time it opens, so bookmarks saved in the meantime are listed.
    connect(bookmarksMenu_, &QMenu::aboutToShow, this,
            [this] { RunGuarded("bookmarks", [this] { FillBookmarksMenu(); }); });
    mainMenu_->addSeparator();
    add(mainMenu_, {"Options", "Plugins", "Skins", "Hotkeys", "Langs", "AutoShutdown", "", "CurFileInfo",
                    "ToTrayAct", "Action1"});
    mainMenu_->addSeparator();
    QAction* quit = mainMenu_->addAction(QStringLiteral("Exit"));
    quit->setObjectName(QStringLiteral("CloseApp"));
    // Goes through close(), so closeEvent can wait for the engine and save before the window goes.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    playlistMenu_ = new QMenu(this);
    playlistMenu_->setObjectName(QStringLiteral("PlaylistMenu"));
    add(playlistMenu_, {"PlayCurrentTrack", "FileInfo_", "Action12", "FileFolder", "File2Clipbrd", "",
                        "AddFiles", "AddFolder", "AddPlaylist", "AddURL", ""});
    QMenu* select = playlistMenu_->addMenu(QStringLiteral("Select"));
    add(select, {"SelAll", "SelNone", "", "FindFull", "FindQuick", "FindNext"});
    QMenu* remove = playlistMenu_->addMenu(QStringLiteral("Remove"));
    add(remove, {"Del_Sel", "Del_NonSel", "Del_all", "Del_bad", "Del_off", "Del_poftor", "", "Del_Recycle",
                 "Del_offRecycle", "Del_CurRecycle"});
    sortMenu_ = playlistMenu_->addMenu(QStringLiteral("Sort"));
    sortMenu_->setObjectName(QStringLiteral("SortMenu"));
    connect(sortMenu_, &QMenu::aboutToShow, this,
            [this] { RunGuarded("sort menu", [this] { FillSortMenu(); }); });
    QMenu* queue = playlistMenu_->addMenu(QStringLiteral("Queue"));
    add(queue, {"Add2Queue", "ExFromQueue", "ClearQueue", "QueryQueueMan"});
    add(playlistMenu_, {"", "AddBkAct", "SelOutDir", "Send2Pls", "TagEditor", "AudioConverter"});
    // The same menu serves as context menu and as first entry of the main menu. value(0) yields
    // null for an empty list, in which case insertMenu appends. The text is set on the action that
    // insertMenu returns.
    mainMenu_->insertMenu(mainMenu_->actions().value(0), playlistMenu_)->setText(QStringLiteral("Playlist"));

    tabMenu_ = new QMenu(this);
    tabMenu_->setObjectName(QStringLiteral("TabMenu"));
    add(tabMenu_, {"NewPls", "RenamePLS", "ClosePls", "", "OpenPls", "SavePls", "ClearPls", "",
                   "NextPlaylist", "PrevPlaylist"});
    // A right click first selects the tab under it, so the menu opens with that playlist current;
    // beside the tabs, tabAt gives -1 and the selection stays. The point is relative to the tab
    // bar, while popup wants screen coordinates.
    connect(tabs_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int index = tabs_->tabAt(at);
        if (index >= 0) tabs_->setCurrentIndex(index);
        tabMenu_->popup(tabs_->mapToGlobal(at));
    });
    // Uses the patterns settings_ holds at this moment; LoadConfig fills the menu again once the
    // options are read.
    FillSortMenu();
}

// Can be called again at any time: clear() deletes the pattern actions the menu owns, while the
// shared command actions live on and are added anew. The separator appears only when there are
// patterns to follow it.
void TRuvo_Classic::FillSortMenu()
{
    sortMenu_->clear();
    for (const char* n : {"SortByTitle", "SortByFName", "SortByDuration", "SortByArtist", "N113",
                          "SortInvert", "SortRandomize"})
        sortMenu_->addAction(commands_->Find(QString::fromLatin1(n)));
    const auto patterns = ParseSortPatterns(settings_.FmtStrings.SortPatterns);
    if (!patterns.empty()) sortMenu_->addSeparator();
    for (const auto& [name, pattern] : patterns) {
        QAction* a = sortMenu_->addAction(ToQ(name));
        // The pattern is copied into the handler, because the list it comes from is gone when the
        // user picks the entry.
        connect(a, &QAction::triggered, this,
                [this, p = pattern] { RunGuarded("sort", [&] { SortBy(7, p); }); });
    }
}

// Reads the bookmarks file at each call and keeps nothing between calls. The handlers hold their
// own copies of the bookmarks, so they play what the menu showed even if the file changes while it
// is open.
void TRuvo_Classic::FillBookmarksMenu()
{
    bookmarksMenu_->clear();
    TRuvoBookmarks bookmarks(BookmarksFileName());
    const std::vector<TBookmark> items = bookmarks.ValidBookmarks();
    bookmarksMenu_->addAction(commands_->Find(QStringLiteral("AddBkAct")));
    QAction* playAll = bookmarksMenu_->addAction(QStringLiteral("Play all bookmarks"));
    connect(playAll, &QAction::triggered, this,
            [this, items] { RunGuarded("bookmarks", [&] { PlayBookmarks(*set_, items); }); });
    QAction* appendAll = bookmarksMenu_->addAction(QStringLiteral("Add all bookmarks to the playlist"));
    connect(appendAll, &QAction::triggered, this,
            [this, items] { RunGuarded("bookmarks", [&] { AppendBookmarks(*set_, items); }); });
    // Without a valid bookmark both entries stay in the menu but cannot be chosen.
    playAll->setEnabled(!items.empty());
    appendAll->setEnabled(!items.empty());
    if (!items.empty()) bookmarksMenu_->addSeparator();
    for (const TBookmark& b : items) {
        QAction* a = bookmarksMenu_->addAction(ToQ(b.Title));
        // A single bookmark takes the same way as all of them, as a list of one.
        connect(a, &QAction::triggered, this,
                [this, b] { RunGuarded("bookmark", [&] { PlayBookmarks(*set_, {b}); }); });
    }
}

}  // namespace ruvo
