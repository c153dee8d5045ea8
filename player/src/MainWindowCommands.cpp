// The command table's handlers and the dialogs they open.
#include "ruvo/player/MainWindow.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QProgressDialog>
#include <QMessageBox>
#include <QSlider>

#include "ruvo/audio/bass.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/platform/Desktop.h"
#include "ruvo/platform/FileManager.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/player/Visualisation.h"
#include "ruvo/playlist/Bookmarks.h"
#include "ruvo/playlist/Address.h"
#include "ruvo/playlist/PlaylistSet.h"

#include "CopyToFolder.h"
#include "MainWindowParts.h"

namespace ruvo {

// Lets code outside this class supply what a command does; the handler goes into the same table
// that BuildCommands fills.
void TRuvo_Classic::SetDialogHandler(const QString& command, std::function<void()> handler)
{
    commands_->SetHandler(command, std::move(handler));
}

// Gives each named command its handler. The constructor calls this once the engine, the radio, the
// playlist set, the command set and the layout exist. The handlers look up the active playlist and
// the settings when they run, not here.
void TRuvo_Classic::BuildCommands()
{
    auto on = [this](const char* name, std::function<void()> f) {
        commands_->SetHandler(QString::fromLatin1(name), std::move(f));
    };
    // Wraps a handler that needs the visible playlist. Active() is asked at each call, so the
    // command follows a change of playlist and does nothing when there is none.
    auto withActive = [this](std::function<void(TRuvoClassicPLS&)> f) {
        return [this, f] {
            if (TRuvoClassicPLS* p = Active()) f(*p);
        };
    };
    on("SelOutDir", [this] { CopySelectionToFolder(); });
    // A stalled stream counts as playing, so the button pauses it. A paused track resumes only if
    // its playlist is the visible one; with another playlist in view the button starts that one
    // through PlayButton. No channel counts as stopped.
    on("Play_Pause", [this] {
        const DWORD state = engine_->Channel ? BASS_ChannelIsActive(engine_->Channel) : BASS_ACTIVE_STOPPED;
        if (state == BASS_ACTIVE_PLAYING || state == BASS_ACTIVE_STALLED)
            engine_->Pause();
        else if (state == BASS_ACTIVE_PAUSED && set_->Playing() == Active())
            engine_->Play();
        else
            PlayButton();
    });
    on("Stop", [this] { engine_->Stop(false); });
    // Commands with a check mark read the action's state when they run instead of keeping a flag
    // of their own.
    on("StopAtEnd",
       [this] { set_->StopAfterTrack = commands_->Find(QStringLiteral("StopAtEnd"))->isChecked(); });
    on("Next_", [this] { set_->NextTrack(); });
    on("Prev_", [this] { set_->PreviousTrack(); });
    on("PlayCurrentTrack",
       withActive([this](TRuvoClassicPLS& p) { set_->PlayEntryAt(p, std::max(0, p.ItemIndex()), true); }));
    on("Action13", [this] {
        if (TRuvoClassicPLS* p = set_->Previous()) {
            set_->SelectPlaylist(*p);
            set_->PlayEntryAt(*p, std::max(0, p->SavedPlayIndex()), true);
        }
    });
    // The integer division drops the part of a second: at 12900 ms with a step of 5 the target is
    // second 7.
    on("LeftPos", [this] { engine_->SeekSeconds(engine_->PositionMs() / 1000 - settings_.HotKeys.INC_P); });
    on("RightPos", [this] { engine_->SeekSeconds(engine_->PositionMs() / 1000 + settings_.HotKeys.INC_P); });
    // The sum may leave the range, because SetVolume clamps it: 98 plus a step of 5 ends at 100.
    on("VolumeUp", [this] { SetVolume(Volume() + settings_.HotKeys.INC_V); });
    on("VolumeDown", [this] { SetVolume(Volume() - settings_.HotKeys.INC_V); });
    // The sense is turned round here: a checked mute means sound off, so 0 goes to the engine.
    on("VolumeMute",
       [this] { engine_->SetSoundOn(commands_->Find(QStringLiteral("VolumeMute"))->isChecked() ? 0 : 1); });
    on("RepeatAct", [this] { ToggleRepeat(commands_->Find(QStringLiteral("RepeatAct"))->isChecked()); });
    on("ShuffleAct", [this] { ToggleShuffle(commands_->Find(QStringLiteral("ShuffleAct"))->isChecked()); });
    // The numbers go unchanged to the playlist's Delete. Two commands may share one, as Del_all
    // and ClearPls do with 2.
    const std::pair<const char*, int> deletes[] = {
        {"Del_Sel", 0},    {"Del_NonSel", 1},  {"Del_all", 2},        {"Del_bad", 3}, {"Del_off", 4},
        {"Del_poftor", 5}, {"Del_Recycle", 6}, {"Del_offRecycle", 7}, {"ClearPls", 2}};
    for (const auto& [name, mode] : deletes) on(name, [this, m = mode] { DeleteLines(m); });
    // Recycles the file of the playing track. Line and name are taken before Stop, so nothing has
    // to be asked of the player afterwards. The line leaves the playlist only if the file was
    // really recycled; otherwise it stays, with playback stopped.
    on("Del_CurRecycle", [this] {
        TRuvoClassicPLS* p = set_->Playing();
        if (!p) return;
        const int line = p->PlayIndex();
        TRuvoPlaylistEntry* e = p->Entry(line);
        if (!e) return;
        const WideString name = e->GetText(slFileName);
        engine_->Stop(true);
        if (RecycleFile(name)) p->DeleteLine(line);
    });
    // As with the deletions, the number is the mode handed to the playlist's Sort.
    const std::pair<const char*, int> sorts[] = {
        {"SortByTitle", 0},  {"SortByFName", 1}, {"SortByDuration", 2},
        {"SortByArtist", 3}, {"SortInvert", 4},  {"SortRandomize", 5},
        {"N113", 6}};
    for (const auto& [name, mode] : sorts) on(name, [this, m = mode] { SortBy(m); });
    // The view is refreshed once after the loop, not for each line.
    on("SelAll", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i) p.SetSelected(i, true);
           view_->Refresh();
       }));
    on("SelNone", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i) p.SetSelected(i, false);
           view_->Refresh();
       }));
    // For files and folders, adding and opening are the same command; only playlists make a
    // difference between the two.
    on("AddFiles", [this] { AddFilesDialog(false); });
    on("OpenFiles", [this] { AddFilesDialog(false); });
    on("AddFolder", [this] { AddFilesDialog(true); });
    on("OpnDir", [this] { AddFilesDialog(true); });
    on("AddPlaylist", [this] { AddPlaylistDialog(false); });
    on("OpenPls", [this] { AddPlaylistDialog(true); });
    on("SavePls", [this] { SavePlaylistDialog(); });
    on("AddURL", [this] { AddUrlDialog(); });
    on("NewPls", [this] { NewPlaylist(); });
    on("ClosePls", withActive([this](TRuvoClassicPLS& p) { set_->ClosePlaylist(p, false); }));
    on("RenamePLS", [this] { RenamePlaylist(); });
    on("NextPlaylist", [this] { set_->PlayNeighbourPlaylist(false); });
    on("PrevPlaylist", [this] { set_->PlayNeighbourPlaylist(true); });
    // Selected entries join the queue in playlist order, not in the order they were selected.
    on("Add2Queue", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i)
               if (p.Entry(i)->Selected) set_->Queue().Enqueue(&p, p.Entry(i));
       }));
    on("ExFromQueue", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i)
               if (p.Entry(i)->Selected) {
                   // The place is looked up afresh for each entry, since every RemoveAt may shift
                   // those behind it. A negative index means the entry is not queued.
                   const int q = set_->Queue().IndexOf(&p, p.Entry(i));
                   if (q >= 0) set_->Queue().RemoveAt(q);
               }
       }));
    on("ClearQueue", [this] { set_->Queue().ClearQueue(); });
    // Works on the focused line, not on the selection. A missing file, or an address that is no
    // local file, ends in the warning.
    on("FileFolder", withActive([this](TRuvoClassicPLS& p) {
           TRuvoPlaylistEntry* e = p.Entry(p.ItemIndex());
           if (!e) return;
           const QFileInfo file(ToQ(e->TextView(slFileName)));
           if (!file.exists()) {
               QMessageBox::warning(this, windowTitle(), ToQ(LangMessage(7, u"File or folder not found")));
               return;
           }
           ShowInFileManager(FromQ(file.absoluteFilePath()));
       }));
    // This copies the file of the current track, whichever line has the focus.
    on("File2Clipbrd", [this] {
        const WideString name = engine_->CurrentInfo().GetText(slFileName);
        if (!name.empty()) FilesToClipboard(name);
    });
    on("Jump2time", [this] { JumpToTime(); });
    on("CurFileInfo", [this] { ShowTrackHint(); });
    // The letter tells the utilities program what to open. These three send it without files,
    // while the TagEditor and AudioConverter commands below add the selection to the same letters.
    on("AudioConv_", [this] { StartUtils(u'E', {}); });
    on("Recorder", [this] { StartUtils(u'S', {}); });
    on("TagEditor_", [this] { StartUtils(u'T', {}); });
    // Joins the names of the selected entries, each ended by a CR LF pair, the last one included.
    // With nothing selected the text is empty and the program is still started.
    auto selection = [this] {
        WideString names;
        if (TRuvoClassicPLS* p = Active())
            for (int i = 0; i < p->Count(); ++i)
                if (p->Entry(i)->Selected) names += p->Entry(i)->GetText(slFileName) + u"\r\n";
        return names;
    };
    on("TagEditor", [this, selection] { StartUtils(u'T', selection()); });
    on("AudioConverter", [this, selection] { StartUtils(u'E', selection()); });
    on("AutoShutdown", [this] {
        TSleepTimerDialog dialog(this);
        dialog.Load(QDateTime::currentDateTime());
        dialog.exec();
    });
    on("AddBkAct", [this] {
        TRuvoBookmarks bookmarks(BookmarksFileName());
        AddBookmarksFromSet(bookmarks, *set_);
    });
    on("ToTrayAct", [this] { HideToTray(); });
    on("StayOnTop2", [this] {
        const bool onTop = commands_->Find(QStringLiteral("StayOnTop2"))->isChecked();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        // Changing a window flag hides a visible window in Qt, so it must be shown again.
        show();
    });
    on("VisNext_", [this] {
        vis_->Next(false);
        // The separate window takes over the kind just chosen, so both displays show the same one.
        if (visWindow_) visWindow_->SetKind(vis_->Kind());
    });
    on("VisPrev_", [this] {
        vis_->Next(true);
        if (visWindow_) visWindow_->SetKind(vis_->Kind());
    });
    on("Fullscreen", [this] { ShowVisWindow(true); });
    on("Normal", [this] { ShowVisWindow(false); });
    // Only a playing internet stream can be captured.
    commands_->Find(QStringLiteral("RadioCap"))->setEnabled(false);
    on("RadioCap", [this] {
        QAction* cap = commands_->Find(QStringLiteral("RadioCap"));
        // Starts a capture, or stops the running one.
        if (engine_->SourceKind == 2) radio_->StartCapture();
        // The check mark follows what the radio is really doing, not the click: if no capture
        // started, the mark goes off again.
        cap->setChecked(radio_->Capture.Capturing());
        cap->setToolTip(ToQ(playback::CaptureHint(cap->isChecked())));
    });
}

