// The options pages of the desktop layer: global hotkeys over the real
// hotkey manager and its file, the key-capture dialog by keyboard, and the
// file types over the real association layer in the test's private home.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "DesktopTest.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/player/desktop/OptionsPages.h"
#include "ruvo/testsupport.h"

namespace fs = std::filesystem;

namespace ruvo {
namespace {

using ruvo::test::App;

// Takes every key but the one another program holds.
class HeldKeyBackend : public THotkeyBackend {
public:
    explicit HeldKeyBackend(uint32_t held) : held_(held) {}
    bool Register(int slot, uint32_t code) override
    {
        // A refusal returns before codes_ is touched, so a rejected key leaves no entry for the
        // slot.
        if (code == held_) return false;
        codes_[slot] = code;
        return true;
    }
    void Unregister(int slot) override { codes_.erase(slot); }

private:
    uint32_t held_;
};

// The low byte is the key and the high bits are modifiers: 0x4000 for Ctrl, 0x8000 for Alt.
// Ctrl+Alt+H is therefore 0xC000 + 0x48 = 0xC048.
constexpr uint32_t kHeld = 0xC000 | 'H';  // Ctrl+Alt+H

// Each test starts from a stored file, a manager that has already tried to register it, and a page
// built on that manager. The steps in SetUp depend on this order: the file must exist before the
// manager registers from it, and the page comes last so that it can show which slot was refused.
class HotkeysPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        App();
        file_ = Utf8ToWide((dir_ / "Ruvo.dat").string());
        // Another program holds slot 16's key at this start.
        TGlobalHotkeyFile stored{false, DefaultGlobalSlots()};
        stored.Slots[16] = kHeld;
        ASSERT_TRUE(SaveHotkeyFile(file_, stored));
        hotkeys_ = std::make_unique<TRuvoGlobalHotkeys>(std::make_unique<HeldKeyBackend>(kHeld), file_);
        // Message boxes and the manager's notices land in the same list, so a test counts what the
        // user is told whichever way it comes. The hook also keeps a real box from blocking the
        // run.
        SetMessageBoxHook([this](const WideString& text, const WideString&, MessageKind) {
            shown_.push_back(text);
            return MessageResult::Ok;
        });
        hotkeys_->Notice = [this](const WideString& text, const WideString&) { shown_.push_back(text); };
        hotkeys_->RegisterGlobalHotkeys();
        // Drops whatever registration itself reported, so the tests count messages from zero.
        shown_.clear();
        page_ = std::make_unique<THotkeysPage>(*hotkeys_);
    }
    // The hook captures this fixture and would outlive it, so it has to be cleared before the
    // fixture is destroyed.
    void TearDown() override { SetMessageBoxHook({}); }
    // Looks the row up through the page, so the tests don't depend on the order of the list. The
    // result is -1 for a slot without a row; KeyText doesn't check for that, so pass it only
    // listed slots.
    int RowOf(int slot) const
    {
        for (int row = 0; row < page_->List()->topLevelItemCount(); ++row)
            if (page_->SlotOfRow(row) == slot) return row;
        return -1;
    }
    QString KeyText(int slot) const { return page_->List()->topLevelItem(RowOf(slot))->text(1); }

    // Members are destroyed in reverse order: the page goes before the manager it refers to, and
    // the directory with the hotkey file goes last.
    test::TempDir dir_;
    WideString file_;
    std::unique_ptr<TRuvoGlobalHotkeys> hotkeys_;
    std::unique_ptr<THotkeysPage> page_;
    std::vector<WideString> shown_;
};

