/*
 * Shows a playlist as rows of equal height and lets the user select, activate, scroll and drag
 * them. The vertical scroll bar counts lines, and painting, hit testing and scrolling all start
 * from its value. Focus lives in the playlist as its item index, selection lives in the entries,
 * and the view itself keeps the anchor from which Shift extends. A timer moves the playing line's
 * text when it is too long for its row. Drops are handed to the OnDropLines and OnDropPaths
 * callbacks, which decide what happens to the entries.
 */
#include "ruvo/player/PlaylistView.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

#include "ruvo/platform/QtText.h"
#include "ruvo/player/Guard.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/Playlist.h"
#include "ruvo/playlist/Queue.h"

namespace ruvo {

namespace {

constexpr int kCheckWidth = 14;
constexpr int kMargin = 4;

QByteArray EncodeLines(const TPlaylistView* source, const std::vector<int>& lines)
{
    QByteArray data = QByteArray::number(reinterpret_cast<quintptr>(source));
    for (int l : lines) data += ' ' + QByteArray::number(l);
    return data;
}

}  // namespace

TPlaylistView::TPlaylistView(QWidget* parent) : QAbstractScrollArea(parent), look_(TPlaylistLook::BuiltIn())
{
    setObjectName(QStringLiteral("PlaylistView"));
    setAccessibleName(QStringLiteral("Playlist"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    rowHeight_ = look_.RowHeight();
    scrollTimer_.setInterval(100);
    // Ticks ten times a second for as long as the view exists; AdvanceScroll itself decides
    // whether there is anything to move.
    connect(&scrollTimer_, &QTimer::timeout, this,
            [this] { RunGuarded("playlist scroll", [this] { AdvanceScroll(); }); });
    scrollTimer_.start();
}

TPlaylistView::~TPlaylistView() = default;

void TPlaylistView::SetPlaylist(TRuvoPlaylist* playlist)
{
    playlist_ = playlist;
    anchor_ = playlist ? playlist->ItemIndex() : -1;
    scrollOffset_ = 0;
    // The range has to be set before EnsureVisible, because the scroll bar clamps its value to the
    // range it has at that moment.
    UpdateScrollBar();
    if (playlist_) EnsureVisible(std::max(0, playlist_->ItemIndex()));
    viewport()->update();
}

void TPlaylistView::SetLook(const TPlaylistLook& look)
{
    look_ = look;
    // At least 1, since the page size and the hit test divide by it.
    rowHeight_ = std::max(1, look_.RowHeight());
    UpdateScrollBar();
    viewport()->update();
}

void TPlaylistView::Refresh()
{
    UpdateScrollBar();
    viewport()->update();
}

void TPlaylistView::UpdateScrollBar()
{
    const int count = playlist_ ? playlist_->Count() : 0;
    const int page = std::max(1, viewport()->height() / rowHeight_);
    // The highest value is the first line of the last full page: 100 entries with 20 rows in view
    // give 0 to 80. A list that fits gives 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, count - page));
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setSingleStep(1);
}

int TPlaylistView::FirstVisibleLine() const
{
    return verticalScrollBar()->value();
}

int TPlaylistView::VisibleLineCount() const
{
    return std::max(1, viewport()->height() / rowHeight_);
}

// Returns -1 above the viewport, below the last entry or without a playlist. Callers must test for
// it before asking for the entry.
int TPlaylistView::LineAt(const QPoint& pos) const
{
    if (!playlist_ || pos.y() < 0) return -1;
    const int line = FirstVisibleLine() + pos.y() / rowHeight_;
    return line < playlist_->Count() ? line : -1;
}

void TPlaylistView::EnsureVisible(int line)
{
    const int first = FirstVisibleLine();
    const int page = VisibleLineCount();
    if (line < first)
        verticalScrollBar()->setValue(line);
    else if (line >= first + page)
        verticalScrollBar()->setValue(line - page + 1);
}

int TPlaylistView::FocusedLine() const
{
    return playlist_ ? playlist_->ItemIndex() : -1;
}

// Selects from..to inclusive, in either order, and deselects the rest. The caller must have
// checked that there is a playlist.
void TPlaylistView::SelectRange(int from, int to)
{
    if (from > to) std::swap(from, to);
    for (int i = 0; i < playlist_->Count(); ++i) {
        TRuvoPlaylistEntry* e = playlist_->Entry(i);
        const bool want = i >= from && i <= to;
        if (e->Selected != want) e->Selected = want;
    }
}

// Moves the focus, clamped to the list. With select, the line replaces the selection, or with
// extend the span from the anchor does; the anchor then stays put, so repeated Shift moves grow or
// shrink the same span. Without select the selection is left alone, and the anchor follows unless
// extend is set.
void TPlaylistView::FocusLine(int line, bool select, bool extend)
{
    if (!playlist_ || playlist_->Count() == 0) return;
    line = std::clamp(line, 0, playlist_->Count() - 1);
    if (select) {
        if (extend && anchor_ >= 0)
            SelectRange(anchor_, line);
        else {
            SelectRange(line, line);
            anchor_ = line;
        }
    } else if (!extend) {
        anchor_ = line;
    }
    playlist_->SetItemIndex(line);
    EnsureVisible(line);
    viewport()->update();
}

// Puts the optional parts before the title: the third line, first in the queue, reads "3. [1] "
// and then its display text. AdvanceScroll measures this same string, so what it measures matches
// what paintEvent draws.
QString TPlaylistView::LineText(int line) const
{
    if (!playlist_) return {};
    TRuvoPlaylistEntry* e = playlist_->Entry(line);
    if (!e) return {};
    QString text;
    if (look_.Numbers) text = QString::number(line + 1) + QStringLiteral(". ");
    if (queue_) {
        const int q = queue_->IndexOf(playlist_, e);
        if (q >= 0) text += u'[' + QString::number(q + 1) + QStringLiteral("] ");
    }
    return text + ToQ(e->TextView(slDisplay));
}

void TPlaylistView::AdvanceScroll()
{
    if (!playlist_ || !look_.Scroll || !isVisible()) {
        scrollOffset_ = 0;
        return;
    }
    const int line = playlist_->PlayIndex();
    // A new playing line starts from its beginning rather than at the offset the previous one had
    // reached.
    if (line != scrollLine_) {
        scrollLine_ = line;
        scrollOffset_ = 0;
    }
    if (line < FirstVisibleLine() || line >= FirstVisibleLine() + VisibleLineCount()) return;
    // The width left for the title: the viewport less the check column, the margins, a duration as
    // wide as "000:00" and 8 pixels of slack.
    const int room = viewport()->width() - kCheckWidth - 2 * kMargin -
                     QFontMetrics(look_.Current).horizontalAdvance(QStringLiteral("000:00")) - 8;
    const int need = QFontMetrics(look_.Current).horizontalAdvance(LineText(line));
    if (need <= room) {
        scrollOffset_ = 0;
        return;
    }
    // Two pixels per tick, wrapping at the text width plus a 40 pixel gap. For a 300 pixel title
    // the offset runs from 0 to 338 and then back to 0, just where the second copy in paintEvent
    // has reached the start position, so the wrap shows no jump.
    scrollOffset_ = (scrollOffset_ + 2) % (need + 40);
    viewport()->update(0, (line - FirstVisibleLine()) * rowHeight_, viewport()->width(), rowHeight_);
}

void TPlaylistView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), look_.Background);
    if (!playlist_) return;
    const int first = FirstVisibleLine();
    // One row more than fits whole, so that a partly visible row at the bottom is painted too.
    const int last = std::min(playlist_->Count(), first + VisibleLineCount() + 1);
    const int width = viewport()->width();
    const int playing = playlist_->PlayIndex();
    const int focused = playlist_->ItemIndex();
    for (int line = first; line < last; ++line) {
        TRuvoPlaylistEntry* e = playlist_->Entry(line);
        const QRect row(0, (line - first) * rowHeight_, width, rowHeight_);
        const bool current = line == playing;
        if (e->Selected) p.fillRect(row, look_.SelectedBack);
        // The playing look wins over the selected one for font and text colour; the selected
        // background is still filled in behind it.
        const QFont& font = current ? look_.Current : e->Selected ? look_.Selected : look_.Normal;
        const QColor& color = current       ? look_.CurrentText
                              : e->Selected ? look_.SelectedText
                                            : look_.NormalText;
        // The check mark shows the line's selection.
        const QRect box(kMargin, row.top() + (rowHeight_ - 9) / 2, 9, 9);
        p.setPen(look_.Check);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        if (e->Selected) {
            p.drawLine(box.left() + 2, box.center().y(), box.center().x(), box.bottom() - 2);
            p.drawLine(box.center().x(), box.bottom() - 2, box.right() - 1, box.top() + 1);
        }
        p.setFont(font);
        p.setPen(color);
        int durationWidth = 0;
        if (look_.Durations) {
            const QString d = ToQ(e->TextView(slDuration));
            durationWidth = QFontMetrics(font).horizontalAdvance(d) + kMargin;
            p.drawText(row.adjusted(0, 0, -kMargin, 0), Qt::AlignRight | Qt::AlignVCenter, d);
        }
        // Leaves out the check column and the duration, so a scrolling title is cut off before it
        // reaches either.
        const QRect textRect = row.adjusted(kMargin + kCheckWidth, 0, -durationWidth - kMargin, 0);
        p.save();
        p.setClipRect(textRect);
        const int offset = current ? scrollOffset_ : 0;
        const QString text = LineText(line);
        // The rectangle is moved left by the offset and made much wider than the row, so that the
        // clip above, and not the drawing rectangle, decides where the text ends.
        p.drawText(textRect.translated(-offset, 0).adjusted(0, 0, offset + 4096, 0),
                   Qt::AlignLeft | Qt::AlignVCenter, text);
        // The second copy follows 40 pixels after the end of the first and must use the same gap
        // as AdvanceScroll. At offset 100 a 300 pixel title has its copy at 240.
        if (offset > 0) {
            const int need = QFontMetrics(font).horizontalAdvance(text);
            p.drawText(textRect.translated(need + 40 - offset, 0).adjusted(0, 0, 4096, 0),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
        }
        p.restore();
        if (line == focused && hasFocus()) {
            p.setPen(QPen(color, 1, Qt::DotLine));
            p.drawRect(row.adjusted(0, 0, -1, -1));
        }
    }
}

void TPlaylistView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBar();
}

