// The utilities frame under Qt's offscreen platform, in an empty home with a
// program folder of its own (the languages of the build, no plug-ins): its
// toolbar, the empty children, the caption, the language menu, the close
// rule, the saved bounds, and commands that come over the instance socket.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <filesystem>
#include <thread>

#include "MainWindow.h"
#include "UtilsTestApp.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/Form.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

namespace fs = std::filesystem;

class UtilsFrame : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from an empty configuration.
        test::UseUtilsProgramFolder(dir_.path());
    }
    void TearDown() override { test::LeaveUtilsProgramFolder(); }
    static QString Caption(TRuvoMain& main)
    {
        main.MDICheck();
        return main.windowTitle();
    }
    QMenu* Menu(TRuvoMain& main, const char* name) { return main.menuBar()->findChild<QMenu*>(name); }
    test::TempDir dir_;
};

TEST_F(UtilsFrame, StartsWithItsToolbarAndOpensEmptyChildren)
{
    TRuvoMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    EXPECT_TRUE(fs::exists(WideToUtf8(GetPath(0)) + "RUVO_SHELL.INI"));
    EXPECT_EQ(Caption(main), "Ruvo Classic Utilities");
    for (int b = TRuvoMain::btConverter; b <= TRuvoMain::btCloseChild; ++b) {
        TMySkinButton* button = main.ToolButton(b);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible());
        EXPECT_FALSE(button->text().isEmpty()) << b;  // its accessible name
        EXPECT_EQ(button->size(), QSize(48, 49));
    }
    EXPECT_FALSE(main.ToolButton(TRuvoMain::btCloseChild)->isEnabled());
    EXPECT_EQ(main.ToolButton(TRuvoMain::btCloseChild)->x(), main.centralWidget()->width() - 52);

    struct Child {
        void (TRuvoMain::*open)();
        QString caption;
    };
    const Child children[] = {{&TRuvoMain::RunConverterClick, "Audio Converter/CD-Grabber"},
                              {&TRuvoMain::RunRecorderClick, "Sound Recorder"},
                              {&TRuvoMain::RunTagEditClick, "Ruvo Tag Editor / File Renamer"}};
    for (const Child& c : children) {
        (main.*c.open)();
        (main.*c.open)();  // at most once
        QMdiSubWindow* active = main.Area()->activeSubWindow();
        ASSERT_NE(active, nullptr);
        EXPECT_TRUE(active->isMaximized());
        EXPECT_TRUE(active->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(Caption(main), "Ruvo Classic Utilities [" + c.caption + "]");
        EXPECT_TRUE(main.ToolButton(TRuvoMain::btCloseChild)->isEnabled());
    }
    EXPECT_EQ(main.Area()->subWindowList().size(), 3);
    // The frame as people see it, for the screenshots of the build.
    fs::create_directories(RUVO_SCREENSHOT_DIR);
    EXPECT_TRUE(main.grab().save(QStringLiteral(RUVO_SCREENSHOT_DIR "/ruvo_utils.png")));

    // The close button closes the active child, which clears its reference.
    main.ToolButton(TRuvoMain::btCloseChild)->click();
    EXPECT_TRUE(test::WaitFor([&] { return main.EditorWindow == nullptr; }));
    EXPECT_EQ(main.Area()->subWindowList().size(), 2);
    main.close();
}

// Destroyed with children open (as when the program ends without a close),
// the frame no longer handles the area's changes from inside its own
// destruction.
TEST_F(UtilsFrame, DestroyedWithChildrenOpen)
{
    auto main = std::make_unique<TRuvoMain>();
    main->show();
    main->RunConverterClick();
    main->RunTagEditClick();
    main.reset();
}

