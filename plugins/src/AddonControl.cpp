/*
 * Gives add-ons a C-style interface to the player: static tables of captureless lambdas turn calls
 * on an interface pointer into methods of TRuvoClassicCTRL, which check the arguments and pass the
 * work to the IRuvoAddonHost. In the other direction, registered callbacks are called over a
 * snapshot of the list, and menu clicks are handed on through Click. Playlist contents travel as
 * reference-counted file lists that hold copies of the entries. Registrations and preference pages
 * share eventsMutex_. InstallAddonHooks ties this to plug-in loading: Init receives the interface,
 * and after Quit whatever points into that library is dropped before its code is unmapped.
 */
#include "ruvo/plugins/AddonControl.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>

#include "ruvo/common/Posting.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/plugins/InputStream.h"
#include "ruvo/plugins/PluginItem.h"

namespace ruvo {

namespace {

// ---- File lists ----

struct FileListItem {
    // ItemFileName hands out this string's c_str(). The pointer ends with the item, and adding or
    // deleting items may end it too, since a short string keeps its text inside the object that is
    // moved.
    WideString File;
    std::unique_ptr<TRuvoPlaylistEntry> Entry;  // null for an item added without one
};

// Iface must stay the first member: callers hold its address and Of casts that back to the whole
// object. Refs starts at 1 for the creator, and the release that brings it to 0 deletes the list.
struct TFileList {
    IFileList Iface;
    std::atomic<uint32_t> Refs{1};
    std::vector<FileListItem> Items;
    TRuvoFileInfoRecord Info{};  // ItemInfo's answer, until the next call
};

// Valid just for lists made by NewFileList. A list received from an add-on has to pass
// IsOurFileList before it is cast this way.
TFileList* Of(IFileList* iface)
{
    return reinterpret_cast<TFileList*>(iface);
}

// Every entry catches what the program throws and answers its failure value.
template <typename R, typename F>
R Call(F fn, R failure)
{
    // R is deduced from the failure value alone, and for a table lambda without a written result
    // type it becomes the entry's result type. That is why callers pass RUVO_HANDLE{0} or a cast
    // null pointer where a plain 0 would give int.
    try {
        return fn();
    } catch (...) {
        return failure;
    }
}

// Fills the first slot of the three tables: no further interface can be had this way, so the out
// pointer is cleared and -1 returned.
int32_t NoQuery(void* out)
{
    if (out) *static_cast<void**>(out) = nullptr;
    return -1;
}

// The lambdas pair with the fields of IFileListVtbl by position, so their order must not change.
// An index below 0 or past the last item is answered with 0 or null and leaves the list alone.
const IFileListVtbl kFileListTable = {
    [](IFileList*, const void*, void** out) { return NoQuery(out); },
    [](IFileList* self) { return ++Of(self)->Refs; },
    [](IFileList* self) {
        // The test uses the value of this one atomic decrement, so of two threads releasing at
        // once just one sees 0 and deletes. The count is returned from the local copy because the
        // object may be gone by then.
        const uint32_t left = --Of(self)->Refs;
        if (left == 0) delete Of(self);
        return left;
    },
    [](IFileList* self, const RUVO_WCHAR* file, const TRuvoFileInfoRecord* info) -> int32_t {
        return Call(
            [&]() -> int32_t {
                // The item is completed before it joins the list, so an exception on the way
                // leaves the list as it was and the entry answers 0.
                FileListItem item;
                item.File = file ? WideString(file) : WideString();
                item.Entry = std::make_unique<TRuvoPlaylistEntry>();
                item.Entry->SetText(slFileName, item.File);
                if (info) CopyFileInfo(*info, *item.Entry);
                // Set last, so that it holds whatever CopyFileInfo did to the entry.
                item.Entry->Available = true;
                Of(self)->Items.push_back(std::move(item));
                return 1;
            },
            0);
    },
    [](IFileList* self, int32_t index) -> RUVO_BOOL {
        auto& items = Of(self)->Items;
        if (index < 0 || index >= static_cast<int32_t>(items.size())) return 0;
        // Later items move down by one: after deleting index 1 of 4, the former index 2 answers at
        // 1. A caller deleting several items should go from the highest index down.
        items.erase(items.begin() + index);
        return 1;
    },
    [](IFileList* self, int32_t index) -> const RUVO_WCHAR* {
        auto& items = Of(self)->Items;
        if (index < 0 || index >= static_cast<int32_t>(items.size())) return nullptr;
        return items[static_cast<size_t>(index)].File.c_str();
    },
    [](IFileList* self, int32_t index) -> const TRuvoFileInfoRecord* {
        TFileList* list = Of(self);
        if (index < 0 || index >= static_cast<int32_t>(list->Items.size())) return nullptr;
        const auto& entry = list->Items[static_cast<size_t>(index)].Entry;
        if (!entry) return nullptr;
        FillFileInfo(*entry, list->Info);
        return &list->Info;
    },
    [](IFileList* self, int32_t index) -> RUVO_HANDLE {
        auto& items = Of(self)->Items;
        if (index < 0 || index >= static_cast<int32_t>(items.size())) return 0;
        // The handle is the address of the entry, which the list still owns. It survives adding
        // other items, as the entry is held through a pointer, but not the deletion of its item or
        // of the list. An item without an entry gives 0.
        return reinterpret_cast<RUVO_HANDLE>(items[static_cast<size_t>(index)].Entry.get());
    },
    [](IFileList* self) { return static_cast<int32_t>(Of(self)->Items.size()); },
};

// The caller owns the one reference the list starts with and gives it up through the table's
// Release.
TFileList* NewFileList()
{
    auto* list = new TFileList;
    list->Iface.lpVtbl = &kFileListTable;
    return list;
}

// The table's address serves as the type mark. A list that an add-on implements itself has another
// table and must be read through its entries.
bool IsOurFileList(IFileList* list)
{
    return list && list->lpVtbl == &kFileListTable;
}

// ---- The control tables ----

TRuvoClassicCTRL* Ctl(IAddonControl* self)
{
    return TRuvoClassicCTRL::From(self);
}

RUVO_BOOL B(bool b)
{
    return b ? 1 : 0;
}

// A host action on the playlist the add-on names; false when the handle
// names none.
RUVO_BOOL OnPlaylist(IAddonControl* self, RUVO_HANDLE playlist, void (IRuvoAddonHost::*action)(uintptr_t))
{
    return Call(
        [&] {
            const uintptr_t p = Ctl(self)->Resolve(playlist);
            // Resolve answers 0 when there is no host, so a non-zero p also means that Host() may
            // be dereferenced.
            if (p) (Ctl(self)->Host()->*action)(p);
            return B(p != 0);
        },
        RUVO_BOOL{0});
}

// Hands the list's reference to the caller. With nowhere to store it the list is released here, as
// nobody else would hold it. A null list leaves null in *out and answers false.
bool SetOut(IFileList** out, IFileList* list)
{
    if (!out) {
        if (list) list->lpVtbl->Release(list);
        return false;
    }
    *out = list;
    return list != nullptr;
}

// Add-ons reach these entries by position, so the order must match IAddonControlVtbl. The second
// and third entries count nothing and answer 0: the interface is part of TRuvoClassicCTRL and its
// callers neither own nor free it.
const IAddonControlVtbl kControlTable = {
    [](IAddonControl*, const void*, void** out) { return NoQuery(out); },
    [](IAddonControl*) -> uint32_t { return 0; },
    [](IAddonControl*) -> uint32_t { return 0; },
    [](IAddonControl*) -> RUVO_BOOL { return 1; },
    [](IAddonControl* self, int32_t event, void* callback, uintptr_t user) {
        return Call([&] { return B(Ctl(self)->RegisterEvent(event, callback, user)); }, 0);
    },
    [](IAddonControl* self, int32_t event, void* callback) {
        return Call([&] { return B(Ctl(self)->UnregisterEvent(event, callback)); }, 0);
    },
    [](IAddonControl* self, int32_t item) { return Call([&] { return Ctl(self)->GetStatus(item); }, -1); },
    [](IAddonControl* self, int32_t item, int32_t value) {
        return Call([&] { return B(Ctl(self)->SetStatus(item, value)); }, 0);
    },
    [](IAddonControl* self, RUVO_HANDLE playlist) {
        return OnPlaylist(self, playlist, &IRuvoAddonHost::Clear);
    },
    [](IAddonControl* self, RUVO_HANDLE playlist) {
        return OnPlaylist(self, playlist, &IRuvoAddonHost::Drop);
    },
    [](IAddonControl* self, const RUVO_WCHAR* name) {
        return Call([&] { return static_cast<RUVO_HANDLE>(Ctl(self)->NewPlaylist(name)); }, RUVO_HANDLE{0});
    },
    [](IAddonControl* self, int32_t index, TAddonPlaylistInfo* info) {
        return Call([&] { return B(Ctl(self)->GetPlaylistInfo(index, info)); }, 0);
    },
    [](IAddonControl* self) {
        return Call(
            [&] {
                IRuvoAddonHost* host = Ctl(self)->Host();
                return host ? static_cast<int32_t>(host->Playlists().size()) : 0;
            },
            0);
    },
    [](IAddonControl* self, RUVO_HANDLE playlist, IFileList** out) {
        // Cleared before the work starts, so that an exception caught by Call leaves the caller a
        // null pointer and not whatever the variable held before.
        if (out) *out = nullptr;
        return Call([&] { return B(SetOut(out, Ctl(self)->FileList(playlist, false))); }, 0);
    },
    [](IAddonControl* self, RUVO_HANDLE playlist, IFileList** out) {
        if (out) *out = nullptr;
        return Call([&] { return B(SetOut(out, Ctl(self)->FileList(playlist, true))); }, 0);
    },
    [](IAddonControl* self, RUVO_HANDLE playlist, IFileList* files) {
        return Call([&] { return B(Ctl(self)->AddFiles(playlist, files)); }, 0);
    },
    [](IAddonControl* self, RUVO_HANDLE playlist) {
        return OnPlaylist(self, playlist, &IRuvoAddonHost::Activate);
    },
    [](IAddonControl*, IFileList** out) {
        if (!out) return RUVO_BOOL{0};
        *out = nullptr;
        return Call([&] { return B(SetOut(out, &NewFileList()->Iface)); }, 0);
    },
    [](IAddonControl* self, TRuvoFileInfoRecord* info) {
        return Call([&] { return B(Ctl(self)->CurrentTrackInfo(info)); }, 0);
    },
    [](IAddonControl* self, const RUVO_WCHAR* path) {
        return Call([&] { return Ctl(self)->QueryFileInfo(path); },
                    static_cast<const TRuvoFileInfoRecord*>(nullptr));
    },
    [](IAddonControl*) -> int32_t { return RUVO_ADDON_PLAYER_VERSION; },
    [](IAddonControl* self, int32_t command) {
        return Call([&] { return Ctl(self)->RunCommand(command); }, 0);
    },
    [](IAddonControl* self, RUVO_WCHAR* buffer, int32_t size) {
        return Call(
            [&] {
                IRuvoAddonHost* host = Ctl(self)->Host();
                return host ? CopyTextResult(host->LanguageFile(), buffer, size) : 0;
            },
            0);
    },
    [](IAddonControl* self, RUVO_WCHAR* buffer, int32_t size) {
        return Call(
            [&] {
                IRuvoAddonHost* host = Ctl(self)->Host();
                return host ? CopyTextResult(host->ConfigFile(), buffer, size) : 0;
            },
            0);
    },
    [](IAddonControl* self, int32_t flags, RUVO_WCHAR* buffer, int32_t size) {
        return Call(
            [&] {
                IRuvoAddonHost* host = Ctl(self)->Host();
                // Just the two low bits of flags reach the host: 7 arrives as 3.
                return host ? CopyTextResult(host->SupportedMasks(flags & 3), buffer, size) : 0;
            },
            0);
    },
    [](IAddonControl* self, RUVO_HANDLE parent, const TAddonMenuItem* item) {
        // A parent of 0 is refused here. The place -1 tells AddMenuItem to look the parent up
        // among the handles it gave out, while the next entry passes a place and no parent.
        return Call(
            [&] { return parent ? static_cast<RUVO_HANDLE>(Ctl(self)->AddMenuItem(-1, parent, item)) : 0; },
            RUVO_HANDLE{0});
    },
    [](IAddonControl* self, int32_t menu, const TAddonMenuItem* item) {
        return Call([&] { return static_cast<RUVO_HANDLE>(Ctl(self)->AddMenuItem(menu, 0, item)); },
                    RUVO_HANDLE{0});
    },
    [](IAddonControl* self, RUVO_HANDLE handle, const TAddonMenuItem* item) {
        return Call([&] { return B(Ctl(self)->UpdateMenuItem(handle, item)); }, 0);
    },
    [](IAddonControl* self, RUVO_HANDLE handle) {
        return Call([&] { return B(Ctl(self)->RemoveMenuItem(handle)); }, 0);
    },
    [](IAddonControl* self, int32_t kind, void** out) -> RUVO_BOOL {
        if (!out) return 0;
        *out = kind == RUVO_INTERFACE_PLAYBACK ? Ctl(self)->Playback() : nullptr;
        return B(*out != nullptr);
    },
};

TRuvoClassicCTRL* Pb(IPlaybackControl* self)
{
    return TRuvoClassicCTRL::From(self);
}

// The command number is a template argument, so that each instance is a plain function a table
// slot can point to.
template <int Command>
RUVO_BOOL PlaybackCommand(IPlaybackControl* self)
{
    return Call([&] { return B(Pb(self)->RunCommand(Command) != 0); }, 0);
}

const IPlaybackControlVtbl kPlaybackTable = {
    [](IPlaybackControl*, const void*, void** out) { return NoQuery(out); },
    [](IPlaybackControl*) -> uint32_t { return 0; },
    [](IPlaybackControl*) -> uint32_t { return 0; },
    [](IPlaybackControl*) -> RUVO_BOOL { return 1; },
    [](IPlaybackControl* self, RUVO_HANDLE playlist, int32_t index) {
        return Call(
            [&] {
                const uintptr_t p = Pb(self)->Resolve(playlist);
                // The test of p comes first: it is 0 without a host, and StartLine is then not
                // reached.
                return B(p && Pb(self)->Host()->StartLine(p, index));
            },
            0);
    },
    PlaybackCommand<RUVO_CMD_PLAY>,
    PlaybackCommand<RUVO_CMD_PAUSE>,
    PlaybackCommand<RUVO_CMD_STOP>,
    PlaybackCommand<RUVO_CMD_NEXT>,
    PlaybackCommand<RUVO_CMD_PREVIOUS>,
};

// SetStatus bounds: 0 for an item that cannot be set.
uint32_t StatusBound(int32_t item)
{
    // The bounds are inclusive: a switch takes 0 or 1, the playlist end 0 to 3, a level 0 to 100.
    // SetStatus deals with the position and capture items before it asks here.
    switch (item) {
        case RUVO_STATUS_MUTE:
        case RUVO_STATUS_EQ_ON:
        case RUVO_STATUS_REPEAT:
        case RUVO_STATUS_ON_TOP:
        case RUVO_STATUS_NO_REPEAT_ONE_FILE:
        case RUVO_STATUS_BACK_TIME:
        case RUVO_STATUS_SHUFFLE:
            return 1;
        case RUVO_STATUS_PLAYLIST_END:
            return 3;
        case RUVO_STATUS_VOLUME:
        case RUVO_STATUS_BALANCE:
        case RUVO_STATUS_SPEED:
            return 100;
        default:
            if (item >= RUVO_STATUS_REVERB && item <= RUVO_STATUS_FLANGER) return 100;
            if (item >= RUVO_STATUS_EQ_BAND0 && item < RUVO_STATUS_EQ_BAND0 + RUVO_STATUS_EQ_BANDS)
                return 100;
            return 0;
    }
}

// Copies at most width UTF-16 units and leaves the rest of the field alone, so callers start from
// EmptyFileInfo(). A text of 40 units in a field of 32 is cut to 32 units (64 bytes) with no NUL
// after it.
void PutText(void* field, size_t width, WideStringView text)
{
    // The fields lie at odd offsets: byte by byte.
    auto* out = static_cast<unsigned char*>(field);
    const size_t n = std::min(width, text.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        std::memcpy(out + 2 * i, &c, 2);
    }
}

}  // namespace

void FillFileInfo(const TRuvoPlaylistEntry& entry, TRuvoFileInfoRecord& info)
{
    // Starts from an empty record because PutText does not clear the tail of a field: in a reused
    // record, such as a list's Info or queried_, a shorter text would otherwise keep the end of
    // the previous one.
    info = EmptyFileInfo();
    info.Filled = 1;
    info.Available = entry.Available ? 1 : 0;
    const TFullInfoNumbers& n = entry.Numbers;
    info.Channels = static_cast<uint8_t>(n.Channels);
    info.Rating = n.Rating;
    info.Bitrate = static_cast<uint32_t>(n.Bitrate);
    info.Duration = static_cast<uint32_t>(n.Duration);
    info.SampleRate = static_cast<uint32_t>(n.SampleRate);
    info.FileSize = static_cast<uint64_t>(n.FileSize);
    info.Track = static_cast<uint32_t>(n.Track);
    PutText(info.FileName, 256, entry.TextView(slFileName));
    PutText(info.Artist, 32, entry.TextView(slArtist));
    PutText(info.Album, 32, entry.TextView(slAlbum));
    PutText(info.Title, 32, entry.TextView(slTitle));
    PutText(info.Year, 12, entry.TextView(slYear));
    PutText(info.Genre, 12, entry.TextView(slGenre));
}

// Lengths are UTF-16 units without the NUL. A null buffer asks for the length; the buffer then
// needs one unit more. For a text of 5 units, size 5 writes nothing and answers 0, size 6 copies
// it and answers 5. An empty text also answers 0, with a NUL written if there is room.
int32_t CopyTextResult(const WideString& text, char16_t* buffer, int32_t size)
{
    const auto length = static_cast<int32_t>(text.size());
    if (!buffer) return length;
    // The NUL needs a unit of its own.
    if (size <= length) return 0;
    std::memcpy(buffer, text.data(), text.size() * 2);
    buffer[length] = 0;
    return length;
}

// The add-on receives the address of Iface, and Owner beside it leads back to this object. Both
// records store this, so the object must stay at its address while an interface is in use.
TRuvoClassicCTRL::TRuvoClassicCTRL()
{
    control_.Iface.lpVtbl = &kControlTable;
    control_.Owner = this;
    playback_.Iface.lpVtbl = &kPlaybackTable;
    playback_.Owner = this;
}

TRuvoClassicCTRL::~TRuvoClassicCTRL() = default;

// The cast takes the interface's address for that of the record around it, so Iface has to remain
// the first member of control_.
TRuvoClassicCTRL* TRuvoClassicCTRL::From(IAddonControl* iface)
{
    return iface ? reinterpret_cast<decltype(control_)*>(iface)->Owner : nullptr;
}

TRuvoClassicCTRL* TRuvoClassicCTRL::From(IPlaybackControl* iface)
{
    return iface ? reinterpret_cast<decltype(playback_)*>(iface)->Owner : nullptr;
}

// ---- Events ----

bool TRuvoClassicCTRL::RegisterEvent(int32_t event, void* callback, uintptr_t user)
{
    // These two numbers are requests about preference pages, with callback as the page's record.
    // They branch off before the lock below, because the page methods take eventsMutex_
    // themselves.
    if (event == RUVO_EVENT_ADD_PAGE || event == RUVO_EVENT_DEL_PAGE) {
        if (!callback) return false;
        if (event == RUVO_EVENT_ADD_PAGE)
            AddPrefsPage(callback, false);
        else
            RemovePrefsPage(callback);
        return true;
    }
    // A pair of event and callback is held once. Registering it again replaces the old record,
    // which brings the new user value, moves the callback to the end of the calling order and
    // lifts an earlier silencing.
    std::lock_guard lock(eventsMutex_);
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if ((*it)->Event == event && (*it)->Callback == callback) {
            (*it)->Removed = true;
            events_.erase(it);
            break;
        }
    }
    events_.push_back(std::make_shared<Registration>(Registration{event, callback, user}));
    return true;
}