void TRuvo_Classic::PlayButton()
{
    // PlayVisible falls back to the focused line, then line 0.
    set_->PlayVisible(Active() ? Active()->ItemIndex() : -1);
}

void TRuvo_Classic::SortBy(int mode, const WideString& pattern)
{
    if (TRuvoClassicPLS* p = Active()) p->Sort(mode, pattern);
}

void TRuvo_Classic::DeleteLines(int mode)
{
    if (TRuvoClassicPLS* p = Active()) p->Delete(mode);
}

// Keeps three places in step: the live playlist set, the saved settings and the command's check
// mark. Callers other than the command itself therefore leave the menu right as well.
void TRuvo_Classic::ToggleRepeat(bool on)
{
    set_->Settings.Repeat = on;
    settings_.System.Repeat = on;
    commands_->Find(QStringLiteral("RepeatAct"))->setChecked(on);
}

// Works like ToggleRepeat, except that the set is told through SetShuffle instead of by writing
// its field.
void TRuvo_Classic::ToggleShuffle(bool on)
{
    set_->SetShuffle(on);
    settings_.System.Shuffle = on;
    commands_->Find(QStringLiteral("ShuffleAct"))->setChecked(on);
}

int TRuvo_Classic::Volume() const
{
    return volumeBar_->value();
}

