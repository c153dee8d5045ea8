// The list windows: the bookmarks editor "Edit bookmarks" and the queue
// manager "Ruvo Queue Manager".
#pragma once

#include <QDialog>
#include <vector>

#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"
#include "ruvo/playlist/Bookmarks.h"

class QListWidget;
class QMimeData;
class QTreeWidget;

namespace ruvo {

class TRuvo_Classic;

class TBookmarksDialog : public TDialogForm {
public:
    TBookmarksDialog(TRuvo_Classic& window, const WideString& fileName);
    ~TBookmarksDialog() override;

    QListWidget* List() const { return list_; }
    // The bookmarks of the selected rows (all rows when none is selected).
    std::vector<TBookmark> Chosen() const;
    void DeleteSelected();
    void AddPath(const WideString& path);
    void EditSelected(bool title);
    // Where the input box of EditSelected gets its text; a dialog by default.
    std::function<bool(const QString& caption, const QString& prompt, QString& text)> Ask;

protected:
    void done(int result) override;

private:
    void Fill();
    int LineOf(int row) const;
    TRuvo_Classic& window_;
    TRuvoBookmarks bookmarks_;
    std::vector<int> rows_;  // the file's line of each row
    QListWidget* list_;
    bool saved_ = false;
};

class TQueueDialog : public TDialogForm {
public:
    explicit TQueueDialog(TRuvo_Classic& window);
    ~TQueueDialog() override;

    QTreeWidget* List() const { return list_; }
    void Refresh();
    void RemoveSelected();
    void RemoveAll();
    void MoveSelected(int step);
    // Queues the playlist lines of a drag from the playlist view.
    bool QueueLines(const QMimeData& mime);

protected:
    void TranslateHook() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::vector<int> SelectedRows() const;
    TRuvo_Classic& window_;
    QTreeWidget* list_;
};

void InstallListDialogs(TRuvo_Classic& window);

}  // namespace ruvo
