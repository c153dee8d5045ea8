// Command lines (HandleCommandItem and its letters) and dropped files.
#include "ruvo/player/MainWindow.h"

#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/player/Guard.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {

// The letter returned for one line is passed to the next, so a line without its own letter is read
// in the light of the one before.
void TRuvo_Classic::HandleCommandLines(const QStringList& lines)
{
    // The lines of one hand-over are one batch however long each takes: on a
    // busy machine the 400 ms between two of them would otherwise make the
    // later files replace the earlier ones.
    char16_t letter = 0;
    for (int i = 0; i < lines.size(); ++i) {
        // The first line is not marked, so the 400 ms rule alone decides whether it starts a new
        // batch. The later lines always belong to the batch.
        inHandover_ = i > 0;
        RunGuarded("command line",
                   [&] { letter = HandleCommandItem(FromQ(lines[i]), i == lines.size() - 1, letter); });
    }
    inHandover_ = false;
}

char16_t TRuvo_Classic::HandleCommandItem(const WideString& item, bool isLast, char16_t letter)
{
    TCommandItem parsed = ParseCommandItem(item, letter);
    letter = parsed.Letter;
    WideString arg = std::move(parsed.Argument);
    // With no letter, a blank or S, the kind of the argument takes part in choosing the letter.
    // Other letters stand as given.
    if (letter == 0 || letter == u' ' || letter == u'S') {
        static constexpr TArgumentKind kKinds[] = {TArgumentKind::Playable, TArgumentKind::Folder,
                                                   TArgumentKind::Playlist, TArgumentKind::Skin};
        const int kind = SourceClass(arg);
        // SourceClass is used as an index into the table: 1 gives Folder, for example. The range
        // check turns -1 or anything above 3 into Other instead of reading outside the array.
        letter = InferCommandLetter(letter, kind >= 0 && kind < 4 ? kKinds[kind] : TArgumentKind::Other);
    }
    letter = static_cast<char16_t>(std::towupper(letter));
    const uint64_t now = Ticks();
    // With the last command at 10000, one at 10250 belongs to the batch and one at 10400 starts a
    // new one. hasShellTime_ keeps the first command from being compared with a time that was
    // never set.
    const bool inBatch = inHandover_ || (hasShellTime_ && now - lastShellTime_ < 400);
    const bool scan = settings_.PlsSettings.AutoScan && isLast;
    const bool autoPlay = settings_.SysSettings.SysFileAP;
    const bool toDefault = settings_.SysSettings.SysFileAdd != 0;
    // Stores the time taken before the adding began, so a slow addition uses up part of the 400
    // ms.
    auto renew = [&] {
        lastShellTime_ = now;
        hasShellTime_ = true;
    };
    auto defaultTab = [&](bool clear, bool select) -> TRuvoClassicPLS& {
        return set_->GetPlaylist(u"default", clear, !select);
    };
    // "D" and "F" with SysFileAdd: into "default", which is activated.
    auto addToDefault = [&] {
        // Only the first item of a batch clears the list. With three files the first clears, the
        // others append, and the last starts entry 0, so playback begins with the first file.
        TRuvoClassicPLS& p = defaultTab(!inBatch, true);
        set_->AddPath(p, arg, -1);
        if (autoPlay && isLast) set_->PlayEntryAt(p, 0, true);
        if (scan) p.StartScan(0, false);
    };
    switch (letter) {
        case u'A': {
            const bool isFolder = SourceClass(arg) == 1;
            // A folder neither clears the list nor starts playback, unlike a file, and the tab is
            // not asked to be selected.
            TRuvoClassicPLS& p = defaultTab(!isFolder && !inBatch, false);
            set_->AddPath(p, arg, -1);
            if (autoPlay && isLast && !isFolder) set_->PlayEntryAt(p, 0, true);
            if (scan) p.StartScan(0, false);
            renew();
            break;
        }
        case u'D': {
            if (toDefault) {
                addToDefault();
            } else if (TRuvoClassicPLS* p = Active()) {
                // The count before adding is the index of the first new entry: with 12 entries
                // present, playback starts at 12. Only the item that opens a batch starts it, so
                // later ones do not interrupt.
                const int first = p->Count();
                set_->AddPath(*p, arg, -1);
                if (autoPlay && !inBatch) set_->PlayEntryAt(*p, first, true);
                if (scan) p->StartScan(0, false);
            }
            renew();
            break;
        }
        case u'F': {
            if (toDefault) {
                addToDefault();
            } else if (TRuvoClassicPLS* p = Active()) {
                set_->AddPath(*p, arg, -1);
                // A file is appended as the last entry, so the count less one finds it.
                if (autoPlay && !inBatch) set_->PlayEntryAt(*p, p->Count() - 1, true);
                if (scan) p->StartScan(0, false);
            }
            renew();
            break;
        }
        case u'I': {
            if (TRuvoClassicPLS* p = Active()) {
                const int first = p->Count();
                set_->AddPath(*p, arg, -1);
                // If nothing was added, the index would lie past the end, so playback needs a
                // grown list.
                if (settings_.Events.Add_n_play2 && !inBatch && p->Count() > first)
                    set_->PlayEntryAt(*p, first, true);
                if (scan) p->StartScan(0, false);
            }
            renew();
            break;
        }
        case u'P': {
            // The playlist gets a tab named after its file and emptied first, so opening it again
            // does not double its entries. The batch time is neither consulted for this nor
            // renewed.
            TRuvoClassicPLS& p = set_->GetPlaylist(set_->PlaylistFileName(arg, true), true, false);
            LoadPlaylistInto(arg, p, -1, settings_.PlsSettings.AutoScan);
            if (autoPlay) set_->PlayEntryAt(p, 0, true);
            break;
        }
        case u'C': {
            // A drive number, a letter (A is drive 0) or a CD device or image path.
            int drive = -1;
            bool isNumber = false;
            const int n = QString(ToQ(arg)).trimmed().toInt(&isNumber);
            if (isNumber)
                drive = n;
            else if (arg.size() == 1 && std::iswalpha(arg[0]))
                drive = std::towupper(arg[0]) - u'A';
            else {
                // What the desktop hands over when a disc arrives: a device, a
                // GVfs address or the folder the disc is mounted on.
                TWideStrArr paths;
                for (DWORD d = 0; const char* path = BASS_CD_RuvoGetDrivePath(d); ++d)
                    paths.push_back(Utf8ToWide(path));
                std::string mounts;
                // Files under /proc report no useful size, so this one is read in blocks until
                // nothing more comes. If it cannot be opened, the mount text stays empty.
                if (FILE* f = std::fopen("/proc/self/mounts", "r")) {
                    char buffer[4096];
                    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                        mounts.append(buffer, got);
                    std::fclose(f);
                }
                drive = AutoPlayDrive(arg, paths, mounts);
            }
            if (drive < 0 && !isNumber && arg.size() != 1) {
                // A CD image's path: images are described by their file name.
                const QString wanted = QFileInfo(ToQ(arg)).fileName();
                for (DWORD d = 0; const char* desc = BASS_CD_GetDriveDescription(d); ++d) {
                    if (QString::fromUtf8(desc) == wanted && QFileInfo::exists(ToQ(arg))) {
                        drive = static_cast<int>(d);
                        break;
                    }
                }
            }
            // Reached with no match or with a negative number. Leaving here keeps the existing
            // playlists untouched.
            if (drive < 0) break;
            TRuvoStringListW tracks;
            // Drive 1 is listed under the letter B, while its playlist is named "AudioCD (1)".
            ListCDTracks(static_cast<char16_t>(u'A' + drive), tracks);
            const WideString name = u"AudioCD (" + Utf8ToWide(std::to_string(drive)) + u")";
            TRuvoClassicPLS& p = set_->GetPlaylist(name, true, false);
            for (int i = 0; i < tracks.Count(); ++i) set_->AddPath(p, tracks.Strings(i), -1);
            if (p.Count() > 0) set_->PlayEntryAt(p, 0, true);
            break;
        }
        case u'R':
            RestoreWindow();
            break;
        case u'S': {
            // Into the user's skins folder; applying it is the skin layer's.
            const QFileInfo source(ToQ(arg));
            if (!source.isFile()) break;
            const QString target = ToQ(GetPath(3)) + source.fileName();
            QDir().mkpath(ToQ(GetPath(3)));
            // A skin opened from the skins folder is its own target. Without this test the remove
            // would delete the only copy before it could be copied.
            if (QFileInfo(target).absoluteFilePath() != source.absoluteFilePath()) {
                // QFile::copy does not overwrite, so an older skin of the same name has to go
                // first.
                QFile::remove(target);
                QFile::copy(source.absoluteFilePath(), target);
            }
            // The setting keeps only the file name, while ApplySkin receives the full path and is
            // skipped when none is installed.
            settings_.Skins.DefaultSkin = FromQ(source.fileName());
            if (ApplySkin) ApplySkin(FromQ(target));
            break;
        }
        default:
            break;
    }
    return letter;
}

