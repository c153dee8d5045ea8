/*
 * Converts a list of audio files and CD tracks with a chosen encoder, several at a time, and shows
 * the progress. Start freezes the panels and may first look discs up on a separate thread; NextJob
 * then starts workers up to the limit. The look-up and each worker report back through a call
 * queued to the form's thread, which runs NextJob again, so the job list and the rows are changed
 * on that thread alone. When nothing runs and no row is left, Finish restores the panels. The flag
 * converting_ is shared with the workers, and clearing it stops the run.
 */
#include "CNVForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "UtilsShell.h"
#include "ruvo/audio/CdPath.h"
#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cddb/CDDB.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/IniFile.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Search.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/Desktop.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/plugins/PluginItem.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/tags/Genres.h"
#include "ruvo/utils/EncodeThread.h"
#include "ruvo/utils/Encoders.h"
#include "ruvo/utils/OutputNames.h"

namespace ruvo {

namespace {

constexpr const char16_t* kSection = u"Encoder";
// Limits the folder history both when settings are read and when a run adds a folder.
constexpr int kHistoryMax = 10;
// Shown in the Module column when a reader names no module of its own.
constexpr const char* kBuiltInModule = "ruvo_utils";

int64_t Ticks()
{
    // The lambda starts the timer once, on the first call. The values are milliseconds since then,
    // so they mean something only as differences.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

QString Clock(int64_t seconds)
{
    // Negative times show as zero. 3725 gives 01:02:05.
    seconds = std::max<int64_t>(seconds, 0);
    return QString::asprintf("%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                             static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
}

QString Size(int64_t bytes)
{
    return ToQ(FormatSize(std::max<int64_t>(bytes, 0), true));
}

// "mm:ss", minutes not limited, at least one second; "00:00" when unknown.
QString DurationText(int32_t ms)
{
    // 0 and 1 ms count as unknown. 500 gives 00:01 because of the lower bound, and 4000000 gives
    // 66:40.
    if (ms <= 1) return QStringLiteral("00:00");
    const int seconds = std::max(1, ms / 1000);
    return QString::asprintf("%02d:%02d", seconds / 60, seconds % 60);
}

// Our own state images: a grey ring, a blue arrow, a green tick, a red cross.
QIcon StateIcon(int state)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (state) {
        case TCNVForm::rsWaiting:
            p.setPen(QPen(QColor(128, 128, 128), 2));
            p.drawEllipse(QRectF(3, 3, 10, 10));
            break;
        case TCNVForm::rsConverting:
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(40, 110, 210));
            p.drawPolygon(QPolygonF({QPointF(4, 2), QPointF(13, 8), QPointF(4, 14)}));
            break;
        case TCNVForm::rsDone:
            p.setPen(QPen(QColor(30, 150, 60), 2.5));
            p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(7, 12), QPointF(13, 4)}));
            break;
        // Every state without an image of its own gets the cross.
        default:
            p.setPen(QPen(QColor(200, 40, 40), 2.5));
            p.drawLine(QPointF(4, 4), QPointF(12, 12));
            p.drawLine(QPointF(12, 4), QPointF(4, 12));
            break;
    }
    return QIcon(pixmap);
}

// Row item that owns the name, duration and tags of its source, so they go when the row is
// deleted. RowInfo, ShowRowTags and ApplyTags cast to this type without a check, so nothing else
// may be added to FileList as a top level item.
class TConverterItem : public QTreeWidgetItem {
public:
    TRuvoConverterTagInfo Info;
};

// An empty folder stays empty, and Start relies on that to refuse it; a slash added here would
// turn it into the root directory.
WideString WithSlash(WideString folder)
{
    if (!folder.empty() && folder.back() != u'/') folder += u'/';
    return folder;
}

}  // namespace

// One running conversion. The worker's posted call carries a pointer to its job, so running_ has
// to be a container that does not move its elements when others are added or erased.
struct TCNVForm::TJob {
    int Row = 0;
    // Set from RunsAlone. While such a job runs, NextJob starts no other.
    bool PlugIn = false;
    // The source is a CD track, which the option to trash sources leaves alone.
    bool Cd = false;
    WideString Source;
    std::unique_ptr<TEncodeThread> Worker;
    bool Ended = false;  // set on this thread by the worker's posted call
};

// The order matters: BuildControls fills EncoderBox from encoders_, and LoadSettings writes into
// the controls that BuildControls creates. Without a manager the encoder list stays empty. The
// timer is only prepared here; Start sets it going and Finish stops it.
TCNVForm::TCNVForm(const TRuvoPluginManager* manager, TRuvoIniFileW& config, QWidget* parent)
    : TMDIForm(QStringLiteral("CNVForm"), QStringLiteral("Audio Converter/CD-Grabber"), parent),
      manager_(manager),
      config_(config)
{
    if (manager_) encoders_ = ListEncoders(*manager_);
    BuildControls();
    LoadSettings();
    timer_ = new QTimer(this);
    timer_->setInterval(500);
    connect(timer_, &QTimer::timeout, this, &TCNVForm::UpdateDisplay);
}

// The flag is cleared first so that the workers stop early instead of converting to the end. The
// look-up thread must be joined, because destroying a joinable std::thread ends the program. The
// settings can still be read from the controls at the end, as Qt deletes child widgets only after
// this body. Calls still queued to the form are dropped by Qt together with it.
TCNVForm::~TCNVForm()
{
    converting_ = false;
    if (lookUp_.joinable()) lookUp_.join();
    for (TJob& job : running_) job.Worker->Wait();
    SaveSettings();
}

// ---- controls ----

