// The Winamp emulation window: the messages of its tables reach the player,
// and a general-purpose plug-in in C drives it and sees its notices.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <thread>

#include "AddonTestHost.h"
#include "PluginTestSupport.h"
#include "ruvo/common/Posting.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/plugins/WinampWindow.h"
#include "ruvo/tags/FileInfo.h"

namespace ruvo {
namespace {

using namespace ruvo::test;

// Sends the emulated Winamp window the messages that plug-ins use and checks what reaches the fake
// host: status values, commands, started lines, sorts and playlist entries. Most tests call the
// window directly through User and Cmd. The last one loads a general-purpose plug-in that sends
// the same messages from its own code, from a second thread too, then subclasses the window to
// receive its notices. Calls that are posted or come from another thread take effect only when the
// test drains the queue.
class WinampWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ctl.SetHost(&host); }
    // The message number travels in l and its argument in w, so User(128, 122) is message 122 with
    // the value 128.
    LRESULT User(intptr_t w, LPARAM l) { return window.Send(WM_USER, static_cast<WPARAM>(w), l); }
    LRESULT Cmd(WPARAM id) { return window.Send(WM_COMMAND, id, 0); }
    TestHost host;
    TRuvoClassicCTRL ctl;
    TRuvoWinampWindow window{ctl, true};
};

TEST_F(WinampWindowTest, UserMessagesReadAndSetThePlayer)
{
    host.status[RUVO_STATUS_VOLUME] = 80;
    host.status[RUVO_STATUS_MODE] = 2;
    host.status[RUVO_STATUS_SAMPLERATE] = 44100;
    EXPECT_EQ(User(0, 0), 8345);
    EXPECT_EQ(User(0, 10001), 1778);
    // -666 asks for the volume without setting it, which the next check confirms.
    EXPECT_EQ(User(-666, 122), 204);  // 80 x 2.55
    EXPECT_EQ(host.status[RUVO_STATUS_VOLUME], 80);
    // 128 / 2.55 is about 50.2 and is stored as 50.
    User(128, 122);
    EXPECT_EQ(host.status[RUVO_STATUS_VOLUME], 50);
    // A volume past 0..255 is the nearest end, never a wrapped number.
    User(-300, 122);
    EXPECT_EQ(host.status[RUVO_STATUS_VOLUME], 0);
    // The value must be limited before any scaling, which would overflow at this size.
    User(INTPTR_MAX, 122);
    EXPECT_EQ(host.status[RUVO_STATUS_VOLUME], 100);
    // The host's mode 2 is answered as 3, so the two numberings differ.
    EXPECT_EQ(User(0, 104), 3);  // paused
    // The rate is given in whole kHz: 44100 becomes 44.
    EXPECT_EQ(User(0, 126), 44);
    EXPECT_EQ(User(0, 124), 2);
    EXPECT_EQ(User(1, 252), 1);
    EXPECT_EQ(host.status[RUVO_STATUS_SHUFFLE], 1);
    EXPECT_EQ(User(0, 250), 1);
    EXPECT_EQ(User(0, 603), 1);

    // 121 takes any line of the playing playlist, the last one too.
    User(1, 121);
    User(2, 121);
    User(-1, 121);
    // With two lines, only index 1 is valid here; 2 is past the end and -1 before the start, and
    // neither starts anything.
    EXPECT_EQ(host.started, std::vector<int>{1});

    // 211 and 212: one buffer per message, valid until the next of its kind.
    const auto* first = reinterpret_cast<const char*>(User(0, 211));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "/m/one.mp3");
    const auto* second = reinterpret_cast<const char*>(User(1, 211));
    // The second answer overwrites the first, so a caller must copy the text before it asks again.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(second, "/m/two.mp3");
    // A line outside the playlist gives 0, which the caller sees as a null pointer.
    EXPECT_EQ(User(2, 211), 0);
    EXPECT_EQ(User(-1, 212), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(User(0, 33)), "/cfg/");
    EXPECT_EQ(User(0, 33), User(0, 33));

    // Without the main window only the first table answers.
    host.ready = false;
    EXPECT_EQ(User(0, 0), 8345);
    EXPECT_EQ(User(0, 124), 0);
    EXPECT_EQ(Cmd(40045), 0);
    EXPECT_TRUE(host.commands.empty());
}

