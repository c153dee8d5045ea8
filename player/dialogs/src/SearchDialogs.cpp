/*
 * Searches the visible playlist in two ways: a window that lists all hits, and a small box that
 * jumps to a hit as the user types. Both rely on Matches(), which looks for the case-folded text
 * in the fields that are switched on. LastQuery() keeps one query per main window; both dialogs
 * write it and the "FindNext" handler reuses it, so a search can be repeated after its dialog is
 * gone. Playlist lines count from 0, and -1 stands for no hit.
 */
#include "SearchDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include "ruvo/common/Config.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {

namespace {

// Key doubles as the object name of the field's check box, by which Field() finds it. Member is
// the switch in the settings, Slot the text of an entry to look in.
struct TField {
    const char* Key;
    const char* Label;
    bool TRuvoSearchSettings::*Member;
    int Slot;
};
// Drives the check boxes, Query() and Matches() alike, so a new row adds a field to all three. The
// boxes appear in this order.
const TField kFields[] = {
    {"Title", "Title", &TRuvoSearchSettings::Title, slTitle},
    {"Artist", "Artist", &TRuvoSearchSettings::Artist, slArtist},
    {"Album", "Album", &TRuvoSearchSettings::Album, slAlbum},
    {"Genre", "Genre", &TRuvoSearchSettings::Genre, slGenre},
    {"File", "File name", &TRuvoSearchSettings::File, slFileName},
};

// A child of the main window, so Qt deletes the stored query together with the window.
class TSearchState : public QObject {
public:
    explicit TSearchState(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("SearchState")); }
    TSearchQuery Query;
};

// Callers test the result for null before they use it.
TRuvoClassicPLS* Shown(TRuvo_Classic& w)
{
    return w.Set().Visible();
}

void GoTo(TRuvo_Classic& w, int line)
{
    // A negative line is FindNextLine() reporting no hit; the focus then stays where it was.
    if (line < 0 || !w.View()) return;
    w.View()->FocusLine(line, true, false);
    w.View()->EnsureVisible(line);
}

char16_t Fold(char16_t c)
{
    // ASCII takes the short way: 'A' is 65 and becomes 97, 'a'. Other characters fold one to one,
    // so the length never changes and ContainsFolded() can compare position by position. The price
    // is that "ss" does not find "ß".
    if (c < 128) return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    return QChar::toCaseFolded(c);
}

// Whether the text holds the case-folded needle, folding as it goes: a
// search over every line of a big playlist must not build strings.
bool ContainsFolded(WideStringView text, const std::u16string& needle)
{
    // Also keeps the unsigned subtraction below from wrapping round.
    if (needle.size() > text.size()) return false;
    const size_t last = text.size() - needle.size();
    for (size_t i = 0; i <= last; ++i) {
        // Reads needle[0], so the needle must not be empty; the public functions turn away an
        // empty query first. For "moon" in "Blue Moon", last is 9 - 4 = 5, and the match is found
        // at position 5.
        if (Fold(text[i]) != needle[0]) continue;
        size_t k = 1;
        while (k < needle.size() && Fold(text[i + k]) == needle[k]) ++k;
        if (k == needle.size()) return true;
    }
    return false;
}

// Each field is searched on its own, so text running from the artist into the title is not found.
// With no field switched on, nothing matches.
bool Matches(const TRuvoPlaylistEntry& e, const std::u16string& needle, const TRuvoSearchSettings& fields)
{
    for (const TField& f : kFields)
        if ((fields.*f.Member) && ContainsFolded(e.TextView(f.Slot), needle)) return true;
    return false;
}

// ContainsFolded() folds the playlist text as it reads but expects the needle folded already;
// doing it here costs one pass per search.
std::u16string Needle(const TSearchQuery& query)
{
    std::u16string needle = query.Text.toStdU16String();
    for (char16_t& c : needle) c = Fold(c);
    return needle;
}

}  // namespace

bool LineMatches(const TRuvoPlaylist& playlist, int line, const TSearchQuery& query)
{
    const TRuvoPlaylistEntry* e = playlist.Entry(line);
    // A missing entry or an empty query counts as no match. The needle is built anew on each call,
    // so FindLines() suits a whole playlist better.
    return e && !query.Text.isEmpty() && Matches(*e, Needle(query), query.Fields);
}

TSearchQuery& LastQuery(TRuvo_Classic& window)
{
    // TSearchState declares no Q_OBJECT, so the lookup goes by object name; no other direct child
    // of the window may use that name.
    auto* state = window.findChild<TSearchState*>(QStringLiteral("SearchState"), Qt::FindDirectChildrenOnly);
    if (!state) {
        state = new TSearchState(&window);
        // The first call takes the fields from the saved settings. After that the stored query
        // goes its own way and changes when a dialog writes it.
        state->Query.Fields = window.Settings().Search;
    }
    return state->Query;
}