void TCNVForm::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    const auto button = [this](const char* name, const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        // The name is more than a label: EnableControls finds the browse button by it.
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    const auto check = [this](const char* name, const QString& text) {
        auto* c = new QCheckBox(text, this);
        c->setObjectName(QLatin1String(name));
        return c;
    };

    // The list and its buttons.
    auto* listButtons = new QHBoxLayout;
    // The frame's shortcuts (Alt with A, R, E, U, W, L, B) stay its own.
    auto* add = button("AddBtn", tr("Add files..."), &TCNVForm::AddFiles);
    add->setShortcut(QKeySequence(Qt::Key_Insert));
    add->setToolTip(tr("Add files (Insert)"));
    listButtons->addWidget(add);
    listButtons->addWidget(button("RemoveBtn", tr("Remove"), &TCNVForm::RemoveSelected));
    listButtons->addWidget(button("ClearBtn", tr("Clear"), [this] {
        // Jobs and cdTags_ refer to rows by their index, so the list must not be emptied during a
        // run.
        if (converting_) return;
        FileList->clear();
        RefreshHeader();
    }));
    listButtons->addWidget(button("SaveListBtn", tr("Save as playlist..."), [this] {
        TWideStrArr files;
        for (int i = 0; i < RowCount(); ++i) files.push_back(RowInfo(i).FileName);
        SaveListAsPlaylist(this, files);
    }));
    DriveBox = new QComboBox(this);
    DriveBox->setObjectName(QStringLiteral("DriveBox"));
    // The empty first entry stands for no drive, so drive n sits at index n + 1.
    DriveBox->addItem(QString());
    for (const WideString& d : ListCDDrives()) DriveBox->addItem(ToQ(d));
    // The activated signal comes only from a choice by the user. When AddFile or SelectCDDrive
    // sets the index in code, this does not run and the list is not cleared a second time.
    connect(DriveBox, &QComboBox::activated, this, [this](int index) {
        if (index > 0) SelectCDDrive(index - 1);
    });
    auto* driveLabel = new QLabel(tr("CD dri&ve:"), this);
    driveLabel->setObjectName(QStringLiteral("DriveLabel"));
    driveLabel->setBuddy(DriveBox);
    StartBtn = button("StartBtn", tr("Start"), &TCNVForm::Start);
    StopBtn = button("StopBtn", tr("Stop"), &TCNVForm::Stop);
    StopBtn->setEnabled(false);
    StartBtn->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    StopBtn->setShortcut(QKeySequence(Qt::Key_Escape));
    StartBtn->setToolTip(tr("Start (Ctrl+Enter)"));
    StopBtn->setToolTip(tr("Stop (Esc)"));
    listButtons->addStretch(1);
    listButtons->addWidget(driveLabel);
    listButtons->addWidget(DriveBox);
    listButtons->addWidget(StartBtn);
    listButtons->addWidget(StopBtn);
    layout->addLayout(listButtons);

    auto* middle = new QHBoxLayout;
    FileList = new QTreeWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setAccessibleName(tr("Files"));
    FileList->setColumnCount(3);
    FileList->setHeaderLabels({tr("File"), tr("Information"), tr("Module")});
    FileList->setRootIsDecorated(false);
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FileList->setMinimumSize(200, 80);
    MarkListView(FileList);
    FileList->installEventFilter(this);
    // Check or uncheck the selected rows; the menu key opens it too.
    FileList->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (bool on : {true, false}) {
        auto* action = new QAction(ToQ(LangOnOff(on)), FileList);
        action->setObjectName(on ? QStringLiteral("CheckAction") : QStringLiteral("UncheckAction"));
        connect(action, &QAction::triggered, this, [this, on] { CheckSelected(on); });
        FileList->addAction(action);
    }
    setAcceptDrops(true);
    connect(FileList, &QTreeWidget::itemSelectionChanged, this, &TCNVForm::ShowRowTags);
    // This signal comes for any change to an item's data, icons and states included, not just for
    // check marks. Code that changes rows therefore blocks the list's signals, or each change
    // would count all rows again.
    connect(FileList, &QTreeWidget::itemChanged, this, [this] { RefreshHeader(); });
    middle->addWidget(FileList, 1);

    // The tag panel.
    auto* tagBox = new QGroupBox(tr("Tags"), this);
    tagBox->setObjectName(QStringLiteral("TagPanel"));
    auto* tagForm = new QFormLayout(tagBox);
    const auto tagLabel = [&](const char* name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, tagBox);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        tagForm->addRow(l, buddy);
    };
    // Makes one text field and gives it a bit in marks_: 1 title, 2 artist, 4 album, 16 year,
    // while the genre box below uses 8. The textEdited signal comes from typing and not from
    // setText, so filling the panel from a row marks nothing. Typing also removes the grey that
    // shows an untouched value.
    const auto field = [&](QLineEdit*& edit, const char* name, const char* labelName, const QString& label,
                           int mark) {
        edit = new QLineEdit(tagBox);
        edit->setObjectName(QLatin1String(name));
        connect(edit, &QLineEdit::textEdited, this, [this, edit, mark] {
            marks_ |= mark;
            edit->setStyleSheet(QString());
        });
        tagLabel(labelName, label, edit);
    };
    field(TitleEdit, "TitleEdit", "TitleLabel", tr("&Title:"), 1);
    field(ArtistEdit, "ArtistEdit", "ArtistLabel", tr("Art&ist:"), 2);
    field(AlbumEdit, "AlbumEdit", "AlbumLabel", tr("Albu&m:"), 4);
    GenreBox = new QComboBox(tagBox);
    GenreBox->setObjectName(QStringLiteral("GenreBox"));
    GenreBox->setEditable(true);
    for (const char16_t* g : tags::GenreNames) GenreBox->addItem(ToQ(g));
    GenreBox->setCurrentIndex(-1);
    connect(GenreBox, &QComboBox::editTextChanged, this, [this] {
        // Unlike textEdited, editTextChanged is also raised by changes from code. SetTagPanel sets
        // showing_ while it fills the box, so that its own writes are not taken for edits.
        if (showing_) return;
        marks_ |= 8;
        GenreBox->setStyleSheet(QString());
    });
    tagLabel("GenreLabel", tr("&Genre:"), GenreBox);
    field(YearEdit, "YearEdit", "YearLabel", tr("&Year:"), 16);
    YearEdit->setPlaceholderText(QStringLiteral("2007"));
    ApplyBtn = button("ApplyBtn", ToQ(LangMessage(69, u"Save")), &TCNVForm::ApplyTags);
    tagForm->addRow(ApplyBtn);
    middle->addWidget(tagBox);
    layout->addLayout(middle, 1);

    // Encoder, setting, names and folder.
    auto* options = new QGroupBox(tr("Output"), this);
    options->setObjectName(QStringLiteral("OutputPanel"));
    auto* grid = new QGridLayout(options);
    EncoderBox = new QComboBox(options);
    EncoderBox->setObjectName(QStringLiteral("EncoderBox"));
    for (const TEncoderObj& e : encoders_) EncoderBox->addItem(ToQ(e.Name));
    // Connected after the items are in, because the first item added to an empty box becomes
    // current and would call ChooseEncoder before SettingText exists.
    connect(EncoderBox, &QComboBox::currentIndexChanged, this, &TCNVForm::ChooseEncoder);
    SettingText = new QLineEdit(options);
    SettingText->setObjectName(QStringLiteral("SettingText"));
    SettingText->setReadOnly(true);
    ConfigBtn = button("ConfigBtn", tr("&Settings..."), &TCNVForm::ConfigureFormat);
    PatternBox = new QComboBox(options);
    PatternBox->setObjectName(QStringLiteral("PatternBox"));
    for (int i = 0; i < kOutputPatternCount; ++i)
        PatternBox->addItem(QString::fromUtf8(OutputPatternCaption(i)));
    FolderBox = new QComboBox(options);
    FolderBox->setObjectName(QStringLiteral("FolderBox"));
    FolderBox->setEditable(true);
    // Pressing Enter in the field adds no entry. Start puts a folder into the history itself, at
    // the top and within kHistoryMax.
    FolderBox->setInsertPolicy(QComboBox::NoInsert);
    auto* browse = button("BrowseBtn", tr("Browse..."), &TCNVForm::BrowseFolder);
    auto* open = button("OpenFolderBtn", QStringLiteral(">"),
                        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(ToQ(OutputFolder()))); });
    open->setAccessibleName(tr("Open the folder"));
    PriorityBox = new QComboBox(options);
    PriorityBox->setObjectName(QStringLiteral("PriorityBox"));
    PriorityBox->addItems({tr("Background"), tr("Normal")});
    const auto label = [&](const char* name, const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, options);
        l->setObjectName(QLatin1String(name));
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label("EncoderLabel", tr("Enco&der:"), EncoderBox), 0, 0);
    grid->addWidget(EncoderBox, 0, 1);
    grid->addWidget(SettingText, 0, 2);
    grid->addWidget(ConfigBtn, 0, 3);
    grid->addWidget(label("PatternLabel", tr("&Names:"), PatternBox), 1, 0);
    grid->addWidget(PatternBox, 1, 1);
    grid->addWidget(label("PriorityLabel", tr("Pri&ority:"), PriorityBox), 1, 2);
    grid->addWidget(PriorityBox, 1, 3);
    grid->addWidget(label("FolderLabel", tr("&Folder:"), FolderBox), 2, 0);
    grid->addWidget(FolderBox, 2, 1, 1, 2);
    auto* folderButtons = new QHBoxLayout;
    folderButtons->addWidget(browse);
    folderButtons->addWidget(open);
    grid->addLayout(folderButtons, 2, 3);
    auto* checks = new QGridLayout;
    Copy2Folder = check("Copy2Folder", tr("Into t&he folder"));
    TagSource = check("TagSource", tr("Tags from the sour&ce"));
    TagUser = check("TagUser", tr("User's tags"));
    CDDBBox = check("CDDB", tr("&Query the CD database"));
    DelAfterEnc = check("DelAfterEnc", tr("Trash the sources afterwards"));
    ErrorsBox = check("Errors", tr("Show the re&port"));
    int n = 0;
    for (QCheckBox* c : {Copy2Folder, TagSource, TagUser, CDDBBox, DelAfterEnc, ErrorsBox}) {
        checks->addWidget(c, n / 3, n % 3);
        ++n;
        connect(c, &QCheckBox::toggled, this, &TCNVForm::EnableControls);
    }
    grid->addLayout(checks, 3, 0, 1, 4);
    layout->addWidget(options);

    // Status and progress.
    auto* status = new QGroupBox(tr("Progress"), this);
    status->setObjectName(QStringLiteral("StatusPanel"));
    auto* sgrid = new QGridLayout(status);
    const auto text = [&](QLabel*& l, const char* name, const QString& value) {
        l = new QLabel(value, status);
        l->setObjectName(QLatin1String(name));
    };
    text(StatusLabel, "StatusText", QString());
    text(FileLabel, "FileText", QString());
    text(PositionLabel, "PositionText", QString());
    text(SizesLabel, "SizesText", QStringLiteral("[0 b]"));
    text(CompressionLabel, "CompressionText", QStringLiteral("[0%]"));
    text(SpeedLabel, "SpeedText", QStringLiteral("[ 0 b/s]"));
    text(TimeLabel, "TimeText", QStringLiteral("00:00:00"));
    text(LeftLabel, "LeftText", QStringLiteral("00:00:00"));
    FileProgress = new QProgressBar(status);
    FileProgress->setObjectName(QStringLiteral("FileProgress"));
    FileProgress->setAccessibleName(tr("File progress"));
    TotalProgress = new QProgressBar(status);
    TotalProgress->setObjectName(QStringLiteral("TotalProgress"));
    TotalProgress->setAccessibleName(tr("Overall progress"));
    for (QProgressBar* bar : {FileProgress, TotalProgress}) bar->setRange(0, 100), bar->setValue(0);
    auto* texts = new QHBoxLayout;
    texts->addWidget(StatusLabel);
    texts->addWidget(FileLabel, 1);
    texts->addWidget(PositionLabel);
    sgrid->addLayout(texts, 0, 0, 1, 4);
    sgrid->addWidget(FileProgress, 1, 0, 1, 2);
    sgrid->addWidget(TotalProgress, 1, 2, 1, 2);
    sgrid->addWidget(SizesLabel, 2, 0);
    sgrid->addWidget(CompressionLabel, 2, 1);
    sgrid->addWidget(SpeedLabel, 2, 2);
    auto* times = new QHBoxLayout;
    times->addWidget(TimeLabel);
    times->addWidget(LeftLabel);
    sgrid->addLayout(times, 2, 3);
    layout->addWidget(status);

    // What a run disables (and restores as it was).
    panels_ = {FileList, tagBox, options, DriveBox};
    // The buttons beside the list join the panels, except Stop, which has to work during a run.
    // The stretch, the label and the drive box are no push buttons, so the cast yields null and
    // they are passed over here.
    for (int i = 0; i < listButtons->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(listButtons->itemAt(i)->widget()); b && b != StopBtn)
            panels_.push_back(b);
    RefreshHeader();
}

