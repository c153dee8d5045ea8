/*
 * Lets the user pick a recording device, input, format and encoder, then runs one recording at a
 * time and shows its progress. The choices depend on each other: a device fills the input and
 * format boxes, an input sets the volume slider, and an encoder sets the format text. StartClick
 * gathers them into a job for recorder_. From then on one timer feeds the level graphics and a
 * slower one polls the recorder, and a recording that stops or ends by itself goes through
 * Finished. UpdateControls derives the enabled state from the recorder, so it has to follow each
 * change of that state.
 */
#include "RecForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_record.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/utils/Folders.h"

namespace ruvo {

namespace {

// ReadSettings and WriteSettings share this section; with another name, the values stored so far
// would no longer be found.
constexpr const char16_t* kSection = u"Rec";
// The status lines: time, state, then the numbered texts.
enum StatusLine { slTime, slState, slFree, slInput, slOutput, slSkipped, slSize, slCompression };

int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

void Warn(QWidget* w, const WideString& text)
{
    ShowMessage(text, FromQ(w->windowTitle()), MessageKind::Warning);
}

// Fills the first %s of a translated message with arg. A translation without %s is returned
// unchanged, so the argument is then not shown.
WideString WithArg(int number, const char16_t* def, const WideString& arg)
{
    WideString text = LangMessage(number, def);
    const size_t at = text.find(u"%s");
    if (at != WideString::npos) text.replace(at, 2, arg);
    return text;
}

}  // namespace

TRecForm::TRecForm(const TRuvoPluginManager* manager, QWidget* parent)
    : TMDIForm(QStringLiteral("RecForm"), QStringLiteral("Sound Recorder"), parent)
{
    // Without a manager the encoder list stays empty, no encoder gets selected, and StartClick
    // refuses to record.
    if (manager) encoders_ = ListEncoders(*manager);
    // The order matters: the boxes must exist before they are filled, and they must be filled
    // before ReadSettings selects entries by index.
    Build();
    // The default device first, then the stored one is selected by ReadSettings.
    BASS_RecordInit(-1);
    devices_ = ListRecordingDevices();
    // A device's row in the box is also its index in devices_ and the number SelectDevice hands to
    // BASS, so entries must not be skipped or sorted here.
    for (const TRecordDevice& d : devices_) DeviceBox->addItem(QString::fromStdString(d.Description));
    // Rows match encoders_ one to one; the box's index is used directly to look up the encoder.
    for (const TEncoderObj& e : encoders_) EncoderBox->addItem(ToQ(e.Name));
    ReadSettings();
    GenerateName();
    UpdateControls();
}

TRecForm::~TRecForm()
{
    // The recorder must stop before the device it records from is freed.
    recorder_.Stop();
    BASS_RecordFree();
}

void TRecForm::Build()
{
    auto* root = new QVBoxLayout(this);

    // The toolbar: start, pause, stop and the large status label.
    auto* bar = new QHBoxLayout;
    // Makes a toolbar button and appends it to the bar at once, so the order of the calls is the
    // order on screen.
    auto button = [&](const char* name, const QString& text, void (TRecForm::*run)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(text);
        connect(b, &QPushButton::clicked, this, run);
        bar->addWidget(b);
        return b;
    };
    StartBtn = button("StartBtn", tr("&Start recording"), &TRecForm::StartClick);
    PauseBtn = button("PauseBtn", tr("&Pause recording"), &TRecForm::PauseClick);
    StopBtn = button("StopBtn", tr("S&top recording"), &TRecForm::StopClick);
    bigStatus_ = new QLabel(this);
    bigStatus_->setObjectName(QStringLiteral("StatusLabel"));
    QFont big = bigStatus_->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    bigStatus_->setFont(big);
    bar->addSpacing(12);
    bar->addWidget(bigStatus_, 1);
    root->addLayout(bar);

    auto* columns = new QHBoxLayout;
    auto* form = new QGridLayout;
    int row = 0;
    // Adds one row to the form and advances row, which it holds by reference. The buddy makes the
    // label's & shortcut move the focus to the field. A field without an extra widget spans the
    // two right-hand columns, and the accessible name is the label's text without its &.
    auto labelled = [&](const char* labelName, const QString& text, QWidget* field,
                        QWidget* extra = nullptr) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(field);
        form->addWidget(label, row, 0);
        form->addWidget(field, row, 1, 1, extra ? 1 : 2);
        if (extra) form->addWidget(extra, row, 2);
        field->setAccessibleName(QString(text).remove('&'));
        ++row;
    };
    auto combo = [&](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    auto slider = [&](const char* name) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(name));
        s->setRange(0, 100);
        s->setPageStep(10);
        return s;
    };
    DeviceBox = combo("DeviceBox");
    InputBox = combo("InputBox");
    FormatBox = combo("FormatBox");
    VolumeBar = slider("VolumeBar");
    FilterBar = slider("FilterBar");
    EncoderBox = combo("EncoderBox");
    FormatEdit = new QLineEdit(this);
    FormatEdit->setObjectName(QStringLiteral("FormatEdit"));
    FormatEdit->setReadOnly(true);
    configBtn_ = new QPushButton(tr("Configure t&he format"), this);
    configBtn_->setObjectName(QStringLiteral("ConfigBtn"));
    folderLabel_ = new QLabel(this);
    folderLabel_->setObjectName(QStringLiteral("DirLabel"));
    // A label takes no focus by default. This one does, so that the keyboard can reach the folder,
    // whose full path is in its accessible description.
    folderLabel_->setFocusPolicy(Qt::StrongFocus);
    folderLabel_->setMinimumWidth(120);
    dirBtn_ = new QPushButton(tr("Pic&k a folder..."), this);
    dirBtn_->setObjectName(QStringLiteral("DirBtn"));
    NameEdit = new QLineEdit(this);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    nameBtn_ = new QPushButton(tr("Generate a name"), this);
    nameBtn_->setObjectName(QStringLiteral("GenBtn"));
    labelled("DeviceLabel", tr("&Device:"), DeviceBox);
    labelled("InputLabel", tr("&Input:"), InputBox);
    labelled("FormatLabel", tr("F&ormat:"), FormatBox);
    labelled("VolumeLabel", tr("&Volume:"), VolumeBar);
    labelled("FilterLabel", tr("&Noise gate:"), FilterBar);
    labelled("EncoderLabel", tr("En&coder:"), EncoderBox);
    labelled("SettingsLabel", tr("Settin&gs:"), FormatEdit, configBtn_);
    labelled("DirCaption", tr("&Folder:"), folderLabel_, dirBtn_);
    labelled("NameLabel", tr("File na&me:"), NameEdit, nameBtn_);
    form->setColumnStretch(1, 1);
    columns->addLayout(form, 3);

    // The level display: the history and the meter of each channel.
    auto* levels = new QGridLayout;
    // Side 0 is left and side 1 is right, the same order as the levels array in ShowLevels.
    for (int side = 0; side < 2; ++side) {
        histories_[side] = new TLevelHistoryBox(this);
        histories_[side]->setObjectName(side ? QStringLiteral("HistoryR") : QStringLiteral("HistoryL"));
        histories_[side]->setAccessibleName(side ? tr("Right level history") : tr("Left level history"));
        meters_[side] = new TLevelMeter(this);
        meters_[side]->setObjectName(side ? QStringLiteral("MeterR") : QStringLiteral("MeterL"));
        meters_[side]->setAccessibleName(side ? tr("Right level") : tr("Left level"));
        levels->addWidget(histories_[side], side, 0);
        levels->addWidget(meters_[side], side, 1);
    }
    levels->setColumnStretch(0, 1);
    columns->addLayout(levels, 2);
    root->addLayout(columns, 1);

    auto* status = new QGroupBox(this);
    status->setObjectName(QStringLiteral("StatusBox"));
    auto* statusLayout = new QGridLayout(status);
    for (size_t i = 0; i < status_.size(); ++i) {
        status_[i] = new QLabel(status);
        status_[i]->setObjectName(QStringLiteral("Status%1").arg(i));
        status_[i]->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
        // Four labels to a row: slSkipped, index 5, lands in row 1, column 1.
        statusLayout->addWidget(status_[i], static_cast<int>(i) / 4, static_cast<int>(i) % 4);
    }
    root->addWidget(status);

    // activated fires when the user picks an entry, not on setCurrentIndex. Code that sets an
    // index itself therefore has to call the matching Select method too, as ReadSettings does.
    connect(DeviceBox, qOverload<int>(&QComboBox::activated), this, &TRecForm::SelectDevice);
    connect(InputBox, qOverload<int>(&QComboBox::activated), this, &TRecForm::SelectInput);
    connect(EncoderBox, qOverload<int>(&QComboBox::activated), this, &TRecForm::SelectEncoder);
    // Releasing the slider, or a key, sets the input on at that volume.
    const auto applyVolume = [this] {
        // Without an input the index is -1 and nothing is sent. The slider's range of 0 to 100
        // keeps the volume in the low bits, clear of the flags it is combined with.
        if (InputBox->currentIndex() >= 0)
            BASS_RecordSetInput(InputBox->currentIndex(),
                                BASS_INPUT_ON | BASS_INPUT_LEVEL | static_cast<DWORD>(VolumeBar->value()));
    };
    connect(VolumeBar, &QSlider::sliderReleased, this, applyVolume);
    // During a drag the value changes many times; those changes are skipped and sliderReleased
    // applies the last one. Changes made by key arrive with the slider not held down and are
    // applied at once.
    connect(VolumeBar, &QSlider::valueChanged, this, [this, applyVolume] {
        if (!VolumeBar->isSliderDown()) applyVolume();
    });
    // The gate gets the new threshold at once, also during a recording, and both histories move
    // their red line to match.
    connect(FilterBar, &QSlider::valueChanged, this, [this](int v) {
        recorder_.Gate.Threshold = v;
        for (auto* h : histories_) h->SetThreshold(v);
    });
    connect(configBtn_, &QPushButton::clicked, this, &TRecForm::ConfigureFormat);
    connect(nameBtn_, &QPushButton::clicked, this, &TRecForm::GenerateName);
    connect(dirBtn_, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(this, QString(), ToQ(folder_));
        if (!chosen.isEmpty()) SetFolder(FromQ(chosen));
    });
    // The characters no file name may hold go as they are typed.
    connect(NameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited is not emitted by setText, so this cannot call itself. Text is written back
        // only if something was removed, because setText moves the cursor to the end, which would
        // disturb typing in the middle of a name.
        const QString clean = ToQ(RemoveChars(FromQ(text), kFileNameBadChars));
        if (clean != text) NameEdit->setText(clean);
    });

    levelTimer_ = new QTimer(this);
    levelTimer_->setInterval(100);
    connect(levelTimer_, &QTimer::timeout, this, &TRecForm::ShowLevels);
    statusTimer_ = new QTimer(this);
    statusTimer_->setInterval(1000);
    connect(statusTimer_, &QTimer::timeout, this, &TRecForm::ShowStatus);
}