bool TRuvoClassicCTRL::UnregisterEvent(int32_t event, void* callback)
{
    // Pages are not kept among the registrations, so there is nothing to take out here; a page is
    // removed through RUVO_EVENT_DEL_PAGE.
    if (event == RUVO_EVENT_ADD_PAGE) return true;
    if (event == RUVO_EVENT_DEL_PAGE) {
        RemovePrefsPage(callback);
        return true;
    }
    std::lock_guard lock(eventsMutex_);
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if ((*it)->Event == event && (*it)->Callback == callback) {
            (*it)->Removed = true;
            events_.erase(it);
            return true;
        }
    }
    return false;
}

// Silenced registrations are counted too, as they stay in events_ until they are unregistered,
// replaced or forgotten with their library.
int TRuvoClassicCTRL::EventCount() const
{
    std::lock_guard lock(eventsMutex_);
    return static_cast<int>(events_.size());
}

// The shared pointers keep a registration alive after it has been erased from events_, so that
// Each can still read its Removed flag.
std::vector<std::shared_ptr<TRuvoClassicCTRL::Registration>> TRuvoClassicCTRL::Snapshot(int32_t event) const
{
    std::lock_guard lock(eventsMutex_);
    std::vector<std::shared_ptr<Registration>> out;
    for (const auto& r : events_)
        if (r->Event == event && !r->Silenced) out.push_back(r);
    return out;
}