// Returning true keeps the tree from handling the Delete key as well. RemoveSelected itself does
// nothing during a run.
bool TCNVForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FileList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        RemoveSelected();
        return true;
    }
    return TMDIForm::eventFilter(watched, event);
}

void TCNVForm::TranslateHook()
{
    // The folder box's items are folders, not texts of the language; its
    // typed text stays as it is.
    const QString folder = FolderBox->currentText();
    TMDIForm::TranslateHook();
    FolderBox->setEditText(folder);
    // The first column's caption carries the row counts, so it is built again in the new language.
    RefreshHeader();
}

// Numbers are clamped to their ranges, so an odd value in the file cannot choose an entry that
// does not exist. SaveSettings writes the same keys and has to be kept in step with this method.
void TCNVForm::LoadSettings()
{
    ReadCDDBSettings(config_);
    const auto flag = [&](QCheckBox* box, const char16_t* key, bool def) {
        box->setChecked(config_.ReadBool(kSection, key, def));
    };
    flag(DelAfterEnc, u"DelAfterEnc", false);
    flag(ErrorsBox, u"Errors", true);
    flag(CDDBBox, u"CDDB", true);
    flag(TagSource, u"TagSource", true);
    flag(TagUser, u"TagUser", true);
    flag(Copy2Folder, u"Copy2Folder", true);
    PriorityBox->setCurrentIndex(std::clamp(config_.ReadInteger(kSection, u"Priority", 1), 0, 1));
    PatternBox->setCurrentIndex(
        std::clamp(config_.ReadInteger(kSection, u"FMT", 0), 0, kOutputPatternCount - 1));
    // The lower bound keeps runs finite: with 0 jobs NextJob would start nothing while rows
    // remain, and Finish would not be reached.
    Jobs = std::clamp(config_.ReadInteger(kSection, u"Jobs", PhysicalCores()), 1, 256);
    const int history = std::clamp(config_.ReadInteger(kSection, u"HistoryCount", 0), 0, kHistoryMax);
    for (int i = 0; i < history; ++i) {
        const WideString folder =
            config_.ReadString(kSection, u"History" + AsciiToWide(std::to_string(i)), u"");
        if (!folder.empty()) FolderBox->addItem(ToQ(folder));
    }
    // Set after the history is filled, since the first item added to an empty box also becomes its
    // text.
    FolderBox->setEditText(ToQ(config_.ReadString(kSection, u"Path", WithSlash(MyMusicFolder()))));
    const QString encoder = ToQ(config_.ReadString(kSection, u"Encoder", u""));
    const int index = EncoderBox->findText(encoder);
    // A stored encoder that is not in the box falls back to the first one. With an empty box
    // nothing is chosen, and Start then does not begin a run.
    EncoderBox->setCurrentIndex(index >= 0 ? index : (EncoderBox->count() ? 0 : -1));
    // Called directly because setCurrentIndex raises no signal when the index is already current,
    // as it is when the first encoder stays chosen.
    ChooseEncoder(EncoderBox->currentIndex());
    EnableControls();
}

