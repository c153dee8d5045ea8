// The playlist as a virtual list: only the lines in sight are painted, from
// the entries themselves, so a list of 100,000 lines costs no widget or item
// per line. Keyboard: arrows, Page Up/Down, Home/End move the focused line
// (Shift extends the selection, Ctrl moves the focus alone and Ctrl+Space
// toggles the focused line); the mouse selects as in file managers and a
// double click plays the line. Lines are dragged as file addresses and, for
// the program itself, as entries.
#pragma once

#include <QAbstractScrollArea>
#include <QTimer>
#include <functional>
#include <vector>

#include "ruvo/player/PlaylistLook.h"

namespace ruvo {

class TRuvoPlaylist;
class TRuvoJump2File;

// The internal drag type: the source view's address and the dragged lines.
inline constexpr const char* kEntriesMimeType = "application/x-ruvo-playlist-lines";

class TPlaylistView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPlaylistView(QWidget* parent = nullptr);
    ~TPlaylistView() override;

    // The playlist shown (null: none). Its owner forwards the playlist's
    // changes to Refresh.
    void SetPlaylist(TRuvoPlaylist* playlist);
    void Refresh();
    TRuvoPlaylist* Playlist() const { return playlist_; }
    void SetQueue(const TRuvoJump2File* queue) { queue_ = queue; }
    void SetLook(const TPlaylistLook& look);
    const TPlaylistLook& Look() const { return look_; }

    int RowHeight() const { return rowHeight_; }
    int FirstVisibleLine() const;
    int VisibleLineCount() const;
    int LineAt(const QPoint& viewportPos) const;
    // Scrolls so the line is in sight.
    void EnsureVisible(int line);
    // Moves the focus (and, with select, the selection) to the line.
    void FocusLine(int line, bool select, bool extend);
    int FocusedLine() const;
    // The text a line shows, without the duration (number, queue position,
    // title).
    QString LineText(int line) const;
    // The horizontal offset of the scrolling long title (the playing line).
    int ScrollOffset() const { return scrollOffset_; }
    void AdvanceScroll();

    // The drop place question (0 at the drop point, 1 end, 2 beginning; -1
    // cancels); answers by itself without it.
    std::function<void(const std::vector<QString>& paths, int line, bool ctrl)> OnDropPaths;
    std::function<void(TPlaylistView* source, const std::vector<int>& lines, int line)> OnDropLines;

signals:
    void LineActivated(int line);
    void ContextMenuAt(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void UpdateScrollBar();
    void SelectRange(int from, int to);
    void StartDrag();
    TRuvoPlaylist* playlist_ = nullptr;
    const TRuvoJump2File* queue_ = nullptr;
    TPlaylistLook look_;
    int rowHeight_ = 16;
    int anchor_ = -1;
    int scrollOffset_ = 0;
    int scrollLine_ = -1;
    QPoint pressPos_;
    bool pressed_ = false;
    QTimer scrollTimer_;
};

}  // namespace ruvo