void TRecForm::TranslateHook()
{
    TMDIForm::TranslateHook();
    // Redraws the status texts in the new language without waiting for the next tick. When nothing
    // is being recorded the lines are empty and stay so.
    if (recorder_.Recording()) ShowStatus();
}

// ---- settings ----

void TRecForm::ReadSettings()
{
    TRuvoIniFileW& config = MainConfig();
    const int stored = ReadIntegerSafe(config, kSection, u"Device", 0);
    const std::string name = WideToUtf8(config.ReadString(kSection, u"DeviceName", u""));
    // The lookup gets both the stored name and the stored number; a negative result means no
    // device, and the selection is then left alone.
    const int device = FindRecordingDevice(devices_, name, stored);
    if (device >= 0) {
        DeviceBox->setCurrentIndex(device);
        // Must come before the input is restored, since it empties and refills InputBox.
        SelectDevice(device);
    }
    const int input = ReadIntegerSafe(config, kSection, u"Input", 0);
    // The stored number may come from a device with more inputs, so it is checked against the
    // present list. If it does not fit, the first input, chosen by SelectDevice, stays.
    if (input >= 0 && input < InputBox->count()) {
        InputBox->setCurrentIndex(input);
        SelectInput(input);
    }
    FilterBar->setValue(std::clamp(ReadIntegerSafe(config, kSection, u"Filter", 0), 0, 100));
    SetFolder(ReadFolderSetting(config, kSection, u"Dir"));
    const WideString encoder = config.ReadString(kSection, u"Encoder", u"");
    // The first encoder is the fallback when the stored name matches none. If several encoders
    // have that name, the last one wins.
    int chosen = encoders_.empty() ? -1 : 0;
    for (size_t i = 0; i < encoders_.size(); ++i)
        if (encoders_[i].Name == encoder) chosen = static_cast<int>(i);
    if (chosen >= 0) {
        EncoderBox->setCurrentIndex(chosen);
        SelectEncoder(chosen);
    }
}

