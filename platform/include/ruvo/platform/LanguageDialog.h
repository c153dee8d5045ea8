// The language choice window of the first start: the installed languages in
// a drop-down list with their icons and an "Ok" button.
#pragma once

#include <QDialog>
#include <QIcon>
#include <cstdint>
#include <vector>

#include "ruvo/common/Lang.h"

class QComboBox;
class QPushButton;

namespace ruvo {

// The icon stored in a language file; a null icon when the bytes are not an
// image Qt can decode.
QIcon LanguageIcon(const std::vector<uint8_t>& bytes);

class TLanguageDialog : public QDialog {
public:
    TLanguageDialog(const std::vector<TLanguageItem>& items, int preselected, QWidget* parent = nullptr);
    // The index of the item shown in the list, -1 when none.
    int Chosen() const;
    QComboBox* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QComboBox* list_;
    QPushButton* ok_;
};

// Shows the window modally and returns the chosen index (-1: none).
int RunLanguageDialog(const std::vector<TLanguageItem>& items, int preselected);

// Makes the window the language chooser of the language store.
void InstallLanguageDialog();

}  // namespace ruvo