template <typename F>
void TRuvoClassicCTRL::Each(int32_t event, F fn)
{
    // Over a copy: a callback may register or unregister (itself too). One
    // unregistered by an earlier callback of this round is skipped.
    for (const auto& r : Snapshot(event)) {
        void* callback = nullptr;
        uintptr_t user = 0;
        {
            // The values are copied under the lock and the callback runs without it, since the
            // callback may itself call RegisterEvent or UnregisterEvent, which take the same lock.
            std::lock_guard lock(eventsMutex_);
            if (r->Removed || r->Silenced) continue;
            callback = r->Callback;
            user = r->User;
        }
        try {
            // A true result ends the round, which RaiseFileInfo uses once an add-on has answered.
            // Raise and RaiseDisplay return false to go on to the next callback.
            if (fn(callback, user)) return;
        } catch (...) {
            std::lock_guard lock(eventsMutex_);
            // A callback that threw is left out of later rounds, while this round goes on with the
            // next one.
            r->Silenced = true;
        }
    }
}

void TRuvoClassicCTRL::Raise(int32_t event)
{
    Each(event, [event](void* callback, uintptr_t user) {
        reinterpret_cast<TAddonEventProc>(callback)(user, event);
        return false;
    });
}

// Asks the callbacks in calling order until one answers non-zero. Each gets a fresh record holding
// the path, cut at 256 units, so what a declining add-on wrote reaches neither the next one nor
// entry.
bool TRuvoClassicCTRL::RaiseFileInfo(const WideString& path, TRuvoPlaylistEntry& entry)
{
    bool filled = false;
    Each(RUVO_EVENT_FILEINFO, [&](void* callback, uintptr_t user) {
        TRuvoFileInfoRecord info = EmptyFileInfo();
        PutText(info.FileName, 256, path);
        if (reinterpret_cast<TAddonFileInfoProc>(callback)(user, RUVO_EVENT_FILEINFO, &info) == 0)
            return false;
        CopyFileInfo(info, entry);
        filled = true;
        return true;
    });
    return filled;
}

