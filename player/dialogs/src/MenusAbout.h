// The skin and language menus and the about box.
#pragma once

#include <QDialog>
#include <QStringList>

#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"

class QMenu;
class QLabel;

namespace ruvo {

class TRuvo_Classic;

// The skins of the skins folder (the built-in one first) with the current
// one checked, then the current skin's themes, then the skin page of the
// options. Choosing one loads it at once.
QMenu* BuildSkinMenu(TRuvo_Classic& window, QWidget* parent);
// The languages of the languages folder; choosing one switches every open
// window to it at once.
QMenu* BuildLanguageMenu(QWidget* parent);

class TAboutBox : public TDialogForm {
public:
    explicit TAboutBox(QWidget* owner);
    QLabel* Links() const { return links_; }

protected:
    void TranslateHook() override;

private:
    QLabel* product_;
    QLabel* thanks_;
    QLabel* links_;
};

// The documents the about box links: the README beside the program or
// where the installation put it, and the manual page.
QStringList AboutDocuments();

void InstallMenusAbout(TRuvo_Classic& window);

}  // namespace ruvo
