// A main window as the add-on control interface and the Winamp emulation
// see it, for their tests.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "ruvo/plugins/AddonControl.h"

namespace ruvo::test {

// A main window as far as the control interface sees it: playlists of
// entries, status values, a log of commands and menu items.
class TestHost : public IRuvoAddonHost {
public:
    // Lines keeps the entries in play order, and an entry's position there is the index that
    // Entry() takes.
    struct Playlist {
        WideString Name;
        std::vector<TRuvoPlaylistEntry> Lines;
    };
    // The first AddPlaylist() call raises lastHandle from 0 to 1, so "Default" gets handle 1. That
    // is why active is set to 1 and why tests can look at lists[1].
    TestHost()
    {
        AddPlaylist(u"Default", {u"/m/one.mp3", u"/m/two.mp3"});
        active = 1;
    }
    // Handles count up from 1, which leaves 0 free to mean no playlist. The new playlist does not
    // become the active one; NewPlaylist() does that on top.
    void AddPlaylist(const WideString& name, std::vector<WideString> files)
    {
        Playlist p{name, {}};
        for (auto& f : files) {
            TRuvoPlaylistEntry e;
            e.SetText(slFileName, f);
            p.Lines.push_back(std::move(e));
        }
        lists[++lastHandle] = std::move(p);
        order.push_back(lastHandle);
    }

    bool MainWindowReady() override { return ready; }
    // An item that was not set reads as 0 and is not added to the map, so status.count() still
    // tells a test whether SetStatus() reached the host.
    int32_t Status(int item) override { return status.count(item) ? status[item] : 0; }
    void SetStatus(int item, int32_t value) override { status[item] = value; }
    void RunCommand(int command) override { commands.push_back(command); }
    void Action(TRuvoHostAction) override {}
    void SeekMs(int64_t) override {}
    int64_t PositionMs() override { return -1; }
    std::vector<uintptr_t> Playlists() override { return order; }
    uintptr_t ActivePlaylist() override { return active; }
    uintptr_t PlayingPlaylist() override { return active; }
    // The handle must be one that AddPlaylist() gave out, because lists[p] would insert an empty
    // playlist for an unknown one.
    TRuvoPlaylistTotals Totals(uintptr_t p) override
    {
        return {lists[p].Name, static_cast<int32_t>(lists[p].Lines.size()), 0, 0};
    }
    std::vector<TRuvoPlaylistEntry> Entries(uintptr_t p, bool) override { return lists[p].Lines; }
    bool Entry(uintptr_t p, int index, TRuvoPlaylistEntry& entry) override
    {
        // The negative case has to go first: the cast to size_t below would turn -1 into a huge
        // index.
        if (index < 0 || index >= static_cast<int>(lists[p].Lines.size())) return false;
        entry = lists[p].Lines[static_cast<size_t>(index)];
        return true;
    }
    int PlayIndex(uintptr_t) override { return playIndex; }
    void Clear(uintptr_t p) override { lists[p].Lines.clear(); }
    // Takes the handle out of the order but leaves its entries in lists and does not touch active.
    void Drop(uintptr_t p) override { std::erase(order, p); }
    uintptr_t NewPlaylist(const WideString& name) override
    {
        AddPlaylist(name, {});
        return active = lastHandle;
    }
    void Activate(uintptr_t p) override { active = p; }
    void Add(uintptr_t p, std::vector<TRuvoPlaylistEntry> entries) override
    {
        for (auto& e : entries) lists[p].Lines.push_back(std::move(e));
    }
    bool StartLine(uintptr_t, int index) override
    {
        started.push_back(index);
        return true;
    }
    void SortCurrent(int kind) override { sorts.push_back(kind); }
    bool CurrentTrack(TRuvoPlaylistEntry&) override { return false; }
    bool ReadTrackInfo(const WideString&, TRuvoPlaylistEntry&) override { return false; }
    WideString LanguageFile() override { return u"English.lng"; }
    WideString ConfigFile() override { return u"/cfg/RUVO.INI"; }
    WideString ConfigFolder() override { return u"/cfg/"; }
    WideString SupportedMasks(int) override { return u"*.mp3;"; }
    uintptr_t AddMenuItem(int place, uintptr_t, const TRuvoAddonMenuSpec& spec,
                          std::function<void()> onClick) override
    {
        // lastMenu starts at 100, so the first item gets 101 and 0 stays free to mean that no item
        // is being clicked.
        menus[++lastMenu] = {place, spec.Caption, std::move(onClick)};
        return lastMenu;
    }
    void UpdateMenuItem(uintptr_t item, const TRuvoAddonMenuSpec& spec) override
    {
        menus[item].Caption = spec.Caption;
    }
    void RemoveMenuItem(uintptr_t item) override
    {
        // A menu item deleted from its own click handler would free the
        // handler while it runs.
        EXPECT_NE(item, clicking) << "menu item deleted during its own click";
        menus.erase(item);
    }
    // Runs the handler as a real click would. While it runs, clicking holds the item, which is
    // what RemoveMenuItem() compares against. An unknown item makes at() throw.
    void Click(uintptr_t item)
    {
        clicking = item;
        auto handler = menus.at(item).OnClick;  // the toolkit keeps it alive while it runs
        handler();
        clicking = 0;
    }

    struct Menu {
        int Place;
        WideString Caption;
        std::function<void()> OnClick;
    };
    bool ready = true;
    std::map<int, int32_t> status;
    std::vector<int> commands, started, sorts;
    std::map<uintptr_t, Playlist> lists;
    // Maps a playlist's position to its handle, while lists is keyed by the handle itself.
    std::vector<uintptr_t> order;
    uintptr_t active = 0, lastHandle = 0, lastMenu = 100, clicking = 0;
    int playIndex = -1;
    std::map<uintptr_t, Menu> menus;
};

}  // namespace ruvo::test
