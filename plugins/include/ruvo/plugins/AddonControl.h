// The add-on control interface: the object add-ons and player plug-ins drive
// the player through (ruvo_addon.h's C tables), its event and menu lists and
// the preference pages. The rules of the interface (which items can be set,
// bounds, command numbers, text buffers, raising events) live here; what they
// reach in the main window goes through IRuvoAddonHost, which the player sets
// at start-up. Without a host every entry answers as before the main window
// exists.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ruvo/common/WideString.h"
#include "ruvo/playlist/Entry.h"
#include "ruvo_addon.h"

namespace ruvo {

// A menu item as the host makes it.
struct TRuvoAddonMenuSpec {
    WideString Caption;
    bool AutoCheck = false;
    bool Radio = false;
    bool Checked = false;
    bool Enabled = true;
};

struct TRuvoPlaylistTotals {
    WideString Name;
    int32_t Count = 0;
    int64_t DurationMs = 0;  // of the scanned entries
    int64_t Size = 0;        // of the scanned entries
};

// Main-window actions outside the RunCommand table, asked by the Winamp
// emulation window.
enum class TRuvoHostAction {
    PlayPause,
    StepBack,
    StepForward,
    VolumeUp,
    VolumeDown,
    ShowElapsed,
    ShowRemaining,
    PlaylistWindow,
    FileInformation,
    RefreshPlaylist,
    ToggleMainWindow,
    PlaySelected,
};

// What the control interface reaches in the program; the player's main window
// implements it. Playlist handles are the host's own non-zero values; 0 is
// never passed (the control resolves it to the active playlist). Called on
// the main thread only, except ReadTrackInfo.
class IRuvoAddonHost {
public:
    virtual ~IRuvoAddonHost() = default;

    // False before the main window exists and while the program starts or
    // closes.
    virtual bool MainWindowReady() = 0;
    // A status item's value (ruvo_addon.h's numbers); -1 when it has none.
    virtual int32_t Status(int item) = 0;
    // Sets a settable item to a value already within its bounds.
    virtual void SetStatus(int item, int32_t value) = 0;
    // Runs a RunCommand number that exists (10 comes posted).
    virtual void RunCommand(int command) = 0;
    virtual void Action(TRuvoHostAction action) = 0;
    virtual void SeekMs(int64_t ms) = 0;
    virtual int64_t PositionMs() = 0;  // -1 when nothing plays

    // Playlists in tab order, the active one (0 when none) and the playing one.
    virtual std::vector<uintptr_t> Playlists() = 0;
    virtual uintptr_t ActivePlaylist() = 0;
    virtual uintptr_t PlayingPlaylist() = 0;
    virtual TRuvoPlaylistTotals Totals(uintptr_t playlist) = 0;
    // Copies of the lines (or only the selected ones), in line order.
    virtual std::vector<TRuvoPlaylistEntry> Entries(uintptr_t playlist, bool selectedOnly) = 0;
    // One line; false when the index is outside the playlist.
    virtual bool Entry(uintptr_t playlist, int index, TRuvoPlaylistEntry& entry) = 0;
    virtual int PlayIndex(uintptr_t playlist) = 0;
    virtual void Clear(uintptr_t playlist) = 0;
    virtual void Drop(uintptr_t playlist) = 0;
    // A new playlist of that name, made the active one; 0 on failure.
    virtual uintptr_t NewPlaylist(const WideString& name) = 0;
    virtual void Activate(uintptr_t playlist) = 0;
    // Appends the entries; then scans them when the playlist settings say so.
    virtual void Add(uintptr_t playlist, std::vector<TRuvoPlaylistEntry> entries) = 0;
    virtual bool StartLine(uintptr_t playlist, int index) = 0;
    // Sorts the active playlist by one of the playlist's sort kinds.
    virtual void SortCurrent(int kind) = 0;

    // The engine's information of the playing track; false when none.
    virtual bool CurrentTrack(TRuvoPlaylistEntry& entry) = 0;
    // The engine's ReadTrackInfo (any thread).
    virtual bool ReadTrackInfo(const WideString& path, TRuvoPlaylistEntry& entry) = 0;
    virtual WideString LanguageFile() = 0;
    virtual WideString ConfigFile() = 0;
    virtual WideString ConfigFolder() = 0;
    // SupportedExtensions for flags 1 (playlists) and 2 (audio with plug-ins).
    virtual WideString SupportedMasks(int flags) = 0;

    // A real menu item at a place (AddMenuItem numbers) or, with place -1, at
    // the end of parent's sub-items; 0 when it cannot be made.
    virtual uintptr_t AddMenuItem(int place, uintptr_t parent, const TRuvoAddonMenuSpec& spec,
                                  std::function<void()> onClick) = 0;
    virtual void UpdateMenuItem(uintptr_t item, const TRuvoAddonMenuSpec& spec) = 0;
    virtual void RemoveMenuItem(uintptr_t item) = 0;
};

// A preference page as the options dialog lists it: a page record of this
// SDK, or a Winamp general-purpose plug-in's record (WM_USER 332).
struct TRuvoPrefsPage {
    void* Record = nullptr;
    bool Winamp = false;
};

class TRuvoClassicCTRL {
public:
    TRuvoClassicCTRL();
    ~TRuvoClassicCTRL();
    TRuvoClassicCTRL(const TRuvoClassicCTRL&) = delete;
    TRuvoClassicCTRL& operator=(const TRuvoClassicCTRL&) = delete;

