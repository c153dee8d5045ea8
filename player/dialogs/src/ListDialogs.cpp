/*
 * Edits two lists kept outside the windows: the bookmarks file and the player's queue. In both
 * dialogs an action reads the selected rows, changes the data behind them and rebuilds the list
 * widget. The bookmarks editor maps rows to file lines through rows_ and writes the file when it
 * closes. The queue manager works on the player's queue directly, where row and queue position are
 * the same number, and hangs its Refresh on the queue's OnChange while it exists.
 */
#include "ListDialogs.h"

#include "ruvo/player/dialogs/DialogParts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/FileDialog.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {

namespace {

QPushButton* Button(QWidget* parent, QBoxLayout* layout, const char* name, const QString& text)
{
    QPushButton* b = NamedButton(parent, name, text);
    layout->addWidget(b);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- bookmarks

TBookmarksDialog::TBookmarksDialog(TRuvo_Classic& window, const WideString& fileName)
    : TDialogForm(&window), window_(window), bookmarks_(fileName)
{
    setObjectName(QStringLiteral("BookmarksForm"));
    setWindowTitle(QStringLiteral("Edit bookmarks"));
    // getText returns an empty string on cancel and text is overwritten with it, so callers must
    // look at the returned flag before using text.
    Ask = [this](const QString& caption, const QString& prompt, QString& text) {
        bool ok = false;
        text = QInputDialog::getText(this, caption, prompt, QLineEdit::Normal, text, &ok);
        return ok;
    };
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setAccessibleName(QStringLiteral("Bookmarks"));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(list_, 1);
    auto* buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    QPushButton* play = Button(this, buttons, "PlayButton", QStringLiteral("Play"));
    QPushButton* append = Button(this, buttons, "AppendButton", QStringLiteral("Add to playlist"));
    QPushButton* addFile = Button(this, buttons, "AddFileButton", QStringLiteral("Add file..."));
    QPushButton* addFolder = Button(this, buttons, "AddFolderButton", QStringLiteral("Add folder..."));
    QPushButton* title = Button(this, buttons, "TitleButton", QStringLiteral("Edit title..."));
    QPushButton* path = Button(this, buttons, "PathButton", QStringLiteral("Edit path..."));
    QPushButton* del = Button(this, buttons, "DeleteButton", QStringLiteral("Delete"));
    buttons->addStretch(1);
    QPushButton* close = Button(this, buttons, "CloseButton", QStringLiteral("Close"));
    connect(play, &QPushButton::clicked, this, [this] { PlayBookmarks(window_.Set(), Chosen()); });
    connect(append, &QPushButton::clicked, this, [this] { AppendBookmarks(window_.Set(), Chosen()); });
    connect(addFile, &QPushButton::clicked, this, [this] {
        TRuvoFileDialogW dialog;
        dialog.Filter = u"All playable|" + Utf8ToWide(SupportedExtensions(kExtAudio));
        dialog.InitialDir = window_.Settings().System.LastDir;
        if (dialog.Execute(this)) AddPath(dialog.FileName);
    });
    connect(addFolder, &QPushButton::clicked, this, [this] {
        const QString dir =
            QFileDialog::getExistingDirectory(this, {}, ToQ(window_.Settings().System.LastDir));
        if (!dir.isEmpty()) AddPath(FromQ(dir));
    });
    connect(title, &QPushButton::clicked, this, [this] { EditSelected(true); });
    connect(path, &QPushButton::clicked, this, [this] { EditSelected(false); });
    connect(del, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    new TKeyAction(list_, QKeyCombination(Qt::Key_Delete), [this] { DeleteSelected(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { PlayBookmarks(window_.Set(), Chosen()); });
    bookmarks_.Load();
    Fill();
    resize(460, 320);
}

// Covers a dialog destroyed without going through done(); after a normal close saved_ is set and
// the file is not written a second time.
TBookmarksDialog::~TBookmarksDialog()
{
    if (!saved_) bookmarks_.Save();
}

// accept() and reject() both end here, so Close, Escape and the window's close button all keep the
// edits; there is no way to discard them.
void TBookmarksDialog::done(int result)
{
    saved_ = true;
    bookmarks_.Save();
    TDialogForm::done(result);
}

void TBookmarksDialog::Fill()
{
    // Bookmarks whose path is missing stay in the file, out of sight.
    list_->clear();
    rows_ = bookmarks_.ShownLines();
    for (int line : rows_) list_->addItem(ToQ(bookmarks_.At(line).Title));
}

int TBookmarksDialog::LineOf(int row) const
{
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)] : -1;
}

std::vector<TBookmark> TBookmarksDialog::Chosen() const
{
    std::vector<TBookmark> out;
    // One flag for the whole loop: with no selection every shown row counts, while bookmarks whose
    // path is missing have no row and so are not chosen.
    const bool none = list_->selectedItems().isEmpty();
    for (int row = 0; row < list_->count(); ++row)
        if (none || list_->item(row)->isSelected()) out.push_back(bookmarks_.At(LineOf(row)));
    return out;
}

void TBookmarksDialog::DeleteSelected()
{
    // The line numbers are collected first and go over in one call, since removing one line would
    // shift the numbers of those after it. Unlike in Chosen, an empty selection stands for nothing
    // here.
    std::vector<int> lines;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected()) lines.push_back(LineOf(row));
    bookmarks_.Delete(lines);
    Fill();
}

void TBookmarksDialog::AddPath(const WideString& path)
{
    bookmarks_.Add(path, TRuvoBookmarks::DefaultTitle(path));
    Fill();
}

void TBookmarksDialog::EditSelected(bool title)
{
    const int line = LineOf(list_->currentRow());
    if (line < 0) return;
    const TBookmark b = bookmarks_.At(line);
    QString text = ToQ(title ? b.Title : b.Path);
    if (!Ask(QStringLiteral("Edit title"), ToQ(LangMessage(55, u"Current value:")), text)) return;
    // An empty title is accepted, but a blank path is ignored and the old one kept; a path is also
    // trimmed before it is stored.
    if (title)
        bookmarks_.SetTitle(line, FromQ(text));
    else if (!text.trimmed().isEmpty())
        bookmarks_.SetPath(line, FromQ(text.trimmed()));
    // The row number is read before Fill clears the list. A new path that is missing takes its
    // bookmark out of view, so the row may no longer exist: with five rows and row 4 edited, four
    // remain and min(4, 3) selects row 3. An emptied list gives -1, no current row.
    const int row = list_->currentRow();
    Fill();
    list_->setCurrentRow(std::min(row, list_->count() - 1));
}

// ---------------------------------------------------------------- queue

TQueueDialog::TQueueDialog(TRuvo_Classic& window) : TDialogForm(&window), window_(window)
{
    setObjectName(QStringLiteral("QueueForm"));
    setWindowTitle(QStringLiteral("Ruvo Queue Manager"));
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(QStringLiteral("Queue"));
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Title"), QStringLiteral("Playlist"), QStringLiteral("#")});
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // With drops off on the list, a drag over it passes up to the dialog, whose own handlers take
    // it.
    list_->setAcceptDrops(false);
    MarkListView(list_);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    layout->addLayout(buttons);
    QPushButton* up = Button(this, buttons, "UpButton", QStringLiteral("Up"));
    QPushButton* down = Button(this, buttons, "DownButton", QStringLiteral("Down"));
    QPushButton* remove = Button(this, buttons, "ExFromQueue", QStringLiteral("Remove"));
    QPushButton* clear = Button(this, buttons, "ClearQueue", QStringLiteral("Clear"));
    buttons->addStretch(1);
    QPushButton* close = Button(this, buttons, "CloseButton", QStringLiteral("Close"));
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    connect(clear, &QPushButton::clicked, this, [this] { RemoveAll(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    new TKeyAction(list_, QKeyCombination(Qt::Key_Delete), [this] { RemoveSelected(); });
    new TKeyAction(list_, Qt::ALT | Qt::Key_Up, [this] { MoveSelected(-1); });
    new TKeyAction(list_, Qt::ALT | Qt::Key_Down, [this] { MoveSelected(1); });
    // Listens while open: every change of the queue refreshes the list.
    window_.Set().Queue().OnChange = [this] { Refresh(); };
    Refresh();
    resize(520, 340);
}

// The callback holds this, so it must be gone before the dialog is; a later queue change would
// otherwise call into a destroyed object.
TQueueDialog::~TQueueDialog()
{
    window_.Set().Queue().OnChange = nullptr;
}

void TQueueDialog::Refresh()
{
    // Selection is kept by row number, not by entry: after row 1 is removed, the entry that moved
    // up into row 1 is the selected one. The numbers have to be read before clear() drops the
    // items.
    const std::vector<int> selected = SelectedRows();
    list_->clear();
    TRuvoJump2File& queue = window_.Set().Queue();
    for (int i = 0; i < queue.Count(); ++i) {
        TRuvoJump2FileItem* item = queue.Item(i);
        auto* pls = static_cast<TRuvoClassicPLS*>(item->Playlist);
        QString title = ToQ(item->Entry->TextView(slDisplay));
        if (title.isEmpty()) title = ToQ(item->Entry->TextView(slTitle));
        if (title.isEmpty()) title = ToQ(item->Entry->TextView(slFileName));
        auto* row = new QTreeWidgetItem(list_, {title, ToQ(pls->Name), QString::number(i + 1)});
        row->setSelected(std::find(selected.begin(), selected.end(), i) != selected.end());
    }
    if (window_.View()) window_.View()->viewport()->update();
}

std::vector<int> TQueueDialog::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->isSelected()) rows.push_back(i);
    return rows;
}

void TQueueDialog::RemoveSelected()
{
    // A copy taken up front: if RemoveAt triggers OnChange, Refresh rebuilds the list in mid-loop,
    // while these numbers hold. For rows 1 and 3, removing 3 first leaves 1 valid.
    const std::vector<int> rows = SelectedRows();
    // From the last one, so the positions before it stay.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) window_.Set().Queue().RemoveAt(*it);
    Refresh();
}

void TQueueDialog::RemoveAll()
{
    TRuvoJump2File& queue = window_.Set().Queue();
    for (int i = queue.Count() - 1; i >= 0; --i) queue.RemoveAt(i);
    Refresh();
}

void TQueueDialog::MoveSelected(int step)
{
    std::vector<int> rows = SelectedRows();
    TRuvoJump2File& queue = window_.Set().Queue();
    // The selection moves as a whole or not at all: one selected row at the edge stops the others
    // too. This also keeps r + step inside the list for the lookups below.
    if (rows.empty() || (step < 0 && rows.front() == 0) || (step > 0 && rows.back() == queue.Count() - 1))
        return;
    // The leading row moves first. For rows 2 and 3 going down, 3 goes to 4 and then 2 to 3; the
    // other way round, the entry moved from 2 to 3 would be picked up again and end in row 4.
    if (step > 0) std::reverse(rows.begin(), rows.end());
    for (int r : rows) queue.Move(r, r + step);
    Refresh();
    // Refresh has reselected the old row numbers, so the selection is cleared and set to the new
    // ones. front() is the leading row in either direction, and NoUpdate makes it current without
    // touching the selection.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) list_->topLevelItem(i)->setSelected(false);
    for (int r : rows) list_->topLevelItem(r + step)->setSelected(true);
    list_->setCurrentItem(list_->topLevelItem(rows.front() + step), 0, QItemSelectionModel::NoUpdate);
}

void TQueueDialog::TranslateHook()
{
    TDialogForm::TranslateHook();
    // The column titles are texts other windows already have.
    list_->setHeaderLabels(
        {LangTextQ(QStringLiteral("RecForm"), QStringLiteral("Label8.c"), QStringLiteral("Title")),
         LangTextQ(QStringLiteral("Options.TreeView1"), QStringLiteral("i[2]"), QStringLiteral("Playlist")),
         QStringLiteral("#")});
}

void TQueueDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kEntriesMimeType))) event->acceptProposedAction();
}