TEST_F(HotkeysPage, KeysApplyAtOnceABusyOneSaysSoAndSaveWritesTheFile)
{
    EXPECT_EQ(KeyText(4), QStringLiteral("MEDIA PLAY_PAUSE"));
    EXPECT_EQ(KeyText(21), QStringLiteral("F11"));
    EXPECT_EQ(KeyText(16), QStringLiteral("Ctrl+Alt+H (busy)"));

    EXPECT_FALSE(page_->Assign(3, kHeld));
    EXPECT_EQ(hotkeys_->Code(3), 0u);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], u"Hotkey is busy!");
    EXPECT_TRUE(page_->Assign(3, 0xC000 | 'K'));
    EXPECT_EQ(KeyText(3), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(shown_.size(), 1u);
    // A key another of our slots holds is busy too: one key, one action.
    EXPECT_FALSE(page_->Assign(11, 0xC000 | 'K'));
    EXPECT_EQ(shown_.size(), 2u);

    // The edit dialog's answer goes through the same rule; cancelling changes nothing.
    std::optional<uint32_t> answer = 0x8000 | 'P';
    page_->EditKey = [&](const QString&, uint32_t) { return answer; };
    page_->List()->setCurrentItem(page_->List()->topLevelItem(RowOf(13)));
    emit page_->List()->itemActivated(page_->List()->currentItem(), 0);
    EXPECT_EQ(hotkeys_->Code(13), 0x8000u | 'P');
    answer.reset();
    emit page_->List()->itemActivated(page_->List()->currentItem(), 0);
    EXPECT_EQ(hotkeys_->Code(13), 0x8000u | 'P');

    // The box acts on the manager at once; Save only has to write that state to the file.
    page_->findChild<QCheckBox*>(QStringLiteral("SuspendBox"))->setChecked(true);
    EXPECT_TRUE(hotkeys_->Suspended());
    ASSERT_TRUE(page_->Save());
    const TGlobalHotkeyFile saved = LoadHotkeyFile(file_);
    EXPECT_TRUE(saved.Suspended);
    EXPECT_EQ(saved.Slots[3], 0xC000u | 'K');
    EXPECT_EQ(saved.Slots[13], 0x8000u | 'P');
    EXPECT_EQ(saved.Slots[4], 179u);
    EXPECT_EQ(saved.Slots[16], kHeld);  // busy at this start, kept for the next
}

TEST_F(HotkeysPage, DefaultsAreTheMultimediaKeysThePlainKeysOrNothing)
{
    // A changed slot gives the Cancel case something to preserve; with pure defaults, a wrongly
    // applied reset could pass unnoticed.
    page_->Assign(3, 0xC000 | 'K');
    struct Case {
        MessageResult Answer;
        TGlobalSlots Expected;
    };
    TGlobalSlots unchanged = DefaultGlobalSlots();
    unchanged[3] = 0xC000 | 'K';
    unchanged[16] = kHeld;
    // The cases share one manager, and Cancel has to come first: it expects the state from before
    // the other two answers replace the slots.
    for (const Case& c :
         {Case{MessageResult::Cancel, unchanged}, Case{MessageResult::No, PlainKeyGlobalSlots()},
          Case{MessageResult::Yes, DefaultGlobalSlots()}}) {
        QString caption;
        // Captures this pass's locals by reference, so it is set anew for every case.
        page_->Ask = [&](const QString&, const QString& title) {
            caption = title;
            return c.Answer;
        };
        page_->Defaults();
        EXPECT_EQ(caption, QStringLiteral("Hotkeys Default"));
        for (int slot = 0; slot < kGlobalSlotCount; ++slot)
            EXPECT_EQ(hotkeys_->Code(slot), c.Expected[size_t(slot)]) << "slot " << slot;
    }
    EXPECT_EQ(KeyText(4), QStringLiteral("MEDIA PLAY_PAUSE"));
}