void TRuvoClassicCTRL::RaiseDisplay(const TRuvoPlaylistEntry& entry)
{
    TRuvoFileInfoRecord info;
    FillFileInfo(entry, info);
    Each(RUVO_EVENT_DISPLAY, [&](void* callback, uintptr_t user) {
        TRuvoFileInfoRecord copy = info;  // each add-on sees the entry as it is
        reinterpret_cast<TAddonDisplayProc>(callback)(user, RUVO_EVENT_DISPLAY, &copy);
        return false;
    });
}

// Finds a library's belongings by load address: dladdr gives the base of the module an address
// lies in, and click handlers, callbacks and page records with the same base as address are
// dropped. It has to run while the library is still mapped, because dladdr cannot find it
// afterwards. An address in no loaded module changes nothing.
void TRuvoClassicCTRL::ForgetLibrary(const void* address)
{
    auto libraryOf = [](const void* a) -> const void* {
        Dl_info info{};
        return a && dladdr(a, &info) ? info.dli_fbase : nullptr;
    };
    const void* library = libraryOf(address);
    if (!library) return;
    // The handles are collected first, as RemoveMenuItem erases from menus_ and would invalidate
    // the iterators of a loop over it.
    std::vector<uintptr_t> items;
    for (const MenuItem& m : menus_)
        if (libraryOf(reinterpret_cast<const void*>(m.OnClick)) == library) items.push_back(m.Handle);
    for (uintptr_t h : items) RemoveMenuItem(h);
    // Taken after the menu items are gone, so that the host's menu code does not run under this
    // lock.
    std::lock_guard lock(eventsMutex_);
    std::erase_if(events_, [&](const std::shared_ptr<Registration>& r) {
        const bool theirs = libraryOf(r->Callback) == library;
        // A round of Each may still hold this registration in its snapshot. The mark makes it skip
        // the callback, whose code may be unmapped by then.
        if (theirs) r->Removed = true;
        return theirs;
    });
    std::erase_if(pages_, [&](const TRuvoPrefsPage& p) { return libraryOf(p.Record) == library; });
}

