// The main window behind the add-on control interface (IRuvoAddonHost), and
// the start of the add-on parts of the player.
#include "ruvo/player/AddonHost.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QSlider>
#include <QCheckBox>
#include <cstdio>
#include <map>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/RemoteSocket.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/plugins/AddonControl.h"
#include "ruvo/plugins/RemoteInfo.h"
#include "ruvo/plugins/WinampDSP.h"
#include "ruvo/plugins/WinampInput.h"
#include "ruvo/plugins/WinampWindow.h"

namespace ruvo {

namespace {

// The names passed here are plain ASCII literals, which Latin-1 reads unchanged.
QString Q(const char* name)
{
    return QString::fromLatin1(name);
}

// RunCommand numbers to the window's commands; the others are handled in
// RunCommand below.
const std::map<int, const char*> kCommandNames = {
    {RUVO_CMD_OPEN_FILES, "OpenFiles"},
    {RUVO_CMD_OPEN_FOLDER, "OpnDir"},
    {RUVO_CMD_ABOUT, "Action1"},
    {RUVO_CMD_SLEEP_TIMER, "AutoShutdown"},
    {RUVO_CMD_CONVERTER, "AudioConv_"},
    {RUVO_CMD_RECORDER, "Recorder"},
    {RUVO_CMD_TAG_EDITOR, "TagEditor_"},
    {RUVO_CMD_OPTIONS, "Options"},
    {RUVO_CMD_PLUGINS, "Plugins"},
    {RUVO_CMD_VIS_NEXT, "VisNext_"},
    {RUVO_CMD_VIS_PREV, "VisPrev_"},
    {RUVO_CMD_TRAY, "ToTrayAct"},
    {RUVO_CMD_STOP, "Stop"},
    {RUVO_CMD_NEXT, "Next_"},
    {RUVO_CMD_PREVIOUS, "Prev_"},
    {RUVO_CMD_ADD_FILES, "AddFiles"},
    {RUVO_CMD_ADD_FOLDER, "AddFolder"},
    {RUVO_CMD_ADD_PLAYLIST, "AddPlaylist"},
    {RUVO_CMD_ADD_URL, "AddURL"},
    {RUVO_CMD_DELETE_SELECTED, "Del_Sel"},
    {RUVO_CMD_DELETE_MISSING, "Del_bad"},
    {RUVO_CMD_TRASH_SELECTED, "Del_Recycle"},
    {RUVO_CMD_DELETE_SWITCHED_OFF, "Del_off"},
    {RUVO_CMD_TRASH_SWITCHED_OFF, "Del_offRecycle"},
    {RUVO_CMD_SORT_INVERT, "SortInvert"},
    {RUVO_CMD_SORT_RANDOM, "SortRandomize"},
    {RUVO_CMD_SORT_TITLE, "SortByTitle"},
    {RUVO_CMD_SORT_ARTIST, "SortByArtist"},
    {RUVO_CMD_SORT_FILE_NAME, "SortByFName"},
    {RUVO_CMD_SORT_DURATION, "SortByDuration"},
    {RUVO_CMD_SORT_PATTERN, "N113"},
    {RUVO_CMD_FIND, "FindFull"},
    {RUVO_CMD_OPEN_PLAYLIST, "OpenPls"},
    {RUVO_CMD_SAVE_PLAYLIST, "SavePls"},
    {RUVO_CMD_PLAYLIST_MANAGER, "Action13"},
    {RUVO_CMD_BOOKMARK, "AddBkAct"},
};

// Translates the add-ons' numeric requests into calls on the main window and keeps nothing but the
// reference to it, so each answer is read live. Playlists and menu items go out as integer handles
// that are simply the addresses of the objects; a handle is good only while its object exists.
class TPlayerAddonHost : public IRuvoAddonHost {
public:
    explicit TPlayerAddonHost(TRuvo_Classic& w) : w_(w) {}

    // Turns false as soon as the window starts closing, while the window object itself still
    // exists.
    bool MainWindowReady() override { return !w_.Closing(); }