// The result is in ascending order, and TSearchDialog relies on its positions matching the rows of
// the list. An empty query gives no lines, not all of them.
std::vector<int> FindLines(const TRuvoPlaylist& playlist, const TSearchQuery& query)
{
    std::vector<int> out;
    if (query.Text.isEmpty()) return out;
    const std::u16string needle = Needle(query);
    for (int i = 0; i < playlist.Count(); ++i)
        if (Matches(*playlist.Entry(i), needle, query.Fields)) out.push_back(i);
    return out;
}

int FindNextLine(const TRuvoPlaylist& playlist, const TSearchQuery& query, int after)
{
    const int n = playlist.Count();
    if (n == 0 || query.Text.isEmpty()) return -1;
    const std::u16string needle = Needle(query);
    const int start = after < 0 || after >= n ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
        const int line = (start + k) % n;
        if (Matches(*playlist.Entry(line), needle, query.Fields)) return line;
    }
    return -1;
}

// ---------------------------------------------------------------- full search

TSearchDialog::TSearchDialog(TRuvo_Classic& window) : TDialogForm(&window, Qt::Tool), window_(window)
{
    setObjectName(QStringLiteral("SearchForm"));
    setWindowTitle(QStringLiteral("Search"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Find:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    // Starts with the last text searched for in either dialog, while the boxes below start from
    // the saved settings.
    edit_ = new QLineEdit(LastQuery(window).Text, this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setAccessibleName(QStringLiteral("Find"));
    label->setBuddy(edit_);
    auto* find = new QPushButton(QStringLiteral("Find"), this);
    find->setObjectName(QStringLiteral("FindButton"));
    find->setAccessibleName(QStringLiteral("Find"));
    find->setDefault(true);
    row->addWidget(label);
    row->addWidget(edit_, 1);
    row->addWidget(find);
    layout->addLayout(row);
    auto* fields = new QHBoxLayout;
    const TRuvoSearchSettings& s = window.Settings().Search;
    for (const TField& f : kFields) {
        auto* box = new QCheckBox(QString::fromLatin1(f.Label), this);
        box->setObjectName(QString::fromLatin1(f.Key));
        box->setAccessibleName(box->text());
        box->setChecked(s.*f.Member);
        fields->addWidget(box);
    }
    auto* live = new QCheckBox(QStringLiteral("Search while typing"), this);
    live->setObjectName(QStringLiteral("Callback"));
    live->setAccessibleName(live->text());
    live->setChecked(s.Callback);
    fields->addWidget(live);
    layout->addLayout(fields);
    results_ = new QListWidget(this);
    results_->setObjectName(QStringLiteral("ListBox1"));
    results_->setAccessibleName(QStringLiteral("Found lines"));
    layout->addWidget(results_, 1);
    auto* buttons = new QHBoxLayout;
    auto* selectAll = new QPushButton(QStringLiteral("Select all found"), this);
    selectAll->setObjectName(QStringLiteral("SelectButton"));
    selectAll->setAccessibleName(selectAll->text());
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAccessibleName(close->text());
    buttons->addWidget(selectAll);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(find, &QPushButton::clicked, this, [this] { Search(); });
    // textEdited reports the user's typing and not setText(), so filling the field from code
    // starts no search.
    connect(edit_, &QLineEdit::textEdited, this, [this, live] {
        if (live->isChecked()) Search();
    });
    // Moving through the results moves the playlist focus along. Clearing the list can leave no
    // current row, hence the range check.
    connect(results_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < static_cast<int>(lines_.size()))
            GoTo(window_, lines_[static_cast<size_t>(row)]);
    });
    connect(results_, &QListWidget::itemActivated, this, [this] {
        const int row = results_->currentRow();
        TRuvoClassicPLS* p = Shown(window_);
        if (p && row >= 0 && row < static_cast<int>(lines_.size()))
            window_.Set().PlayEntryAt(*p, lines_[static_cast<size_t>(row)], true);
    });
    connect(selectAll, &QPushButton::clicked, this, [this] {
        TRuvoClassicPLS* p = Shown(window_);
        if (!p) return;
        // Drops the old selection first, so that exactly the found lines end up selected.
        for (int i = 0; i < p->Count(); ++i) p->SetSelected(i, false);
        for (int line : lines_) p->SetSelected(line, true);
        if (window_.View()) window_.View()->Refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // The found line numbers belong to the playlist that was searched. After a change of tab they
    // would point into another one, so they are dropped.
    if (window.Tabs()) connect(window.Tabs(), &QTabBar::currentChanged, this, [this] { ClearResults(); });
    resize(480, 360);
}

// Returns null for an unknown name, and Query() uses the result unchecked; each key in kFields and
// "Callback" must have its box.
QCheckBox* TSearchDialog::Field(const char* key) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(key));
}

TSearchQuery TSearchDialog::Query() const
{
    TSearchQuery q;
    q.Text = edit_->text();
    for (const TField& f : kFields) q.Fields.*f.Member = Field(f.Key)->isChecked();
    // SaveOptions() stores these fields as a whole, so a switch added to TRuvoSearchSettings must
    // be read here too, or saving would reset it.
    q.Fields.Callback = Field("Callback")->isChecked();
    return q;
}

void TSearchDialog::Search()
{
    results_->clear();
    lines_.clear();
    TRuvoClassicPLS* p = Shown(window_);
    const TSearchQuery q = Query();
    // Stored before the checks below, so "FindNext" follows even an emptied search field.
    LastQuery(window_) = q;
    if (!p || q.Text.isEmpty()) return;
    // Filled before the list gets its items, because the row handlers look up lines_ by row
    // number.
    lines_ = FindLines(*p, q);
    // The list shows what the playlist shows; a huge result is still cheap
    // to list as plain texts.
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(lines_.size()));
    for (int line : lines_) {
        const TRuvoPlaylistEntry* e = p->Entry(line);
        QString text = ToQ(e->TextView(slDisplay));
        // An entry without display text is listed by its file name.
        if (text.isEmpty()) text = ToQ(e->TextView(slFileName));
        texts << QString::number(line + 1) + QStringLiteral(". ") + text;
    }
    results_->addItems(texts);
}

