// Finding lines of the visible playlist: the search dialog (its options are
// the `Search` keys), the quick search box, and find next, which goes on
// from the focused line and wraps at the end.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <vector>

#include "ruvo/common/Settings.h"
#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace ruvo {

class TRuvoPlaylist;
class TRuvo_Classic;

struct TSearchQuery {
    QString Text;
    TRuvoSearchSettings Fields;
};

// True when a field the query names holds the text (ignoring case).
bool LineMatches(const TRuvoPlaylist& playlist, int line, const TSearchQuery& query);
// Every matching line, in order.
std::vector<int> FindLines(const TRuvoPlaylist& playlist, const TSearchQuery& query);
// The first matching line after `after` (-1: from the top), wrapping to
// the top; -1 when none matches.
int FindNextLine(const TRuvoPlaylist& playlist, const TSearchQuery& query, int after);

class TSearchDialog : public TDialogForm {
public:
    explicit TSearchDialog(TRuvo_Classic& window);
    void Search();
    // The result list empties when another playlist is shown.
    void ClearResults();
    TSearchQuery Query() const;
    QLineEdit* Edit() const { return edit_; }
    QListWidget* Results() const { return results_; }
    QCheckBox* Field(const char* key) const;

protected:
    void done(int result) override;

private:
    void SaveOptions();
    TRuvo_Classic& window_;
    QLineEdit* edit_;
    QListWidget* results_;
    std::vector<int> lines_;
};

// The quick search box under the playlist: typing moves to the first match
// from the focused line, Enter plays it, Esc closes the box.
class TQuickSearch : public TDialogForm {
public:
    explicit TQuickSearch(TRuvo_Classic& window);
    QLineEdit* Edit() const { return edit_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TRuvo_Classic& window_;
    QLineEdit* edit_;
};

// The last query of either dialog, which find next repeats; one per main
// window.
TSearchQuery& LastQuery(TRuvo_Classic& window);
void InstallSearchDialogs(TRuvo_Classic& window);

}  // namespace ruvo
