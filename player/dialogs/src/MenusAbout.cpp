/*
 * Builds the skin and language popup menus and the about box, and ties them to the window's
 * commands. Each menu is made anew per call from what is found on disk and the current settings,
 * so its check marks show the state at that moment. Choosing a skin, theme or language changes the
 * setting first and then reloads the skin or retranslates the open windows. The about box fills
 * its labels in TranslateHook, so its texts can change along with the language.
 */
#include "MenusAbout.h"

#include "ruvo/player/dialogs/DialogParts.h"

#include <QActionGroup>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/player/dialogs/OptionsDialog.h"
#include "ruvo/skins/Package.h"

#ifndef RUVO_VERSION
// Used when the build defines no version; a definition from the build must be a quoted string, as
// QStringLiteral takes a literal.
#define RUVO_VERSION "0"
#endif

namespace ruvo {

QMenu* BuildSkinMenu(TRuvo_Classic& window, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("SkinMenu"));
    TRuvo_Classic* w = &window;
    auto* skins = new QActionGroup(menu);
    // The leading null QString is the built-in skin: it gets its own caption below, is the one
    // checked when DefaultSkin is empty, and is what LoadSkin receives.
    QStringList files{QString()};
    const QDir dir(ToQ(GetPath(3)));
    files << dir.entryList({QStringLiteral("*.rskn")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    const QString current = ToQ(window.Settings().Skins.DefaultSkin);
    for (const QString& file : files) {
        QAction* a = menu->addAction(file.isEmpty() ? QStringLiteral("Built-in skin")
                                                    : QFileInfo(file).completeBaseName());
        a->setCheckable(true);
        a->setChecked(file.compare(current, Qt::CaseInsensitive) == 0);
        a->setData(file);
        skins->addAction(a);
        QObject::connect(a, &QAction::triggered, w, [w, file] {
            RunGuarded("skin", [&] {
                // A theme value belongs to the skin it came from, so a newly chosen skin starts at
                // theme 0. Both settings are in place before LoadSkin, which is handed only the
                // file name.
                w->Settings().Skins.DefaultSkin = FromQ(file);
                w->Settings().Skins.Theme = 0;
                MainConfig().WriteInteger(u"Skins", u"Theme", 0);
                w->LoadSkin(FromQ(file));
            });
        });
    }
    // The themes of the skin in use.
    if (const std::unique_ptr<skins::TRSKNFile> skin = TSkinLayout::Load(FromQ(current));
        skin && skin->ThemeCount() > 1) {
        // A skin with fewer than two themes offers no choice and adds no section. The skin is
        // loaded only for this list and freed after it, so the actions keep the theme's number and
        // not a pointer into the skin.
        menu->addSeparator();
        auto* themes = new QActionGroup(menu);
        for (int i = 0; i < skin->ThemeCount(); ++i) {
            // The setting holds the theme's own value, which need not equal its index i.
            const int value = skin->ThemeValue(i);
            QAction* a = menu->addAction(ToQ(skin->ThemeName(i)));
            a->setCheckable(true);
            a->setChecked(value == window.Settings().Skins.Theme);
            themes->addAction(a);
            QObject::connect(a, &QAction::triggered, w, [w, value] {
                RunGuarded("theme", [&] {
                    w->Settings().Skins.Theme = value;
                    MainConfig().WriteInteger(u"Skins", u"Theme", value);
                    w->LoadSkin(w->Settings().Skins.DefaultSkin);
                });
            });
        }
    }
    menu->addSeparator();
    QAction* options = menu->addAction(QStringLiteral("Skin options..."));
    QObject::connect(options, &QAction::triggered, w, [w] {
        TOptionsDialog d(*w);
        d.ShowPage(QStringLiteral("Page5"));
        d.exec();
    });
    return menu;
}

QMenu* BuildLanguageMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("LanguageMenu"));
    auto* group = new QActionGroup(menu);
    const QString active = QFileInfo(ToQ(ActiveLanguageFile())).fileName();
    for (const TLanguageItem& item : ListLanguages(GetPath(2))) {
        const QString file = ToQ(item.FileName);
        QAction* a = menu->addAction(ToQ(item.Info.Name));
        a->setCheckable(true);
        a->setChecked(file.compare(active, Qt::CaseInsensitive) == 0);
        a->setData(file);
        group->addAction(a);
        QObject::connect(a, &QAction::triggered, menu, [file] {
            RunGuarded("language", [&] {
                SetLanguage(FromQ(file), true);
                // Every open window at once, not at the next turn of the
                // event loop.
                RetranslateAllForms();
            });
        });
    }
    return menu;
}