TEST_F(UtilsFrame, LanguageMenuListsTheLanguagesAndSwitchesTheCaptions)
{
    TRuvoMain main;
    main.show();
    QMenu* languages = main.LanguageMenu();
    QStringList names;
    for (QAction* a : languages->actions()) names << a->text();
    EXPECT_EQ(names, (QStringList{"English", "Русский"}));
    for (QAction* a : languages->actions()) EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();

    QMenu* utilities = Menu(main, "mnUtilities");
    ASSERT_NE(utilities, nullptr);
    languages->actions()[1]->trigger();
    EXPECT_TRUE(test::WaitFor([&] { return utilities->title() == QString("&Утилиты"); }))
        << (utilities->title()).toStdString();
    EXPECT_EQ(main.ToolButton(TRuvoMain::btPlayer)->toolTip(), "Запустить плеер");
    main.RunConverterClick();
    EXPECT_TRUE(test::WaitFor([&] {
        return Caption(main) == QString("Ruvo Classic Utilities [Аудиоконвертер/CD-граббер]");
    })) << (Caption(main)).toStdString();
    EXPECT_EQ(MainConfig().ReadString(u"System", u"LangFile", u""), u"Russian.lng");

    main.LanguageMenu()->actions()[0]->trigger();
    EXPECT_TRUE(test::WaitFor([&] { return utilities->title() == QString("&Utilities"); }))
        << (utilities->title()).toStdString();
    main.close();
}

#ifdef RUVO_INSTANCE_PROBE
TEST_F(UtilsFrame, PlayerButtonCallsTheRunningPlayerOrStartsIt)
{
    TRuvoMain main;
    main.show();
    // No player runs: the one in the program folder is started.
    const fs::path marker = dir_ / "started";
    test::WriteText(dir_ / "cRuvo", "#!/bin/sh\necho \"$@\" > " + test::ShellQuote(marker.string()) + "\n");
    fs::permissions(dir_ / "cRuvo", fs::perms(0755));
    main.ToolButton(TRuvoMain::btPlayer)->click();
    EXPECT_TRUE(test::WaitFor([&] { return fs::exists(marker); }));

    // A running player gets "R ".
    QProcess player;
    player.start(RUVO_INSTANCE_PROBE, {"Ruvo Classic", "5000"});
    ASSERT_TRUE(player.waitForReadyRead(20000));
    ASSERT_EQ(player.readLine().trimmed(), "PRIMARY");
    fs::remove(marker);
    main.ToolButton(TRuvoMain::btPlayer)->click();
    QByteArray got;
    EXPECT_TRUE(test::WaitFor([&] {
        got += player.readAll();
        return got.endsWith("R \n");
    }));
    EXPECT_EQ(got, "BATCH 1\nR \n");
    EXPECT_FALSE(fs::exists(marker));
    player.kill();
    player.waitForFinished();
    main.close();
}
#endif

TEST_F(UtilsFrame, WorksByKeyboard)
{
    TRuvoMain main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // The toolbar buttons take the focus and answer the space bar.
    TMySkinButton* recorder = main.ToolButton(TRuvoMain::btRecorder);
    EXPECT_EQ(recorder->focusPolicy(), Qt::StrongFocus);
    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_Space);
    EXPECT_NE(main.RecorderWindow, nullptr);
    // The menu's shortcuts.
    QTest::keyClick(&main, Qt::Key_A, Qt::AltModifier);
    EXPECT_NE(main.ConverterWindow, nullptr);
    QTest::keyClick(&main, Qt::Key_E, Qt::AltModifier);
    EXPECT_NE(main.EditorWindow, nullptr);
    main.close();
}

TEST_F(UtilsFrame, MinimisingWithoutATrayKeepsTheFrameReachable)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());  // offscreen has none
    TRuvoMain main;
    main.show();
    main.showMinimized();
    QTest::qWait(50);
    EXPECT_FALSE(main.isHidden());
    main.close();
}

TEST_F(UtilsFrame, ChildThatRefusesKeepsTheProgramOpen)
{
    TRuvoMain main;
    main.show();
    main.RunConverterClick();
    main.RunTagEditClick();
    bool allow = false;
    main.ConverterWindow->CloseQueryHook = [&] { return allow; };
    EXPECT_FALSE(main.close());
    EXPECT_TRUE(main.isVisible());
    EXPECT_NE(main.ConverterWindow, nullptr);
    EXPECT_NE(main.EditorWindow, nullptr);
    EXPECT_TRUE(main.CodecHost().Started());
    allow = true;
    EXPECT_TRUE(main.close());
    EXPECT_FALSE(main.CodecHost().Started());
}