void TPlaylistView::keyPressEvent(QKeyEvent* event)
{
    if (!playlist_ || playlist_->Count() == 0) return QAbstractScrollArea::keyPressEvent(event);
    // The item index may be -1 when nothing is focused; the keys then count from the first line.
    const int focused = std::max(0, FocusedLine());
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    int target = -1;
    switch (event->key()) {
        case Qt::Key_Up:
            target = focused - 1;
            break;
        case Qt::Key_Down:
            target = focused + 1;
            break;
        case Qt::Key_PageUp:
            target = focused - VisibleLineCount();
            break;
        case Qt::Key_PageDown:
            target = focused + VisibleLineCount();
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = playlist_->Count() - 1;
            break;
        case Qt::Key_Space:
            // Ctrl+Space toggles the focused line without touching the others. Plain Space goes on
            // to the base class.
            if (ctrl) {
                if (TRuvoPlaylistEntry* e = playlist_->Entry(focused)) e->Selected = !e->Selected;
                anchor_ = focused;
                viewport()->update();
                return;
            }
            break;
        default:
            break;
    }
    if (target < 0 && event->key() != Qt::Key_Up && event->key() != Qt::Key_PageUp)
        return QAbstractScrollArea::keyPressEvent(event);
    // A plain move selects the new line, Shift extends from the anchor, and Ctrl moves the focus
    // without changing the selection.
    FocusLine(std::max(0, target), !ctrl, shift);
}