QStringList AboutDocuments()
{
    const QString program = ToQ(ProgramFolder());
    QStringList out;
    // The first README found wins, so the list has one entry or none. The names are appended
    // directly, so ProgramFolder() has to end in a separator. From /usr/lib/ruvo/ the second
    // candidate resolves to /usr/share/doc/ruvo/README.md, with canonicalFilePath removing the
    // dots.
    for (const QString& candidate :
         {program + QStringLiteral("README.md"), program + QStringLiteral("../../share/doc/ruvo/README.md")})
        if (QFileInfo::exists(candidate)) {
            out << QFileInfo(candidate).canonicalFilePath();
            break;
        }
    return out;
}

TAboutBox::TAboutBox(QWidget* owner) : TDialogForm(owner)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("About Ruvo Classic"));
    auto* layout = new QVBoxLayout(this);
    product_ = new QLabel(this);
    product_->setObjectName(QStringLiteral("ProductText"));
    product_->setTextFormat(Qt::PlainText);
    thanks_ = new QLabel(this);
    thanks_->setObjectName(QStringLiteral("ThanksText"));
    thanks_->setTextFormat(Qt::PlainText);
    thanks_->setWordWrap(true);
    links_ = new QLabel(this);
    links_->setObjectName(QStringLiteral("LinksText"));
    for (QLabel* l : {product_, thanks_, links_}) MarkOwnText(l);
    links_->setTextFormat(Qt::RichText);
    links_->setOpenExternalLinks(true);
    links_->setTextInteractionFlags(Qt::TextBrowserInteraction);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setAccessibleName(QStringLiteral("Ok"));
    ok->setDefault(true);
    layout->addWidget(product_);
    layout->addWidget(thanks_);
    layout->addWidget(links_);
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Called by hand to give the labels their first texts, and only after all three exist, as it
    // writes to each of them. Inside the constructor the call reaches this class's version.
    TranslateHook();
    setMinimumWidth(360);
}

void TAboutBox::TranslateHook()
{
    TDialogForm::TranslateHook();
    // The box's own texts follow the language: Russian or English.
    const bool ru = RussianLanguage();
    product_->setText(
        QStringLiteral("Ruvo Classic for Linux %1\n").arg(QStringLiteral(RUVO_VERSION)) +
        (ru ? QStringLiteral("Аудиоплеер: файлы, CD, трекерные модули, MIDI и интернет-радио.")
            : QStringLiteral("An audio player for files, CDs, tracker modules, MIDI and internet radio.")));
    thanks_->setText(
        ru ? QStringLiteral("Спасибо авторам FFmpeg, libopenmpt, FluidSynth, libcdio, Qt и PulseAudio.")
           : QStringLiteral(
                 "Thanks to the authors of FFmpeg, libopenmpt, FluidSynth, libcdio, Qt and PulseAudio."));
    QStringList links;
    // One arg() call with both values substitutes in a single pass, so percent signs in the
    // encoded path are not read as place markers. Full encoding keeps spaces and quotes in the
    // path from breaking the href.
    for (const QString& doc : AboutDocuments())
        links << QStringLiteral("<a href=\"%1\">%2</a>")
                     .arg(QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded),
                          ru ? QStringLiteral("Описание (README)") : QStringLiteral("Read me"));
    links << (ru ? QStringLiteral("Справка: man ruvo") : QStringLiteral("Manual: man ruvo"));
    links_->setText(links.join(QStringLiteral("<br>")));
}

void InstallMenusAbout(TRuvo_Classic& window)
{
    TRuvo_Classic* w = &window;
    window.SetDialogHandler(QStringLiteral("Skins"), [w] {
        QMenu* menu = BuildSkinMenu(*w, w);
        // popup() returns at once, so the menu must outlive this handler and is made on the heap;
        // WA_DeleteOnClose frees it after closing, where the window would otherwise collect one
        // menu per use.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(QCursor::pos());
    });
    window.SetDialogHandler(QStringLiteral("Langs"), [w] {
        QMenu* menu = BuildLanguageMenu(w);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(QCursor::pos());
    });
    window.SetDialogHandler(QStringLiteral("Action1"), [w] {
        // exec() returns only once the box is closed, so it can live on the stack, unlike the
        // menus.
        TAboutBox d(w);
        d.exec();
    });
}

}  // namespace ruvo
