/*
 * Shows a small fixed-size window with a list of languages and one button, and returns the index
 * of the chosen item. InstallLanguageDialog registers RunLanguageDialog as the chooser, which
 * builds the dialog, runs it modally and reads the list afterwards.
 */
#include "ruvo/platform/LanguageDialog.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "ruvo/platform/QtText.h"

namespace ruvo {

// Bytes that are empty or not a readable image give a null icon, so the language is still listed
// by name.
QIcon LanguageIcon(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return {};
    QImage image;
    if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size()))) return {};
    return QIcon(QPixmap::fromImage(image));
}

TLanguageDialog::TLanguageDialog(const std::vector<TLanguageItem>& items, int preselected, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("LangSelect"));
    setWindowTitle(QStringLiteral("Select language"));
    setFixedSize(241, 106);
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("ComboBox1"));
    list_->setGeometry(8, 8, 217, list_->sizeHint().height());
    list_->setIconSize(QSize(16, 16));
    for (const TLanguageItem& item : items) list_->addItem(LanguageIcon(item.Info.Icon), ToQ(item.Info.Name));
    // A combo box selects its first item by itself when filled, so an index out of range has to be
    // set to -1 to show no choice.
    list_->setCurrentIndex(preselected >= 0 && preselected < list_->count() ? preselected : -1);
    ok_ = new QPushButton(QStringLiteral("Ok"), this);
    ok_->setObjectName(QStringLiteral("Button1"));
    ok_->setGeometry(8, 40, 217, ok_->sizeHint().height());
    ok_->setDefault(true);
    ok_->setCursor(Qt::PointingHandCursor);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres by the fixed size: half of 241 by 106 is 120 and 53 in whole pixels.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// An index into the items given to the constructor, or -1 when nothing is selected.
int TLanguageDialog::Chosen() const
{
    return list_->currentIndex();
}

int RunLanguageDialog(const std::vector<TLanguageItem>& items, int preselected)
{
    TLanguageDialog dialog(items, preselected);
    dialog.exec();
    // However the window was closed, the item in the list is the choice.
    return dialog.Chosen();
}

void InstallLanguageDialog()
{
    SetLanguageChooser(RunLanguageDialog);
}

}  // namespace ruvo
