// Engine and playlist-set events, the tabs and the display update.
#include "ruvo/player/MainWindow.h"

#include <QPushButton>
#include <QLabel>
#include <QMessageBox>
#include <QSlider>
#include <QTabBar>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/Desktop.h"
#include "ruvo/platform/DesktopLink.h"
#include "ruvo/platform/ScreenSaver.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/player/TitleSplash.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/PlaylistSet.h"

#include "MainWindowParts.h"

namespace ruvo {

// Each callback fills one slot of the engine, so connecting again replaces the earlier one. Modes
// are 0 stopped, 1 playing and 2 paused, and all three go through SetMode. The lambdas hold this
// window, its equalizer and its commands, which must exist whenever the engine calls.
void TRuvo_Classic::ConnectEngine()
{
    // The events say what happened; the channel may still be fading.
    engine_->OnPlay = [this](TRuvoClassicPlayer&) { SetMode(1); };
    engine_->OnPause = [this](TRuvoClassicPlayer&) { SetMode(2); };
    engine_->OnStop = [this](TRuvoClassicPlayer&) { SetMode(0); };
    // The entries passed in are ignored. Title and splash both ask the engine for its current
    // info, so they describe the same track.
    engine_->OnInfo = [this](TRuvoClassicPlayer&, const TRuvoPlaylistEntry&, const TRuvoPlaylistEntry*) {
        UpdateTitle();
        if (settings_.FmtStrings.ShowSplash) {
            TRuvoPlaylistEntry info = engine_->CurrentInfo();
            if (!splash_) splash_ = new TTitleSplash(this);
            splash_->Show(ToQ(FormatEntry(settings_.FmtStrings.FmtSplash, info)),
                          ToQ(FormatEntry(settings_.FmtStrings.FmtSplashText, info)), settings_);
        }
        if (settings_.TraySettings.StatusAtTray) trayTimer_.start();
        emit TrackChanged();
    };
    // The equalizer acts on one channel handle, so it has to be given the handle that each start
    // reports.
    engine_->OnStart = [this](TRuvoClassicPlayer&, HCHANNEL channel) {
        eq_->Attach(channel);
        // Capture is offered only while an internet stream plays.
        commands_->Find(QStringLiteral("RadioCap"))->setEnabled(engine_->SourceKind == 2);
    };
    engine_->OnSeek = [this](TRuvoClassicPlayer&) { DisplayUpdate(); };
}

// Works the mode out from the BASS channel instead of from an event. No channel counts as stopped,
// and a state that is neither stopped nor paused, such as a stream stalled for lack of data,
// counts as playing (1).
void TRuvo_Classic::OnStatusChange()
{
    const DWORD state = engine_->Channel ? BASS_ChannelIsActive(engine_->Channel) : BASS_ACTIVE_STOPPED;
    SetMode(state == BASS_ACTIVE_PAUSED ? 2 : state == BASS_ACTIVE_STOPPED ? 0 : 1);
}

// The mode is stored first because DisplayUpdate reads it, and the signal goes out last so that
// its receivers find the display already up to date.
void TRuvo_Classic::SetMode(int mode)
{
    playerMode_ = mode;
    if (!inhibitor_) inhibitor_ = new TScreenSaverInhibitor(QDBusConnection::sessionBus(), this);
    // Worked out again at each mode change, so pausing or stopping lifts the block even while
    // BlockMonitor stays on.
    inhibitor_->SetInhibited(mode == 1 && settings_.System.BlockMonitor);
    DisplayUpdate();
    emit StatusChanged(playerMode_);
}

void TRuvo_Classic::ConnectSet()
{
    TPlaySetHooks& h = set_->Hooks;
    // A playlist gets its own callbacks when the set reports it as added. Lists already in the set
    // at this moment are not visited here.
    h.Added = [this](TRuvoClassicPLS& p) { HookPlaylist(p); };
    h.ListChanged = [this] { SyncTabs(); };
    h.Selected = [this](TRuvoClassicPLS&) {
        SyncTabs();
        ShowVisible();
    };
    h.ReselectTab = [this](TRuvoClassicPLS&) { SyncTabs(); };
    // The view keeps a plain pointer to its playlist, so it must let go before the list
    // disappears.
    h.Removing = [this](TRuvoClassicPLS& p) {
        if (view_->Playlist() == &p) view_->SetPlaylist(nullptr);
    };
    // Scrolls to the playing entry only when the mouse is not over the view, so the rows do not
    // move under the user's pointer. A negative play index becomes row 0.
    h.ShowPlaying = [this](TRuvoClassicPLS& p) {
        if (view_->Playlist() == &p && !view_->underMouse()) view_->EnsureVisible(std::max(0, p.PlayIndex()));
        view_->Refresh();
    };
    // The percentage reaches the labels only through this hook. UpdateLabels has none to show and
    // leaves the labels alone while the active list is scanning.
    h.ScanProgress = [this](TRuvoClassicPLS& p, bool scanning, int percent) {
        const TPlaylistLabels l =
            PlaylistLabels(p.TotalSize(), p.TotalDuration(), p.Count(), scanning, percent);
        sizeLabel_->setText(l.Size);
        progressLabel_->setText(l.Progress);
        countLabel_->setText(l.Count);
    };
    h.PlayError = [this](const WideString& caption, const WideString& text) {
        QMessageBox::warning(this, ToQ(caption), ToQ(text));
    };
    h.Stopped = [this] { OnStatusChange(); };
    h.RefreshStatus = [this] { OnStatusChange(); };
    // True only when the timer waits for the playlist's end and its action is shutdown or close.
    // Another action gives false even in that mode.
    h.SleepAtPlaylistEnd = [] {
        const TSleepTimerRecord& r = SleepTimer();
        return r.Mode == smPlaylistEnd && (r.Action == saShutdown || r.Action == saClose);
    };
    h.SleepAction = [this] { PostSleepMessage(SleepTimer().Action); };
    h.DesktopLinkTarget = [](std::string_view text) { return DesktopLinkTarget(text); };
    // The result is a code: 0 for the drop point, 1 for the end, 2 for the beginning. Cancel, or
    // closing the box, matches none of the three buttons and gives -1.
    h.AskDropPlace = [this]() -> int {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Drop"),
                        QStringLiteral("Where do the files go?"), QMessageBox::NoButton, this);
        QPushButton* here = box.addButton(QStringLiteral("At the drop point"), QMessageBox::AcceptRole);
        QPushButton* end = box.addButton(QStringLiteral("At the end"), QMessageBox::AcceptRole);
        QPushButton* begin = box.addButton(QStringLiteral("At the beginning"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() == here) return 0;
        if (box.clickedButton() == end) return 1;
        if (box.clickedButton() == begin) return 2;
        return -1;
    };
}

// The callbacks are stored in the playlist itself, so the pointer captured for comparison is not
// used by them after the list is gone.
void TRuvo_Classic::HookPlaylist(TRuvoClassicPLS& p)
{
    TRuvoClassicPLS* pls = &p;
    // A change in a list that is not on screen is passed over here. ShowVisible hands that list to
    // the view once it is selected.
    p.OnChange = [this, pls](TPlaylistChange, int) {
        if (view_->Playlist() == pls) {
            view_->Refresh();
            UpdateLabels();
        }
    };
    // One callback serves two purposes: actions 0 and 1 only return text for the question, while 2
    // acts on the engine and returns an empty string.
    p.OnAction = [this](int action, int) -> WideString {
        // The questions around moving files to the trash.
        switch (action) {
            case 0:
                return LangText(u"TRuvo_Classic", u"RecycleCaption", u"Ruvo Classic");
            case 1:
                return LangText(u"TRuvo_Classic", u"RecycleText", u"Move these files to the trash?");
            case 2:
                // The playing file goes to the trash next: let it go first.
                engine_->Stop(true);
                return {};
            default:
                return {};
        }
    };
    p.OnDelete = [this](int percent, TRuvoDeletionType kind) {
        // Moving many files to the trash takes a while: the labels say how far it is.
        if (kind == adtEnd) {
            UpdateLabels();
            return;
        }
        // The start event shows 0 whatever percentage comes with it. With 40 the text reads
        // "Deleting... 40%", since only %1 is replaced and the last percent sign stays.
        const QString text = QStringLiteral("Deleting... %1%").arg(kind == adtStart ? 0 : percent);
        progressLabel_->setText(text);
        if (skin_) skin_->SetLabels(sizeLabel_->text(), text, countLabel_->text());
        // setText only schedules painting. repaint draws at once, so the progress shows even if
        // the deletion keeps the event loop from running.
        progressLabel_->repaint();
    };
    p.OnRecycle = [](const WideString& name) { RecycleFile(name); };
    // The text comes before the caption here, the reverse of the PlayError hook and of
    // QMessageBox, so the two are swapped in the call.
    p.OnConfirm = [this](const WideString& text, const WideString& caption) {
        return QMessageBox::question(this, ToQ(caption), ToQ(text), QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
}

// Makes tab i stand for playlist i by cutting surplus tabs from the end and then renaming. When B
// is removed from A, B, C, the third tab goes and the second is renamed to C, so a tab is not tied
// to a particular playlist.
void TRuvo_Classic::SyncTabs()
{
    // Removing, adding and selecting tabs makes QTabBar emit its change signals. The flag lets a
    // handler tell these from a user's click, so it must cover every edit up to setCurrentIndex.
    syncingTabs_ = true;
    while (tabs_->count() > set_->Count()) tabs_->removeTab(tabs_->count() - 1);
    for (int i = 0; i < set_->Count(); ++i) {
        const QString name = ToQ(set_->Playlist(i)->Name);
        if (i >= tabs_->count())
            tabs_->addTab(name);
        else if (tabs_->tabText(i) != name)
            tabs_->setTabText(i, name);
    }
    tabs_->setCurrentIndex(set_->IndexOf(set_->Visible()));
    syncingTabs_ = false;
    if (skin_) {
        QStringList names;
        for (int i = 0; i < set_->Count(); ++i) names << ToQ(set_->Playlist(i)->Name);
        skin_->SetTabs(names, set_->IndexOf(set_->Visible()));
    }
    ShowVisible();
}

void TRuvo_Classic::ShowVisible()
{
    if (view_->Playlist() != set_->Visible()) view_->SetPlaylist(set_->Visible());
    UpdateLabels();
}

// Without an active playlist the labels are built from zeros, so no figures of an earlier list
// remain. The window's labels and the skin's get the same three texts.
void TRuvo_Classic::UpdateLabels()
{
    TRuvoClassicPLS* p = Active();
    const TPlaylistLabels l =
        p ? PlaylistLabels(p->TotalSize(), p->TotalDuration(), p->Count(), p->Scanning(), 0)
          : PlaylistLabels(0, 0, 0, false, 0);
    if (p && p->Scanning()) return;  // the scan's progress owns the labels meanwhile
    sizeLabel_->setText(l.Size);
    progressLabel_->setText(l.Progress);
    countLabel_->setText(l.Count);
    if (skin_) skin_->SetLabels(l.Size, l.Progress, l.Count);
}

// An empty result means that no file is loaded. UpdateTitle relies on this to show the program's
// name and to blank the skin's track fields.
QString TRuvo_Classic::PlayingTitle() const
{
    TRuvoPlaylistEntry info = engine_->CurrentInfo();
    if (info.TextEmpty(slFileName)) return {};
    // A station shows its name and the title it sends.
    if (engine_->SourceKind == 2) return ToQ(FormatEntry(u"[URL] %a %N", info));
    return ToQ(FormatEntry(settings_.FmtStrings.FmtPlsItem, info));
}

// Leaves the window title alone and stores nothing, so the text lasts only until the next
// UpdateTitle.
void TRuvo_Classic::ShowInfoText(const QString& text)
{
    titleLabel_->setText(text);
    if (skin_) skin_->SetTitle(text);
}

void TRuvo_Classic::RadioNotice(int notice, const std::string& text)
{
    switch (notice) {
        case playback::rnConnecting:
            ShowInfoText(ToQ(playback::ConnectingText()));
            break;
        case playback::rnConnected:
            // Checked again here as well as in OnStart, so the command follows the source kind
            // known once the connection stands.
            commands_->Find(QStringLiteral("RadioCap"))->setEnabled(engine_->SourceKind == 2);
            DisplayUpdate();
            break;
        case playback::rnFailed:
            UpdateTitle();  // the temporary text ends
            break;
        // A new title inside a running stream counts as a track change, so it emits the same
        // signal as OnInfo although the channel stays the same.
        case playback::rnTitle:
            DisplayUpdate();
            UpdateTitle();
            emit TrackChanged();
            break;
        case playback::rnStatus:
            ShowInfoText(ToQ(AnsiToWide(text)));
            break;
        default:
            break;
    }
}

QString TRuvo_Classic::PlayingFile() const
{
    return ToQ(engine_->CurrentInfo().TextView(slFileName));
}

int64_t TRuvo_Classic::PositionMs() const
{
    return engine_->PositionMs();
}

int64_t TRuvo_Classic::LengthMs() const
{
    return engine_->LengthMs();
}

void TRuvo_Classic::UpdateTitle()
{
    const QString title = PlayingTitle();
    titleLabel_->setText(title.isEmpty() ? QStringLiteral("Ruvo Classic") : title);
    if (skin_) {
        skin_->SetTitle(title.isEmpty() ? QStringLiteral("Ruvo Classic") : title);
        const TRuvoPlaylistEntry& info = engine_->CurrentInfo();
        const bool none = title.isEmpty();
        // With nothing loaded, empty strings are sent so that the previous track's fields do not
        // linger in the skin.
        skin_->SetTrack(
            none ? QString() : ToQ(info.GetText(slGenre)), none ? QString() : ToQ(info.GetText(slArtist)),
            none ? QString() : ToQ(info.GetText(slAlbum)), none ? QString() : ToQ(info.GetText(slTitle)));
    }
    setWindowTitle(title.isEmpty() ? QStringLiteral("Ruvo Classic")
                                   : title + QStringLiteral(" - Ruvo Classic"));
}

// Reads the current state from the engine, the set and the sleep timer and keeps none of its own,
// so it can be called at any moment. The window's widgets are set first because the skin copies
// its values from them.
void TRuvo_Classic::DisplayUpdate()
{
    if (playerMode_ != 0) {
        const int64_t pos = engine_->PositionMs();
        const int64_t len = engine_->LengthMs();
        // A positive length is needed for the division below. Internet streams take the other
        // branch, which shows elapsed time and allows no seeking.
        if (len > 0 && engine_->SourceKind != 2) {
            seekBar_->setEnabled(true);
            // The bar works in percent: 45000 ms of 180000 ms gives 25. It is not moved while the
            // user drags it, or the handle would jump away from the mouse.
            if (!seekBar_->isSliderDown()) seekBar_->setValue(static_cast<int>(pos * 100 / len));
            // With BackTime the same position shows the 135000 ms that remain, marked by a minus.
            // Otherwise a space takes the place of the sign.
            timeLabel_->setText(settings_.Player.BackTime ? u'-' + Mmss(len - pos) : u' ' + Mmss(pos));
        } else {
            seekBar_->setEnabled(false);
            timeLabel_->setText(u' ' + Mmss(pos));
        }
    } else {
        seekBar_->setEnabled(false);
        seekBar_->setValue(0);
    }
    if (skin_) {
        skin_->SetTime(timeLabel_->text());
        skin_->SetPosition(seekBar_->value(), seekBar_->isEnabled());
        skin_->SetStatus(playerMode_);
        skin_->SetSwitches(set_->Settings.Repeat, set_->Settings.Shuffle, engine_->SoundOn == 0,
                           eq_->isVisible());
    }
    const TSleepTick tick = SleepTimerText(SleepTimer(), QDateTime::currentDateTime());
    sleepLabel_->setText(tick.Text);
    if (skin_) skin_->SetSleep(tick.Text, SleepTimer().Action != saNone);
    if (tick.Due && SleepTimer().Action != saNone) {
        // Copied before the record is cleared, because PostSleepMessage needs the action
        // afterwards.
        const int action = SleepTimer().Action;
        // Cleared now, so the next tick does not post it again.
        SleepTimer().Clear();
        PostSleepMessage(action);
    }
}

}  // namespace ruvo