// ---- Preference pages ----

std::vector<TRuvoPrefsPage> TRuvoClassicCTRL::PrefsPages() const
{
    // Returns a copy, so the caller can go through the pages without holding the lock.
    std::lock_guard lock(eventsMutex_);
    return pages_;
}

// Duplicates are kept: a record added twice is listed twice, and one RemovePrefsPage takes both
// away. The record itself is not copied, so it must outlive its place in the list.
void TRuvoClassicCTRL::AddPrefsPage(void* record, bool winamp)
{
    std::lock_guard lock(eventsMutex_);
    pages_.push_back({record, winamp});
}

void TRuvoClassicCTRL::RemovePrefsPage(void* record)
{
    std::lock_guard lock(eventsMutex_);
    std::erase_if(pages_, [record](const TRuvoPrefsPage& p) { return p.Record == record; });
}

// ---- Statuses and commands ----

int32_t TRuvoClassicCTRL::GetStatus(int32_t item)
{
    IRuvoAddonHost* host = Host();
    // The test relies on the readable items being numbered between these two. The answer -1 is
    // also what the table entry gives when the host throws.
    if (!host || item < RUVO_STATUS_VOLUME || item > RUVO_STATUS_APP_WINDOW) return -1;
    return host->Status(item);
}

bool TRuvoClassicCTRL::SetStatus(int32_t item, int32_t value)
{
    IRuvoAddonHost* host = Host();
    if (!host) return false;
    if (item == RUVO_STATUS_CAPTURE) return true;
    if (item == RUVO_STATUS_POSITION) {
        const int32_t length = host->Status(RUVO_STATUS_LENGTH);
        // Compared as unsigned numbers, so a negative position fails too: -1 becomes 4294967295. A
        // position past the end, or a track without a known length, changes nothing, yet the
        // request still answers true.
        if (length > 0 && static_cast<uint32_t>(value) <= static_cast<uint32_t>(length))
            host->SetStatus(item, value);
        return true;
    }
    const uint32_t bound = StatusBound(item);
    if (bound == 0) return false;
    // Clamped as an unsigned number: for the volume 40 stays 40, while 250 and -5 both become 100.
    host->SetStatus(item, static_cast<int32_t>(std::min(static_cast<uint32_t>(value), bound)));
    return true;
}