    // Switches answer 1 or 0, and an unknown item answers -1. The equalizer window may be absent,
    // so every read through `eq` has a substitute: 50 for the balance, the engine's own speed, 0
    // for the switch and -1 for a band.
    int32_t Status(int item) override
    {
        TRuvoClassicPlayer& e = w_.Engine();
        TEqualizerWindow* eq = w_.Equalizer();
        const TRuvoPlaylistEntry& info = e.CurrentInfo();
        // The window id is an X11 id only under the xcb platform; under any other platform the
        // window items answer 0.
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        switch (item) {
            case RUVO_STATUS_VOLUME:
                return w_.Volume();
            case RUVO_STATUS_BALANCE:
                return eq ? eq->Balance()->value() : 50;
            case RUVO_STATUS_SPEED:
                return eq ? eq->Speed()->value() : e.Speed;
            case RUVO_STATUS_MODE:
                return w_.PlayerMode();
            case RUVO_STATUS_MUTE:
                return Checked("VolumeMute");
            case RUVO_STATUS_EQ_ON:
                return eq && eq->Switch()->isChecked() ? 1 : 0;
            case RUVO_STATUS_REPEAT:
                return w_.Repeat() ? 1 : 0;
            case RUVO_STATUS_ON_TOP:
                return Checked("StayOnTop2");
            case RUVO_STATUS_POSITION:
                return w_.PlayerMode() ? static_cast<int32_t>(w_.PositionMs() / 1000) : 0;
            case RUVO_STATUS_LENGTH:
                // In whole seconds, rounded down: 61999 ms gives 61. A negative length is raised
                // to 0 before the division, so callers never see one.
                return w_.PlayerMode() ? static_cast<int32_t>(std::max<int64_t>(w_.LengthMs(), 0) / 1000) : 0;
            case RUVO_STATUS_PLAYLIST_END:
                return w_.Settings().Events.ActInPlsEnd;
            case RUVO_STATUS_NO_REPEAT_ONE_FILE:
                return w_.Settings().Events.NoRepeatPLS_1File ? 1 : 0;
            case RUVO_STATUS_BITRATE:
                return static_cast<int32_t>(info.Numbers.Bitrate);
            case RUVO_STATUS_SAMPLERATE:
                return static_cast<int32_t>(info.Numbers.SampleRate);
            case RUVO_STATUS_CHANNELS:
                return info.Numbers.Channels;
            case RUVO_STATUS_CAPTURE:
                return Checked("RadioCap");
            case RUVO_STATUS_SOURCE:
                return e.SourceKind;
            case RUVO_STATUS_BACK_TIME:
                return w_.Settings().Player.BackTime ? 1 : 0;
            case RUVO_STATUS_SHUFFLE:
                return w_.Shuffle() ? 1 : 0;
            case RUVO_STATUS_MAIN_WINDOW:
            case RUVO_STATUS_APP_WINDOW:
                // X11 ids fit in 32 bits, so the cast loses nothing.
                return x11 ? static_cast<int32_t>(w_.winId()) : 0;
            case RUVO_STATUS_TRAY_WINDOW:
                return 0;
            default:
                // Add-ons count the bands from 0 and the equalizer window from 1:
                // RUVO_STATUS_EQ_BAND0 reads Band(1), RUVO_STATUS_EQ_BAND0 + 3 reads Band(4). The
                // upper bound keeps later item numbers from reaching a band that does not exist.
                if (eq && item >= RUVO_STATUS_EQ_BAND0 && item < RUVO_STATUS_EQ_BAND0 + RUVO_STATUS_EQ_BANDS)
                    return eq->Band(item - RUVO_STATUS_EQ_BAND0 + 1)->value();
                return -1;
        }
    }