// The volume bar holds the value that Volume() reads back. The skin is given the bar's value
// rather than the argument, so it gets the clamped one.
void TRuvo_Classic::SetVolume(int volume)
{
    volumeBar_->setValue(std::clamp(volume, 0, 100));
    if (skin_) skin_->SetVolume(volumeBar_->value());
}

bool TRuvo_Classic::Repeat() const
{
    return set_->Settings.Repeat;
}

bool TRuvo_Classic::Shuffle() const
{
    return set_->Settings.Shuffle;
}

void TRuvo_Classic::HideToTray()
{
    // Without a tray host a hidden window could not come back: minimise.
    if (TrayAvailable && TrayAvailable())
        hide();
    else
        showMinimized();
}

// Each call covers another case: showNormal a minimised window, show one hidden in the tray, raise
// and activateWindow one that lies behind others.
void TRuvo_Classic::RestoreWindow()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

// Adds a folder or a choice of files to the visible playlist. Cancelling changes nothing, not even
// LastDir, which otherwise becomes the chosen folder or the folder of the first file.
void TRuvo_Classic::AddFilesDialog(bool folder)
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    const QString start = ToQ(settings_.System.LastDir);
    if (folder) {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Add folder"), start);
        if (dir.isEmpty()) return;
        settings_.System.LastDir = FromQ(dir);
        set_->AddPath(*p, FromQ(dir), -1);
    } else {
        const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add files"), start);
        if (files.isEmpty()) return;
        settings_.System.LastDir = FromQ(QFileInfo(files[0]).absolutePath());
        for (const QString& f : files) set_->AddPath(*p, FromQ(f), -1);
    }
    // One scan starts after everything is added, not one per file.
    if (settings_.PlsSettings.AutoScan) p->StartScan(0, false);
}