TEST_F(WinampWindowTest, CommandsRunThePlayersCommandsAndCloseIsPosted)
{
    Cmd(40045);
    Cmd(40048);
    Cmd(40047);
    Cmd(40209);
    Cmd(40213);
    EXPECT_EQ(host.commands, (std::vector<int>{RUVO_CMD_PLAY, RUVO_CMD_NEXT, RUVO_CMD_STOP}));
    // 40209 and 40213 do not show up as commands but as sorts 0 and 4, their distance from 40209.
    EXPECT_EQ(host.sorts, (std::vector<int>{0, 4}));
    Cmd(40022);
    // The command toggles: the first call turns repeat on and the second turns it off again.
    EXPECT_EQ(host.status[RUVO_STATUS_REPEAT], 1);
    Cmd(40022);
    EXPECT_EQ(host.status[RUVO_STATUS_REPEAT], 0);

    host.commands.clear();
    EXPECT_EQ(window.Send(WM_CLOSE, 0, 0), 1);
    Cmd(40001);
    EXPECT_TRUE(host.commands.empty());  // not while the plug-in's call runs
    DrainPostedCalls();
    // Both closes arrive, one from WM_CLOSE and one from command 40001; they are not merged.
    EXPECT_EQ(host.commands, (std::vector<int>{RUVO_CMD_CLOSE, RUVO_CMD_CLOSE}));

    const char name[] = "/m/dropped.mp3";
    // The size leaves out the NUL, so the window has to take the path's end from the 14 bytes
    // given and not from a terminator.
    COPYDATASTRUCT data{100, sizeof name - 1, const_cast<char*>(name)};
    EXPECT_EQ(window.Send(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    EXPECT_EQ(host.lists[1].Lines.back().GetText(slFileName), u"/m/dropped.mp3");
}

TEST_F(WinampWindowTest, FileInformationFitsTheCallersBuffer)
{
    tags::RegisterStandardInfoReaders();
    TempDir dir;
    const auto path = (dir.path() / "t.mp3").string();
    ASSERT_EQ(
        test::Run(
            "ffmpeg -v error -f lavfi -i sine=d=0.3 -metadata title='A Rather Long Title' -id3v2_version 3 " +
            ShellQuote(path)),
        0);
    char out[8];
    std::memset(out, '#', sizeof out);
    // The buffer has 8 bytes but only 6 are declared, so the '#' at index 6 shows whether the call
    // wrote too far.
    extendedFileInfoStruct ext{path.c_str(), "title", out, 6};
    ASSERT_EQ(User(reinterpret_cast<intptr_t>(&ext), 290), 1);
    EXPECT_STREQ(out, "A Rat");  // 5 bytes and the NUL
    EXPECT_EQ(out[6], '#');
    ext.metadata = "BITRATE";
    EXPECT_EQ(User(reinterpret_cast<intptr_t>(&ext), 290), 0);

    char title[4];
    std::memset(title, '#', sizeof title);
    // The length starts at -1, so the check at the end can tell that the call filled it in.
    basicFileInfoStruct basic{path.c_str(), 0, -1, title, 3};
    ASSERT_EQ(User(reinterpret_cast<intptr_t>(&basic), 291), 1);
    EXPECT_STREQ(title, "A ");
    EXPECT_EQ(title[3], '#');
    EXPECT_GE(basic.length, 0);
}

TEST_F(WinampWindowTest, AGeneralPurposePluginDrivesThePlayerAndSeesItsNotices)
{
    InstallGeneralPurposeHooks(window);
    PluginFolder folder;
    folder.Add("general_test");
    {
        // The inner scope destroys the registry, and the plug-in with it, while the hooks are
        // still installed.
        TRuvoPluginManager registry(TRuvoPluginVariant::Player, folder.Folder(), u"cRuvo");
        ASSERT_TRUE(registry.Load(u"general_test.so"));
        void* module = registry.Items(0)->Module;
        auto send = PluginExport<LRESULT(uint32_t, WPARAM, LPARAM)>(module, "TestGeneralSend");
        EXPECT_EQ(send(WM_USER, 128, 122), 0);
        EXPECT_EQ(host.status[RUVO_STATUS_VOLUME], 50);
        send(WM_COMMAND, 40045, 0);
        send(WM_COMMAND, 40048, 0);
        EXPECT_EQ(host.commands, (std::vector<int>{RUVO_CMD_PLAY, RUVO_CMD_NEXT}));
        send(WM_USER, 1, 252);
        EXPECT_EQ(host.status[RUVO_STATUS_SHUFFLE], 1);
        EXPECT_EQ(PluginExport<int(const char*)>(module, "TestGeneralFindsItsWindow")("Winamp v1.x"), 1);

        // From another thread the message runs on the main thread.
        LRESULT fromThread = 0;
        // The send in the thread returns only after the main thread has run the message. The queue
        // must therefore be drained before the join, or both threads would wait for each other.
        std::thread t([&] { fromThread = send(WM_USER, 0, 0); });
        while (DrainPostedCalls() == 0) std::this_thread::yield();
        t.join();
        EXPECT_EQ(fromThread, 8345);

        // Subclassed, it sees the notices, and cannot be unloaded meanwhile.
        PluginExport<void()>(module, "TestGeneralSubclass")();
        auto* plugin = dynamic_cast<TRuvoHandledPlugin*>(registry.Items(0)->Slot(psGeneral));
        ASSERT_NE(plugin, nullptr);
        // The window still calls the plug-in's procedure, so unloading now would leave it pointing
        // into code that is gone.
        EXPECT_FALSE(plugin->CanUnload());
        host.lists[1].Lines[0].SetText(slDisplay, u"Band - Song");
        host.playIndex = 0;
        window.Notify(0, 603);
        window.Notify(0, 3003);
        char title[64];
        PluginExport<void(char*, int)>(module, "TestGeneralTitle")(title, sizeof title);
        // playIndex counts from 0 and the title from 1, so index 0 shows as "1.".
        EXPECT_STREQ(title, "1. Band - Song - Winamp");
        int inits = 0, quits = 0, titles = 0, tracks = 0;
        auto counts = PluginExport<void(int*, int*, int*, int*)>(module, "TestGeneralCounts");
        counts(&inits, &quits, &titles, &tracks);
        // Each of the two notices raised one counter by one.
        EXPECT_EQ(titles, 1);
        EXPECT_EQ(tracks, 1);

        // Another class: quit, a new window, init again.
        const HWND before = window.Handle();
        // The change replaces the window, and the subclassing goes with the old one, which is why
        // CanUnload is true again below. The first init came from loading, so the count becomes 2.
        window.SetWinampClass(false);
        counts(&inits, &quits, &titles, &tracks);
        EXPECT_EQ(inits, 2);
        EXPECT_EQ(quits, 1);
        EXPECT_NE(window.Handle(), before);
        EXPECT_TRUE(plugin->CanUnload());
        EXPECT_EQ(PluginExport<int(const char*)>(module, "TestGeneralFindsItsWindow")("Ruvo GPP Emulator"),
                  1);
    }
    // The hooks were installed with this test's window, so they must not outlive it.
    PluginHooks() = TRuvoPluginHooks{};
}

}  // namespace
}  // namespace ruvo