void TCNVForm::SaveSettings()
{
    const auto flag = [&](QCheckBox* box, const char16_t* key) {
        config_.WriteBool(kSection, key, box->isChecked());
    };
    flag(DelAfterEnc, u"DelAfterEnc");
    flag(ErrorsBox, u"Errors");
    flag(CDDBBox, u"CDDB");
    flag(TagSource, u"TagSource");
    flag(TagUser, u"TagUser");
    flag(Copy2Folder, u"Copy2Folder");
    config_.WriteInteger(kSection, u"Priority", PriorityBox->currentIndex());
    config_.WriteInteger(kSection, u"FMT", PatternBox->currentIndex());
    config_.WriteInteger(kSection, u"Jobs", Jobs);
    config_.WriteString(kSection, u"Path", FromQ(FolderBox->currentText()));
    config_.WriteString(kSection, u"Encoder", FromQ(EncoderBox->currentText()));
    // Loading reads only this many entries, so older ones left in the file past the count do no
    // harm.
    config_.WriteInteger(kSection, u"HistoryCount", FolderBox->count());
    for (int i = 0; i < FolderBox->count(); ++i)
        config_.WriteString(kSection, u"History" + AsciiToWide(std::to_string(i)),
                            FromQ(FolderBox->itemText(i)));
    config_.UpdateFile();
}

// For an index outside encoders_ the text is emptied, which is what Start tests before a run;
// Setting then keeps its old value. Otherwise the number and its text are taken from the same
// call, so that the two agree.
void TCNVForm::ChooseEncoder(int index)
{
    if (index < 0 || index >= static_cast<int>(encoders_.size())) {
        SettingText->clear();
        return;
    }
    const auto [setting, text] = EncoderSettings(encoders_[static_cast<size_t>(index)], -1, false);
    Setting = setting;
    SettingText->setText(ToQ(text));
}

// Passes the present Setting on, where ChooseEncoder passes -1, and again takes back the number
// together with its text. The setting must not change during a run, because StartJob reads it for
// each new job.
void TCNVForm::ConfigureFormat()
{
    const int index = EncoderBox->currentIndex();
    if (converting_ || index < 0 || index >= static_cast<int>(encoders_.size())) return;
    const auto [setting, text] = EncoderSettings(encoders_[static_cast<size_t>(index)], Setting, true);
    Setting = setting;
    SettingText->setText(ToQ(text));
}

// The tag fields are open only when the source's tags are off and the user's tags are on, as that
// is the one case in which StartJob takes the tags stored in the row. The folder box follows
// Copy2Folder in the same way. Runs after each toggle of a check box, after loading and at the end
// of a run.
void TCNVForm::EnableControls()
{
    const bool user = !TagSource->isChecked() && TagUser->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{TitleEdit, ArtistEdit, AlbumEdit, GenreBox, YearEdit, ApplyBtn})
        w->setEnabled(user);
    TagUser->setEnabled(!TagSource->isChecked());
    const bool folder = Copy2Folder->isChecked();
    FolderBox->setEnabled(folder);
    findChild<QPushButton*>(QStringLiteral("BrowseBtn"))->setEnabled(folder);
}

// Brings the typed text into the form the callers expect: " /music " gives "/music/", and blanks
// alone give an empty string.
WideString TCNVForm::OutputFolder() const
{
    return WithSlash(FromQ(FolderBox->currentText().trimmed()));
}

void TCNVForm::BrowseFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(this, tr("Output folder"), ToQ(OutputFolder()));
    if (!folder.isEmpty()) FolderBox->setEditText(ToQ(WithSlash(FromQ(folder))));
}

// ---- the list ----

QTreeWidgetItem* TCNVForm::Row(int row) const
{
    // Null when the row is out of range. RowState, RowChecked and RowInfo use the item without a
    // test, so the row given to them must be at least 0 and below RowCount.
    return FileList->topLevelItem(row);
}

int TCNVForm::RowCount() const
{
    return FileList->topLevelItemCount();
}

// The state is kept in the item's user data, where AddFile and SetRowState put it, so it stays
// with the item when rows above it are removed.
TCNVForm::TRowState TCNVForm::RowState(int row) const
{
    return static_cast<TRowState>(Row(row)->data(0, Qt::UserRole).toInt());
}

bool TCNVForm::RowChecked(int row) const
{
    return Row(row)->checkState(0) == Qt::Checked;
}

const TRuvoConverterTagInfo& TCNVForm::RowInfo(int row) const
{
    return static_cast<const TConverterItem*>(Row(row))->Info;
}

void TCNVForm::SetRowState(int row, TRowState state)
{
    QTreeWidgetItem* item = Row(row);
    if (!item) return;
    // Both changes below would otherwise raise itemChanged and count all rows again.
    const QSignalBlocker block(FileList);
    item->setData(0, Qt::UserRole, static_cast<int>(state));
    item->setIcon(0, StateIcon(state));
}

// Counts from scratch and takes the plain caption from the language each time, so old counts never
// pile up in the text. Three checked rows out of five give "File [3/5]".
void TCNVForm::RefreshHeader()
{
    int checked = 0;
    for (int i = 0; i < RowCount(); ++i) checked += RowChecked(i) ? 1 : 0;
    const QString caption =
        LangTextQ(objectName() + QStringLiteral(".FileList"), QStringLiteral("c[0]"), tr("File"));
    FileList->headerItem()->setText(0, caption + QString::asprintf(" [%d/%d]", checked, RowCount()));
}