// Loads a playlist file, either into the visible playlist or, with open set, into the one
// GetPlaylist returns for the file's name. Only adding can find no playlist, and then nothing is
// loaded.
void TRuvo_Classic::AddPlaylistDialog(bool open)
{
    const QString file = QFileDialog::getOpenFileName(
        this, open ? QStringLiteral("Open playlist") : QStringLiteral("Add playlist"),
        ToQ(settings_.System.LastPlsDir), QStringLiteral("Playlists (*.plc *.pla *.pls *.m3u *.m3u8)"));
    if (file.isEmpty()) return;
    settings_.System.LastPlsDir = FromQ(QFileInfo(file).absolutePath());
    TRuvoClassicPLS* p =
        open ? &set_->GetPlaylist(set_->PlaylistFileName(FromQ(file), true), true, false) : Active();
    if (p) LoadPlaylistInto(FromQ(file), *p, -1, settings_.PlsSettings.AutoScan);
}

// Proposes the playlist's own name with .m3u in the folder last used for playlists.
void TRuvo_Classic::SavePlaylistDialog()
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save playlist"),
        ToQ(settings_.System.LastPlsDir) + u'/' + ToQ(p->Name) + QStringLiteral(".m3u"),
        QStringLiteral("Playlists (*.plc *.pla *.pls *.m3u)"));
    if (!file.isEmpty()) SavePlaylist(FromQ(file), *p, false);
}

// Takes one address or path from the user. Spaces around it are cut first, so text made only of
// spaces counts as empty and adds nothing.
void TRuvo_Classic::AddUrlDialog()
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    bool ok = false;
    const QString url = QInputDialog::getText(this, QStringLiteral("Add URL"), QStringLiteral("Address:"),
                                              QLineEdit::Normal, {}, &ok);
    const WideString address = FromQ(url.trimmed());
    if (!ok || address.empty()) return;
    // A station's address seldom ends in a file type: it is taken as it is.
    if (IsNetworkAddress(address))
        p->AddEntry(address, nullptr, true);
    else
        set_->AddPath(*p, address, -1);
}