void TRecForm::WriteSettings()
{
    TRuvoIniFileW& config = MainConfig();
    const int device = DeviceBox->currentIndex();
    // With nothing selected the index is -1, which is stored as 0.
    config.WriteInteger(kSection, u"Device", std::max(device, 0));
    // The name is kept beside the number so that ReadSettings can look the device up by either.
    if (device >= 0 && static_cast<size_t>(device) < devices_.size())
        config.WriteString(kSection, u"DeviceName", Utf8ToWide(devices_[static_cast<size_t>(device)].Name));
    config.WriteInteger(kSection, u"Input", std::max(InputBox->currentIndex(), 0));
    config.WriteInteger(kSection, u"Filter", FilterBar->value());
    config.WriteString(kSection, u"Dir", folder_);
    // Stored by name, not by index, so the choice holds when the list of encoders changes. The
    // volume is not stored at all: SelectInput reads it from the device.
    if (EncoderBox->currentIndex() >= 0)
        config.WriteString(kSection, u"Encoder",
                           encoders_[static_cast<size_t>(EncoderBox->currentIndex())].Name);
    SaveMainConfig();
}

// ---- choices ----

void TRecForm::SelectDevice(int index)
{
    // Everything that belongs to the old device goes first. If the new one cannot be opened, the
    // boxes stay empty and device_ stays -1, and StartClick refuses on either.
    InputBox->clear();
    FormatBox->clear();
    formats_.clear();
    // Frees the device in use, which may be the very one being selected again; BASS refuses to
    // initialise a device that is already initialised.
    BASS_RecordFree();
    device_ = -1;
    if (index < 0 || !BASS_RecordInit(index) || !BASS_RecordSetDevice(static_cast<DWORD>(index))) return;
    device_ = index;
    BASS_RECORDINFO info{};
    // On failure the device counts as open but has no inputs or formats to offer, so recording
    // still cannot start.
    if (!BASS_RecordGetInfo(&info)) return;
    for (DWORD i = 0; i < info.inputs; ++i)
        if (const char* name = BASS_RecordGetInputName(static_cast<int>(i)))
            InputBox->addItem(QString::fromUtf8(name));
    formats_ = ListRecordFormats(info.formats);
    // Rows match formats_ one to one, because StartClick looks up the format by the box's index.
    for (const TRecordFormat& f : formats_) FormatBox->addItem(QLatin1String(f.Text));
    FormatBox->setCurrentIndex(PreferredRecordFormat(formats_));
    if (InputBox->count() > 0) {
        InputBox->setCurrentIndex(0);
        SelectInput(0);
    }
}