    // The counterpart of Status for the items that can be changed; the others, such as bitrate or
    // length, fall to the default branch and are ignored. Equalizer values go through that
    // window's own controls and are dropped when there is no such window. Switches that belong to
    // a command go through SetChecked, so the command's handler runs too.
    void SetStatus(int item, int32_t value) override
    {
        TEqualizerWindow* eq = w_.Equalizer();
        switch (item) {
            case RUVO_STATUS_VOLUME:
                w_.SetVolume(value);
                return;
            case RUVO_STATUS_BALANCE:
                if (eq) eq->Balance()->setValue(value);
                return;
            case RUVO_STATUS_SPEED:
                if (eq) eq->Speed()->setValue(value);
                return;
            case RUVO_STATUS_MUTE:
                SetChecked("VolumeMute", value != 0);
                return;
            case RUVO_STATUS_EQ_ON:
                if (eq) eq->Switch()->setChecked(value != 0);
                return;
            case RUVO_STATUS_REPEAT:
                SetChecked("RepeatAct", value != 0);
                return;
            case RUVO_STATUS_ON_TOP:
                SetChecked("StayOnTop2", value != 0);
                return;
            case RUVO_STATUS_SHUFFLE:
                SetChecked("ShuffleAct", value != 0);
                return;
            case RUVO_STATUS_POSITION:
                // The value is in seconds, as Status reports it. With mode 0 there is nothing to
                // seek in, but the display is refreshed either way.
                if (w_.PlayerMode()) w_.Engine().SeekSeconds(value);
                w_.DisplayUpdate();
                return;
            case RUVO_STATUS_PLAYLIST_END:
                w_.Settings().Events.ActInPlsEnd = value;
                return;
            case RUVO_STATUS_NO_REPEAT_ONE_FILE:
                w_.Settings().Events.NoRepeatPLS_1File = value != 0;
                return;
            case RUVO_STATUS_BACK_TIME:
                w_.Settings().Player.BackTime = value != 0;
                return;
            default:
                if (eq && item >= RUVO_STATUS_EQ_BAND0 && item < RUVO_STATUS_EQ_BAND0 + RUVO_STATUS_EQ_BANDS)
                    eq->Band(item - RUVO_STATUS_EQ_BAND0 + 1)->setValue(value);
                return;
        }
    }

    // Numbers with a command of the same meaning are looked up in the table; the switch below
    // holds those that need a condition or have no named command. A number found in neither does
    // nothing.
    void RunCommand(int command) override
    {
        if (auto it = kCommandNames.find(command); it != kCommandNames.end()) {
            w_.RunCommand(Q(it->second));
            return;
        }
        switch (command) {
            case RUVO_CMD_CLOSE:
                w_.close();
                break;
            case RUVO_CMD_EQUALIZER:
                // Works as a toggle: a missing or hidden equalizer window is shown, a visible one
                // is hidden.
                w_.ShowEqualizer(!(w_.Equalizer() && w_.Equalizer()->isVisible()));
                break;
            case RUVO_CMD_PLAY:
                // Play_Pause is one toggle, while add-ons have separate play and pause commands.
                // Mode 1 counts as playing, so play is passed on only outside it and pause only in
                // it; without these tests a second play command would pause the track.
                if (w_.PlayerMode() != 1) w_.RunCommand(Q("Play_Pause"));
                break;
            case RUVO_CMD_PAUSE:
                if (w_.PlayerMode() == 1) w_.RunCommand(Q("Play_Pause"));
                break;
            case RUVO_CMD_RESCAN:
                // Scans from entry 0, thus the whole visible playlist, unlike Add, which starts at
                // the first new entry.
                if (TRuvoClassicPLS* p = w_.Set().Visible()) p->StartScan(0, true);
                break;
            default:
                break;
        }
    }

    // Uses the window's named commands as RunCommand does, but here PlayPause is passed on as the
    // plain toggle, whatever the mode. Actions not listed do nothing.
    void Action(TRuvoHostAction action) override
    {
        switch (action) {
            case TRuvoHostAction::PlayPause:
                w_.RunCommand(Q("Play_Pause"));
                break;
            case TRuvoHostAction::StepBack:
                w_.RunCommand(Q("LeftPos"));
                break;
            case TRuvoHostAction::StepForward:
                w_.RunCommand(Q("RightPos"));
                break;
            case TRuvoHostAction::VolumeUp:
                w_.RunCommand(Q("VolumeUp"));
                break;
            case TRuvoHostAction::VolumeDown:
                w_.RunCommand(Q("VolumeDown"));
                break;
            case TRuvoHostAction::FileInformation:
                w_.RunCommand(Q("CurFileInfo"));
                break;
            case TRuvoHostAction::ToggleMainWindow:
                w_.RunCommand(Q("ToTrayAct"));
                break;
            case TRuvoHostAction::PlaySelected:
                w_.RunCommand(Q("PlayCurrentTrack"));
                break;
            default:
                break;
        }
    }

    void SeekMs(int64_t ms) override
    {
        // The engine takes seconds as a floating-point number, so the fraction survives: 1500 ms
        // becomes 1.5 s.
        if (w_.PlayerMode()) w_.Engine().SeekSeconds(static_cast<double>(ms) / 1000.0);
    }
    // The -1 tells "stopped" from the start of a track; Status answers 0 in both cases.
    int64_t PositionMs() override { return w_.PlayerMode() ? w_.PositionMs() : -1; }