// ---------------------------------------------------------------- drops

void TRuvo_Classic::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if the drag was accepted on entry, so drags without URLs end here.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TRuvo_Classic::dropEvent(QDropEvent* event)
{
    QStringList names;
    for (const QUrl& u : event->mimeData()->urls())
        names << (u.isLocalFile() ? u.toLocalFile() : u.toString());
    event->acceptProposedAction();
    // Guarded because Qt does not support exceptions leaving an event handler.
    RunGuarded("drop", [&] { FilesDrop(names); });
}

void TRuvo_Classic::FilesDrop(const QStringList& names)
{
    QStringList sorted = names;
    // Plain string order, not numeric: "10.mp3" comes before "2.mp3", and capitals come before
    // small letters. The first name in this order is added first, whatever order the names were
    // dropped in.
    sorted.sort();
    TRuvoClassicPLS& p = set_->GetPlaylist(u"Default", true, false);
    // AddPath adds by kind: files, folders with their sub-folders, playlists
    // and links (resolved and tried again); other kinds are ignored.
    for (const QString& n : sorted) set_->AddPath(p, FromQ(n), -1);
    // The list was emptied above, so entry 0 is the first thing this drop added. If every name was
    // ignored, there is nothing to play.
    if (settings_.Events.Add_n_Play && p.Count() > 0) set_->PlayEntryAt(p, 0, true);
    if (settings_.PlsSettings.AutoScan) p.StartScan(0, false);
}

}  // namespace ruvo