// Adds a checked row even when no reader opens the source: two columns then say that it is
// unknown, and StartJob tries again to open it. SelectCDDrive passes keepDrive so that its drive
// stays chosen; otherwise the drive box goes back to its empty entry.
void TCNVForm::AddFile(const WideString& name, bool keepDrive)
{
    if (converting_) return;
    if (!keepDrive) DriveBox->setCurrentIndex(0);
    auto* item = new TConverterItem;
    item->Info.FileName = name;
    // Both kinds of separator count, so a path written with backslashes is also cut to its last
    // part.
    const size_t slash = name.find_last_of(u"/\\");
    item->setText(0, ToQ(slash == WideString::npos ? name : name.substr(slash + 1)));
    std::unique_ptr<TRuvoReader> reader = manager_ ? OpenSource(*manager_, name) : nullptr;
    if (reader) {
        item->Info.Duration = reader->Format.Duration;
        item->Info.Tags = reader->Tags;
        // Whole kilohertz only: 44100 shows as 44 kHz.
        item->setText(1, QString::asprintf("%d kHz, %d chs, ", reader->Format.SampleRate / 1000,
                                           reader->Format.Channels) +
                             DurationText(reader->Format.Duration));
        item->setText(
            2, QString::fromStdString(reader->ModuleName.empty() ? kBuiltInModule : reader->ModuleName));
        // The reader was needed just for the format and the tags. StartJob opens the source anew,
        // perhaps much later.
        reader->Close();
    } else {
        const QString unknown = LangTextQ(objectName(), QStringLiteral("Unknown"), QStringLiteral("Unknown"));
        item->setText(1, unknown);
        item->setText(2, unknown);
    }
    // The item is completed before it joins the tree, so none of these changes raises itemChanged.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Checked);
    item->setData(0, Qt::UserRole, static_cast<int>(rsWaiting));
    item->setIcon(0, StateIcon(rsWaiting));
    {
        const QSignalBlocker block(FileList);
        FileList->addTopLevelItem(item);
    }
    RefreshHeader();
}

// Takes whatever was dropped on the form. The class of the path decides: 0 is added as a single
// file, 1 is searched as a folder for the supported masks, 2 is loaded as a playlist whose entries
// are added, and other answers add nothing. The masks come from the manager, so without one the
// method returns at once.
void TCNVForm::AddPath(const WideString& path)
{
    if (converting_ || !manager_) return;
    const WideString inputs = AsciiToWide(SupportedInputs(*manager_));
    switch (ClassifyPath(path, inputs)) {
        case 0:
            AddFile(path);
            break;
        case 1: {
            TRuvoSearch search([this](TRuvoSearch&, const WideString& file) { AddFile(file); });
            search.Masks = inputs;
            search.Folder = path;
            search.Start(true);
            break;
        }
        case 2: {
            TPlaylistItems items;
            if (LoadPlaylist(path, items, false) > 0)
                for (const TPlaylistItem& i : items) AddFile(i.FileName);
            break;
        }
        default:
            break;
    }
}

// Replaces the whole list with the audio tracks of one drive, counted from 0. The rows hold track
// paths made by CdTrackPath, which LookUpDiscs and StartJob later parse back into drive and track.
void TCNVForm::SelectCDDrive(int drive)
{
    if (converting_ || drive < 0) return;
    FileList->clear();
    // Needed when the call does not come from the box itself.
    if (DriveBox->currentIndex() != drive + 1) DriveBox->setCurrentIndex(drive + 1);
    const DWORD tracks = BASS_CD_GetTracks(static_cast<DWORD>(drive));
    // BASS reports failure as -1, which would be a huge track count in an unsigned loop. The list
    // then stays empty.
    if (tracks == static_cast<DWORD>(-1)) return RefreshHeader();
    for (DWORD t = 0; t < tracks; ++t) {
        // A decoding stream plays nothing; it is opened only to learn whether the track holds
        // audio, and is freed before AddFile opens the track through a reader.
        const HSTREAM stream = BASS_CD_StreamCreate(static_cast<DWORD>(drive), t, BASS_STREAM_DECODE);
        if (!stream) continue;  // a data track
        BASS_StreamFree(stream);
        AddFile(Utf8ToWide(audio::CdTrackPath(drive, static_cast<int>(t))), true);
    }
}

void TCNVForm::AddFiles()
{
    if (converting_ || !manager_) return;
    // Qt wants the masks of one filter separated by blanks, so "*.wav;*.ogg" becomes "*.wav
    // *.ogg".
    const QString filter = tr("All Supported") + QStringLiteral(" (") +
                           QString::fromStdString(SupportedInputs(*manager_)).replace(u';', u' ') +
                           QStringLiteral(")");
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Add files"), ToQ(LastDir()), filter);
    if (files.isEmpty()) return;
    const WideString first = FromQ(files.front());
    // The slash is kept: "/a/b.wav" gives "/a/".
    SetLastDir(first.substr(0, first.rfind(u'/') + 1));
    for (const QString& f : files) AddFile(FromQ(f));
}

void TCNVForm::CheckSelected(bool on)
{
    if (converting_) return;
    {
        // Blocked so that the rows are counted once after the loop and not once for each item.
        const QSignalBlocker block(FileList);
        for (QTreeWidgetItem* item : FileList->selectedItems())
            item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    RefreshHeader();
}

void TCNVForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (!converting_ && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Addresses that are not local files are passed over. AddPath checks for a run by itself.
void TCNVForm::dropEvent(QDropEvent* event)
{
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) AddPath(FromQ(url.toLocalFile()));
    event->acceptProposedAction();
}

void TCNVForm::RemoveSelected()
{
    if (converting_) return;
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    qDeleteAll(FileList->selectedItems());
    RefreshHeader();
}

// ---- the tag panel ----

void TCNVForm::SetTagPanel(const TRuvoCodecTags& tags, bool grey)
{
    showing_ = true;
    // Grey tells the user that a value was only read from the row and that ApplyTags will not
    // write it.
    const QString style = grey ? QStringLiteral("color: gray") : QString();
    TitleEdit->setText(ToQ(tags.Title));
    ArtistEdit->setText(ToQ(tags.Artist));
    AlbumEdit->setText(ToQ(tags.Album));
    GenreBox->setEditText(ToQ(tags.Genre));
    YearEdit->setText(ToQ(tags.Year));
    for (QWidget* w : std::initializer_list<QWidget*>{TitleEdit, ArtistEdit, AlbumEdit, GenreBox, YearEdit})
        w->setStyleSheet(style);
    showing_ = false;
}

// With several rows selected the panel shows the tags of the first one in the selection. Clearing
// marks_ drops edits that were not applied, so a later ApplyTags writes just what was typed since
// this selection.
void TCNVForm::ShowRowTags()
{
    if (converting_) return;
    const auto selected = FileList->selectedItems();
    marks_ = 0;
    if (selected.isEmpty()) {
        SetTagPanel({}, true);
        return;
    }
    SetTagPanel(static_cast<TConverterItem*>(selected.front())->Info.Tags, true);
}

// Writes only the fields whose bit is set in marks_, so rows with different values keep what the
// user did not touch: with marks_ at 5, title and album change and the rest stays. With no
// selection it applies to all rows. Only the row's stored tags change, not the source file;
// StartJob uses them when the user's tags are on.
void TCNVForm::ApplyTags()
{
    if (converting_) return;
    setEnabled(false);
    auto selected = FileList->selectedItems();
    if (selected.isEmpty())
        for (int i = 0; i < RowCount(); ++i) selected.push_back(Row(i));
    for (QTreeWidgetItem* item : selected) {
        TRuvoCodecTags& t = static_cast<TConverterItem*>(item)->Info.Tags;
        if (marks_ & 1) t.Title = FromQ(TitleEdit->text());
        if (marks_ & 2) t.Artist = FromQ(ArtistEdit->text());
        if (marks_ & 4) t.Album = FromQ(AlbumEdit->text());
        if (marks_ & 8) t.Genre = FromQ(GenreBox->currentText());
        if (marks_ & 16) t.Year = FromQ(YearEdit->text());
    }
    marks_ = 0;
    for (QWidget* w : std::initializer_list<QWidget*>{TitleEdit, ArtistEdit, AlbumEdit, GenreBox, YearEdit})
        w->setStyleSheet(QStringLiteral("color: gray"));
    setEnabled(true);
}

// ---- a run ----

void TCNVForm::Warn(const QString& text)
{
    // A hook takes the place of the message box, which would otherwise wait for the user.
    if (WarningHook)
        WarningHook(text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}

void TCNVForm::AddLog(const QString& message, const WideString& file)
{
    // Each entry is four lines, the last one empty, so that entries stay apart when Finish joins
    // the log into one report.
    Log << QStringLiteral("[Warning!]")
        << QStringLiteral("[%1]: %2").arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), message)
        << QStringLiteral("File: \"") + ToQ(file) + QStringLiteral("\"") << QString();
}