    std::vector<uintptr_t> Playlists() override
    {
        std::vector<uintptr_t> out;
        for (int i = 0; i < w_.Set().Count(); ++i) out.push_back(Handle(w_.Set().Playlist(i)));
        return out;
    }
    // With no such playlist the handle is 0, which callers must test before passing it back,
    // because Of dereferences what it gets.
    uintptr_t ActivePlaylist() override { return Handle(w_.Set().Visible()); }
    uintptr_t PlayingPlaylist() override { return Handle(w_.Set().Playing()); }
    TRuvoPlaylistTotals Totals(uintptr_t p) override
    {
        TRuvoClassicPLS& pls = Of(p);
        return {pls.Name, pls.Count(), pls.TotalDuration(), pls.TotalSize()};
    }
    // Hands out copies, so what the caller does with them leaves the playlist alone. An index
    // without an entry is skipped, which means positions in the result need not match playlist
    // indexes even when all entries are asked for.
    std::vector<TRuvoPlaylistEntry> Entries(uintptr_t p, bool selectedOnly) override
    {
        TRuvoClassicPLS& pls = Of(p);
        std::vector<TRuvoPlaylistEntry> out;
        for (int i = 0; i < pls.Count(); ++i) {
            const TRuvoPlaylistEntry* e = pls.Entry(i);
            if (e && (!selectedOnly || e->Selected)) out.push_back(*e);
        }
        return out;
    }
    bool Entry(uintptr_t p, int index, TRuvoPlaylistEntry& entry) override
    {
        // The index is checked against the count before the playlist is asked. On failure `entry`
        // keeps its old contents and the result is false.
        const TRuvoPlaylistEntry* e = index >= 0 && index < Of(p).Count() ? Of(p).Entry(index) : nullptr;
        if (e) entry = *e;
        return e != nullptr;
    }
    int PlayIndex(uintptr_t p) override { return Of(p).PlayIndex(); }
    void Clear(uintptr_t p) override { Of(p).Delete(2); }
    void Drop(uintptr_t p) override { w_.Set().ClosePlaylist(Of(p), true); }
    // Also selects the new playlist, so the user's view changes with this call.
    uintptr_t NewPlaylist(const WideString& name) override
    {
        TRuvoClassicPLS& pls = w_.Set().AddPlaylist(name);
        w_.Set().SelectPlaylist(pls);
        return Handle(&pls);
    }
    void Activate(uintptr_t p) override { w_.Set().SelectPlaylist(Of(p)); }
    // Takes the entries by value and moves each into the playlist. The additions are bracketed by
    // one BeginUpdate/EndUpdate pair, and both calls must stay matched.
    void Add(uintptr_t p, std::vector<TRuvoPlaylistEntry> entries) override
    {
        TRuvoClassicPLS& pls = Of(p);
        // Taken before anything is added, as the scan's starting point: with 10 entries present,
        // the scan below starts at index 10 and leaves the older ones out.
        const int first = pls.Count();
        pls.BeginUpdate();
        for (auto& e : entries) {
            // The name is copied out first because function arguments are evaluated in no fixed
            // order: read inside the call, it could come from an entry already moved from.
            const WideString name = e.GetText(slFileName);
            pls.AddEntry(name, std::make_unique<TRuvoPlaylistEntry>(std::move(e)), true);
        }
        pls.EndUpdate();
        if (w_.Settings().PlsSettings.AutoScan) pls.StartScan(first, false);
    }
    bool StartLine(uintptr_t p, int index) override { return w_.Set().PlayEntryAt(Of(p), index, true); }
    void SortCurrent(int kind) override
    {
        if (TRuvoClassicPLS* p = w_.Set().Visible()) p->Sort(kind);
    }