void TRecForm::SelectInput(int index)
{
    const DWORD state = BASS_RecordGetInput(index);
    // A result of -1 is a failure; the slider then keeps its position.
    if (state != static_cast<DWORD>(-1)) {
        // Without the blocker, setValue would trigger applyVolume, which would send the volume
        // straight back and switch the input on merely because it was looked at.
        const QSignalBlocker quiet(VolumeBar);
        // The level is in the low word and the flags are above it: a low word of 0x0032 puts the
        // slider at 50.
        VolumeBar->setValue(static_cast<int>(state & 0xFFFF));
    }
}

void TRecForm::SelectEncoder(int index)
{
    // Cleared before the check, so for an invalid index the text stays empty. StartClick takes an
    // empty text as no format, which keeps a leftover setting_ from being used.
    FormatEdit->clear();
    if (index < 0 || static_cast<size_t>(index) >= encoders_.size()) return;
    // The setting and its text come back as a pair and must be stored together, or the form would
    // show one format and record in another. The -1 stands in for a setting, as one from the
    // previous encoder would not apply.
    const auto [setting, text] = EncoderSettings(encoders_[static_cast<size_t>(index)], -1, false);
    setting_ = setting;
    FormatEdit->setText(ToQ(text));
}

void TRecForm::ConfigureFormat()
{
    const int index = EncoderBox->currentIndex();
    if (index < 0 || static_cast<size_t>(index) >= encoders_.size()) return;
    // Unlike SelectEncoder, this passes the current setting_, so configuring continues from the
    // format now shown.
    const auto [setting, text] = EncoderSettings(encoders_[static_cast<size_t>(index)], setting_, true);
    setting_ = setting;
    FormatEdit->setText(ToQ(text));
}

