// Global hotkeys against a real X server (Xvfb): grabs fire on keys that
// xdotool sends, keys another client holds are busy, and the slot rules.
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QElapsedTimer>
#include <X11/keysym.h>
#include <unistd.h>

#include "QtApp.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/server_process.h"
#include "ruvo/testsupport.h"

namespace ruvo {
namespace {

// One Xvfb for the suite, on a display it picks itself.
class XServer : public ::testing::Test {
protected:
    // Leaving early, or a server that doesn't run, keeps display_ empty, and SetUp then skips each
    // test of the suite instead of failing it.
    static void SetUpTestSuite()
    {
        if (!test::HaveTool("Xvfb") || !test::HaveTool("xdotool")) return;
        // With -displayfd, Xvfb picks a free display and writes its number to the given
        // descriptor. Report() delivers that number, so 5 would give the display name ":5".
        server_ = new test::ServerProcess(
            {"Xvfb", "-displayfd", "{fd}", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        if (server_->Running()) display_ = ":" + server_->Report();
    }
    static void TearDownTestSuite()
    {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override
    {
        test::App();
        if (display_.empty()) GTEST_SKIP() << "no Xvfb or xdotool";
    }
    // A failed ASSERT only leaves this function, not the calling test, which then fails at its own
    // wait for the hotkey.
    static void Key(const std::string& keys)
    {
        ASSERT_EQ(test::Run("DISPLAY=" + display_ + " xdotool key " + keys), 0);
    }
    // Lets the event loop run until the condition holds or the time is up.
    static bool Until(const std::function<bool()>& done, int ms = 3000)
    {
        // Waits at most 20 ms per pass and asks done() once more at the end, so a condition met in
        // the very last pass still counts.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    // Uses EXPECT because ASSERT can't be used in a function that returns a value. The result may
    // therefore be null, and a caller that uses it directly has to check it.
    std::unique_ptr<THotkeyBackend> Backend()
    {
        std::string error;
        auto backend = CreateX11HotkeyBackend(display_.c_str(), &error);
        EXPECT_TRUE(backend) << error;
        return backend;
    }

    static inline test::ServerProcess* server_ = nullptr;
    static inline std::string display_;
};

// Another X client that holds a key, as a desktop's own shortcut would.
class OtherClient {
public:
    // Grabs the first keycode of the symbol on the root window of the first screen, with exactly
    // the given modifiers. It has to be constructed before the code under test registers its keys,
    // since the first client to grab a combination wins.
    OtherClient(const std::string& display, xcb_keysym_t sym, uint16_t mods)
    {
        c_ = xcb_connect(display.c_str(), nullptr);
        xcb_key_symbols_t* syms = xcb_key_symbols_alloc(c_);
        xcb_keycode_t* keys = xcb_key_symbols_get_keycode(syms, sym);
        EXPECT_TRUE(keys) << "error " << xcb_connection_has_error(c_) << " " << display;
        if (!keys) return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // The checked request waits for the server's answer, so the grab is in force when the
        // constructor returns. An unchecked one could still be under way when the backend tries
        // the same key.
        xcb_generic_error_t* error = xcb_request_check(
            c_, xcb_grab_key_checked(c_, 1, root, mods, keys[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        EXPECT_EQ(error, nullptr);
        std::free(error);
        std::free(keys);
        xcb_key_symbols_free(syms);
    }
    // Closing the connection makes the server drop the grab, so no later test finds the key taken.
    ~OtherClient() { xcb_disconnect(c_); }

private:
    xcb_connection_t* c_;
};

TEST_F(XServer, GrabsFireOnTheirKeysOnly)
{
    auto backend = Backend();
    ASSERT_TRUE(backend);
    std::vector<int> fired;
    backend->OnActivated = [&](int slot) { fired.push_back(slot); };
    ASSERT_TRUE(backend->Register(4, 179));                         // MEDIA PLAY_PAUSE
    ASSERT_TRUE(backend->Register(21, 0xC000 | 'P'));               // Ctrl+Alt+P
    ASSERT_TRUE(backend->Register(22, kHotkeyWin | 0x2000 | 112));  // Win+Shift+F1

    // Each key is awaited before the next one is sent, so a failure points to the key that didn't
    // arrive.
    Key("XF86AudioPlay");
    ASSERT_TRUE(Until([&] { return fired.size() == 1; }));
    Key("ctrl+alt+p");
    ASSERT_TRUE(Until([&] { return fired.size() == 2; }));
    Key("super+shift+F1");
    ASSERT_TRUE(Until([&] { return fired.size() == 3; }));
    EXPECT_EQ(fired, (std::vector<int>{4, 21, 22}));

    // With NumLock on the grab still fires; after release it does not.
    Key("Num_Lock ctrl+alt+p Num_Lock");
    ASSERT_TRUE(Until([&] { return fired.size() == 4; }));
    backend->Unregister(21);
    // The released combination is sent first and the media key after it. As events arrive in
    // order, a fifth entry of slot 4 shows that Ctrl+Alt+P fired nothing, with no need to wait for
    // a timeout.
    Key("ctrl+alt+p XF86AudioPlay");
    ASSERT_TRUE(Until([&] { return fired.size() == 5; }));
    EXPECT_EQ(fired.back(), 4);
}

TEST_F(XServer, AKeyAnotherClientHoldsIsBusy)
{
    OtherClient other(display_, XK_o, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
    auto backend = Backend();
    ASSERT_TRUE(backend);
    EXPECT_FALSE(backend->Register(3, 0xC000 | 'O'));
    // A refused registration leaves the slot usable, so slot 3 can take another key right away.
    EXPECT_TRUE(backend->Register(3, 0x8000 | 'O'));  // Alt+O is free
    EXPECT_FALSE(backend->Register(5, 0));            // no key
}

TEST_F(XServer, SlotsRegisterFromTheFileAndFollowTheRules)
{
    test::TempDir dir;
    const WideString path = Utf8ToWide((dir / "Ruvo.dat").string());
    TGlobalHotkeyFile stored{false, DefaultGlobalSlots()};
    stored.Slots[2] = 0xC000 | 'O';  // busy: held by the other client
    stored.Slots[3] = 0xC000 | 'K';
    // The file must be written before the manager is created, as the manager gets its slots from
    // this path.
    ASSERT_TRUE(SaveHotkeyFile(path, stored));
    OtherClient other(display_, XK_o, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);

    std::vector<WideString> messages;
    SetMessageBoxHook([&](const WideString& text, const WideString&, MessageKind) {
        messages.push_back(text);
        return MessageResult::Ok;
    });
    TRuvoGlobalHotkeys hotkeys(Backend(), path);
    int opened = 0, added = 0;
    bool modal = false;
    hotkeys.BindGlobalAction(2, [&] { ++opened; });
    hotkeys.BindGlobalAction(3, [&] { ++added; });
    // The check is asked again on later key presses, so changing modal below takes effect without
    // registering anew.
    hotkeys.SetBlockedCheck([&] { return modal; });
    hotkeys.RegisterGlobalHotkeys();
    // One message stands for the one busy slot; the other keys register silently.
    EXPECT_EQ(messages, TWideStrArr{u"Can't initialize one of global hotkeys!"});
    // The busy key is kept for later runs, only off in this one.
    EXPECT_EQ(hotkeys.Code(2), 0xC000u | 'O');
    EXPECT_TRUE(hotkeys.Busy(2));
    EXPECT_FALSE(hotkeys.Busy(3));
    EXPECT_EQ(hotkeys.Code(4), 179u);

    Key("ctrl+alt+k");
    ASSERT_TRUE(Until([&] { return added == 1; }));
    modal = true;  // a modal dialog swallows the key
    Key("ctrl+alt+k");
    // A condition that never holds turns this into a plain 300 ms wait, which gives a wrongly
    // delivered key time to show up. The result is meant to be ignored.
    Until([] { return false; }, 300);
    EXPECT_EQ(added, 1);
    modal = false;

    // Suspending releases the keys and keeps every code.
    hotkeys.SuspendGlobalHotkeys(true);
    Key("ctrl+alt+k");
    // Resuming is given no key codes, so the code has to stay in the slot while the grab is
    // released.
    EXPECT_EQ(hotkeys.Code(3), 0xC000u | 'K');
    hotkeys.SuspendGlobalHotkeys(false);
    Key("ctrl+alt+k");
    ASSERT_TRUE(Until([&] { return added == 2; }));

    EXPECT_FALSE(hotkeys.SetGlobalHotkey(1, 0xC000 | 'O'));  // "Hotkey is busy!"
    // A refused key isn't stored: the slot keeps its former value, here 0 for no key.
    EXPECT_EQ(hotkeys.Code(1), 0u);
    // Our own slot 3 holds Ctrl+Alt+K: a second slot cannot have it too.
    EXPECT_FALSE(hotkeys.SetGlobalHotkey(13, 0xC000 | 'K'));
    EXPECT_EQ(hotkeys.Code(13), 0u);
    // The refused attempt on slot 13 must not have taken the grab away from slot 3.
    Key("ctrl+alt+k");
    ASSERT_TRUE(Until([&] { return added == 3; }));
    // Replaces the code that was busy at the start, and the new key works at once, without another
    // RegisterGlobalHotkeys.
    EXPECT_TRUE(hotkeys.SetGlobalHotkey(2, 0x8000 | 'O'));
    Key("alt+o");
    ASSERT_TRUE(Until([&] { return opened == 1; }));

    ASSERT_TRUE(hotkeys.SaveGlobalHotkeys());
    // Reads the file back instead of asking the manager, so it proves what a later start will
    // find.
    const TGlobalHotkeyFile saved = LoadHotkeyFile(path);
    EXPECT_EQ(saved.Slots[2], 0x8000u | 'O');
    EXPECT_EQ(saved.Slots[3], 0xC000u | 'K');
    EXPECT_FALSE(saved.Suspended);
    SetMessageBoxHook({});
}

TEST_F(XServer, DesktopMediaKeysStayTheDesktops)
{
    // The desktop holds play/pause itself; a default start warns of nothing.
    OtherClient other(display_, 0x1008FF14 /* XF86AudioPlay */, 0);
    test::TempDir dir;
    std::vector<WideString> messages;
    SetMessageBoxHook([&](const WideString& text, const WideString&, MessageKind) {
        messages.push_back(text);
        return MessageResult::Ok;
    });
    TRuvoGlobalHotkeys hotkeys(Backend(), Utf8ToWide((dir / "Ruvo.dat").string()));
    // Has to come before registering. Otherwise slot 4, whose default is the play/pause key held
    // above, would be reported as busy.
    hotkeys.SetDesktopOwnsMediaKeys(true);
    hotkeys.RegisterGlobalHotkeys();
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(hotkeys.Code(4), 179u);  // kept in the file
    EXPECT_TRUE(hotkeys.IsDesktopSlot(4));
    EXPECT_FALSE(hotkeys.IsDesktopSlot(21));
    SetMessageBoxHook({});
}

TEST(HotkeyBackendChoice, BySessionNotByQtPlatform)
{
    // The first flag selects KGlobalAccel in both kinds of session and wins over the portal. The
    // second flag selects the portal under Wayland. With an empty session type the display names
    // decide, and a Wayland display counts before an X11 one. A tty session with no display gets
    // no backend.
    struct Case {
        THotkeySession session;
        THotkeyBackendKind kind;
    } cases[] = {
        {{"x11", "", ":0", false, false}, THotkeyBackendKind::X11},
        {{"x11", "", ":0", true, false}, THotkeyBackendKind::KGlobalAccel},
        {{"wayland", "wayland-0", ":0", false, true}, THotkeyBackendKind::Portal},
        {{"wayland", "wayland-0", ":0", false, false},
         THotkeyBackendKind::None},  // XWayland grabs are no global keys
        {{"wayland", "wayland-0", ":0", true, true}, THotkeyBackendKind::KGlobalAccel},
        {{"", "wayland-0", "", false, true}, THotkeyBackendKind::Portal},
        {{"", "", ":1", false, false}, THotkeyBackendKind::X11},
        {{"tty", "", "", false, false}, THotkeyBackendKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseHotkeyBackend(c.session), c.kind) << c.session.SessionType;
}

TEST(HotkeyManager, WithoutABackendOneNotice)
{
    test::TempDir dir;
    std::vector<WideString> messages;
    SetMessageBoxHook([&](const WideString& text, const WideString&, MessageKind) {
        messages.push_back(text);
        return MessageResult::Ok;
    });
    // With no file in the directory the default slots apply, so several keys go without a grab.
    // One message covers them all instead of one for each slot.
    TRuvoGlobalHotkeys hotkeys(nullptr, Utf8ToWide((dir / "Ruvo.dat").string()));
    hotkeys.RegisterGlobalHotkeys();
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(hotkeys.Code(4), 179u);
    ASSERT_TRUE(hotkeys.SaveGlobalHotkeys());
    hotkeys.RegisterGlobalHotkeys();  // not again at the next start
    EXPECT_EQ(messages.size(), 1u);
    SetMessageBoxHook({});
}

}  // namespace
}  // namespace ruvo
