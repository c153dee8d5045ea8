/*
 * Checks that the options dialog carries settings between its controls, the running player and the
 * configuration file. The main test walks the table from OptionKeys, so a new key is covered
 * without a new test as long as OtherValue can produce a value for its control type. The other
 * tests cover closing without applying, the page tree, pages added by providers, the user mode and
 * the device lookup. The user mode, the program folder and the page providers belong to the whole
 * process, so a test that changes one of the first two puts it back at its end.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>
#include <map>

#include "DeviceList.h"
#include "PlayerTest.h"
#include "ruvo/audio/bass.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/dialogs/Dialogs.h"
#include "ruvo/player/dialogs/OptionsDialog.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

// A value other than the default for every kind of control.
QString OtherValue(const TOptionKey& key, const QString& current)
{
    // These controls get a fixed value because the rule for their type below would not give a
    // usable one, such as a code page name with a template code added.
    static const std::map<QString, QString> fixed = {
        {QStringLiteral("TagCodePage"), QStringLiteral("KOI8-R")},
        {QStringLiteral("CodePage"), QStringLiteral("ISO-8859-1")},
        {QStringLiteral("Proxy"), QStringLiteral("proxy.example:3128")},
    };
    if (auto it = fixed.find(QString::fromLatin1(key.Control)); it != fixed.end()) return it->second;
    switch (key.Type) {
        case TOptionKey::Check:
            return current == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
        case TOptionKey::Spin:
            // Steps up by one, or down when the value is already at the top: with Max 10, 4
            // becomes 5 and 10 becomes 9. The result stays in range as long as the range has at
            // least two values.
            return QString::number(current.toInt() < key.Max ? current.toInt() + 1 : current.toInt() - 1);
        case TOptionKey::Choice:
        case TOptionKey::Radio:
            // Max is used as the number of choices here, so the last one wraps to the first: with
            // Max 3, 2 becomes 0. A key with a single choice would get its old value back and fail
            // the check against the default.
            return QString::number((current.toInt() + 1) % key.Max);
        case TOptionKey::Text:
        case TOptionKey::Template:
            return current + QStringLiteral(" %Y");
        case TOptionKey::Folder:
            return ToQ(test::W(test::TestHome()));
        case TOptionKey::Font:
            return QStringLiteral("DejaVu Sans,255,17,3");
        case TOptionKey::Colour:
            return QString::number(0x123456);
        case TOptionKey::Device:
            // Left as it is, since another device number may not exist on this machine; Skipped
            // keeps the table test from asking for one.
            return current;
    }
    return current;
}

// Keys the table test leaves alone: the mode moves the configuration (its
// own test below) and the device list depends on the machine.
bool Skipped(const TOptionKey& key)
{
    return key.Type == TOptionKey::Device || QLatin1String(key.Control) == QLatin1String("UserMode");
}

TEST(Options, EveryKeyIsAppliedSavedAndReadBackAfterARestart)
{
    // Maps each control name to the value set, and is the reference for the file and for the
    // second window. Control names must be unique in the table, or a later key would overwrite the
    // value of an earlier one.
    std::map<QString, QString> wanted;
    {
        test::PlayerWindow p;
        // The configuration has to outlive this window: the file is read after the block, and the
        // second window starts from it.
        p.KeepConfig = true;
        TOptionsDialog d(*p.window);
        for (const TOptionKey& key : OptionKeys()) {
            if (Skipped(key)) continue;
            const QString value = OtherValue(key, d.ControlValue(key));
            // The value must differ from a freshly built settings object. Otherwise a key that is
            // never saved would still read back as expected, from its default.
            ASSERT_NE(value, key.Get(TRuvoSettings())) << key.Control;
            d.SetControlValue(key, value);
            // Reads the control back at once, so a value the control clamps or rejects is reported
            // here and not as a failed save.
            ASSERT_EQ(d.ControlValue(key), value) << key.Control;
            wanted[QString::fromLatin1(key.Control)] = value;
        }
        d.findChild<QPushButton*>(QStringLiteral("BitBtn4"))->click();
        // Applied to the running player at once.
        EXPECT_EQ(p->Engine().Settings.Mixing, wanted[QStringLiteral("Mixing")].toInt());
        EXPECT_EQ(p->Set().Settings.FmtIndex, wanted[QStringLiteral("FmtIndex")].toInt());
        EXPECT_EQ(p->Set().Settings.AutoPlay, wanted[QStringLiteral("RadioGroup1")].toInt());
        EXPECT_EQ(BASS_GetConfig(BASS_CONFIG_NET_TIMEOUT), wanted[QStringLiteral("TimeOut")].toUInt());
    }
    // Every key is in the file under its own section and name.
    {
        // Opened after the first window is gone, so the values come from what that window left
        // behind.
        const std::unique_ptr<TRuvoIniFileW> ini = ReadOnlyMainConfig();
        for (const TOptionKey& key : OptionKeys()) {
            if (Skipped(key)) continue;
            QString expected = wanted[QString::fromLatin1(key.Control)];
            // This key is compared with a fixed text in the file instead of the control's value.
            // The loop after the restart still expects the control's own value.
            if (QLatin1String(key.Control) == QLatin1String("p")) expected = QStringLiteral("16");
            // The fallback text matches none of the values set above, so a key missing under its
            // section shows up as a mismatch.
            EXPECT_EQ(ToQ(ini->ReadString(key.Section, key.Key, u"(none)")), expected) << key.Control;
        }
    }
    test::PlayerWindow again;
    TOptionsDialog d(*again.window);
    for (const TOptionKey& key : OptionKeys()) {
        if (!Skipped(key)) {
            EXPECT_EQ(d.ControlValue(key), wanted[QString::fromLatin1(key.Control)]) << key.Control;
        }
    }
}

TEST(Options, CloseDropsWhatWasNotApplied)
{
    test::PlayerWindow p;
    // A copy taken before the dialog opens; the comparisons below need the old values, not a view
    // of the live ones.
    const TRuvoSettings before = p->Settings();
    {
        TOptionsDialog d(*p.window);
        d.findChild<QSpinBox*>(QStringLiteral("Mixing"))->setValue(1234);
        d.findChild<QCheckBox*>(QStringLiteral("AutoScan"))->setChecked(!before.PlsSettings.AutoScan);
        d.findChild<QPushButton*>(QStringLiteral("BitBtn3"))->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    EXPECT_EQ(p->Settings(), before);
    // The engine carries its own settings, so it is checked apart from the window's: a dialog that
    // pushed values to the engine while editing would pass the check above and fail here.
    EXPECT_EQ(p->Engine().Settings.Mixing, before.Player.Mixing);
    TOptionsDialog again(*p.window);
    EXPECT_EQ(again.findChild<QSpinBox*>(QStringLiteral("Mixing"))->value(), before.Player.Mixing);
}

TEST(Options, OpensFromItsCommandWithPagesInATree)
{
    test::PlayerWindow p;
    InstallPlayerDialogs(*p.window);
    bool seen = false;
    // RunCommand does not return while the modal dialog is open, so the checks are queued first
    // and run from the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TOptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        seen = true;
        QTreeWidget* tree = d->Tree();
        EXPECT_EQ(tree->objectName(), QStringLiteral("TreeView1"));
        EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Playlist"));
        // Keyboard: the tree moves between pages.
        tree->setFocus();
        // One step down from the first page lands on the second, which also shows that the dialog
        // opens with the first page current.
        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1));
        // Ends the modal loop; without it RunCommand would never come back to the test.
        d->reject();
    });
    p->RunCommand(QStringLiteral("Options"));
    EXPECT_TRUE(seen);
}

TEST(Options, PagesOfOtherPartsAreLoadedAndSaved)
{
    // Providers stay for the whole program: the counters outlive the test.
    static int loads = 0, saves = 0;
    // Registered before the dialog is built, because a dialog collects its pages while it is
    // constructed. Dialogs opened later in this process get the page too.
    TOptionsDialog::AddPageProvider([](TOptionsDialog& d, TRuvo_Classic&) {
        d.AddPage(
            QStringLiteral("TestPage"), QStringLiteral("Test page"), new QWidget, [] { ++loads; },
            [] { ++saves; });
    });
    test::PlayerWindow p;
    TOptionsDialog d(*p.window);
    EXPECT_GE(loads, 1);
    d.ShowPage(QStringLiteral("TestPage"));
    EXPECT_EQ(d.Tree()->currentItem()->text(0), QStringLiteral("Test page"));
    d.ApplyValues();
    // Loading already happened during construction, while saving waits for ApplyValues, so one
    // call gives exactly one save.
    EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace ruvo

namespace ruvo {
namespace {

// A new user mode moves the configuration to the other folder at the save;
// the file in the old folder stays as it was.
TEST(Options, AUserModeChangeMovesTheConfigurationAndLeavesTheOldFile)
{
    // Declared outside the block, so the folder still exists while the window inside is destroyed.
    test::TempDir program;
    SetProgramFolder(test::W(program.path()));
    {
        test::PlayerWindow p;
        // Writes the file in the user's folder first, so that there is an old file to compare
        // after the move.
        p->SaveConfig(false);
        const std::filesystem::path own = test::TestHome() / "config" / "ruvo" / "RUVO.INI";
        ASSERT_TRUE(std::filesystem::exists(own));
        const auto before = test::ReadBytes(own);
        TOptionsDialog d(*p.window);
        d.findChild<QCheckBox*>(QStringLiteral("UserMode"))->setChecked(false);
        d.ApplyValues();
        EXPECT_TRUE(std::filesystem::exists(program / "Data" / "AllUsers" / "RUVO.INI"));
        // Compares bytes, not values: even a rewrite with the same settings in another layout
        // would count as a change.
        EXPECT_EQ(test::ReadBytes(own), before);
        EXPECT_EQ(QueryUserMode(), 0);
        // Puts the process back into user mode while the window still lives, so later tests look
        // for their configuration in the usual folder.
        SetUserMode(true);
    }
    SetProgramFolder({});
}

TEST(Options, TheDeviceIsKeptByItsNameAndTheSkinPageShowsTheSkin)
{
    test::PlayerWindow p;
    {
        TOptionsDialog d(*p.window);
        auto* device = d.findChild<QComboBox*>(QStringLiteral("Device"));
        ASSERT_NE(device, nullptr);
        // The default first.
        EXPECT_EQ(device->itemData(0).toInt(), -1);
        // The built-in skin: its name and its themes.
        auto* info = d.findChild<QPlainTextEdit*>(QStringLiteral("SkinInfo"));
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->toPlainText().isEmpty());
        EXPECT_GE(d.findChild<QComboBox*>(QStringLiteral("ThemeList"))->count(), 1);
        // The %-code menu puts the code into the template.
        auto* button = d.findChild<QToolButton*>(QStringLiteral("FmtPlsItemButton"));
        auto* edit = d.findChild<QLineEdit*>(QStringLiteral("FmtPlsItemEdit"));
        ASSERT_TRUE(button && button->menu() && edit);
        // Cleared first, so the text afterwards is exactly what the menu action inserted.
        edit->clear();
        button->menu()->actions().at(2)->trigger();
        EXPECT_EQ(edit->text(), QStringLiteral("%a"));
        d.ApplyValues();
    }
    // A stored name is looked up again: the number follows the name.
    EXPECT_EQ(ResolveDevice(QString(), 3), 3);
    // An unknown name falls back to the stored number, just as a missing name does above.
    EXPECT_EQ(ResolveDevice(QStringLiteral("no such sink"), 2), 2);
    const std::vector<TOutputDevice> devices = OutputDevices();
    if (devices.size() > 1) {
        // The name wins over the number: 99 is passed as the stored number, and the number that
        // device has now comes back. The size check skips this on machines that list a single
        // device.
        EXPECT_EQ(ResolveDevice(devices.back().Name, 99), devices.back().Number);
    }
}

}  // namespace
}  // namespace ruvo
