// The add-on control interface: its rules over a host that records what it
// was asked, and a C add-on loaded from a plug-ins folder that drives it.
#include <gtest/gtest.h>

#include <stdexcept>

#include "AddonTestHost.h"
#include "PluginTestSupport.h"
#include "ruvo/common/Posting.h"
#include "ruvo/plugins/AddonControl.h"
#include "ruvo/plugins/PluginLists.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo {
namespace {

using namespace ruvo::test;

// A C add-on calls through a function table and passes the object as first argument; T() gives the
// table and C() that argument. The host is declared before ctl because members are destroyed in
// reverse order, so the host outlives the control that holds its address.
class AddonControlTest : public ::testing::Test {
protected:
    void SetUp() override { ctl.SetHost(&host); }
    const IAddonControlVtbl& T() { return *ctl.Control()->lpVtbl; }
    IAddonControl* C() { return ctl.Control(); }
    TestHost host;
    TRuvoClassicCTRL ctl;
};

TEST_F(AddonControlTest, StatusItemsKeepTheirBoundsAndRules)
{
    // The length of 120 is what the position rows below are measured against.
    host.status[RUVO_STATUS_EQ_BAND0] = 63;
    host.status[RUVO_STATUS_LENGTH] = 120;
    host.status[RUVO_STATUS_MAIN_WINDOW] = 0x1200007;
    EXPECT_EQ(T().GetStatus(C(), RUVO_STATUS_EQ_BAND0), 63);  // item 11 is band 0
    EXPECT_EQ(T().GetStatus(C(), RUVO_STATUS_MAIN_WINDOW), 0x1200007);
    EXPECT_EQ(T().GetStatus(C(), 0), -1);
    EXPECT_EQ(T().GetStatus(C(), 45), -1);

    // One SetStatus() call: result is what the add-on gets back, stored is what the host holds
    // afterwards. The two are separate because a call can succeed without reaching the host.
    struct Case {
        int32_t item, value;
        bool result;
        int32_t stored;  // -2: the host was not asked
    };
    // Values above an item's bound are lowered to it, not refused: 200 for a band is stored as
    // 100, and -5 read as unsigned is 4294967295 - 4, so it also ends at 100. Rows with true and
    // -2 are accepted but change nothing.
    const Case cases[] = {
        {RUVO_STATUS_EQ_BAND0, 200, true, 100},  {RUVO_STATUS_EQ_BAND0 + 17, 30, true, 30},
        {RUVO_STATUS_VOLUME, -5, true, 100},  // unsigned: -5 is above the bound
        {RUVO_STATUS_MUTE, 9, true, 1},          {RUVO_STATUS_PLAYLIST_END, 7, true, 3},
        {RUVO_STATUS_POSITION, 121, true, -2},  // beyond the length: nothing
        {RUVO_STATUS_POSITION, 60, true, 60},    {RUVO_STATUS_CAPTURE, 1, true, -2},
        {RUVO_STATUS_MODE, 1, false, -2},        {RUVO_STATUS_LENGTH, 5, false, -2},
        {RUVO_STATUS_MAIN_WINDOW, 5, false, -2}, {45, 1, false, -2},
    };
    for (const Case& c : cases) {
        // Clears what an earlier row stored, so that a value found afterwards comes from this
        // call. The length has to survive for the position rows, so for that item the key -1,
        // which is not in the map, is erased instead.
        host.status.erase(c.item == RUVO_STATUS_LENGTH ? -1 : c.item);
        EXPECT_EQ(T().SetStatus(C(), c.item, c.value), c.result ? 1 : 0) << "item " << c.item;
        if (c.stored == -2)
            EXPECT_TRUE(c.item == RUVO_STATUS_LENGTH || !host.status.count(c.item)) << "item " << c.item;
        else
            EXPECT_EQ(host.status[c.item], c.stored) << "item " << c.item;
    }
    host.status[RUVO_STATUS_LENGTH] = 0;  // no length: no seeking
    host.status.erase(RUVO_STATUS_POSITION);
    // The call reports success even though nothing is stored, just like a position beyond the
    // length.
    EXPECT_TRUE(T().SetStatus(C(), RUVO_STATUS_POSITION, 0));
    EXPECT_FALSE(host.status.count(RUVO_STATUS_POSITION));
}

TEST_F(AddonControlTest, WithoutTheMainWindowEveryEntryFails)
{
    // The host is still set here; its MainWindowReady() answer alone makes the calls fail.
    host.ready = false;
    EXPECT_EQ(T().GetStatus(C(), RUVO_STATUS_VOLUME), -1);
    EXPECT_FALSE(T().SetStatus(C(), RUVO_STATUS_VOLUME, 5));
    EXPECT_EQ(T().RunCommand(C(), RUVO_CMD_PLAY), 0);
    EXPECT_EQ(T().PlaylistCount(C()), 0);
    EXPECT_EQ(T().GetLanguageFile(C(), nullptr, 0), 0);
    // These two are answered without the main window, so an add-on can ask them at a time when the
    // other calls here fail.
    EXPECT_EQ(T().IsReady(C()), 1);
    EXPECT_EQ(T().GetPlayerVersion(C()), 1778);
    TRuvoClassicCTRL lone;  // no host at all
    EXPECT_EQ(lone.Control()->lpVtbl->GetStatus(lone.Control(), RUVO_STATUS_VOLUME), -1);
}

// RunCommand() reports whether the command was accepted, which for a close is not the same as
// having been run: the host's log shows the difference.
TEST_F(AddonControlTest, CommandsThatExistRunAndCloseWaitsForTheCallToReturn)
{
    EXPECT_EQ(T().RunCommand(C(), RUVO_CMD_PLAY), 1);
    EXPECT_EQ(T().RunCommand(C(), 7), 0);
    EXPECT_EQ(T().RunCommand(C(), 46), 0);
    EXPECT_EQ(T().RunCommand(C(), -1), 0);
    EXPECT_EQ(T().RunCommand(C(), RUVO_CMD_CLOSE), 1);
    EXPECT_EQ(host.commands, std::vector<int>{RUVO_CMD_PLAY});  // the close is not run inside the call
    // Runs the calls that were put off, which is when the close reaches the host.
    DrainPostedCalls();
    EXPECT_EQ(host.commands, (std::vector<int>{RUVO_CMD_PLAY, RUVO_CMD_CLOSE}));

    // Handle 0 stands for no playlist, since the host numbers its own from 1.
    host.active = 0;  // 42 to 45 need an active playlist
    for (int c : {RUVO_CMD_SWITCH_OFF, RUVO_CMD_SWITCH_ON, RUVO_CMD_BOOKMARK, RUVO_CMD_BOOKMARK_EDITOR})
        EXPECT_EQ(T().RunCommand(C(), c), 0) << c;
    EXPECT_EQ(T().RunCommand(C(), RUVO_CMD_STOP), 1);
    // The playback interface is a second table on the same host, so its NextTrack() ends up in the
    // same command log.
    IPlaybackControl* pb = nullptr;
    ASSERT_TRUE(T().GetInterface(C(), RUVO_INTERFACE_PLAYBACK, reinterpret_cast<void**>(&pb)));
    EXPECT_TRUE(pb->lpVtbl->NextTrack(pb));
    EXPECT_EQ(host.commands.back(), RUVO_CMD_NEXT);
    // Starts out non-null, so the check below proves that a failed request clears the pointer and
    // does not just leave it alone.
    void* none = &pb;
    EXPECT_FALSE(T().GetInterface(C(), 2, &none));
    EXPECT_EQ(none, nullptr);
}

// Lengths are counted in char16_t units without the NUL. A null buffer asks for the length, so a
// caller can measure first and then pass a buffer one unit larger.
TEST_F(AddonControlTest, TextResultsNeedRoomForTheirNul)
{
    const int32_t length = 11;  // "English.lng"
    EXPECT_EQ(T().GetLanguageFile(C(), nullptr, 0), length);
    char16_t buffer[16];
    // The filler shows which units a call wrote: after a refused call the first one must still be
    // '#', so no shortened text is left behind.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // A size equal to the length has no unit left for the NUL.
    EXPECT_EQ(T().GetLanguageFile(C(), buffer, length), 0);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(buffer[length], u'#');
    // With 12 units there is room for 11 and the NUL, and the result is still 11. The unit after
    // the NUL, buffer[12], must stay untouched.
    EXPECT_EQ(T().GetLanguageFile(C(), buffer, length + 1), length);
    EXPECT_EQ(WideString(buffer), u"English.lng");
    EXPECT_EQ(buffer[length + 1], u'#');
    EXPECT_EQ(T().GetConfigFile(C(), buffer, 16), 13);
    EXPECT_EQ(WideString(buffer), u"/cfg/RUVO.INI");
    EXPECT_EQ(T().GetSupportedMasks(C(), 2, nullptr, 0), 6);
}

// The user value given at registration comes back unchanged, so a test passes the address of its
// own counter in it.
void CountingEvent(uintptr_t user, int32_t)
{
    ++*reinterpret_cast<int*>(user);
}
void ThrowingEvent(uintptr_t user, int32_t)
{
    // Counts before throwing, so the counter shows how many times the callback was entered.
    ++*reinterpret_cast<int*>(user);
    throw std::runtime_error("from an add-on written in C++");
}

// An event is registered under its number and callback. The repeated status registration returns
// true but adds nothing, so with the info event the count is 2 and one raise calls the counter
// once.
TEST_F(AddonControlTest, RegisteringTwiceKeepsOneAndAThrowingCallbackIsSilenced)
{
    int a = 0, thrown = 0;
    auto* cb = reinterpret_cast<void*>(&CountingEvent);
    EXPECT_TRUE(T().RegisterEvent(C(), RUVO_EVENT_STATUS, cb, reinterpret_cast<uintptr_t>(&a)));
    EXPECT_TRUE(T().RegisterEvent(C(), RUVO_EVENT_STATUS, cb, reinterpret_cast<uintptr_t>(&a)));
    EXPECT_TRUE(T().RegisterEvent(C(), RUVO_EVENT_INFO, reinterpret_cast<void*>(&ThrowingEvent),
                                  reinterpret_cast<uintptr_t>(&thrown)));
    EXPECT_EQ(ctl.EventCount(), 2);
    ctl.Raise(RUVO_EVENT_STATUS);
    EXPECT_EQ(a, 1);
    // Raised twice on purpose: the first raise must not let the exception out, and the second must
    // skip the callback, leaving thrown at 1.
    ctl.Raise(RUVO_EVENT_INFO);
    ctl.Raise(RUVO_EVENT_INFO);
    EXPECT_EQ(thrown, 1);            // never called again
    EXPECT_EQ(ctl.EventCount(), 2);  // but registered until removed
    // A silenced callback can still be removed once; the second attempt finds nothing and fails.
    EXPECT_TRUE(T().UnregisterEvent(C(), RUVO_EVENT_INFO, reinterpret_cast<void*>(&ThrowingEvent)));
    EXPECT_FALSE(T().UnregisterEvent(C(), RUVO_EVENT_INFO, reinterpret_cast<void*>(&ThrowingEvent)));

    // Preference pages ride on events 9 and 10.
    TAddonPrefsPage page{"Page", nullptr, 0};
    // For these events the callback argument carries the address of a page record instead of a
    // function.
    EXPECT_TRUE(T().RegisterEvent(C(), RUVO_EVENT_ADD_PAGE, &page, 0));
    ASSERT_EQ(ctl.PrefsPages().size(), 1u);
    EXPECT_TRUE(T().UnregisterEvent(C(), RUVO_EVENT_ADD_PAGE, &page));  // 9: nothing
    EXPECT_EQ(ctl.PrefsPages().size(), 1u);
    // Removing a page is itself a registration, of the delete event with the same record;
    // unregistering the add event above left the page in place.
    EXPECT_TRUE(T().RegisterEvent(C(), RUVO_EVENT_DEL_PAGE, &page, 0));
    EXPECT_TRUE(ctl.PrefsPages().empty());
}

TEST_F(AddonControlTest, PlaylistsByHandleAndFileLists)
{
    // "Rock" gets handle 2 and position 1, while handle 1 stays active.
    host.AddPlaylist(u"Rock", {u"/r/x.flac"});
    EXPECT_EQ(T().PlaylistCount(C()), 2);
    TAddonPlaylistInfo info{};
    // The index is a position from 0, not a handle: 1 finds "Rock", and with two playlists 2 is
    // already past the end. The handle comes back in info.Playlist.
    ASSERT_TRUE(T().GetPlaylistInfo(C(), 1, &info));
    EXPECT_STREQ(info.Name, "Rock");
    EXPECT_EQ(info.Count, 1);
    EXPECT_FALSE(T().GetPlaylistInfo(C(), 2, &info));
    EXPECT_FALSE(T().GetPlaylistInfo(C(), -1, &info));
    EXPECT_FALSE(T().ClearPlaylist(C(), 999));  // not an open playlist

    // Entries taken from one playlist go into another as copies.
    IFileList* list = nullptr;
    ASSERT_TRUE(T().GetPlaylistFiles(C(), info.Playlist, &list));
    ASSERT_EQ(list->lpVtbl->ItemCount(list), 1);
    EXPECT_EQ(WideString(list->lpVtbl->ItemFileName(list, 0)), u"/r/x.flac");
    EXPECT_EQ(list->lpVtbl->ItemFileName(list, 1), nullptr);
    EXPECT_EQ(list->lpVtbl->ItemInfo(list, -1), nullptr);
    // Playlist 0 means the active one, here handle 1, which grows from two entries to three.
    ASSERT_TRUE(T().AddFiles(C(), 0, list));
    list->lpVtbl->Release(list);  // frees the list; the playlist's copy stays
    ASSERT_EQ(host.lists[1].Lines.size(), 3u);
    EXPECT_EQ(host.lists[1].Lines[2].GetText(slFileName), u"/r/x.flac");

    // A name in use is cleared and reused, and made active.
    EXPECT_EQ(T().NewPlaylist(C(), u"Default"), 1u);
    EXPECT_TRUE(host.lists[1].Lines.empty());
    // Without a name the control makes one up that starts with "Pls at ", so no existing playlist
    // is reused.
    const RUVO_HANDLE made = T().NewPlaylist(C(), nullptr);
    EXPECT_EQ(host.active, made);
    EXPECT_EQ(host.lists[made].Name.substr(0, 7), u"Pls at ");
    EXPECT_FALSE(T().AddFiles(C(), 0, nullptr));
}

TEST_F(AddonControlTest, ACAddonFromThePluginsFolderDrivesThePlayer)
{
    // The hooks tie the loading and unloading of plug-ins to this ctl, so they must be in place
    // before the registry loads the add-on.
    InstallAddonHooks(ctl);
    PluginFolder folder;
    folder.Add("addon_control");
    {
        // Lives in an inner block so that its end unloads the add-on while ctl and the host are
        // still there to be checked.
        TRuvoPluginManager registry(TRuvoPluginVariant::Player, folder.Folder(), u"cRuvo");
        ASSERT_TRUE(registry.Load(u"addon_control.so"));
        void* module = registry.Items(0)->Module;
        const auto rows = PluginRows(registry, TPluginRowFilter::Addon, false);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].Caption, "Control Test Add-on");
        EXPECT_FALSE(rows[0].Configurable);