void TQueueDialog::dropEvent(QDropEvent* event)
{
    if (QueueLines(*event->mimeData())) event->acceptProposedAction();
}

bool TQueueDialog::QueueLines(const QMimeData& mime)
{
    // Lines dragged from the playlist view are queued in their order.
    const QList<QByteArray> parts = mime.data(QString::fromLatin1(kEntriesMimeType)).split(' ');
    TRuvoClassicPLS* p = window_.Set().Visible();
    if (parts.size() < 2 || !p || parts[0].toULongLong() != reinterpret_cast<quintptr>(window_.View()))
        return false;
    RunGuarded("queue drop", [&] {
        for (qsizetype i = 1; i < parts.size(); ++i)
            if (TRuvoPlaylistEntry* e = p->Entry(parts[i].toInt())) window_.Set().Queue().Enqueue(p, e);
    });
    return true;
}

void InstallListDialogs(TRuvo_Classic& window)
{
    TRuvo_Classic* w = &window;
    // The dialog lives on the stack for the length of exec(), so its OnChange hook is in place
    // only while the window is open.
    window.SetDialogHandler(QStringLiteral("QueryQueueMan"), [w] {
        TQueueDialog d(*w);
        d.exec();
    });
    // The bookmarks menu ends with the editor (the main window fills the
    // menu first, as it opens).
    if (auto* menu = window.findChild<QMenu*>(QStringLiteral("BookmarksMenu")))
        QObject::connect(menu, &QMenu::aboutToShow, w, [w, menu] {
            menu->addSeparator();
            QAction* edit = menu->addAction(QStringLiteral("Edit bookmarks..."));
            edit->setObjectName(QStringLiteral("EditBookmarks"));
            QObject::connect(edit, &QAction::triggered, w, [w] {
                TBookmarksDialog d(*w, BookmarksFileName());
                d.exec();
            });
        });
}

}  // namespace ruvo