int32_t TRuvoClassicCTRL::RunCommand(int32_t command)
{
    IRuvoAddonHost* host = Host();
    // Command 7 is refused although it lies inside the range.
    if (!host || command < 0 || command > RUVO_CMD_BOOKMARK_EDITOR || command == 7) return 0;
    // Commands from RUVO_CMD_SWITCH_OFF upwards are refused while there is no active playlist.
    if (command >= RUVO_CMD_SWITCH_OFF && !host->ActivePlaylist()) return 0;
    if (command == RUVO_CMD_CLOSE) {
        // Closing frees the plug-ins: not while one of them is in this call.
        PostToMainThread([this] {
            // The host is looked up again because this runs later, when it may already have been
            // taken away. This object itself must still exist at that time.
            if (IRuvoAddonHost* h = Host()) h->RunCommand(RUVO_CMD_CLOSE);
        });
        // Here 1 means that closing has been queued, not that it has happened.
        return 1;
    }
    host->RunCommand(command);
    return 1;
}

// ---- Playlists ----

uintptr_t TRuvoClassicCTRL::Resolve(uintptr_t playlist)
{
    IRuvoAddonHost* host = Host();
    if (!host) return 0;
    // 0 stands for the active playlist. Another handle counts just while the host still lists it,
    // so one kept by an add-on after its playlist was dropped gives 0 and never reaches the host.
    if (playlist == 0) return host->ActivePlaylist();
    const auto all = host->Playlists();
    return std::find(all.begin(), all.end(), playlist) != all.end() ? playlist : 0;
}

uintptr_t TRuvoClassicCTRL::NewPlaylist(const char16_t* name)
{
    IRuvoAddonHost* host = Host();
    if (!host) return 0;
    WideString title;
    if (name) {
        title = name;
    } else {
        // Without a name the title is made from the local time, such as "Pls at 14-05-09". The
        // eight characters of the time and their NUL fit into text.
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char text[16];
        std::strftime(text, sizeof text, "%H-%M-%S", &tm);
        title = u"Pls at " + Utf8ToWide(text);
    }
    // A playlist that already has this title is emptied, activated and returned, so repeated calls
    // with one name do not pile up playlists. Its former entries are lost.
    for (uintptr_t p : host->Playlists()) {
        if (host->Totals(p).Name == title) {
            host->Clear(p);
            host->Activate(p);
            return p;
        }
    }
    return host->NewPlaylist(title);
}

bool TRuvoClassicCTRL::GetPlaylistInfo(int32_t index, TAddonPlaylistInfo* info)
{
    IRuvoAddonHost* host = Host();
    if (!host || !info || index < 0) return false;
    const auto all = host->Playlists();
    if (index >= static_cast<int32_t>(all.size())) return false;
    const uintptr_t p = all[static_cast<size_t>(index)];
    const TRuvoPlaylistTotals totals = host->Totals(p);
    // info->Name points into this member, so the text holds until the next successful call
    // replaces it; a caller going through several playlists must copy each name.
    playlistName_ = WideToUtf8(totals.Name);
    info->Name = playlistName_.c_str();
    info->Count = totals.Count;
    info->Duration = static_cast<int32_t>(totals.DurationMs);
    info->Size = static_cast<uint64_t>(totals.Size);
    info->Playlist = p;
    return true;
}

