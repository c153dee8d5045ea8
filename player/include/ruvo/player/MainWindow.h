// TRuvo_Classic: the player's main window and controller. It owns the engine,
// the playlist set (tabs, play order, queue) and the command set; buttons,
// menus, shortcuts, global hotkeys and other programs all run its commands.
//
// The interface for the desktop layer (single instance, hotkeys, tray,
// MPRIS) is the "Command interface" block below: commands by name or
// number, command lines handed over by another start, and status queries.
#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QRegion>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ruvo/common/Settings.h"
#include "ruvo/common/WideString.h"
#include "ruvo/platform/Form.h"
#include "ruvo/player/CommandSet.h"

class QLabel;
class QMenu;
class QSlider;
class QTabBar;
class QToolButton;

namespace ruvo {

class TRuvoClassicPlayer;
class TPlaySetEngine;
class TRuvoPlaylistSet;
class TRuvoClassicPLS;
class TRuvoPluginManager;
class IRuvoEngineClock;
class TPlaylistView;
class TEqualizerWindow;
class TWindowGroup;
class TVisualisation;
class TSkinLayout;
class TScreenSaverInhibitor;
class TTitleSplash;
namespace playback {
class TRuvoRadio;
}

struct TMainWindowOptions {
    // Null: wall time, waits running the window's events. Tests on the
    // WAV-file device pass a manual clock.
    std::shared_ptr<IRuvoEngineClock> Clock;
    // Load the plug-ins of the plug-ins folder.
    bool LoadPlugins = true;
    // The milliseconds of the 400 ms rule; the monotonic clock by default.
    std::function<uint64_t()> Ticks;
    // Both windows in one top-level (native Wayland).
    bool ComposedGroup = false;
};

class TRuvo_Classic : public TRuvoForm {
    Q_OBJECT
public:
    explicit TRuvo_Classic(TMainWindowOptions options = {});
    ~TRuvo_Classic() override;

    // ---- Start-up and close ----
    // Reads the configuration into the window, the engine and the playlist
    // set; restores the playlists (a command line of 3 characters or more is
    // handled as commands instead).
    void LoadConfig(size_t commandLineLength = 0);
    // Writes the window state, the shortcuts and the open playlists; with
    // closing, playback stops first and the playlists are freed.
    void SaveConfig(bool closing);
    // True once the close sequence has begun.
    bool Closing() const { return closing_; }
    // The sleep timer asked for the computer to be shut down after the run.
    bool ShutdownAfterExit() const { return shutdownAfterExit_; }

    // ---- Command interface ----
    bool RunCommand(const QString& name) { return commands_->Run(name); }
    // By number: the position in the command table (0 = "Action1").
    bool RunCommand(int number) { return commands_->Run(number); }
    TCommandSet& Commands() { return *commands_; }
    // Lines handed over by another start, the file manager or the command
    // line: each goes through HandleCommandItem, the last one marked last.
    void HandleCommandLines(const QStringList& lines);
    // One line; letter is the one carried over from the previous line (0 for
    // none). Returns the letter the line used.
    char16_t HandleCommandItem(const WideString& item, bool isLast, char16_t letter);
    // 0 stopped, 1 playing, 2 paused.
    int PlayerMode() const { return playerMode_; }
    QString PlayingTitle() const;
    QString PlayingFile() const;
    int64_t PositionMs() const;
    int64_t LengthMs() const;
    int Volume() const;
    void SetVolume(int volume);
    bool Repeat() const;
    bool Shuffle() const;
    // Shows the window again after it was hidden in the tray, in front.
    void RestoreWindow();
    // The sleep timer's message: 3 plays, 1 shuts down, other values close.
    void PostSleepMessage(int action);
    // Used by the tray: when unset (or no tray host), hiding minimises.
    std::function<bool()> TrayAvailable;
    // Loads a skin file of the skins folder (the skin layer sets it).
    std::function<void(const WideString& file)> ApplySkin;

