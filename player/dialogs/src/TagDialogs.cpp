/*
 * Edits the tags and rating of one playlist line, and shows what the tag reader finds in a file.
 * The editor fills its controls from the file and keeps those texts as originals; Save compares
 * against them, writes the changed tags to the file, then sets the rating in the playlist entry
 * and refreshes the view. The information window reads once, in its constructor. InstallTagDialogs
 * connects both to their commands and picks the line they work on.
 */
#include "TagDialogs.h"

#include "ruvo/player/dialogs/DialogParts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ruvo/platform/QtText.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/TagSet.h"

namespace ruvo {

namespace {

// The edits in their order; the comment is a text box of its own.
enum Field { fTitle, fArtist, fAlbum, fYear, fGenre, fTrack, fComment };
// Indexed by Field up to fTrack, like kLabels, so the order of all three must match. The comment
// has no entry, as it is not a QLineEdit. These are also the object names by which Edit finds the
// controls.
const char* const kNames[] = {"TitleEdit", "ArtistEdit", "AlbumEdit", "YearEdit", "GenreEdit", "TrackEdit"};
const char* const kLabels[] = {"Title", "Artist", "Album", "Year", "Genre", "Track"};

}  // namespace

// Reads the file again rather than using the texts of the playlist entry, so the edits start from
// the tags themselves. Only the rating comes from the entry. The playlist and window are held by
// reference and must outlive the dialog.
TQuickTagEditor::TQuickTagEditor(TRuvo_Classic& window, TRuvoClassicPLS& playlist, int line)
    : TDialogForm(&window), window_(window), playlist_(playlist), line_(line)
{
    setObjectName(QStringLiteral("QuickTagForm"));
    setWindowTitle(QStringLiteral("Quick tag editor"));
    // Callers can replace this to receive the messages without a modal box.
    ShowError = [this](const QString& text) { QMessageBox::warning(this, windowTitle(), text); };
    const TRuvoPlaylistEntry* e = playlist.Entry(line);
    // Without an entry on the line the file name stays empty and the rating starts at None.
    file_ = e ? ToQ(e->TextView(slFileName)) : QString();
    TFullInfo info;
    tags::ReadFileInfo(FromQ(file_), info);
    original_[fTitle] = ToQ(info.Title);
    original_[fArtist] = ToQ(info.Artist);
    original_[fAlbum] = ToQ(info.Album);
    original_[fYear] = ToQ(info.Year);
    original_[fGenre] = ToQ(info.Genre);
    // A track of 0 means none and shows as an empty edit rather than as "0".
    original_[fTrack] = info.Numbers.Track > 0 ? QString::number(info.Numbers.Track) : QString();
    original_[fComment] = ToQ(info.Comment);

    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QFileInfo(file_).fileName(), this);
    name->setObjectName(QStringLiteral("FileLabel"));
    MarkOwnText(name);
    layout->addWidget(name);
    auto* form = new QFormLayout;
    for (int f = fTitle; f <= fTrack; ++f) {
        auto* edit = new QLineEdit(original_[f], this);
        edit->setObjectName(QString::fromLatin1(kNames[f]));
        edit->setAccessibleName(QString::fromLatin1(kLabels[f]));
        auto* label = new QLabel(QString::fromLatin1(kLabels[f]), this);
        label->setObjectName(QString::fromLatin1(kNames[f]) + QStringLiteral("Label"));
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    comment_ = new QPlainTextEdit(original_[fComment], this);
    comment_->setObjectName(QStringLiteral("CommentEdit"));
    comment_->setAccessibleName(QStringLiteral("Comment"));
    // Tab goes on to the rating instead of putting a tab character into the comment.
    comment_->setTabChangesFocus(true);
    comment_->setMaximumHeight(70);
    auto* commentLabel = new QLabel(QStringLiteral("Comment"), this);
    commentLabel->setObjectName(QStringLiteral("CommentEditLabel"));
    commentLabel->setBuddy(comment_);
    form->addRow(commentLabel, comment_);
    rating_ = new QComboBox(this);
    rating_->setObjectName(QStringLiteral("RatingBox"));
    rating_->setAccessibleName(QStringLiteral("Rating"));
    rating_->addItem(QStringLiteral("None"));
    // The row number is the rating itself: row 0 is None and row 3 shows three stars. Save relies
    // on this when it stores the current index.
    for (int i = 1; i <= 5; ++i) rating_->addItem(QString(i, QChar(0x2605)));
    // A stored rating above 5 has no row and is shown as five stars.
    rating_->setCurrentIndex(e ? std::min<int>(e->Numbers.Rating, 5) : 0);
    auto* ratingLabel = new QLabel(QStringLiteral("Rating"), this);
    ratingLabel->setObjectName(QStringLiteral("RatingBoxLabel"));
    ratingLabel->setBuddy(rating_);
    form->addRow(ratingLabel, rating_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("SaveButton"));
    save->setAccessibleName(save->text());
    save->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    cancel->setAccessibleName(cancel->text());
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // A failed save leaves the dialog open with the edits in place, so they can be corrected or
    // tried again.
    connect(save, &QPushButton::clicked, this, [this] {
        if (Save()) accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Tags are written only where a writer exists; the rating works for all.
    if (!tags::IsTaggableFile(FromQ(file_)))
        for (int f = fTitle; f <= fTrack; ++f) Edit(kNames[f])->setReadOnly(true);
    // Save stays enabled for a file without a tag writer, because the rating can still be changed.
    comment_->setReadOnly(!tags::IsTaggableFile(FromQ(file_)));
    resize(420, 0);
}

// Gives null for a name that no line edit has. The calls in this class use the result unchecked,
// so they must pass names from kNames.
QLineEdit* TQuickTagEditor::Edit(const char* name) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(name));
}

// Works in the order check, file, entry: a bad track returns before anything is written, and a
// failed write returns before the rating changes.
bool TQuickTagEditor::Save()
{
    QString now[7];
    for (int f = fTitle; f <= fTrack; ++f) now[f] = Edit(kNames[f])->text();
    now[fComment] = comment_->toPlainText();
    tags::TSetInfo set;
    // Copies each text but flags only those that differ from the original. Clearing a field is a
    // change as well: "Rock" made empty sets the flag with an empty text.
    auto take = [&](int f, bool& flag, WideString& field) {
        flag = now[f] != original_[f];
        field = FromQ(now[f]);
    };
    take(fTitle, set.SetTitle, set.Title);
    take(fArtist, set.SetArtist, set.Artist);
    take(fAlbum, set.SetAlbum, set.Album);
    take(fYear, set.SetYear, set.Year);
    take(fGenre, set.SetGenre, set.Genre);
    take(fComment, set.SetComment, set.Comment);
    // Handled apart from the other fields because the text must be checked and is passed on in two
    // forms.
    if (now[fTrack] != original_[fTrack]) {
        const WideString track = FromQ(now[fTrack].trimmed());
        if (!tags::IsTrackText(track)) {
            ShowError(QStringLiteral("The track must be a number or \"number/total\"."));
            return false;
        }
        set.SetTrack = true;
        // The number is the part before the slash: "3/12" gives Track 3, while TrackText keeps
        // "3/12".
        set.Track = ToQ(track).section(u'/', 0, 0).toInt();
        set.TrackText = track;
    }
    const bool tagsChanged = set.SetTitle || set.SetArtist || set.SetAlbum || set.SetYear || set.SetGenre ||
                             set.SetComment || set.SetTrack;
    // A change of the rating alone does not touch the file.
    if (tagsChanged) {
        std::string error;
        if (!tags::WriteTagSet(FromQ(file_), set, &error)) {
            ShowError(QFileInfo(file_).fileName() + QStringLiteral(": ") + QString::fromStdString(error));
            return false;
        }
    }
    TRuvoPlaylistEntry* e = playlist_.Entry(line_);
    // The tags are written by now, so a line that no longer has an entry still counts as saved;
    // there is just no rating to set.
    if (!e) return true;
    e->Numbers.Rating = static_cast<uint8_t>(rating_->currentIndex());
    // The line shows the new tags.
    if (tagsChanged) window_.Set().RefreshEntryInfo(playlist_, line_);
    // Done for a rating change too, since that alters the entry without the refresh above.
    if (window_.View()) window_.View()->Refresh();
    return true;
}

// The file name is the first line in any case; below it come the fields, or one line saying that
// the file could not be read.
TTrackInfoDialog::TTrackInfoDialog(QWidget* owner, const QString& fileName) : TDialogForm(owner)
{
    setObjectName(QStringLiteral("TrackInfoForm"));
    setWindowTitle(QStringLiteral("File information"));
    auto* layout = new QVBoxLayout(this);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("InfoText"));
    text_->setAccessibleName(QStringLiteral("File information"));
    text_->setReadOnly(true);
    layout->addWidget(text_);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("CloseButton"));
    close->setAccessibleName(close->text());
    close->setDefault(true);
    layout->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    TFullInfo info;
    QStringList lines{fileName};
    if (tags::ReadFileInfo(FromQ(fileName), info)) {
        // Texts that are empty get no row, nor does a track of 0. Number rows such as the sample
        // rate always have text, so they appear even when the value is 0.
        const auto& n = info.Numbers;
        const std::pair<const char*, QString> rows[] = {
            {"Title", ToQ(info.Title)},
            {"Artist", ToQ(info.Artist)},
            {"Album", ToQ(info.Album)},
            {"Year", ToQ(info.Year)},
            {"Genre", ToQ(info.Genre)},
            {"Track", n.Track > 0 ? QString::number(n.Track) : QString()},
            {"Comment", ToQ(info.Comment)},
            {"Duration", ToQ(FormatDuration(n.Duration))},
            {"Sample rate", QStringLiteral("%1 Hz").arg(n.SampleRate)},
            {"Channels", QString::number(n.Channels)},
            {"Bit rate", QStringLiteral("%1 kbps").arg(n.Bitrate)},
            {"File size", QStringLiteral("%1 bytes").arg(n.FileSize)},
        };
        for (const auto& [label, value] : rows)
            if (!value.isEmpty()) lines << QString::fromLatin1(label) + QStringLiteral(": ") + value;
    } else {
        lines << QStringLiteral("No reader knows this file.");
    }
    text_->setPlainText(lines.join(u'\n'));
    resize(440, 320);
}

void InstallTagDialogs(TRuvo_Classic& window)
{
    TRuvo_Classic* w = &window;
    // Gives the line both commands work on, or -1 without a visible playlist or an entry there.
    // The view's focus counts first; without a view the playlist's own index is used.
    auto focused = [w]() -> int {
        TRuvoClassicPLS* p = w->Set().Visible();
        if (!p) return -1;
        const int line = w->View() ? w->View()->FocusedLine() : p->ItemIndex();
        return p->Entry(line) ? line : -1;
    };
    window.SetDialogHandler(QStringLiteral("Action12"), [w, focused] {
        const int line = focused();
        if (line < 0) return;
        // A line of 0 or more from focused() means that a visible playlist exists, so it is used
        // without another check.
        TQuickTagEditor d(*w, *w->Set().Visible(), line);
        d.exec();
    });
    window.SetDialogHandler(QStringLiteral("FileInfo_"), [w, focused] {
        const int line = focused();
        if (line < 0) return;
        // The name is copied into a QString, and the dialog needs neither the entry nor the
        // playlist.
        TTrackInfoDialog d(w, ToQ(w->Set().Visible()->Entry(line)->TextView(slFileName)));
        d.exec();
    });
}

}  // namespace ruvo