void TRecForm::GenerateName()
{
    NameEdit->setText(ToQ(TimeOfDayText()));
}

void TRecForm::SetFolder(const WideString& folder)
{
    // folder_ holds the full path used by the job, the settings and the folder dialog; the label's
    // text may be shortened and must not be read back. resizeEvent passes folder_ in again, so a
    // path that already ends in a backslash must come out unchanged.
    folder_ = WideIncludeTrailingBackslash(folder);
    folderLabel_->setToolTip(ToQ(folder_));
    folderLabel_->setAccessibleDescription(ToQ(folder_));
    // Shortened in the middle to fit its box.
    folderLabel_->setText(folderLabel_->fontMetrics().elidedText(ToQ(folder_), Qt::ElideMiddle,
                                                                 std::max(40, folderLabel_->width())));
}

void TRecForm::resizeEvent(QResizeEvent* event)
{
    TMDIForm::resizeEvent(event);
    // Shortens the path afresh for the new width. The check covers a resize that arrives before
    // Build has made the label.
    if (folderLabel_) SetFolder(folder_);
}

// ---- recording ----

void TRecForm::StartClick()
{
    if (recorder_.Recording()) {
        // During a recording this button resumes after a pause and never starts a second job.
        // startMs_ is left alone, so the time shown includes the pauses.
        if (recorder_.Gate.Paused) recorder_.Gate.Paused = false;
        UpdateControls();
        return;
    }
    const int encoder = EncoderBox->currentIndex();
    // Besides catching missing choices, this keeps the -1 of an empty box from being used as an
    // index below.
    if (device_ < 0 || InputBox->currentIndex() < 0 || FormatBox->currentIndex() < 0 || encoder < 0 ||
        FormatEdit->text().isEmpty()) {
        Warn(this, LangMessage(57, u"Не все параметры заполнены!"));
        return;
    }
    // The job takes copies of the choices. The controls behind them are disabled while recording,
    // apart from the volume slider, which acts on the input directly.
    TRecorder::TJob job;
    job.Encoder = encoders_[static_cast<size_t>(encoder)];
    job.Setting = setting_;
    job.Format = formats_[static_cast<size_t>(FormatBox->currentIndex())];
    job.Input = InputBox->currentIndex();
    job.Volume = VolumeBar->value();
    job.Folder = folder_;
    job.Name = FromQ(NameEdit->text());
    // The slider reports only changes of its value, so the threshold is handed over again before
    // the start.
    recorder_.Gate.Threshold = FilterBar->value();
    // Each failure returns before the timers start or the histories are cleared, so the user can
    // correct the choice and press start again.
    switch (recorder_.Start(job)) {
        case TRecorder::TStart::Started:
            break;
        case TRecorder::TStart::FolderMissing:
            Warn(this, WithArg(29, u"Папка %s не существует", folder_));
            return;
        case TRecorder::TStart::NoTarget:
            Warn(this, WithArg(26, u"Reader error %s", job.Encoder.Name));
            return;
        case TRecorder::TStart::RecorderError:
            Warn(this, WithArg(26, u"Reader error %s",
                               u"Recorder error = " + AsciiToWide(std::to_string(recorder_.Error))));
            return;
    }
    // Removes the levels of an earlier recording, which would otherwise be joined to the new line.
    for (auto* h : histories_) h->History().Clear();
    startMs_ = NowMs();
    levelTimer_->start();
    statusTimer_->start();
    // Fills the status lines now, as the first tick comes a second later. It also polls, so it may
    // already end the recording; UpdateControls therefore comes after it and reads the state
    // afresh.
    ShowStatus();
    UpdateControls();
}

