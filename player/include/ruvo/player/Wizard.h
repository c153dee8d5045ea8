// The first-start wizard: five pages of choices, ">>" to go on (it reads
// "[Ok]" on the last page, which finishes) and Cancel.
#pragma once

#include <QDialog>
#include <vector>

#include "ruvo/common/Config.h"

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace ruvo {

class TFirstStartWizard : public QDialog {
public:
    explicit TFirstStartWizard(const TRuvoWizardChoices& defaults, QWidget* parent = nullptr);
    // The choices as the controls show them.
    TRuvoWizardChoices Choices() const;
    int Page() const;
    QPushButton* NextButton() const { return next_; }
    QListWidget* Skins() const { return skins_; }

private:
    void Next();
    QStackedWidget* pages_;
    QPushButton* next_;
    QCheckBox* perUser_;
    QComboBox* format_;
    QCheckBox* restore_;
    QCheckBox* noPrompt_;
    QComboBox* addAction_;
    QCheckBox* noRepeat_;
    QComboBox* endAction_;
    QCheckBox* logon_;
    QCheckBox* splash_;
    QCheckBox* tray_;
    QListWidget* skins_;
    QCheckBox* shellMenu_;
    std::vector<std::pair<QCheckBox*, TWideStrArr>> types_;
};

// The skin packages of the skins folder, the built-in default first.
std::vector<QString> SkinChoices();

// Makes the wizard the first start's (SetWizardHook).
void InstallWizard();

}  // namespace ruvo
