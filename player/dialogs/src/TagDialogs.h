// The quick tag editor: the tags and the rating of one playlist line. The
// tags are written with WriteTagSet (only the fields that changed); the
// rating stays in the playlist entry. After a save the line is read again.
#pragma once

#include <QDialog>
#include <functional>

#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace ruvo {

class TRuvo_Classic;
class TRuvoClassicPLS;

class TQuickTagEditor : public TDialogForm {
public:
    TQuickTagEditor(TRuvo_Classic& window, TRuvoClassicPLS& playlist, int line);
    // Writes what changed; false (nothing changed, the error shown) when
    // the file could not be written.
    bool Save();
    QLineEdit* Edit(const char* name) const;
    QComboBox* Rating() const { return rating_; }
    // Where errors go; a warning box by default.
    std::function<void(const QString& text)> ShowError;

private:
    TRuvo_Classic& window_;
    TRuvoClassicPLS& playlist_;
    int line_;
    QString file_;
    QComboBox* rating_;
    QPlainTextEdit* comment_;
    QString original_[7];
};

// The track information window: what the file information reader knows
// of one line, read only.
class TTrackInfoDialog : public TDialogForm {
public:
    TTrackInfoDialog(QWidget* owner, const QString& fileName);
    QPlainTextEdit* Text() const { return text_; }

private:
    QPlainTextEdit* text_;
};

void InstallTagDialogs(TRuvo_Classic& window);

}  // namespace ruvo