void TRecForm::PauseClick()
{
    if (!recorder_.Recording()) return;
    // Only the gate is paused. The recorder and both timers run on, and StartClick lifts the
    // pause.
    recorder_.Gate.Paused = true;
    ShowStatus();
    UpdateControls();
}

void TRecForm::StopClick()
{
    // Stopping comes first because Finished calls UpdateControls, which asks the recorder whether
    // it is still recording. NotRecording matches neither warning, so a stop by the user is
    // silent.
    recorder_.Stop();
    Finished(TRecorder::TEnd::NotRecording);
}

void TRecForm::Finished(TRecorder::TEnd end)
{
    // The timers stop and the form is reset before any warning, so that no tick polls the ended
    // recording while the message is open and the form behind it already shows the idle state.
    levelTimer_->stop();
    statusTimer_->stop();
    ClearStatus();
    UpdateControls();
    if (end == TRecorder::TEnd::LowSpace)
        Warn(this, LangMessage(56, u"На диске не хватает места!"));
    else if (end == TRecorder::TEnd::DeviceLost)
        Warn(this, LangMessage(250, u"Устройство записи отключено, запись остановлена"));
}

void TRecForm::ClearStatus()
{
    for (auto* h : histories_) h->History().Clear();
    for (auto* m : meters_) m->SetLevel(0);
    // Clearing a history does not repaint it, whereas SetLevel repaints the meter by itself when
    // the level changes.
    for (auto* h : histories_) h->update();
    for (QLabel* l : status_) l->clear();
    bigStatus_->clear();
}

void TRecForm::UpdateControls()
{
    const bool recording = recorder_.Recording();
    // The pause flag counts only during a recording. This leaves three states: idle allows start;
    // recording allows pause and stop; paused allows start, which resumes, and stop.
    const bool paused = recording && recorder_.Gate.Paused;
    StartBtn->setEnabled(!recording || paused);
    PauseBtn->setEnabled(recording && !paused);
    StopBtn->setEnabled(recording);
    // The volume and noise gate sliders are left out on purpose of this list, as their handlers
    // also work during a recording.
    for (QWidget* w : std::initializer_list<QWidget*>{DeviceBox, InputBox, FormatBox, EncoderBox, FormatEdit,
                                                      configBtn_, dirBtn_, NameEdit, nameBtn_, folderLabel_})
        w->setEnabled(!recording);
    bigStatus_->setVisible(recording);
}

