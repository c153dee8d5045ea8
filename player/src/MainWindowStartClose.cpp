// Start-up, close and the sleep timer's messages.
#include "ruvo/player/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include "ruvo/audio/bass.h"
#include "ruvo/cddb/CDDB.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Shutdown.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/player/Visualisation.h"
#include "ruvo/player/WindowGroup.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/playlist/Settings.h"
#include "ruvo/plugins/PluginManager.h"

#include "MainWindowParts.h"
#include "TaskbarHint.h"

namespace ruvo {

// The action is captured by value, as the queued call may run after this method has returned.
void TRuvo_Classic::PostSleepMessage(int action)
{
    RunGuardedQueued("sleep timer", [this, action] { HandleSleepMessage(action); });
}

// The timer is cleared first, whatever the action. saPlay starts playback and leaves the window
// open; other actions end in close(), except a shutdown of kind 2, which returns at once.
void TRuvo_Classic::HandleSleepMessage(int action)
{
    SleepTimer().Clear();
    if (action == saPlay) {
        PlayButton();
        return;
    }
    if (action == saShutdown) {
        // Tests and sandboxes set RUVO_NO_SHUTDOWN: the computer stays on.
        const bool refused = std::getenv("RUVO_NO_SHUTDOWN") != nullptr;
        if (refused)
            std::fprintf(stderr, "cRuvo: sleep timer: shutting down refused (RUVO_NO_SHUTDOWN)\n");
        else if (ShutdownKind() == 2) {
            ShutdownSystem(2);
            return;
        } else
            shutdownAfterExit_ = true;
    }
    close();
}

// The stages depend on their order: the options come first because the later ones read settings_,
// and the playlists come after the plug-ins, whose input hooks are then in place. Each stage has
// its own RunGuarded, and a return inside one leaves only that stage.
void TRuvo_Classic::LoadConfig(size_t commandLineLength)
{
    // Keeps playback that the playlists' restoring may start from being heard before the fade-in.
    engine_->SetVolume(0);
    RunGuarded("options", [this] {
        settings_.Load(MainConfig());
        radio_->Settings = settings_.Streaming;
        playback::ApplyNetworkSettings(settings_.Streaming);
        ApplyCodePages(settings_);
        ApplyPlaylistSettings(settings_);
        // The set and the engine get objects made from settings_, so a later change to settings_
        // has to be handed on again.
        set_->Settings = TPlaySetSettings::From(settings_);
        engine_->Settings = TRuvoEngineSettings::From(settings_);
        view_->SetLook(TPlaylistLook::FromSettings(settings_));
        FillSortMenu();
        visualTimer_.setInterval(TimerInterval(settings_.VisSettings.VisSpeed));
        trayTimer_.setInterval(TimerInterval(settings_.TraySettings.TrayTimer));
        vis_->SetKind(TVisualisation::KindFromName(ToQ(settings_.System.Vis)));
        vis_->Stereo = settings_.AnalogMeterStereo;
    });
    RunGuarded("skin", [this] { LoadSkin(settings_.Skins.DefaultSkin); });
    // CD tracks are named through the user's CD database server.
    RunGuarded("CD database", [] {
        ReadCDDBSettings(MainConfig());
        // The current hooks are read, changed and set back, so each stage adds its own part and
        // keeps what the others have set.
        TRuvoSourceHooks hooks = SourceHooks();
        hooks.CdDatabase = MakeCdDatabaseLookUp();
        SetSourceHooks(hooks);
    });
    RunGuarded("plug-ins", [this] {
        // plugins_ then stays null, which CloseSequence allows for.
        if (!options_.LoadPlugins) return;
        plugins_ = std::make_unique<TRuvoPluginManager>(TRuvoPluginVariant::Player, GetPath(4), u"cRuvo");
        plugins_->StartPlugins(MainConfig());
        TRuvoSourceHooks hooks = SourceHooks();
        // The hooks are made from *plugins_ and must be dropped before it is destroyed, as
        // CloseSequence does.
        hooks.Plugins = MakeInputPlugins(*plugins_);
        hooks.UseCDDB = settings_.Player.UseCDDB;
        SetSourceHooks(hooks);
    });
    RunGuarded("hotkeys", [this] {
        TRuvoHotkeyTable table = commands_->Hotkeys();
        DecodeHotkeys(settings_.System.HKSettings, table);
        commands_->ApplyHotkeys(table);
    });
    RunGuarded("window", [this] {
        const TRuvoSystemSettings& s = settings_.System;
        // Tests whether both values are stored, not whether they differ from zero, so a window at
        // 0, 0 is restored too.
        if (s.Left && s.Top) {
            QRect desktop;
            if (QScreen* screen = QGuiApplication::primaryScreen())
                desktop = screen->availableVirtualGeometry();
            // The rectangle spans all screens, so a place on a second monitor counts. Without a
            // screen it stays empty.
            move(VisiblePosition(QRect(QPoint(*s.Left, *s.Top), size()), desktop));
        }
        commands_->Find(QStringLiteral("VolumeMute"))->setChecked(s.Mute);
        engine_->SetSoundOn(s.Mute ? 0 : 1);
        ToggleRepeat(s.Repeat);
        ToggleShuffle(s.Shuffle);
        const bool onTop = settings_.SysSettings.FStayOnTop;
        commands_->Find(QStringLiteral("StayOnTop2"))->setChecked(onTop);
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        // After the flags: changing them may make a new native window.
        if (s.HideTask) SetSkipTaskbar(this, true);
    });
    RunGuarded("equalizer", [this] {
        eq_->LoadState(settings_.System);
        // The side the equalizer docks at (EQ/DockSide: 0 right, 1 left);
        // EQ/EQDefPos keeps it at its default place, the right side.
        const bool left = !settings_.EQ.EQDefPos && ReadIntegerSafe(MainConfig(), u"EQ", u"DockSide", 0) == 1;
        group_->SetSide(left ? TDockSide::Left : TDockSide::Right);
    });
    RunGuarded("playlists", [this, commandLineLength] {
        set_->RestoreAll(GetPath(1), settings_.Playlists, settings_.System.Status, settings_.System.SeekPos,
                         commandLineLength);
        // Makes sure there is a playlist to show and select, also at the very first start.
        if (set_->Count() == 0) set_->SelectPlaylist(set_->AddPlaylist(u"Default"));
        SyncTabs();
        OnStatusChange();
    });
    // The volume is applied by FadeIn at the end of the start-up.
    engine_->Volume = std::clamp(settings_.System.Volume, 0, 100);
    // Otherwise the slider's handler would call SetVolume and end the silence early.
    volumeBar_->blockSignals(true);
    volumeBar_->setValue(engine_->Volume);
    volumeBar_->blockSignals(false);
}

// Works in three steps: the live state is gathered into settings_, the playlists are saved, and
// then the options are written. Gathering has to come before writing, or the file would get the
// values from the last load or save.
void TRuvo_Classic::SaveConfig(bool closing)
{
    RunGuarded("save options", [this] {
        TRuvoSystemSettings& s = settings_.System;
        s.HKSettings = EncodeHotkeys(commands_->Hotkeys());
        s.Volume = Volume();
        s.Mute = engine_->SoundOn == 0;
        s.Repeat = set_->Settings.Repeat;
        s.Shuffle = set_->Settings.Shuffle;
        s.Status = playerMode_;
        // A stopped player stores 0, so no old position is taken up at the next start.
        s.SeekPos = playerMode_ != 0 ? static_cast<int32_t>(engine_->PositionMs()) : 0;
        s.LangFile = ActiveLanguageFile();
        // Native Wayland places windows itself: positions are not saved there.
        if (!isMinimized() && isVisible() && !group_->Composed()) {
            s.Left = frameGeometry().left();
            s.Top = frameGeometry().top();
        }
        settings_.SysSettings.FStayOnTop = commands_->Find(QStringLiteral("StayOnTop2"))->isChecked();
        s.Vis = FromQ(TVisualisation::KindName(vis_->Kind()));
        eq_->SaveState(s);
        s.EQVIS = eq_->isVisible();
    });
    RunGuarded("save playlists", [this, closing] {
        set_->SaveAll(GetPath(1), settings_.System.UserMode, settings_.Playlists, closing);
    });
    RunGuarded("write options", [this] {
        settings_.Save(MainConfig());
        // The side is held by group_ and not by settings_, so it is written separately, before
        // SaveMainConfig.
        MainConfig().WriteInteger(u"EQ", u"DockSide", group_->Side() == TDockSide::Left ? 1 : 0);
        SaveMainConfig();
    });
}

// closed_ lets this run once, however often the window is closed. Saving comes before the engine
// stops, because SaveConfig reads the play mode and position, which a stop would reset.
void TRuvo_Classic::CloseSequence()
{
    if (closed_) return;
    closed_ = true;
    closing_ = true;
    RunGuarded("close: timers", [this] {
        visualTimer_.stop();
        displayTimer_.stop();
    });
    RunGuarded("close: save", [this] {
        set_->Closing = true;
        SaveConfig(true);
    });
    RunGuarded("close: output", [this] { engine_->Stop(true); });
    RunGuarded("close: plug-ins", [this] {
        if (plugins_) plugins_->StopPlugins(MainConfig());
        // The hooks go first, since they were made from the plug-in manager destroyed on the next
        // line.
        SetSourceHooks({});
        plugins_.reset();
    });
}

void TRuvo_Classic::closeEvent(QCloseEvent* event)
{
    if (!closed_ && EngineWaiting()) {
        // A station connecting (or a fade) waits further down this stack,
        // over the playlists the close frees: the connection gives up, and
        // the close runs once that wait has returned.
        engine_->AbortConnecting = true;
        event->ignore();
        // Tries again about every 33 ms until the engine no longer waits. With this as context,
        // the timer is dropped if the window is destroyed first.
        QTimer::singleShot(33, this, [this] { close(); });
        return;
    }
    CloseSequence();
    event->accept();
}

}  // namespace ruvo