        // Its menu item is in the menu; removed from its own click, it goes
        // once the click has returned.
        const auto item = PluginExport<RUVO_HANDLE()>(module, "TestAddonMenuItem")();
        ASSERT_TRUE(host.menus.count(item));
        EXPECT_EQ(host.menus[item].Caption, u"Test Item");
        EXPECT_EQ(host.menus[item].Place, RUVO_MENU_MAIN_AFTER_OPEN_FOLDER);
        // The add-on removes the item inside this click. The control forgets it at once, so its
        // count is 0, but the host's item is erased by the posted call; erasing it earlier would
        // trip the check in RemoveMenuItem().
        host.Click(item);
        EXPECT_EQ(ctl.MenuItemCount(), 0);
        DrainPostedCalls();
        EXPECT_FALSE(host.menus.count(item));

        // Its first status callback swaps itself for another during the raise.
        ctl.Raise(RUVO_EVENT_STATUS);
        // The first raise calls the original callback and the second its replacement, so both
        // counts are 1. Had the replacement also run in the raise that added it, its count would
        // be 2.
        ctl.Raise(RUVO_EVENT_STATUS);
        int first = 0, second = 0, clicks = 0, display = 0;
        PluginExport<void(int*, int*, int*, int*)>(module, "TestAddonCounts")(&first, &second, &clicks,
                                                                              &display);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(second, 1);
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(ctl.EventCount(), 3);  // second, file info, display

