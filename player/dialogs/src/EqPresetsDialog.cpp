/*
 * Lists the equalizer's presets and lets the user try them on the live equalizer. The constructor
 * copies the bands, user curve and preset name; choosing a row then changes the live control, and
 * rejecting the dialog puts the three copies back, while accepting leaves things as they are.
 * Deleting goes straight to the preset library and is outside that undo. The installer hooks the
 * dialog into the equalizer's preset menu.
 */
#include "EqPresetsDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "ruvo/player/dialogs/DialogParts.h"
#include "ruvo/common/Config.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/Guard.h"

namespace ruvo {

TEqPresetsDialog::TEqPresetsDialog(TEqualizerWindow& eq) : TDialogForm(&eq), eq_(eq)
{
    setObjectName(QStringLiteral("TEQSForm"));
    setWindowTitle(QStringLiteral("Ruvo Equalizer settings"));
    TRuvoEqControl& c = eq.Control();
    bands_ = c.Fx().Bands;
    user_ = c.UserCurve;
    preset_ = c.PresetName;
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("ListBox1"));
    list_->setAccessibleName(QStringLiteral("Presets"));
    layout->addWidget(list_, 1);
    auto* row = new QHBoxLayout;
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("Button1"));
    apply->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button2"));
    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    del->setObjectName(QStringLiteral("Button3"));
    for (QPushButton* b : {apply, close, del}) {
        b->setAccessibleName(b->text());
        MarkOwnText(b);
        row->addWidget(b);
    }
    layout->addLayout(row);
    // The signal carries an empty name when no row is current, and nothing is loaded then. After a
    // load UserCurve takes the bands now in effect, so the two agree.
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (name.isEmpty()) return;
        RunGuarded("load preset", [&] {
            TRuvoEqControl& control = eq_.Control();
            control.LoadPreset(FromQ(name));
            control.UserCurve = control.Fx().Bands;
            eq_.Sync();
        });
    });
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(del, &QPushButton::clicked, this, [this] { DeleteSelected(); });
    new TKeyAction(list_, QKeyCombination(Qt::Key_Delete), [this] { DeleteSelected(); });
    // Close, Escape and the window's close button all end in a rejection. UserCurve and PresetName
    // are assigned after ApplyCurve, so the saved values stand whatever that call does to them.
    connect(this, &QDialog::rejected, this, [this] {
        TRuvoEqControl& control = eq_.Control();
        control.ApplyCurve(bands_);
        control.UserCurve = user_;
        control.PresetName = preset_;
        eq_.Sync();
    });
    Fill();
    resize(260, 300);
}

void TEqPresetsDialog::Fill()
{
    // Rebuilding moves the current row; with the list's signals blocked this loads no preset, so
    // refilling the list does not change the curve.
    const QSignalBlocker block(list_);
    list_->clear();
    for (const WideString& name : playback::PresetNames(eq_.Control().Library())) {
        list_->addItem(ToQ(name));
        if (name == eq_.Control().PresetName) list_->setCurrentRow(list_->count() - 1);
    }
}

void TEqPresetsDialog::DeleteSelected()
{
    QListWidgetItem* item = list_->currentItem();
    if (!item) return;
    eq_.Control().DeletePreset(FromQ(item->text()));
    Fill();
}

void TEqPresetsDialog::TranslateHook()
{
    TDialogForm::TranslateHook();
    // The buttons share their texts with the options dialog.
    const std::pair<const char*, const char*> buttons[] = {
        {"Button1", "BitBtn4.c"}, {"Button2", "BitBtn3.c"}, {"Button3", "Button9.c"}};
    const char* defaults[] = {"Apply", "Close", "Delete"};
    // Both arrays are read with the same index, so a button and its default text must keep the
    // same position.
    for (int i = 0; i < 3; ++i)
        if (auto* b = findChild<QPushButton*>(QString::fromLatin1(buttons[i].first)))
            b->setText(LangTextQ(QStringLiteral("Options"), QString::fromLatin1(buttons[i].second),
                                 QString::fromLatin1(defaults[i])));
}

// Qt runs slots in the order they were connected, so the entry lands last only if the equalizer
// connected its own filling of the menu before this call.
void InstallEqPresetsDialog(TEqualizerWindow& eq)
{
    QMenu* menu = eq.PresetMenu();
    if (!menu) return;
    TEqualizerWindow* e = &eq;
    // The equalizer fills its menu as it opens; the dialog comes last.
    QObject::connect(menu, &QMenu::aboutToShow, e, [e, menu] {
        QAction* a = menu->addAction(QStringLiteral("Presets..."));
        a->setObjectName(QStringLiteral("EqPresets"));
        QObject::connect(a, &QAction::triggered, e, [e] {
            TEqPresetsDialog d(*e);
            d.exec();
        });
    });
}

}  // namespace ruvo
