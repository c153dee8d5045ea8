// Every window of the dialogs takes its captions from the language files:
// each named control with a caption has its ".c" key in both shipped files,
// a switch of language retranslates the open windows at once, and a missing
// key keeps the built-in caption.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "EqPresetsDialog.h"
#include "ListDialogs.h"
#include "MenusAbout.h"
#include "PlayerTest.h"
#include "PluginDialog.h"
#include "SearchDialogs.h"
#include "SmallDialogs.h"
#include "TagDialogs.h"
#include "ruvo/common/Lang.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/dialogs/DialogParts.h"
#include "ruvo/player/dialogs/OptionsDialog.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// Every dialog, built over one main window with one playlist line.
class AllWindows {
public:
    AllWindows()
    {
        test::WriteWav(dir / "a.wav", 1.0);
        TRuvoClassicPLS* p = w->Set().Visible();
        w->Set().AddPath(*p, test::W(dir / "a.wav"), -1);
        std::filesystem::create_directories(dir / "Plugins");
        plugins = std::make_unique<TRuvoPluginManager>(TRuvoPluginVariant::Player,
                                                       test::W(dir / "Plugins") + u"/", u"cRuvo");
        windows = {
            new TOptionsDialog(*w.window),
            new TPluginCtrl(*w.window, *plugins),
            new TQueueDialog(*w.window),
            new TBookmarksDialog(*w.window, test::W(dir / "Bookmarks.ini")),
            new TSearchDialog(*w.window),
            new TQuickSearch(*w.window),
            new TQuickTagEditor(*w.window, *p, 0),
            new TTrackInfoDialog(w.window.get(), ToQ(test::W(dir / "a.wav"))),
            new TUrlDialog(w.window.get(), {}),
            new TSendToDialog(w.window.get(), {QStringLiteral("Rock")}, QStringLiteral("New")),
            new TJumpToTimeDialog(w.window.get(), 0, 60000),
            new TEqPresetsDialog(*w->Equalizer()),
            new TAboutBox(w.window.get()),
        };
        for (QWidget* d : windows) dynamic_cast<TRuvoTranslatable*>(d)->Retranslate();
    }
    ~AllWindows()
    {
        for (QWidget* d : windows) delete d;
    }
    test::TempDir dir;
    test::PlayerWindow w;
    std::unique_ptr<TRuvoPluginManager> plugins;
    std::vector<QWidget*> windows;
};

// A control's caption as the language rules see it; empty for none.
QString Caption(QWidget* c)
{
    if (HasOwnText(c)) return {};
    if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(c)) return g->title();
    return {};
}

// Each key a window's texts need: section, key and the built-in text.
struct TNeeded {
    QString Section, Key, Text;
};
std::vector<TNeeded> NeededKeys(QWidget* form)
{
    const QString w = form->objectName();
    std::vector<TNeeded> out{{w, w + QStringLiteral(".c"), form->windowTitle()}};
    for (QWidget* c : form->findChildren<QWidget*>()) {
        const QString name = c->objectName();
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
        const QString caption = Caption(c);
        if (!caption.isEmpty()) out.push_back({w, name + QStringLiteral(".c"), caption});
        const QString parts = w + u'.' + name;
        if (auto* g = qobject_cast<QGroupBox*>(c)) {
            const QList<QRadioButton*> radios = g->findChildren<QRadioButton*>();
            for (int i = 0; i < radios.size(); ++i)
                out.push_back({parts, QStringLiteral("i[%1]").arg(i), radios[i]->text()});
        }
        if (auto* t = qobject_cast<QTreeWidget*>(c)) {
            if (t->isHeaderHidden())
                for (int i = 0; i < t->topLevelItemCount(); ++i)
                    out.push_back({parts, QStringLiteral("i[%1]").arg(i), t->topLevelItem(i)->text(0)});
            else
                for (int i = 0; i < t->columnCount(); ++i)
                    out.push_back({parts, QStringLiteral("c[%1]").arg(i), t->headerItem()->text(i)});
        }
    }
    return out;
}