void TRecForm::ShowLevels()
{
    if (!recorder_.Recording()) return;
    // Takes the gate's latest levels, ten times a second. This does not poll: noticing that a
    // recording has ended is left to ShowStatus.
    const int levels[2] = {recorder_.Gate.LeftLevel, recorder_.Gate.RightLevel};
    for (int side = 0; side < 2; ++side) {
        histories_[side]->History().Add(levels[side]);
        histories_[side]->update();
        meters_[side]->SetLevel(levels[side]);
    }
}

void TRecForm::ShowStatus()
{
    const TRecorder::TEnd end = recorder_.Poll();
    // A recording that ended by itself is wound up here. The return is needed because Finished has
    // just cleared the labels that the code below would fill again.
    if (end != TRecorder::TEnd::Running) {
        Finished(end);
        return;
    }
    // 3725 seconds give 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as 01:02:05.
    const int64_t seconds = (NowMs() - startMs_) / 1000;
    status_[slTime]->setText(QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                                 .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    const QString state =
        ToQ(recorder_.Gate.Paused ? LangMessage(59, u"Пауза") : LangMessage(58, u"Запись..."));
    status_[slState]->setText(state);
    bigStatus_->setText(state);
    bigStatus_->setEnabled(seconds % 2 == 0);  // greyed on odd seconds
    // A negative byte count is shown as 0.
    const auto line = [](int number, const char16_t* def, int64_t bytes) {
        return ToQ(LangMessage(number, def) + u" " + FormatSize(std::max<int64_t>(bytes, 0), true));
    };
    status_[slFree]->setText(line(63, u"Свободное место:", recorder_.FreeBytesNow()));
    status_[slInput]->setText(line(60, u"Вход:", recorder_.Gate.InputBytes));
    status_[slOutput]->setText(line(61, u"Выход:", recorder_.Gate.PassedBytes));
    status_[slSkipped]->setText(line(62, u"Пропущенно:", recorder_.Gate.SkippedBytes()));
    status_[slSize]->setText(line(64, u"Размер на диске:", recorder_.Gate.WrittenBytes));
    const int64_t passed = recorder_.Gate.PassedBytes;
    // Written bytes as a percentage of those the gate let through: 250,000 of 1,000,000 give 25,
    // so a smaller number means stronger compression. Multiplying first keeps the integer division
    // from giving 0, and before any sound has passed the result is 0 instead of a division by
    // zero.
    const int64_t ratio = passed > 0 ? std::max<int64_t>(0, 100 * recorder_.Gate.WrittenBytes / passed) : 0;
    status_[slCompression]->setText(ToQ(LangMessage(65, u"Сжатие:")) + QStringLiteral(" [%1%]").arg(ratio));
}

// The line is a StatusLine index; outside the range the result is an empty string.
QString TRecForm::StatusText(int line) const
{
    return line >= 0 && static_cast<size_t>(line) < status_.size()
               ? status_[static_cast<size_t>(line)]->text()
               : QString();
}

// ---- closing ----

bool TRecForm::CloseQuery()
{
    if (!recorder_.Recording()) return TMDIForm::CloseQuery();
    // Any answer but Yes keeps the form open and the recording running.
    if (ShowMessage(LangMessage(31, u"Операция не завершена, закрыть?"), FromQ(windowTitle()),
                    MessageKind::Question) != MessageResult::Yes)
        return false;
    // The stop returns once the last block has been written.
    StopClick();
    return true;
}

void TRecForm::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open. Nothing has been saved or freed at this point.
    if (!CloseQuery()) return event->ignore();
    WriteSettings();
    BASS_RecordFree();
    // Marks the device as gone, so that StartClick would refuse if the form were used again after
    // closing.
    device_ = -1;
    TMDIForm::closeEvent(event);
}

}  // namespace ruvo
