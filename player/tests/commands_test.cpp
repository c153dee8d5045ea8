/*
 * Tests the player's commands at two levels. The CommandSet tests use a bare widget and check
 * names, shortcuts and handlers. The CommandReach tests run commands on a real window with four
 * generated files and look at the playlist, queue, engine and disk afterwards. Its window uses the
 * WAV device on a manual clock, so positions move only as far as a test lets time pass.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <QSlider>
#include <functional>

#include "PlayerTest.h"
#include "ruvo/playlist/Settings.h"
#include "ruvo/common/HotkeyTable.h"
#include "ruvo/platform/KeyTable.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/CommandSet.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {
namespace {

using test::App;

TEST(CommandSet, ActionsCarryTheDefaultShortcutsThroughTheKeyTable)
{
    // Qt needs the application object before the first widget is made.
    App();
    QWidget owner;
    TCommandSet commands(&owner);
    const TRuvoHotkeyTable defaults = DefaultHotkeys();
    // An ASSERT, because the loop below indexes defaults with the command count; a shorter table
    // would be read past its end.
    ASSERT_EQ(commands.Count(), static_cast<int>(defaults.size()));
    // A fixed number on purpose: adding or removing a command fails here until it is changed.
    EXPECT_EQ(commands.Count(), 81);
    for (int i = 0; i < commands.Count(); ++i) {
        const QAction* a = commands.At(i);
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_EQ(FromQ(a->objectName()), defaults[i].Name);
        EXPECT_EQ(a->shortcut(), HotkeyToKeySequence(defaults[i].Code));
        // Checked in both directions: a command without a code has no shortcut, and a code that
        // the key table cannot translate shows up as an empty one.
        EXPECT_EQ(a->shortcut().isEmpty(), defaults[i].Code == 0);
        EXPECT_FALSE(TCommandSet::DefaultLabel(a->objectName()).isEmpty()) << "no menu text";
        EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut);
    }
    // A few by name, as users know them.
    EXPECT_EQ(commands.Find(QStringLiteral("AddFiles"))->shortcut(), QKeySequence(Qt::Key_Insert));
    EXPECT_EQ(commands.Find(QStringLiteral("SortByTitle"))->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_0));
    EXPECT_EQ(commands.Find(QStringLiteral("Fullscreen"))->shortcut(),
              QKeySequence(Qt::ALT | Qt::Key_Return));
    EXPECT_EQ(commands.Find(QStringLiteral("ToTrayAct"))->shortcut(), QKeySequence(Qt::Key_Tab));
}

TEST(CommandSet, StoredShortcutsReplaceTheDefaultsAndAThrowingHandlerStaysInside)
{
    App();
    QWidget owner;
    TCommandSet commands(&owner);
    TRuvoHotkeyTable table = commands.Hotkeys();
    // 16467 is 16384 + 83, and 83 is the letter S; the key expected below is Ctrl+S. A code of 0
    // takes the shortcut away.
    DecodeHotkeyText("[HotKeys]\r\nStop=16467\r\nPlay_Pause=0\r\n", table);
    commands.ApplyHotkeys(table);
    EXPECT_EQ(commands.Find(QStringLiteral("Stop"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(commands.Find(QStringLiteral("Play_Pause"))->shortcut().isEmpty());
    EXPECT_EQ(commands.Hotkeys()[commands.IndexOf(QStringLiteral("Stop"))].Code, 16467);

    int ran = 0;
    commands.SetHandler(QStringLiteral("Stop"), [&] {
        // Counted before the throw, so the final count of 2 proves that the handler was reached
        // both through Run and through the action.
        ++ran;
        throw std::runtime_error("broken handler");
    });
    // Run still returns true: the result tells that the command exists, not that its handler
    // succeeded. The unknown name below gives false.
    EXPECT_TRUE(commands.Run(QStringLiteral("Stop")));
    commands.Find(QStringLiteral("Stop"))->trigger();
    EXPECT_EQ(ran, 2);
    EXPECT_FALSE(commands.Run(QStringLiteral("NoSuchCommand")));
}

// Each command of the playlist and the engine reaches its operation on a
// real playlist set and engine (the null device).
class CommandReach : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            files.push_back(dir / ("t" + std::to_string(i) + ".wav"));
            // Twelve seconds leave room for the jump forward in EngineCommands, which expects a
            // position of at least 5000 ms. Each file has its own tone, from 300 to 600 Hz.
            test::WriteWav(files.back(), 12.0, 300 + 100 * i);
        }
        pls = &w->Set().GetPlaylist(u"Default", true, false);
        for (const auto& f : files) w->Set().AddPath(*pls, test::W(f), -1);
        ASSERT_EQ(pls->Count(), 4);
    }
    // Declared before the window, so it is destroyed after it and the files outlast the player
    // that may hold them open.
    test::TempDir dir;
    test::PlayerWindow w{{}, true};
    std::vector<std::filesystem::path> files;
    TRuvoClassicPLS* pls = nullptr;
};

TEST_F(CommandReach, PlaylistCommands)
{
    struct Case {
        const char* command;
        std::function<void()> setup;
        std::function<bool()> check;
    };
    auto selectFirstTwo = [this] {
        for (int i = 0; i < pls->Count(); ++i) pls->SetSelected(i, i < 2);
    };
    auto name = [this](int line) { return pls->Entry(line)->GetText(slFileName); };
    const WideString first = test::W(files[0]), last = test::W(files[3]);
    // Read once before the loop. The NewPls case compares with it, so an earlier case that left an
    // extra tab behind would break that check.
    const int tabs = w->Set().Count();
    // Each row gives a command, an optional preparation and a check of the result. The lambdas
    // capture by reference and look at the live playlist when they run, not when the table is
    // built.
    const Case cases[] = {
        {"SelAll", {}, [&] { return pls->Entry(0)->Selected && pls->Entry(3)->Selected; }},
        {"SelNone", selectFirstTwo, [&] { return !pls->Entry(0)->Selected && !pls->Entry(1)->Selected; }},
        {"Del_Sel", selectFirstTwo, [&] { return pls->Count() == 2 && name(0) == test::W(files[2]); }},
        {"Del_NonSel", selectFirstTwo, [&] { return pls->Count() == 2 && name(1) == test::W(files[1]); }},
        {"Del_all", {}, [&] { return pls->Count() == 0; }},
        {"ClearPls", {}, [&] { return pls->Count() == 0; }},
        {"SortInvert", {}, [&] { return name(0) == last && name(3) == first; }},
        {"SortByFName", [&] { pls->Sort(4); }, [&] { return name(0) == first; }},
        {"Add2Queue", selectFirstTwo, [&] { return w->Set().Queue().Count() == 2; }},
        {"ExFromQueue",
         [&] {
             selectFirstTwo();
             w->RunCommand(QStringLiteral("Add2Queue"));
             pls->SetSelected(0, false);
         },
         [&] { return w->Set().Queue().Count() == 1; }},
        {"ClearQueue",
         [&] {
             selectFirstTwo();
             w->RunCommand(QStringLiteral("Add2Queue"));
         },
         [&] { return w->Set().Queue().Count() == 0; }},
        {"NewPls", {}, [&] { return w->Set().Count() == tabs + 1 && w->Set().Visible() != pls; }},
        {"RepeatAct",
         {},
         [&] { return w->Repeat() && w->Commands().Find(QStringLiteral("RepeatAct"))->isChecked(); }},
        {"ShuffleAct", {}, [&] { return w->Shuffle(); }},
        {"VolumeDown", [&] { w->SetVolume(50); },
         [&] { return w->Volume() == 48 && w->Engine().Volume == 48; }},
        {"VolumeUp", [&] { w->SetVolume(50); }, [&] { return w->Volume() == 52; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case starts from the four lines in file order.
        w->Set().SelectPlaylist(*pls);
        pls->Clear(false);
        for (const auto& f : files) w->Set().AddPath(*pls, test::W(f), -1);
        // Queue entries from the case before would spoil the counts.
        w->Set().Queue().ClearQueue();
        if (c.setup) c.setup();
        QAction* a = w->Commands().Find(QString::fromLatin1(c.command));
        ASSERT_NE(a, nullptr);
        // Switches are toggled by their action, the way a menu or key does.
        a->trigger();
        EXPECT_TRUE(c.check());
        // A switch such as RepeatAct is turned off again, so its state does not reach the
        // following cases.
        if (a->isCheckable() && a->isChecked()) a->trigger();
    }
}

// Moving the selection to the trash: the playing file is let go first, the
// files land in the trash, and the labels show the list again afterwards.
TEST_F(CommandReach, RecyclingTheSelectionWithThePlayingFile)
{
    w->Settings().Events.QueryAtFileDelete = false;
    ApplyPlaylistSettings(w->Settings());
    w->Set().SelectPlaylist(*pls);
    ASSERT_TRUE(w->Set().PlayEntryAt(*pls, 0, true));
    for (int i = 0; i < pls->Count(); ++i) pls->SetSelected(i, i < 2);
    w->RunCommand(QStringLiteral("Del_Recycle"));
    EXPECT_EQ(pls->Count(), 2);
    // Mode 0 is the stopped state, as after Stop in EngineCommands.
    EXPECT_EQ(w->PlayerMode(), 0);
    const std::filesystem::path trash = test::TestHome() / "data" / "Trash" / "files";
    // Both places are checked: a plain delete would pass the first test and fail the second, and a
    // copy the other way round.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(std::filesystem::exists(files[i]));
        EXPECT_TRUE(std::filesystem::exists(trash / files[i].filename())) << files[i];
    }
    const QLabel* progress = w->findChild<QLabel*>(QStringLiteral("DurationLabel"));
    ASSERT_NE(progress, nullptr);
    EXPECT_FALSE(progress->text().startsWith(QStringLiteral("Deleting")));
}

TEST_F(CommandReach, EngineCommands)
{
    w->RunCommand(QStringLiteral("Play_Pause"));
    EXPECT_EQ(w->PlayerMode(), 1);
    EXPECT_EQ(pls->PlayIndex(), 0);
    EXPECT_EQ(w->PlayingFile(), ToQ(test::W(files[0])));

    w->RunCommand(QStringLiteral("Next_"));
    EXPECT_EQ(pls->PlayIndex(), 1);
    w->RunCommand(QStringLiteral("Prev_"));
    EXPECT_EQ(pls->PlayIndex(), 0);

    w->RunCommand(QStringLiteral("RightPos"));
    // Only 20 ms pass on the manual clock, so a position of 5000 or more must come from the jump
    // and not from playing.
    w->Engine().Clock().Wait(20);
    EXPECT_GE(w->PositionMs(), 5000);
    w->RunCommand(QStringLiteral("LeftPos"));
    w->Engine().Clock().Wait(20);
    EXPECT_LT(w->PositionMs(), 1000);

    // A pause waits until the start's fade-in is over.
    w->Engine().Clock().Wait(1000);
    w->RunCommand(QStringLiteral("Play_Pause"));
    EXPECT_EQ(w->PlayerMode(), 2);
    w->RunCommand(QStringLiteral("Play_Pause"));
    EXPECT_EQ(w->PlayerMode(), 1);

    // Moves the current line only; the command after it must play that line rather than the one
    // already playing.
    pls->SetItemIndex(2);
    w->RunCommand(QStringLiteral("PlayCurrentTrack"));
    EXPECT_EQ(pls->PlayIndex(), 2);

    // Triggered through its action, which is how a switch is toggled; the second trigger brings
    // the sound back.
    w->Commands().Find(QStringLiteral("VolumeMute"))->trigger();
    EXPECT_EQ(w->Engine().SoundOn, 0);
    w->Commands().Find(QStringLiteral("VolumeMute"))->trigger();
    EXPECT_EQ(w->Engine().SoundOn, 1);

    w->RunCommand(QStringLiteral("Stop"));
    EXPECT_EQ(w->PlayerMode(), 0);
    // The display shows the stopped state.
    w->DisplayUpdate();
    EXPECT_FALSE(w->SeekBar()->isEnabled());
}

}  // namespace
}  // namespace ruvo