void TPlaylistView::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const int line = LineAt(event->position().toPoint());
    pressPos_ = event->position().toPoint();
    pressed_ = event->button() == Qt::LeftButton;
    // A press on empty space leaves the selection and focus as they are.
    if (line < 0) return;
    const auto mods = event->modifiers();
    TRuvoPlaylistEntry* e = playlist_->Entry(line);
    if (mods & Qt::ControlModifier) {
        e->Selected = !e->Selected;
        anchor_ = line;
        playlist_->SetItemIndex(line);
        viewport()->update();
    } else if (mods & Qt::ShiftModifier) {
        FocusLine(line, true, true);
    } else if (!e->Selected || event->button() == Qt::LeftButton) {
        // A press on a selected line keeps the selection, so it can be dragged.
        if (!e->Selected)
            FocusLine(line, true, false);
        else {
            playlist_->SetItemIndex(line);
            anchor_ = line;
            viewport()->update();
        }
    }
}

void TPlaylistView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return;
    // Small movements during a click must not become a drag, so the pointer has to travel the
    // platform's drag distance first.
    if ((event->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag starts, so that one press starts one drag; drag->exec does not
    // return until the drag is over.
    pressed_ = false;
    StartDrag();
}

void TPlaylistView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int line = LineAt(event->position().toPoint());
    if (line >= 0 && event->button() == Qt::LeftButton) emit LineActivated(line);
}