// Gives the caller a new list with one reference to release, or null when the handle names no
// playlist. The list is a picture of the moment: later changes to the playlist do not show in it.
IFileList* TRuvoClassicCTRL::FileList(uintptr_t playlist, bool selectedOnly)
{
    const uintptr_t p = Resolve(playlist);
    if (!p) return nullptr;
    auto* list = NewFileList();
    for (auto& entry : host_->Entries(p, selectedOnly)) {
        FileListItem item;
        // Taken before the next step moves the entry away.
        item.File = entry.GetText(slFileName);
        item.Entry = std::make_unique<TRuvoPlaylistEntry>(std::move(entry));
        list->Items.push_back(std::move(item));
    }
    return &list->Iface;
}

// The list stays the caller's: its reference count is not touched here.
bool TRuvoClassicCTRL::AddFiles(uintptr_t playlist, IFileList* files)
{
    const uintptr_t p = Resolve(playlist);
    if (!p || !files) return false;
    std::vector<TRuvoPlaylistEntry> entries;
    const int32_t count = files->lpVtbl->ItemCount(files);
    for (int32_t i = 0; i < count; ++i) {
        // The playlist owns its entries alone: copies, never the list's own.
        TRuvoPlaylistEntry entry;
        // A list of our own is read directly, which carries whole entries over. Another list is
        // read through its table and carries just what the record holds, where an artist, for
        // instance, ends at 32 units.
        if (IsOurFileList(files)) {
            const auto& item = reinterpret_cast<TFileList*>(files)->Items[static_cast<size_t>(i)];
            if (item.Entry) entry = *item.Entry;
            // Set after the copy, so that the item's own file name is the one that counts, also
            // when the item has no entry.
            entry.SetText(slFileName, item.File);
        } else {
            const char16_t* name = files->lpVtbl->ItemFileName(files, i);
            // An item without a name is skipped, so fewer than count entries may be added while
            // the answer stays true.
            if (!name) continue;
            if (const TRuvoFileInfoRecord* info = files->lpVtbl->ItemInfo(files, i)) {
                CopyFileInfo(*info, entry);
                entry.Available = true;
            }
            // The record's name field holds 256 units at most. Setting the name last keeps the
            // full one from ItemFileName, whatever CopyFileInfo did.
            entry.SetText(slFileName, name);
        }
        entries.push_back(std::move(entry));
    }
    host_->Add(p, std::move(entries));
    return true;
}

bool TRuvoClassicCTRL::CurrentTrackInfo(TRuvoFileInfoRecord* info)
{
    IRuvoAddonHost* host = Host();
    if (!host || !info) return false;
    uint32_t size = 0;
    // The size is copied bytewise because the packed record may lie at an unaligned address. It
    // must be right before anything is written: FillFileInfo stores all 787 bytes, which would
    // overrun a smaller buffer.
    std::memcpy(&size, info, sizeof size);
    if (size != RUVO_FILEINFO_SIZE) return false;
    TRuvoPlaylistEntry entry;
    if (!host->CurrentTrack(entry)) return false;
    FillFileInfo(entry, *info);
    return true;
}

const TRuvoFileInfoRecord* TRuvoClassicCTRL::QueryFileInfo(const char16_t* path)
{
    IRuvoAddonHost* host = Host();
    if (!host || !path) return nullptr;
    TRuvoPlaylistEntry entry;
    entry.SetText(slFileName, path);
    if (!host->ReadTrackInfo(path, entry)) return nullptr;
    // Puts the requested path back, in case ReadTrackInfo changed the entry's file name.
    entry.SetText(slFileName, path);
    // The answer lives in this object and is overwritten by the next successful call, so the
    // caller copies what it wants to keep.
    FillFileInfo(entry, queried_);
    return &queried_;
}

// ---- Menus ----

uintptr_t TRuvoClassicCTRL::AddMenuItem(int32_t place, uintptr_t parent, const TAddonMenuItem* item)
{
    IRuvoAddonHost* host = Host();
    if (!host || !item) return 0;
    // With -1 the item goes under parent, which must be a handle still recorded in menus_.
    // Otherwise place names one of the player's menus, where 12 is refused although it lies in the
    // range.
    if (place == -1) {
        const bool ours = std::any_of(menus_.begin(), menus_.end(),
                                      [parent](const MenuItem& m) { return m.Handle == parent; });
        if (!ours) return 0;
    } else if (place < 0 || place > RUVO_MENU_TRAY_UTILITIES || place == 12) {
        return 0;
    }
    TRuvoAddonMenuSpec spec;
    spec.Caption = item->Caption ? WideString(item->Caption) : WideString();
    spec.AutoCheck = item->AutoCheck != 0;
    spec.Radio = item->RadioItem != 0;
    spec.Checked = item->Checked != 0;
    spec.Enabled = item->Enabled != 0;
    // The click handler has to be built before the host has given the handle, so both sides share
    // this cell, filled in once the item is made. Until then it holds 0, for which Click finds no
    // record and does nothing.
    auto handle = std::make_shared<uintptr_t>(0);
    const uintptr_t made = host->AddMenuItem(place, parent, spec, [this, handle] { Click(*handle); });
    if (!made) return 0;
    *handle = made;
    menus_.push_back({made, item->OnClick, item->User});
    return made;
}