// Checks the folder and the encoder, freezes the form, resets the counters and hands over to
// LookUpDiscs, which leads to NextJob at once or after the look-up. The checks that can fail come
// before converting_ is set, so an early return leaves the form usable.
void TCNVForm::Start()
{
    if (converting_) return;
    RefreshHeader();
    Log.clear();
    Outputs.clear();
    const WideString folder = OutputFolder();
    // The folder is created if need be, and is required even when Copy2Folder is off and outputs
    // go beside their sources.
    if (folder.empty() || !WideForceDirectories(folder)) {
        Warn(
            ToQ(LangMessage(29, u"The folder %s does not exist")).replace(QStringLiteral("%s"), ToQ(folder)));
        return;
    }
    if (EncoderBox->currentIndex() < 0 || SettingText->text().isEmpty()) return;
    converting_ = true;
    // The states are stored in the order of panels_, because Finish restores them by index. A
    // panel that was already disabled stays so after the run.
    panelStates_.clear();
    for (QWidget* w : panels_) {
        panelStates_.push_back(w->isEnabled());
        w->setEnabled(false);
    }
    StopBtn->setEnabled(true);
    total_ = 0;
    totalMs_ = 0;
    // Unchecked rows are not converted and must not count: total_ is the divisor of the overall
    // progress, and totalMs_ is the base of the time left.
    for (int i = 0; i < RowCount(); ++i)
        if (RowChecked(i)) ++total_, totalMs_ += RowInfo(i).Duration;
    doneMs_ = 0;
    next_ = 0;
    done_ = 0;
    endedDecoded_ = endedOutput_ = endedInput_ = 0;
    // Made anew for each run and shared by all its workers.
    budget_ = std::make_shared<TFreeSpaceBudget>();
    const QString text = FolderBox->currentText();
    // A folder not yet in the history goes to the top, and entries past the limit fall off the
    // end. The text is set again afterwards, since changing the items may alter it.
    if (FolderBox->findText(text) < 0) {
        FolderBox->insertItem(0, text);
        while (FolderBox->count() > kHistoryMax) FolderBox->removeItem(FolderBox->count() - 1);
        FolderBox->setEditText(text);
    }
    StatusLabel->setText(ToQ(LangMessage(32, u"Converting the file...")));
    started_ = lastUpdate_ = Ticks();
    timer_->start();
    LookUpDiscs();
}

// Collects the checked CD rows, but only when both the source's tags and the database query are
// on. With none to ask about, the jobs start at once. Otherwise the network is used on a thread of
// its own, so the form stays responsive, and the call queued at its end starts the jobs.
void TCNVForm::LookUpDiscs()
{
    cdTags_.clear();
    struct TAsk {
        int Row, Drive, Track;
    };
    std::vector<TAsk> asks;
    if (TagSource->isChecked() && CDDBBox->isChecked())
        for (int row = 0; row < RowCount(); ++row) {
            int drive = -1, track = -1;
            if (RowChecked(row) && audio::ParseCdTrackPath(WideToUtf8(RowInfo(row).FileName), drive, track))
                asks.push_back({row, drive, track});
        }
    if (asks.empty()) return NextJob();
    StatusLabel->setText(ToQ(LangMessage(28, u"Connecting to the CD database...")));
    lookingUp_ = true;
    // A thread that has finished its work stays joinable until joined, and assigning to a joinable
    // std::thread ends the program. This clears up after an earlier run.
    if (lookUp_.joinable()) lookUp_.join();
    QPointer<TCNVForm> self(this);
    lookUp_ = std::thread([self, asks] {
        // Shared pointers, because the queued call reads the results after this function has
        // returned.
        auto found = std::make_shared<std::map<int, TRuvoCodecTags>>();
        auto failed = std::make_shared<std::vector<int>>();
        std::vector<int> asked;
        for (const TAsk& a : asks) {
            // The network once per disc: its other tracks come from the
            // cache the first look-up filled, or not at all.
            OnlineAllowed = std::find(asked.begin(), asked.end(), a.Drive) == asked.end();
            asked.push_back(a.Drive);
            try {
                TConverterEntry entry{};
                TRuvoPlaylistEntry texts;
                // A track without an answer gets no entry in the map, so StartJob keeps the tags
                // the reader gave.
                if (!LookUpTrack(a.Drive, a.Track, entry, texts)) continue;
                TRuvoCodecTags& t = (*found)[a.Row];
                const auto text = [](const RUVO_WCHAR* p) { return p ? WideString(p) : WideString(); };
                t.Artist = text(entry.Artist);
                t.Album = text(entry.Album);
                t.Genre = text(entry.Genre);
                t.Year = text(entry.Year);
                t.Title = text(entry.Title);
            } catch (...) {
                // An exception leaving a thread function would end the program. The track is noted
                // instead, logged later on the form's thread, and the remaining tracks are still
                // asked for.
                failed->push_back(a.Track);
            }
        }
        OnlineAllowed = true;
        // Labels, log and job list belong to the form's thread, so the results are handed over in
        // a queued call.
        QMetaObject::invokeMethod(
            self.data(),
            [self, found, failed] {
                if (!self) return;
                self->lookingUp_ = false;
                if (!self->timer_->isActive()) return;  // the run has ended meanwhile
                self->cdTags_ = *found;
                // Tracks count from 0 inside and from 1 for the user, so track 0 is logged as
                // "AudioTrack #1".
                for (int track : *failed)
                    self->AddLog(ToQ(LangMessage(30, u"Could not connect to the CD database")),
                                 u"AudioTrack #" + AsciiToWide(std::to_string(track + 1)));
                self->NextJob();
            },
            Qt::QueuedConnection);
    });
}