    // With mode 0 the result is false and `entry` is left untouched, so callers must look at the
    // result first.
    bool CurrentTrack(TRuvoPlaylistEntry& entry) override
    {
        if (!w_.PlayerMode()) return false;
        entry = w_.Engine().CurrentInfo();
        return true;
    }
    bool ReadTrackInfo(const WideString& path, TRuvoPlaylistEntry& entry) override
    {
        // The qualifier is needed: inside this class the plain name finds the member, which hides
        // the free function of the same name.
        return ruvo::ReadTrackInfo(path, WideString(), entry, false);
    }
    WideString LanguageFile() override { return ActiveLanguageFile(); }
    WideString ConfigFile() override { return ConfigFileName(); }
    WideString ConfigFolder() override { return GetPath(0); }
    // Translates the add-on interface's flag bits into the player's own; the two sets are separate
    // constants and must not be passed through directly. Bits other than these two are ignored.
    WideString SupportedMasks(int flags) override
    {
        int which = 0;
        if (flags & RUVO_MASKS_PLAYLISTS) which |= kExtPlaylists;
        if (flags & RUVO_MASKS_AUDIO) which |= kExtAudio;
        return Utf8ToWide(SupportedExtensions(which));
    }

    // Returns the new action's address as the handle for UpdateMenuItem and RemoveMenuItem, or 0
    // when there is no menu to put it in. With place -1, `parent` must be a handle returned
    // earlier, and the new item goes into that item's submenu; otherwise `parent` is not used.
    uintptr_t AddMenuItem(int place, uintptr_t parent, const TRuvoAddonMenuSpec& spec,
                          std::function<void()> onClick) override
    {
        QMenu* menu = nullptr;
        if (place == -1) {
            auto* item = reinterpret_cast<QAction*>(parent);
            // The submenu is made with the first child and reused for later ones. A QAction does
            // not own the menu set on it, so the main menu is made its parent and frees it.
            if (!item->menu()) item->setMenu(new QMenu(w_.MainMenu()));
            menu = item->menu();
        } else {
            // The menus this window has; places inside others end up at the
            // end of the main menu.
            menu = place >= 5 && place <= 15 && w_.PlaylistMenu() ? w_.PlaylistMenu() : w_.MainMenu();
        }
        if (!menu) return 0;
        auto* action = new QAction(QString::fromStdU16String(spec.Caption), menu);
        // Qt shows a check mark only on checkable actions, so an item that starts checked or is a
        // radio item is made checkable even without AutoCheck.
        action->setCheckable(spec.AutoCheck || spec.Checked || spec.Radio);
        action->setChecked(spec.Checked);
        action->setEnabled(spec.Enabled);
        // The action is also the connection's context, so the callback is dropped together with
        // the item.
        QObject::connect(action, &QAction::triggered, action, std::move(onClick));
        menu->addAction(action);
        return reinterpret_cast<uintptr_t>(action);
    }
    // Setting the check mark from code does not emit `triggered`, so an add-on that updates its
    // item is not called back as if the user had clicked.
    void UpdateMenuItem(uintptr_t item, const TRuvoAddonMenuSpec& spec) override
    {
        auto* action = reinterpret_cast<QAction*>(item);
        action->setText(QString::fromStdU16String(spec.Caption));
        action->setEnabled(spec.Enabled);
        action->setChecked(spec.Checked);
    }
    // Deleting a QAction also takes it out of the menu showing it. The handle is dead afterwards;
    // 0 is accepted, since deleting null does nothing.
    void RemoveMenuItem(uintptr_t item) override { delete reinterpret_cast<QAction*>(item); }

private:
    static uintptr_t Handle(TRuvoClassicPLS* p) { return reinterpret_cast<uintptr_t>(p); }
    // The reverse of Handle, without a lookup: the value must be a non-zero handle of a playlist
    // that still exists.
    static TRuvoClassicPLS& Of(uintptr_t p) { return *reinterpret_cast<TRuvoClassicPLS*>(p); }
    int32_t Checked(const char* name)
    {
        QAction* a = w_.Commands().Find(Q(name));
        return a && a->isChecked() ? 1 : 0;
    }
    // Uses trigger() because that flips the mark and also emits `triggered`, which runs the
    // command as a click would; setChecked() would change the mark alone. The comparison is
    // essential, as triggering a switch already in the wanted state would turn it off again.
    void SetChecked(const char* name, bool on)
    {
        QAction* a = w_.Commands().Find(Q(name));
        if (a && a->isChecked() != on) a->trigger();
    }
    TRuvo_Classic& w_;
};

// Everything StartAddons makes, freed in the reverse order with the window.
struct TPlayerAddons {
    // Members are initialised in the order they are declared, so `control` exists before the
    // window, block and server that take it. The body then sets the host before it installs the
    // hooks, so that calls coming in through them find one.
    explicit TPlayerAddons(TRuvo_Classic& w)
        : host(w),
          window(control, MainConfig().ReadBool(u"System", u"WINAMP_EMUL", true)),
          block(control),
          server([this](uint32_t m, int64_t wp, int64_t lp, std::string* text) {
              // The server asks in two ways through one callback: with a text pointer it wants the
              // playlists as text and gets 0 as the result, without one it delivers a message and
              // gets that message's answer.
              if (text) *text = RemotePlaylists(control);
              return text ? 0 : RemoteMessage(control, m, wp, lp);
          })
    {
        control.SetHost(&host);
        InstallAddonHooks(control);
        InstallGeneralPurposeHooks(window);
        InstallWinampInputHooks(&window);
        InstallWinampDSPHooks(&window);
        // A failure here or in Listen below is only reported on stderr; the player and its add-ons
        // run on without that part.
        if (!block.Ok()) std::fprintf(stderr, "cRuvo: %s\n", block.Error().c_str());
        if (!server.Listen()) std::fprintf(stderr, "cRuvo: %s\n", server.Error().c_str());
        // Both closures capture `this` and are shared by the engine and the playlist set, so they
        // must not be called once this object is freed.
        auto event = [this](int e) { control.Raise(e); };
        auto notice = [this](int wParam, intptr_t lParam) { window.Notify(wParam, lParam); };
        w.Engine().Hooks.AddonEvent = event;
        w.Engine().Hooks.WinampMessage = notice;
        w.Set().Hooks.AddonEvent = event;
        w.Set().Hooks.WinampMessage = notice;
        // New track information (5), what the window shows of it (8), the
        // title notice, and the information after a stop.
        QObject::connect(&w, &TRuvo_Classic::TrackChanged, &w, [this, &w] {
            control.Raise(RUVO_EVENT_INFO);
            control.RaiseDisplay(w.Engine().CurrentInfo());
            window.Notify(0, 603);
        });
        QObject::connect(&w, &TRuvo_Classic::StatusChanged, &w, [this](int mode) {
            if (mode == 0) control.Raise(RUVO_EVENT_INFO);
        });
        // The equalizer and effects attach to a new channel in the window's
        // handler; add-ons hear of it after.
        auto started = std::move(w.Engine().OnStart);
        // Wraps the handler that was there before, which may be empty and is therefore tested. A
        // handler assigned to OnStart after this point would replace the wrapper, and add-ons
        // would no longer hear of new channels.
        w.Engine().OnStart = [this, started](TRuvoClassicPlayer& player, HCHANNEL channel) {
            if (started) started(player, channel);
            control.Raise(RUVO_EVENT_EFFECTS);
        };
        // The hooks are read, changed in one field and written back, so the other source hooks
        // stay as they were.
        TRuvoSourceHooks hooks = SourceHooks();
        hooks.AddonFileInfo = [this](const WideString& path, TRuvoPlaylistEntry& entry) {
            return control.RaiseFileInfo(path, entry);
        };
        SetSourceHooks(hooks);
    }
    // Runs from the window's `destroyed` signal, which QObject's destructor emits when the
    // TRuvo_Classic part is already gone, so nothing here may use the window. The file information
    // hook captures `this` and is stored outside this object, so it has to be taken back; the host
    // is detached before it is destroyed.
    ~TPlayerAddons()
    {
        control.SetHost(nullptr);
        TRuvoSourceHooks hooks = SourceHooks();
        hooks.AddonFileInfo = nullptr;
        SetSourceHooks(hooks);
    }

    // The order of these members matters: they are destroyed from the bottom up, so the server
    // goes first and can no longer call into `control`, which goes last.
    TRuvoClassicCTRL control;
    TPlayerAddonHost host;
    TRuvoWinampWindow window;
    TRuvoRemoteBlock block;
    TRuvoRemoteServer server;
};

}  // namespace

// Call once per window, when its engine and playlist set exist and its own OnStart handler is in
// place, since the constructor hooks into all three.
void StartAddons(TRuvo_Classic& window)
{
    auto* addons = new TPlayerAddons(window);
    QObject::connect(&window, &QObject::destroyed, [addons] { delete addons; });
}

}  // namespace ruvo