        // Event 7: its own title for the files it knows, nothing for others.
        TRuvoPlaylistEntry entry;
        // The return value tells whether an add-on filled in the entry, so the unknown .mp3 below
        // must give false.
        EXPECT_TRUE(ctl.RaiseFileInfo(u"/m/song.fake", entry));
        EXPECT_EQ(entry.GetText(slTitle), u"Add-on Title");
        EXPECT_EQ(entry.Numbers.Duration, 61000u);
        TRuvoPlaylistEntry other;
        EXPECT_FALSE(ctl.RaiseFileInfo(u"/m/song.mp3", other));

        // Event 8 hands over the displayed entry.
        TRuvoPlaylistEntry shown;
        shown.SetText(slTitle, u"Shown");
        ctl.RaiseDisplay(shown);
        EXPECT_STREQ(PluginExport<const char*()>(module, "TestAddonDisplayedTitle")(), "Shown");

        EXPECT_STREQ(PluginExport<const char*()>(module, "TestAddonPlaylists")(), "Default:2;");
        // The add-on appends two entries to the two of "Default", so its last one is at index 3.
        EXPECT_EQ(PluginExport<int()>(module, "TestAddonAddFiles")(), 1);
        ASSERT_EQ(host.lists[1].Lines.size(), 4u);
        EXPECT_EQ(host.lists[1].Lines[3].GetText(slFileName), u"/m/b.ogg");
        EXPECT_EQ(host.lists[1].Lines[3].GetText(slArtist), u"Band");
        EXPECT_TRUE(host.lists[1].Lines[3].Available);
        // A second item, still there when the add-on goes.
        const TAddonMenuItem another{0, 0, 0, 1, nullptr, 0, u"Other", 0};
        EXPECT_NE(T().AddMenuItem(C(), RUVO_MENU_DELETE, &another), 0u);
    }
    // Unloaded: none of its callbacks stays registered (its code is gone).
    EXPECT_EQ(ctl.EventCount(), 0);
    // Raised once more after the unload: a callback left behind would jump into code that is no
    // longer mapped.
    ctl.Raise(RUVO_EVENT_STATUS);
    // The hooks still refer to this test's ctl, which goes away with the fixture, so they are
    // reset before another test loads a plug-in.
    PluginHooks() = TRuvoPluginHooks{};
}

}  // namespace
}  // namespace ruvo