// Collects the selected entries whose files exist, asks for a folder and runs CopyToFolder with
// hooks that drive the dialogs. Stream addresses drop out at the file test. The hooks may refer to
// local variables here because CopyToFolder calls them only before it returns.
void TRuvo_Classic::CopySelectionToFolder()
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    std::vector<WideString> files;
    for (int i = 0; i < p->Count(); ++i) {
        const TRuvoPlaylistEntry* e = p->Entry(i);
        const WideString name = e->GetText(slFileName);
        if (e->Selected && WideFileExists(name)) files.push_back(name);
    }
    if (files.empty()) return;
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Copy to folder"),
                                                             ToQ(settings_.System.LastDir));
    if (folder.isEmpty()) return;
    settings_.System.LastDir = FromQ(folder);
    // The bar counts in thousandths, because a byte total can be too large for the dialog's int
    // range.
    QProgressDialog progress(QStringLiteral("Copying files..."), QStringLiteral("Cancel"), 0, 1000, this);
    progress.setWindowModality(Qt::WindowModal);
    // A copy expected to take less than half a second shows no dialog.
    progress.setMinimumDuration(500);
    TCopyHooks hooks;
    hooks.AskOverwrite = [this](const WideString& target) {
        const auto answer =
            QMessageBox::question(this, QStringLiteral("Copy to folder"),
                                  QStringLiteral("%1 exists already. Replace it?").arg(ToQ(target)),
                                  QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                                      QMessageBox::NoToAll | QMessageBox::Cancel,
                                  QMessageBox::No);
        switch (answer) {
            case QMessageBox::Yes:
                return TOverwrite::Yes;
            case QMessageBox::YesToAll:
                return TOverwrite::YesToAll;
            case QMessageBox::No:
                return TOverwrite::No;
            case QMessageBox::NoToAll:
                return TOverwrite::NoToAll;
            // Escape or closing the box lands here as well, and that ends the whole copy, not just
            // this file.
            default:
                return TOverwrite::Cancel;
        }
    };
    hooks.Progress = [&progress](int64_t done, int64_t total) {
        // The product is formed in 64 bits and only the result becomes an int: 3 of 4 GB gives
        // 750. A total of 0 shows a full bar instead of dividing by zero. In a modal dialog
        // setValue also processes events, which is how a click on Cancel is noticed.
        progress.setValue(total > 0 ? static_cast<int>(done * 1000 / total) : 1000);
        return !progress.wasCanceled();
    };
    const TCopyResult r = CopyToFolder(files, FromQ(folder), hooks);
    // Failed files can leave the bar short of its end, so the dialog is closed by hand before the
    // warning appears.
    progress.reset();
    // Only failures are reported; skipped files and a cancel were the user's own choice or need no
    // action.
    if (r.Failed > 0)
        QMessageBox::warning(
            this, QStringLiteral("Copy to folder"),
            QStringLiteral("%1 of %2 files could not be copied.").arg(r.Failed).arg(files.size()));
}

// Creates a playlist and makes it the visible one. A cancelled dialog creates nothing, while an
// emptied name field falls back to the proposed name. With NoPrompt_newpls set the proposed name
// is used without asking.
void TRuvo_Classic::NewPlaylist()
{
    WideString name = set_->NewPlaylistName();
    if (!settings_.Events.NoPrompt_newpls) {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("New playlist"), QStringLiteral("Name:"), QLineEdit::Normal, ToQ(name), &ok);
        if (!ok) return;
        if (!text.trimmed().isEmpty()) name = FromQ(text.trimmed());
    }
    set_->SelectPlaylist(set_->AddPlaylist(name));
}

void TRuvo_Classic::RenamePlaylist()
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Rename playlist"),
                                               QStringLiteral("Name:"), QLineEdit::Normal, ToQ(p->Name), &ok);
    // A blank name is treated like a cancel, so the old name stays.
    if (ok && !text.trimmed().isEmpty()) set_->RenamePlaylist(*p, FromQ(text.trimmed()));
}

// Asks for a time and seeks there. The label shows position and length, and the field starts with
// the present position.
void TRuvo_Classic::JumpToTime()
{
    const int64_t length = engine_->LengthMs();
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Jump to time"),
                              Mmss(engine_->PositionMs()) + QStringLiteral(" / ") + Mmss(length),
                              QLineEdit::Normal, Mmss(engine_->PositionMs()), &ok);
    if (!ok) return;
    const QStringList parts = text.trimmed().split(u':');
    int seconds = 0;
    // Each colon moves what was read so far up by a factor of 60: "1:02:03" goes 1, 62, 3723
    // seconds, and a plain "90" stays 90. toInt gives 0 for a part that is not a number.
    for (const QString& part : parts) seconds = seconds * 60 + part.toInt();
    engine_->SeekSeconds(seconds);
}

}  // namespace ruvo