TEST_F(UtilsFrame, BoundsAndStateRoundTripThroughTheConfiguration)
{
    const QRect bounds(40, 50, 700, 520);
    {
        TRuvoMain main;
        main.setGeometry(bounds);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        main.close();
    }
    const std::string ini = WideToUtf8(GetPath(0)) + "RUVO_U.INI";
    ASSERT_TRUE(fs::exists(ini));
    EXPECT_EQ(MainConfig().ReadInteger(u"sys_u", u"width", 0), 700);
    EXPECT_EQ(MainConfig().ReadInteger(u"sys_u", u"state", -1), 0);
    {
        TRuvoMain main;
        EXPECT_EQ(main.geometry(), bounds);
        main.show();
        main.showMaximized();
        EXPECT_TRUE(test::WaitFor([&] { return main.isMaximized(); }));
        main.close();
    }
    // Maximised: state 2, the last normal bounds kept.
    EXPECT_EQ(MainConfig().ReadInteger(u"sys_u", u"state", -1), 2);
    EXPECT_EQ(MainConfig().ReadInteger(u"sys_u", u"left", 0), 40);
    EXPECT_EQ(MainConfig().ReadInteger(u"sys_u", u"height", 0), 520);
    TRuvoMain again;
    EXPECT_TRUE(again.windowState() & Qt::WindowMaximized);
    again.close();
}

TEST_F(UtilsFrame, CommandsArriveOverTheInstanceSocket)
{
    // This test is the running copy; starts of the program and the player's
    // execute hand their lines to it.
    TRuvoSingleInstance instance({TRuvoMain::kApplicationTitle, TRuvoMain::kService});
    ASSERT_EQ(instance.BecomeOrHandOver(TInstanceFrame{}), TInstanceStart::Primary);
    ASSERT_TRUE(instance.Listen()) << instance.Error();
    TRuvoMain main;
    main.show();
    instance.SetCommandHandler([&](const TWideStrArr& lines) { main.ExecuteLines(lines); });

    // ruvo_utils --command, as the desktop's AutoPlay handler runs it.
    const std::string utils = std::string(RUVO_PROGRAM_DIR) + "/ruvo_utils";
    std::string out;
    QProcess second;
    second.start(QString::fromStdString(utils), {"--command", "T /music/a.mp3\n/music/b.mp3\n/music/c.mp3"});
    ASSERT_TRUE(second.waitForStarted());
    EXPECT_TRUE(test::WaitFor([&] { return second.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(test::WaitFor([&] { return main.EditorWindow != nullptr; }));
    EXPECT_EQ(main.EditorWindow->UserList, (TWideStrArr{u"/music/a.mp3", u"/music/b.mp3", u"/music/c.mp3"}));
    EXPECT_EQ(main.EditorWindow->Refreshes, 1);

    // The player's TagEditor command: an execute for service ruvo_utils.
    TSendResult sent = TSendResult::NoPeer;
    std::thread player([&] {
        sent = ExecuteInstanceCommand(TRuvoMain::kApplicationTitle, u"ruvo_utils", u"T /music/d.mp3");
    });
    EXPECT_TRUE(test::WaitFor([&] { return main.EditorWindow->UserList.size() == size_t(4); }));
    player.join();
    EXPECT_EQ(sent, TSendResult::Accepted);
    EXPECT_EQ(main.EditorWindow->Refreshes, 2);

    // A plain second start hands nothing over and ends.
    QProcess plain;
    plain.start(QString::fromStdString(utils), {});
    EXPECT_TRUE(test::WaitFor([&] { return plain.state() == QProcess::NotRunning; }, 20000));
    EXPECT_EQ(plain.exitCode(), 0);
    EXPECT_EQ(main.ConverterWindow, nullptr);
    main.close();
}

}  // namespace
}  // namespace ruvo