    // ---- Parts, for the layout, the desktop layer and tests ----
    TRuvoClassicPlayer& Engine() { return *engine_; }
    TRuvoPlaylistSet& Set() { return *set_; }
    TPlaylistView* View() const { return view_; }
    QTabBar* Tabs() const { return tabs_; }
    TEqualizerWindow* Equalizer() const { return eq_; }
    // Shows or hides the equalizer against the main window.
    void ShowEqualizer(bool show);
    // The window's shape: the skin's for the main part and, when both
    // windows are composed in this one, the equalizer's beside it.
    void ApplyShape(const QRegion& mainShape);
    TWindowGroup* Group() const { return group_; }
    TRuvoSettings& Settings() { return settings_; }
    // The plug-in registry; null when plug-ins are not loaded.
    TRuvoPluginManager* PluginManager() const { return plugins_.get(); }
    QMenu* MainMenu() const { return mainMenu_; }
    QMenu* PlaylistMenu() const { return playlistMenu_; }
    QMenu* SortMenu() const { return sortMenu_; }
    // The skinned layout; null while the plain one shows (no skin loaded).
    TSkinLayout* Skin() const { return skin_; }
    // Loads a skin of the skins folder (empty: the built-in default) and lays
    // the window out from it; false (the layout unchanged) when none loads.
    bool LoadSkin(const WideString& file);
    TVisualisation* Vis() const { return vis_; }
    TVisualisation* VisWindow() const { return visWindow_; }
    int VisualInterval() const { return visualTimer_.interval(); }
    QLabel* TimeLabel() const { return timeLabel_; }
    QLabel* SleepLabel() const { return sleepLabel_; }
    QSlider* SeekBar() const { return seekBar_; }
    // What the handlers of the dialogs of other parts call (search, options,
    // tag editor...); a command without one does nothing.
    void SetDialogHandler(const QString& command, std::function<void()> handler);
    // Keeps the screen on while playing (blockmonitor); tests give it a
    // private bus.
    void SetScreenSaverBus(const QDBusConnection& bus);
    bool ScreenKeptOn() const;
    // The track hint: the playing track as a desktop notification.
    void ShowTrackHint();
    // Where the hint goes; the session bus by default.
    std::function<bool(const QString& summary, const QString& body)> Notify;
    // Starts the utilities program's part: a letter, a space and the
    // argument, over the local IPC; when nothing answers, ruvo_utils is
    // started and asked again for a few seconds.
    void StartUtils(char16_t letter, const WideString& argument);
    // Files dropped on the main window: the tab "Default" gets them.
    void FilesDrop(const QStringList& names);
    // The display update (position, time, seek bar, sleep countdown).
    void DisplayUpdate();

signals:
    void StatusChanged(int mode);
    void TrackChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void TranslateHook() override;

private:
    void BuildCommands();
    void BuildLayout();
    void BuildMenus();
    void ConnectEngine();
    void ConnectSet();
    void HookPlaylist(TRuvoClassicPLS& pls);
    void SyncTabs();
    void ShowVisible();
    void PlayButton();
    void OnStatusChange();
    void SetMode(int mode);
    void UpdateTitle();
    void UpdateLabels();
    void CloseSequence();
    void HandleSleepMessage(int action);
    void SortBy(int mode, const WideString& pattern = {});
    void DeleteLines(int mode);
    void AddFilesDialog(bool folder);
    void AddPlaylistDialog(bool open);
    void SavePlaylistDialog();
    void AddUrlDialog();
    void CopySelectionToFolder();
    void NewPlaylist();
    void RenamePlaylist();
    void JumpToTime();
    void ToggleRepeat(bool on);
    void ToggleShuffle(bool on);
    void HideToTray();
    void FillSortMenu();
    void FillBookmarksMenu();
    void ShowVisWindow(bool full);
    void RunGuardedQueued(const char* where, std::function<void()> f);
    void RadioNotice(int notice, const std::string& text);
    void ShowInfoText(const QString& text);
    TRuvoClassicPLS* Active() const;
    uint64_t Ticks() const;

    TMainWindowOptions options_;
    TRuvoSettings settings_;
    std::unique_ptr<TRuvoPluginManager> plugins_;
    std::unique_ptr<TRuvoClassicPlayer> engine_;
    // Internet radio: the connection thread and the capture (the engine's
    // hooks keep a share too).
    std::shared_ptr<playback::TRuvoRadio> radio_;
    std::unique_ptr<TPlaySetEngine> adapter_;
    std::unique_ptr<TRuvoPlaylistSet> set_;
    std::unique_ptr<TCommandSet> commands_;
    TPlaylistView* view_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* timeLabel_ = nullptr;
    QLabel* sleepLabel_ = nullptr;
    QLabel* infoLabel_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QSlider* seekBar_ = nullptr;
    QSlider* volumeBar_ = nullptr;
    QToolButton* eqButton_ = nullptr;
    QMenu* mainMenu_ = nullptr;
    QMenu* playlistMenu_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    QMenu* bookmarksMenu_ = nullptr;
    QMenu* tabMenu_ = nullptr;
    TEqualizerWindow* eq_ = nullptr;
    TVisualisation* vis_ = nullptr;
    TSkinLayout* skin_ = nullptr;
    TScreenSaverInhibitor* inhibitor_ = nullptr;
    TTitleSplash* splash_ = nullptr;
    QWidget* plain_ = nullptr;
    TVisualisation* visWindow_ = nullptr;
    TWindowGroup* group_ = nullptr;
    QTimer displayTimer_;
    QTimer visualTimer_;
    QTimer trayTimer_;
    QElapsedTimer ticks_;
    int playerMode_ = 0;
    uint64_t lastShellTime_ = 0;
    bool hasShellTime_ = false;
    bool inHandover_ = false;  // past the first line of one hand-over
    bool closing_ = false;
    bool closed_ = false;
    bool shutdownAfterExit_ = false;
    bool syncingTabs_ = false;
    bool seeking_ = false;
};

}  // namespace ruvo