std::unique_ptr<TRuvoIniFileW> Shipped(const char* file)
{
    return std::make_unique<TRuvoIniFileW>(
        Utf8ToWide(std::string(RUVO_SOURCE_DIR) + "/resources/Langs/" + file));
}

TEST(Languages, EveryCaptionOfEveryWindowIsInBothLanguageFiles)
{
    SetLanguage(u"none.lng", false);
    AllWindows all;
    for (const char* file : {"English.lng", "Russian.lng"}) {
        const std::unique_ptr<TRuvoIniFileW> lng = Shipped(file);
        for (QWidget* form : all.windows)
            for (const TNeeded& n : NeededKeys(form))
                EXPECT_TRUE(lng->ValueExists(FromQ(n.Section), FromQ(n.Key)))
                    << file << ": [" << n.Section.toStdString() << "] " << n.Key.toStdString() << "="
                    << n.Text.toStdString();
    }
    FreeLanguage();
}

TEST(Languages, ASwitchRetranslatesTheOpenWindowsAtOnceAndAMissingKeyKeepsTheBuiltInText)
{
    // Languages of our own: one with a caption, one without it.
    test::TempDir langs;
    SetProgramFolder(test::W(langs.path()));
    std::filesystem::create_directories(langs / "Langs");
    auto write = [&](const char* name, const std::u16string& body) {
        test::WriteBytes(langs / "Langs" / name, test::Utf16Bytes(body));
    };
    write("One.lng",
          u"[File]\r\nName=One\r\n[QueueForm]\r\nQueueForm.c=Queue one\r\nClearQueue.c=Empty it\r\n");
    write("Two.lng", u"[File]\r\nName=Two\r\n[QueueForm]\r\nQueueForm.c=Queue two\r\n");
    {
        test::PlayerWindow w;
        TQueueDialog d(*w.window);
        d.show();
        auto* clear = d.findChild<QPushButton*>(QStringLiteral("ClearQueue"));
        const QString builtIn = clear->text();
        QMenu* menu = BuildLanguageMenu(w.window.get());
        ASSERT_EQ(menu->actions().size(), 2);
        menu->actions()[0]->trigger();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Queue one"));
        EXPECT_EQ(clear->text(), QStringLiteral("Empty it"));
        menu->actions()[1]->trigger();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Queue two"));
        // "Two" has no key for the button: the caption stays as it was.
        EXPECT_EQ(clear->text(), QStringLiteral("Empty it"));
        EXPECT_NE(builtIn, QString());
        EXPECT_EQ(ActiveLanguageFile().substr(ActiveLanguageFile().size() - 7), u"Two.lng");
        delete menu;
    }
    FreeLanguage();
    SetProgramFolder({});
}

// Every control that takes the focus has a name a screen reader can say.
TEST(Languages, EveryFocusableControlHasAnAccessibleName)
{
    AllWindows all;
    for (QWidget* form : all.windows) {
        for (QWidget* c : form->findChildren<QWidget*>()) {
            if (c->focusPolicy() == Qt::NoFocus || !c->isEnabled() ||
                c->objectName().startsWith(QStringLiteral("qt_")))
                continue;
            // Scroll bars and scroll areas' frames are parts of the control
            // that carries the name.
            if (qobject_cast<QScrollBar*>(c) || c->inherits("QScrollArea")) continue;
            // A combo box's drop-down list is a window of its own.
            if (c->window() != form) continue;
            if (c->parentWidget() && c->parentWidget()->inherits("QComboBox")) continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c);
            ASSERT_NE(a, nullptr);
            EXPECT_FALSE(a->text(QAccessible::Name).isEmpty())
                << form->objectName().toStdString() << "/" << c->objectName().toStdString() << " ("
                << c->metaObject()->className() << ")";
        }
    }
}

}  // namespace
}  // namespace ruvo