// Only asks for the end and does not wait. The workers see the cleared flag, and their posted
// calls bring NextJob to Finish. During a look-up the same happens when its call arrives, since
// NextJob then starts nothing.
void TCNVForm::Stop()
{
    converting_ = false;
    StopBtn->setEnabled(false);
}

void TCNVForm::EndJob(TJob& job)
{
    TEncodeThread& w = *job.Worker;
    // The call that set Ended was posted by the worker, whose thread may still be on its way out,
    // so the results are read only after this wait.
    w.Wait();
    // UpdateDisplay adds the running jobs to these totals. The counters have to move here before
    // NextJob erases the job, or the sizes shown would drop.
    endedDecoded_ += w.DecodedBytes;
    endedOutput_ += w.OutputBytes;
    endedInput_ += w.InputPosition;
    ++done_;
    QTreeWidgetItem* item = Row(job.Row);
    if (w.Result == TEncodeThread::TResult::Failed) {
        AddLog(QString::fromStdString(w.Error), job.Source);
        SetRowState(job.Row, rsFailed);
    } else {
        // Every result but Failed comes here, LowSpace included, so its output is listed and the
        // row gets a tick.
        Outputs.push_back(w.OutputName);
        SetRowState(job.Row, rsDone);
        if (w.Result == TEncodeThread::TResult::LowSpace)
            Warn(ToQ(LangMessage(56, u"There is not enough space on the disk!")));
        // Only a source converted to its end, closed and named, goes.
        if (DelAfterEnc->isChecked() && w.Result == TEncodeThread::TResult::Done && w.ReachedEnd && !job.Cd)
            RecycleFile(job.Source);
    }
    // Converted and failed rows both lose their check mark, so another Start takes up only the
    // rows that are left, unless the user checks them again.
    if (item) {
        const QSignalBlocker block(FileList);
        item->setCheckState(0, Qt::Unchecked);
    }
    RefreshHeader();
}

// Opens the source, builds the tags and the output name, opens the target and starts a worker. A
// false result means that no worker exists for the row; the failure is then already logged and the
// row marked, and NextJob has to count it.
bool TCNVForm::StartJob(int row)
{
    const TRuvoConverterTagInfo& info = RowInfo(row);
    std::unique_ptr<TRuvoReader> reader = OpenSource(*manager_, info.FileName);
    if (!reader) {
        AddLog(ToQ(LangMessage(27, u"Reader error %s"))
                   .replace(QStringLiteral("%s"), QStringLiteral("\"%1\"").arg(ToQ(info.FileName))),
               info.FileName);
        SetRowState(row, rsFailed);
        const QSignalBlocker block(FileList);
        Row(row)->setCheckState(0, Qt::Unchecked);
        return false;
    }
    const bool cd = dynamic_cast<TRuvoCDRipper*>(reader.get()) != nullptr;
    // The tags of the job: the panel shows them, and what it shows is written.
    TRuvoCodecTags tags;
    // There are three cases: the source's own tags, the tags stored in the row, or none at all
    // when both boxes are off. The file name is filled in for all three, after the choice.
    if (TagSource->isChecked()) {
        tags = reader->Tags;
        // An entry from the database replaces all five texts, even where its own are empty; the
        // other fields keep what the reader gave.
        if (const auto found = cdTags_.find(row); cd && found != cdTags_.end()) {
            const TRuvoCodecTags& db = found->second;
            tags.Artist = db.Artist, tags.Album = db.Album, tags.Genre = db.Genre;
            tags.Year = db.Year, tags.Title = db.Title;
        }
        // A CD row carries its track number on the disc.
        int drive = -1, track = -1;
        if (cd && audio::ParseCdTrackPath(WideToUtf8(info.FileName), drive, track))
            tags.Track = static_cast<uint8_t>(track + 1);
    } else if (TagUser->isChecked()) {
        tags = info.Tags;
        // The track is the place in the list, counted from 1.
        tags.Track = static_cast<uint8_t>(row + 1);
    }
    tags.FileName = info.FileName;
    WideString folder = OutputFolder();
    // The output goes beside its source: "/a/b.flac" gives "/a/", and a bare file name gives "./".
    if (!Copy2Folder->isChecked()) {
        const size_t slash = info.FileName.find_last_of(u"/\\");
        folder = slash == WideString::npos ? WideString(u"./") : info.FileName.substr(0, slash + 1);
    }
    const WideString name =
        folder + OutputPatternName(PatternBox->currentIndex(), row + 1, tags, info.FileName);
    StatusLabel->setText(ToQ(LangMessage(32, u"Converting the file...")));
    PositionLabel->setText(QString::asprintf("%d/%d", row + 1, RowCount()));
    const TEncoderObj& encoder = encoders_[static_cast<size_t>(EncoderBox->currentIndex())];
    TStreamFormat format = reader->Format;
    format.Setting = Setting;
    std::unique_ptr<TRuvoWriter> writer = OpenTarget(encoder, tags, format, name);
    if (!writer) {
        AddLog(ToQ(LangMessage(26, u"Reader error %s"))
                   .replace(QStringLiteral("%s"), QStringLiteral("\"%1\"").arg(ToQ(encoder.Name))),
               info.FileName);
        SetRowState(row, rsFailed);
        // No worker will take the reader over, so it is closed here.
        reader->Close();
        const QSignalBlocker block(FileList);
        Row(row)->setCheckState(0, Qt::Unchecked);
        return false;
    }
    if (TagSource->isChecked() && !cd) writer->CarryFrom = info.FileName;
    FileLabel->setText(ToQ(writer->FileName));
    SetRowState(row, rsConverting);
    TJob& job = running_.emplace_back();
    job.Row = row;
    job.Cd = cd;
    job.Source = info.FileName;
    // Asked before the next line, which moves the reader into the worker and leaves the pointer
    // empty.
    job.PlugIn = RunsAlone(*reader, encoder);
    job.Worker = std::make_unique<TEncodeThread>(std::move(reader), std::move(writer), folder, converting_);
    // Set before Start, while no other thread uses the worker yet.
    job.Worker->Priority = PriorityBox->currentIndex();
    job.Worker->Budget = budget_;
    QPointer<TCNVForm> self(this);
    TJob* posted = &job;
    // The callback only queues a call, because the job list may be changed on the form's thread
    // alone.
    job.Worker->Start([self, posted](TEncodeThread&) {
        QMetaObject::invokeMethod(
            self.data(),
            [self, posted] {
                if (!self) return;
                posted->Ended = true;
                self->NextJob();
            },
            Qt::QueuedConnection);
    });
    return true;
}