void TPlaylistView::contextMenuEvent(QContextMenuEvent* event)
{
    emit ContextMenuAt(event->globalPos());
}

// Offers the selection in two forms: URLs, which other programs can take, and this view's address
// with the line numbers for drops between views. Nothing selected means no drag.
void TPlaylistView::StartDrag()
{
    if (!playlist_) return;
    std::vector<int> lines;
    QList<QUrl> urls;
    for (int i = 0; i < playlist_->Count(); ++i) {
        TRuvoPlaylistEntry* e = playlist_->Entry(i);
        if (!e->Selected) continue;
        lines.push_back(i);
        const QString name = ToQ(e->TextView(slFileName));
        // An absolute path has to become a file URL; other names, such as stream addresses, are
        // parsed as URLs already.
        urls.push_back(name.startsWith(u'/') ? QUrl::fromLocalFile(name) : QUrl(name));
    }
    if (lines.empty()) return;
    auto* mime = new QMimeData;
    // The QDrag takes ownership of the mime data, so it is not deleted here.
    mime->setUrls(urls);
    mime->setData(QString::fromLatin1(kEntriesMimeType), EncodeLines(this, lines));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void TPlaylistView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() || event->mimeData()->hasFormat(QString::fromLatin1(kEntriesMimeType)))
        event->acceptProposedAction();
}

void TPlaylistView::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void TPlaylistView::dropEvent(QDropEvent* event)
{
    // -1 when dropped below the last entry; the callbacks get that value as it is.
    const int line = LineAt(event->position().toPoint());
    const QMimeData* mime = event->mimeData();
    const QString internal = QString::fromLatin1(kEntriesMimeType);
    RunGuarded("playlist drop", [&] {
        if (mime->hasFormat(internal)) {
            const QList<QByteArray> parts = mime->data(internal).split(' ');
            auto* source = reinterpret_cast<TPlaylistView*>(parts.value(0).toULongLong());
            std::vector<int> lines;
            for (int i = 1; i < parts.size(); ++i) lines.push_back(parts[i].toInt());
            // Only views of this program are trusted with the address.
            const auto views = window()->findChildren<TPlaylistView*>();
            // The number is compared with the views that exist in this window before it is used as
            // a pointer. If it matches none of them, the drop falls through to the URLs.
            if (source && views.contains(source) && OnDropLines) {
                OnDropLines(source, lines, line);
                event->acceptProposedAction();
                return;
            }
        }
        if (mime->hasUrls() && OnDropPaths) {
            std::vector<QString> paths;
            for (const QUrl& u : mime->urls())
                paths.push_back(u.isLocalFile() ? u.toLocalFile() : u.toString());
            // The last argument tells the callback whether Ctrl was held at the drop.
            OnDropPaths(paths, line, event->modifiers() & Qt::ControlModifier);
            event->acceptProposedAction();
        }
    });
}

void TPlaylistView::scrollContentsBy(int, int)
{
    // The scroll bar counts lines, not pixels: paint anew.
    viewport()->update();
}

bool TPlaylistView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        // One notch scrolls three lines, as list boxes do.
        auto* w = static_cast<QWheelEvent*>(event);
        // A usual wheel notch reports 120, and 120 / 40 is 3. Turning the wheel away from the user
        // gives a positive delta and so a smaller first line.
        verticalScrollBar()->setValue(verticalScrollBar()->value() - w->angleDelta().y() / 40);
        // Reports the event as handled, so the base class does not scroll a second time.
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace ruvo