void TSearchDialog::ClearResults()
{
    results_->clear();
    lines_.clear();
}

void TSearchDialog::SaveOptions()
{
    window_.Settings().Search = Query().Fields;
}

// Runs for accept() and reject() alike. The options are read from the check boxes before the base
// class closes the dialog.
void TSearchDialog::done(int result)
{
    SaveOptions();
    TDialogForm::done(result);
}

// ---------------------------------------------------------------- quick search

TQuickSearch::TQuickSearch(TRuvo_Classic& window)
    : TDialogForm(&window, Qt::Tool | Qt::FramelessWindowHint), window_(window)
{
    setObjectName(QStringLiteral("QuickSearchForm"));
    setWindowTitle(QStringLiteral("Quick search"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    edit_->setAccessibleName(QStringLiteral("Quick search"));
    edit_->setPlaceholderText(QStringLiteral("Quick search"));
    layout->addWidget(edit_);
    // The filter sees Enter, Escape, Down and F3 before the line edit and the dialog's own key
    // handling do.
    edit_->installEventFilter(this);
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        TRuvoClassicPLS* p = Shown(window_);
        TSearchQuery& q = LastQuery(window_);
        // Just the text is replaced; the fields stay as the last search left them.
        q.Text = text;
        if (!p || text.isEmpty()) return;
        // From the focused line itself, so typing more letters stays on it.
        const int focused = window_.View() ? window_.View()->FocusedLine() : -1;
        GoTo(window_, FindNextLine(*p, q, focused - 1));
    });
    if (window.View()) {
        const QRect r = window.View()->rect();
        // As wide as the playlist view at this moment, but at least 160: a view of 100 gives 160,
        // one of 300 gives 300.
        setFixedWidth(std::max(160, r.width()));
    }
}

// Returning true keeps a handled key from going any further; other keys reach the line edit
// through the base class.
bool TQuickSearch::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        TRuvoClassicPLS* p = Shown(window_);
        if (key->key() == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Plays whatever line has the focus, even if the typed text matched nothing and the
            // focus never moved.
            if (p && window_.View() && window_.View()->FocusedLine() >= 0)
                window_.Set().PlayEntryAt(*p, window_.View()->FocusedLine(), true);
            accept();
            return true;
        }
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_F3) {
            // Passes the focused line itself, not the one before it as typing does, so the search
            // moves on to the next hit.
            if (p && window_.View())
                GoTo(window_, FindNextLine(*p, LastQuery(window_), window_.View()->FocusedLine()));
            return true;
        }
    }
    return TDialogForm::eventFilter(watched, event);
}

void InstallSearchDialogs(TRuvo_Classic& window)
{
    // The handlers copy this pointer, so the window must outlive them.
    TRuvo_Classic* w = &window;
    // One search window, kept open beside the playlist.
    auto search = std::make_shared<QPointer<TSearchDialog>>();
    // The window deletes itself on close, which resets the QPointer to null, and the next call
    // builds a new one. The shared pointer keeps that QPointer alive between calls.
    window.SetDialogHandler(QStringLiteral("FindFull"), [w, search] {
        if (!*search) {
            *search = new TSearchDialog(*w);
            (*search)->setAttribute(Qt::WA_DeleteOnClose);
        }
        (*search)->show();
        (*search)->raise();
        (*search)->activateWindow();
        (*search)->Edit()->setFocus();
    });
    window.SetDialogHandler(QStringLiteral("FindQuick"), [w] {
        auto* quick = new TQuickSearch(*w);
        quick->setAttribute(Qt::WA_DeleteOnClose);
        // The point (0, height) is the lower left corner of the view, so the box opens directly
        // beneath the playlist.
        if (w->View()) quick->move(w->View()->mapToGlobal(QPoint(0, w->View()->height())));
        quick->show();
        quick->Edit()->setFocus();
    });
    window.SetDialogHandler(QStringLiteral("FindNext"), [w] {
        TRuvoClassicPLS* p = Shown(*w);
        if (!p || !w->View()) return;
        // Needs no open dialog. Before the first search the stored text is empty, FindNextLine()
        // returns -1 and GoTo() does nothing.
        GoTo(*w, FindNextLine(*p, LastQuery(*w), w->View()->FocusedLine()));
    });
}

}  // namespace ruvo