TEST(HotKeyForm, CapturesKeysWithTheirModifiersAndLeavesTabAndEscapeToTheDialog)
{
    App();
    THotKeyForm form(QStringLiteral("AddFiles"), 0, false);
    form.show();
    QLineEdit* field = form.Field();
    field->setFocus();
    QTest::keyClick(field, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(form.Code(), 0xC000u | 'P');
    EXPECT_EQ(field->text(), QStringLiteral("Ctrl+Alt+P"));
    EXPECT_TRUE(form.OkButton()->isEnabled());
    // A single press sent by hand: keyClick would add the release, and the half-entered
    // combination has to be read while the modifiers are still down.
    QKeyEvent modifiersOnly(QEvent::KeyPress, Qt::Key_Alt, Qt::ControlModifier | Qt::AltModifier);
    QApplication::sendEvent(field, &modifiersOnly);
    EXPECT_EQ(form.Code(), 0xC000u);  // modifiers alone: shown, but no key to take
    EXPECT_EQ(field->text(), QStringLiteral("Ctrl+Alt+"));
    EXPECT_FALSE(form.OkButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Return);  // Enter is a key like any other here
    // 13 carries no modifier bits, so the Ctrl+Alt left from the previous press is not mixed into
    // the new key.
    EXPECT_EQ(form.Code(), 13u);
    EXPECT_TRUE(form.OkButton()->isEnabled());
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(form.Code(), 13u);
    THotKeyForm local(QStringLiteral("Options"), 0, true);
    local.show();
    QTest::keyClick(local.Field(), Qt::Key_P, Qt::ControlModifier | Qt::MetaModifier);
    EXPECT_EQ(local.Code(), 0x4000u | 'P');  // local shortcuts have no Windows key
}

// The page over the real association layer in a private home.
TEST(AssociationsPage, SavesWhatChangedAndLoadsWhatIsRegistered)
{
    App();
    test::TempDir home;
    for (const char* sub : {"etc", "share/applications", "bin"}) fs::create_directories(home / sub);
    // The system-wide search directories must point into the temporary home before the page or the
    // layer is made, or associations installed on the machine could change the results.
    setenv("XDG_CONFIG_DIRS", (home / "etc").c_str(), 1);
    setenv("XDG_DATA_DIRS", (home / "share").c_str(), 1);
    unsetenv("XDG_CURRENT_DESKTOP");
    test::WriteText(home / "bin" / "cRuvo", "#!/bin/sh\n");
    fs::permissions(home / "bin" / "cRuvo", fs::perms::owner_all);
    const TAssociationPaths paths{Utf8ToWide((home / "bin" / "cRuvo").string()),
                                  Utf8ToWide((home / "bin" / "ruvo_utils").string()),
                                  Utf8ToWide((home / "RUVO_SHELL.INI").string())};

    TAssociationsPage page(paths);
    QTreeWidget* types = page.Types();
    ASSERT_EQ(types->topLevelItemCount(), int(FileTypeTable().size()));
    int mp3 = -1;
    for (int i = 0; i < types->topLevelItemCount(); ++i) {
        EXPECT_EQ(types->topLevelItem(i)->checkState(0), Qt::Unchecked);
        if (types->topLevelItem(i)->text(0) == QStringLiteral(".MP3")) mp3 = i;
    }
    // Stops here if the row is missing, since the index is used unchecked below and again on the
    // second page, which lists the types in the same order.
    ASSERT_GE(mp3, 0);
    types->topLevelItem(mp3)->setCheckState(0, Qt::Checked);
    page.AutoPlay()->setChecked(true);
    page.Login()->setCurrentIndex(1);
    ASSERT_TRUE(page.Save());

    // A separate layer object asks for the registration, so the checks don't rest on the state of
    // the page's widgets.
    TRuvoAssociations layer(paths);
    EXPECT_TRUE(layer.IsAssociated(u".MP3"));
    EXPECT_FALSE(layer.IsAssociated(u".WAV"));
    EXPECT_TRUE(layer.IsAutoPlayRegistered());
    EXPECT_EQ(layer.AutorunState(), 1);
    EXPECT_TRUE(fs::exists(test::TestHome() / "config" / "autostart" / "org.ruvoclassic.Player.desktop"));

    TAssociationsPage again(paths);
    EXPECT_EQ(again.Types()->topLevelItem(mp3)->checkState(0), Qt::Checked);
    EXPECT_TRUE(again.AutoPlay()->isChecked());
    EXPECT_EQ(again.Login()->currentIndex(), 1);
    again.Types()->topLevelItem(mp3)->setCheckState(0, Qt::Unchecked);
    again.Login()->setCurrentIndex(0);
    ASSERT_TRUE(again.Save());
    // This layer was made before the second save, so its answer has to reflect the current
    // registration and not what held when it was created.
    EXPECT_FALSE(layer.IsAssociated(u".MP3"));
    EXPECT_EQ(layer.AutorunState(), 0);
    EXPECT_TRUE(layer.IsAutoPlayRegistered());  // untouched on this save
}

}  // namespace
}  // namespace ruvo