// Drives the run on the form's thread, called once to begin and again after each job. It books and
// erases the jobs that have ended, fills the free places with the next checked rows, and ends the
// run when nothing is left. With Jobs at 4 and four running, one that ends makes room for one new
// row.
void TCNVForm::NextJob()
{
    for (auto it = running_.begin(); it != running_.end();) {
        if (!it->Ended) {
            ++it;
            continue;
        }
        EndJob(*it);
        it = running_.erase(it);
    }
    const auto plugInRunning = [&] {
        return std::any_of(running_.begin(), running_.end(), [](const TJob& j) { return j.PlugIn; });
    };
    // The test for a job that runs alone is repeated before each start, so once such a job has
    // begun the loop ends and no other joins it.
    while (converting_ && next_ < RowCount() && static_cast<int>(running_.size()) < Jobs &&
           !plugInRunning()) {
        const int row = next_++;
        if (!RowChecked(row)) continue;
        FileList->scrollToItem(Row(row));
        // No worker will report on this row, so it is counted here, and the loop goes straight on
        // to the next one.
        if (!StartJob(row)) ++done_;
    }
    // After a stop the remaining rows no longer matter, and the run ends with its last worker. A
    // list without checked rows also ends here at once.
    if (running_.empty() && (!converting_ || next_ >= RowCount())) Finish();
}

// Brings the form back to its idle look and shows what was logged, whether the run reached its end
// or was stopped.
void TCNVForm::Finish()
{
    converting_ = false;
    timer_->stop();
    for (size_t i = 0; i < panels_.size() && i < panelStates_.size(); ++i)
        panels_[i]->setEnabled(panelStates_[i]);
    StopBtn->setEnabled(false);
    StatusLabel->clear();
    TimeLabel->setText(QStringLiteral("00:00:00"));
    LeftLabel->setText(QStringLiteral("00:00:00"));
    CompressionLabel->setText(QStringLiteral("[0%]"));
    SizesLabel->setText(QStringLiteral("[0 b]"));
    SpeedLabel->setText(QStringLiteral("[ 0 b/s]"));
    FileProgress->setValue(0);
    TotalProgress->setValue(0);
    FileLabel->clear();
    PositionLabel->clear();
    EnableControls();
    if (ErrorsBox->isChecked() && !Log.isEmpty()) {
        const WideString report = FromQ(Log.join(QStringLiteral("\r\n")));
        // The text lives on in report, so the log can be emptied before anything is shown.
        Log.clear();
        if (ReportHook)
            ReportHook(report);
        else
            ShowReport(this, report);
    }
    // Sent last, when the controls are back and the report has been dealt with.
    emit Finished();
}

// Runs on each tick of the timer. The sizes are sums over the whole run, from ended and running
// jobs together, while speed and time left rest on what was converted since the previous update.
void TCNVForm::UpdateDisplay()
{
    if (!converting_ || running_.empty()) return;
    int64_t input = endedInput_, decoded = endedDecoded_, output = endedOutput_, since = 0, converted = 0;
    int percent = 0, percents = 0;
    for (TJob& j : running_) {
        TEncodeThread& w = *j.Worker;
        input += w.InputPosition;
        decoded += w.DecodedBytes;
        output += w.OutputBytes;
        percent = std::min(w.Percent.load(), 100);  // the job started last
        percents += percent;
        // The exchange reads and resets the counter in one step, so bytes that the worker adds
        // meanwhile are kept for the next update.
        const int64_t n = w.BytesSinceUpdate.exchange(0);
        since += n;
        // Turns bytes into playing time: 500000 of 2000000 expected bytes in a source of 60000 ms
        // make 15000 ms. A job with no expected size is left out, which also avoids a division by
        // zero.
        if (w.ExpectedBytes > 0) converted += n * w.DurationMs / w.ExpectedBytes;
    }
    // Output as a share of the given size: 10 MB from 40 MB gives 25. The label shows it against
    // the input first and the decoded sound second.
    const auto ratio = [&](int64_t of) { return of > 0 ? std::max<int64_t>(0, 100 * output / of) : 0; };
    CompressionLabel->setText(QString::asprintf("[%lld%%/%lld%%]",
                                                static_cast<long long>(input > 0 ? ratio(input) : 0),
                                                static_cast<long long>(input > 0 ? ratio(decoded) : 0)));
    SizesLabel->setText(QStringLiteral("[%1/%2/%3]").arg(Size(input), Size(decoded), Size(output)));
    const int64_t now = Ticks();
    TimeLabel->setText(Clock((now - started_) / 1000));
    FileProgress->setValue(percent);
    // An ended job counts as 100. With two of five done and two more at 50 and 30, the bar shows
    // (200 + 80) / 5 = 56.
    TotalProgress->setValue(total_ > 0 ? std::min(100, (done_ * 100 + percents) / total_) : 0);
    // Two updates on the same millisecond would make the interval zero, and it is a divisor below.
    if (now != lastUpdate_) {
        const int64_t interval = now - lastUpdate_;
        lastUpdate_ = now;
        doneMs_ += converted;
        // 1000000 bytes in 500 ms give 2000000 a second.
        SpeedLabel->setText(QStringLiteral("[%1/s]").arg(Size(since * 1000 / interval)));
        const double perSecond = static_cast<double>(converted) / static_cast<double>(interval) * 1000.0;
        // perSecond is the playing time, in ms, converted in one real second. With 60000 ms left
        // at 20000 a second the label shows 00:00:03; without progress it shows zero.
        LeftLabel->setText(Clock(perSecond > 0 ? static_cast<int64_t>((totalMs_ - doneMs_) / perSecond) : 0));
    }
}

// Returns true when the form may close. If work is under way it asks first, and after a yes it
// stops the run and waits for the threads, so it can take a while to return.
bool TCNVForm::CloseQuery()
{
    if (CloseQueryHook) return CloseQueryHook();
    // After a stop converting_ is already false while workers may still be writing, and a look-up
    // has no jobs yet, so all three are tested.
    if (!converting_ && running_.empty() && !lookingUp_) return true;
    const QString question = ToQ(LangMessage(31, u"The operation is not finished. Close anyway?"));
    const bool yes = QuestionHook
                         ? QuestionHook(question)
                         : QMessageBox::warning(this, windowTitle(), question,
                                                QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    if (!yes) return false;
    Stop();
    if (lookUp_.joinable()) lookUp_.join();
    // Every worker ends at its next block; their outputs are closed and named.
    for (TJob& job : running_) job.Worker->Wait();
    for (TJob& job : running_) job.Ended = true;
    NextJob();
    return true;
}

}  // namespace ruvo