bool TRuvoClassicCTRL::UpdateMenuItem(uintptr_t handle, const TAddonMenuItem* item)
{
    IRuvoAddonHost* host = Host();
    if (!host || !item) return false;
    auto it = std::find_if(menus_.begin(), menus_.end(),
                           [handle](const MenuItem& m) { return m.Handle == handle; });
    if (it == menus_.end()) return false;
    // The AutoCheck, RadioItem, OnClick and User fields of the add-on's record are not read here:
    // the handler and user value given at creation stay in force.
    TRuvoAddonMenuSpec spec;
    spec.Caption = item->Caption ? WideString(item->Caption) : WideString();
    spec.Checked = item->Checked != 0;
    spec.Enabled = item->Enabled != 0;
    host->UpdateMenuItem(handle, spec);
    return true;
}

bool TRuvoClassicCTRL::RemoveMenuItem(uintptr_t handle)
{
    auto it = std::find_if(menus_.begin(), menus_.end(),
                           [handle](const MenuItem& m) { return m.Handle == handle; });
    if (it == menus_.end()) return false;
    // The record goes first, so a click that arrives before the host has removed the item finds
    // nothing to call. Without a host this alone completes the removal.
    menus_.erase(it);
    if (!host_) return true;
    if (handle == clicking_) {
        // Its click handler is running: the item goes once it has returned.
        IRuvoAddonHost* host = host_;
        PostToMainThread([host, handle] { host->RemoveMenuItem(handle); });
    } else {
        host_->RemoveMenuItem(handle);
    }
    return true;
}

void TRuvoClassicCTRL::Click(uintptr_t handle)
{
    auto it = std::find_if(menus_.begin(), menus_.end(),
                           [handle](const MenuItem& m) { return m.Handle == handle; });
    if (it == menus_.end() || !it->OnClick) return;
    const MenuItem item = *it;  // the list may change during the call
    // A handler may lead to another click before it returns. Putting the outer handle back
    // afterwards lets RemoveMenuItem still see that the outer handler is running.
    const uintptr_t outer = clicking_;
    clicking_ = handle;
    try {
        item.OnClick(item.User, handle);
    } catch (...) {
        // Errors of the click are ignored.
    }
    clicking_ = outer;
}

// The hooks keep pointers to control and its interface, so it must outlive their use.
void InstallAddonHooks(TRuvoClassicCTRL& control)
{
    TRuvoPluginHooks& hooks = PluginHooks();
    hooks.Control = control.Control();
    IAddonControl* iface = control.Control();
    hooks.AddonInit = [iface](void* record, void* module) {
        auto* header = static_cast<TAddonHeader*>(record);
        // Stored before Init, so that the add-on can already use its module handle there. An
        // add-on without an Init counts as started too.
        header->Module = module;
        if (header->Init) header->Init(iface);
        return true;
    };
    hooks.AddonQuit = [&control](void* record) {
        auto* header = static_cast<TAddonHeader*>(record);
        // Quit runs before ForgetLibrary, so the add-on can still use its handles to tidy up; what
        // it leaves behind is then removed.
        try {
            if (header->Quit) header->Quit();
        } catch (...) {
            // Errors of the add-on's finalisation are ignored.
        }
        // Its code is about to be unmapped: nothing may call into it again.
        control.ForgetLibrary(record);
    };
    // The hook found here is kept and called for plug-ins that are not add-ons. A hook of another
    // kind that is set later by plain assignment would cut this one off.
    auto texts = std::move(hooks.HandledTexts);
    hooks.HandledTexts = [texts](TRuvoHandledPlugin& plugin, std::string& name, std::string& description) {
        if (plugin.HandledKind != TRuvoHandledPlugin::hkAddon) {
            if (texts) texts(plugin, name, description);
            return;
        }
        const auto* header = static_cast<const TAddonHeader*>(plugin.Record);
        // A missing function or a null text leaves the name as the caller passed it.
        if (header->GetName && header->GetName()) name = header->GetName();
        if (header->GetDescription && header->GetDescription()) description = header->GetDescription();
    };
    auto configure = std::move(hooks.Configure);
    hooks.Configure = [configure](TRuvoCustomPlugin& plugin, void* window, bool run) {
        auto* handled = dynamic_cast<TRuvoHandledPlugin*>(&plugin);
        // A plug-in that is no TRuvoHandledPlugin gives null in the cast and goes to the earlier
        // hook, if there is one.
        if (!handled || handled->HandledKind != TRuvoHandledPlugin::hkAddon)
            return configure && configure(plugin, window, run);
        const auto* header = static_cast<const TAddonHeader*>(handled->Record);
        if (!header->Config) return false;
        // With run false the call just asks whether the add-on can be configured, and nothing is
        // opened.
        if (run) header->Config(0, reinterpret_cast<uintptr_t>(window));
        return true;
    };
}

}  // namespace ruvo