    // The host, or null (as while the main window does not exist).
    void SetHost(IRuvoAddonHost* host) { host_ = host; }
    IRuvoAddonHost* Host() const { return Ready() ? host_ : nullptr; }

    // What plug-ins get: the C interfaces.
    IAddonControl* Control() { return &control_.Iface; }
    IPlaybackControl* Playback() { return &playback_.Iface; }
    // The object behind an interface pointer it handed out.
    static TRuvoClassicCTRL* From(IAddonControl* iface);
    static TRuvoClassicCTRL* From(IPlaybackControl* iface);

    // ---- The entries, as the C tables call them ----
    bool RegisterEvent(int32_t event, void* callback, uintptr_t user);
    bool UnregisterEvent(int32_t event, void* callback);
    int32_t GetStatus(int32_t item);
    bool SetStatus(int32_t item, int32_t value);
    int32_t RunCommand(int32_t command);
    uintptr_t NewPlaylist(const char16_t* name);
    bool GetPlaylistInfo(int32_t index, TAddonPlaylistInfo* info);
    // Resolves a handle (0 = active); 0 when it names no open playlist.
    uintptr_t Resolve(uintptr_t playlist);
    IFileList* FileList(uintptr_t playlist, bool selectedOnly);
    bool AddFiles(uintptr_t playlist, IFileList* files);
    bool CurrentTrackInfo(TRuvoFileInfoRecord* info);
    const TRuvoFileInfoRecord* QueryFileInfo(const char16_t* path);
    uintptr_t AddMenuItem(int32_t place, uintptr_t parent, const TAddonMenuItem* item);
    bool UpdateMenuItem(uintptr_t handle, const TAddonMenuItem* item);
    bool RemoveMenuItem(uintptr_t handle);

    // ---- Raised by the program ----
    // Events 1, 2, 3, 5 and 6 (main thread).
    void Raise(int32_t event);
    // Event 7, from any thread: true when an add-on filled the entry.
    bool RaiseFileInfo(const WideString& path, TRuvoPlaylistEntry& entry);
    // Event 8: the displayed entry.
    void RaiseDisplay(const TRuvoPlaylistEntry& entry);
    // Clicks a menu item made here (the host's click handler calls it).
    void Click(uintptr_t handle);

    // Preference pages in registration order (the options dialog's list).
    std::vector<TRuvoPrefsPage> PrefsPages() const;
    void AddPrefsPage(void* record, bool winamp);
    void RemovePrefsPage(void* record);

    // Drops the event registrations, menu items and preference pages whose
    // code or record lies in the library holding `address` (an add-on that
    // is being unloaded).
    void ForgetLibrary(const void* address);

    int EventCount() const;
    int MenuItemCount() const { return static_cast<int>(menus_.size()); }

private:
    struct Registration {
        int32_t Event;
        void* Callback;
        uintptr_t User;
        bool Removed = false;
        bool Silenced = false;  // it threw: never called again
    };
    struct MenuItem {
        uintptr_t Handle;
        TAddonMenuClickProc OnClick;
        uintptr_t User;
    };
    bool Ready() const { return host_ && host_->MainWindowReady(); }
    std::vector<std::shared_ptr<Registration>> Snapshot(int32_t event) const;
    // Calls fn for each registration of the event; one that throws is
    // silenced for good.
    template <typename F>
    void Each(int32_t event, F fn);

    IRuvoAddonHost* host_ = nullptr;
    // Each interface knows its object: the C entries get only the interface.
    struct {
        IAddonControl Iface;
        TRuvoClassicCTRL* Owner;
    } control_;
    struct {
        IPlaybackControl Iface;
        TRuvoClassicCTRL* Owner;
    } playback_;
    // Read by event 7 on the scanner's thread: every access holds the lock,
    // and raising goes over a copy, so a callback may (un)register.
    mutable std::mutex eventsMutex_;
    std::vector<std::shared_ptr<Registration>> events_;
    std::vector<MenuItem> menus_;
    uintptr_t clicking_ = 0;  // the item whose click runs
    std::vector<TRuvoPrefsPage> pages_;
    // What GetPlaylistInfo and QueryFileInfo hand out, valid until the next
    // call of the same kind.
    std::string playlistName_;
    TRuvoFileInfoRecord queried_{};
};

// Fills the record from an entry (size set, file name, texts cut to their
// fields, numbers), the opposite of CopyFileInfo.
void FillFileInfo(const TRuvoPlaylistEntry& entry, TRuvoFileInfoRecord& info);

// Writes a text result of the interface (GetLanguageFile and its kin): the
// length with a null buffer; the text with a NUL and its length when size is
// above the length; 0 otherwise.
int32_t CopyTextResult(const WideString& text, char16_t* buffer, int32_t size);

// Sets the plug-in hooks of add-ons (RUVO_QueryAddon) to this control
// object: start, quit, the plug-in dialog's texts and configure button; player
// plug-ins get the control interface through SetControl.
void InstallAddonHooks(TRuvoClassicCTRL& control);

}  // namespace ruvo
