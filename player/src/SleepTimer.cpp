/*
 * Keeps one shared sleep timer record and shutdown kind, turns the record into a countdown, and
 * lets the user edit both in a dialog. Load copies the shared state into the widgets, clicks pass
 * through UpdateControls, and Store writes the state back only when OK is pressed. The constructor
 * checks no radio button, so Load has to run before the dialog is shown. The current time is
 * passed in to the countdown, Load and Store, so one call works from a single moment.
 */
#include "ruvo/player/SleepTimer.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimeZone>
#include <QVBoxLayout>
#include <algorithm>

#include "ruvo/common/Lang.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"

namespace ruvo {

TSleepTimerRecord& SleepTimer()
{
    static TSleepTimerRecord record;
    return record;
}

uint8_t& ShutdownKind()
{
    static uint8_t kind = 0;
    return kind;
}

namespace {

QString Two(qint64 n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

}  // namespace

TSleepTick SleepTimerText(const TSleepTimerRecord& record, const QDateTime& now)
{
    // With no action, or when waiting for the playlist to end, the clock never makes the timer
    // due.
    if (record.Action == saNone) return {QStringLiteral("00:00:00"), false};
    if (record.Mode == smPlaylistEnd)
        return {LangTextQ(QStringLiteral("TRuvo_Classic"), QStringLiteral("SleepAtEnd"),
                          QStringLiteral("at the end of the playlist")),
                false};
    // A missing or past target counts as zero seconds left, which is also due. With 3725 seconds
    // left the text is 01:02:05.
    const qint64 left = record.Target.isValid() ? now.secsTo(record.Target) : 0;
    const qint64 shown = left > 0 ? left : 0;
    TSleepTick tick;
    tick.Text = Two(shown / 3600) + u':' + Two(shown / 60 % 60) + u':' + Two(shown % 60);
    // Due already at two seconds left, so the text need not have reached 00:00:00.
    tick.Due = left < 3;
    return tick;
}

QDateTime NextTimeOfDay(const QDateTime& now, int hours, int minutes, int seconds)
{
    QDateTime t(now.date(), QTime(hours, minutes, seconds), now.timeZone());
    // A time equal to now also moves to tomorrow: at 22:00:00, asking for 22:00:00 gives the next
    // day. Adding a day rather than 86400 seconds keeps the wall-clock time across a daylight
    // saving change.
    if (t <= now) t = t.addDays(1);
    return t;
}

TSleepTimerDialog::TSleepTimerDialog(QWidget* owner) : TRuvoDialogLang(owner)
{
    setObjectName(QStringLiteral("TAutoShutdown"));
    setWindowTitle(QStringLiteral("Ruvo AutoShutdown"));
    auto* layout = new QVBoxLayout(this);

    auto* actionBox = new QGroupBox(
        LangTextQ(QStringLiteral("Options"), QStringLiteral("RadioGroup2.c"), QStringLiteral("Action")),
        this);
    actionBox->setObjectName(QStringLiteral("ActionGroup"));
    actions_ = new QButtonGroup(this);
    auto* actionLayout = new QVBoxLayout(actionBox);
    const QString actionTexts[] = {
        ToQ(LangMessage(5, u"No action")),
        LangTextQ(objectName(), QStringLiteral("Checkbox1.c"), QStringLiteral("Shut the computer down")),
        LangTextQ(QStringLiteral("TRuvo_Classic"), QStringLiteral("CloseApp.h"),
                  QStringLiteral("Close the player")),
        LangTextQ(QStringLiteral("Options.RadioGroup1"), QStringLiteral("i[0]"),
                  QStringLiteral("Start playback")),
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(actionTexts[i], actionBox);
        b->setAccessibleName(actionTexts[i]);
        // The button id is the value Load and Store exchange with the record's Action, so the
        // order of the texts matters.
        actions_->addButton(b, i);
        actionLayout->addWidget(b);
    }
    layout->addWidget(actionBox);

    modeBox_ = new QGroupBox(QStringLiteral("When"), this);
    modeBox_->setObjectName(QStringLiteral("ModeGroup"));
    modes_ = new QButtonGroup(this);
    auto* modeLayout = new QVBoxLayout(modeBox_);
    const QString modeTexts[] = {QStringLiteral("At a time of day"), QStringLiteral("After a delay"),
                                 QStringLiteral("At the end of the playlist")};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(modeTexts[i], modeBox_);
        b->setAccessibleName(modeTexts[i]);
        modes_->addButton(b, i);
        modeLayout->addWidget(b);
        if (i == 2) endMode_ = b;
    }
    layout->addWidget(modeBox_);

    auto* time = new QHBoxLayout;
    hours_ = new QSpinBox(this);
    hours_->setRange(0, 23);
    minutes_ = new QSpinBox(this);
    minutes_->setRange(0, 59);
    seconds_ = new QSpinBox(this);
    seconds_->setRange(0, 59);
    const char* names[] = {"Hours", "Minutes", "Seconds"};
    QSpinBox* spins[] = {hours_, minutes_, seconds_};
    for (int i = 0; i < 3; ++i) {
        spins[i]->setAccessibleName(QString::fromLatin1(names[i]));
        spins[i]->setSuffix(i == 0   ? QStringLiteral(" h")
                            : i == 1 ? QStringLiteral(" min")
                                     : QStringLiteral(" s"));
        time->addWidget(spins[i]);
    }
    layout->addLayout(time);

    kind_ = new QComboBox(this);
    kind_->setObjectName(QStringLiteral("ShutdownKind"));
    // The index is stored as the shutdown kind, so reordering these changes what a stored value
    // selects.
    kind_->addItems({QStringLiteral("Power Off"), QStringLiteral("Log Off"), QStringLiteral("Sleeping")});
    kind_->setAccessibleName(QStringLiteral("How to shut down"));
    layout->addWidget(kind_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Stored before the dialog closes, with the time of the click, so a delay runs from OK and
        // not from opening the dialog.
        Store(QDateTime::currentDateTime());
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idClicked comes only from user clicks, not from setChecked, so Load can restore a saved time
    // without ModeChosen overwriting it.
    connect(actions_, &QButtonGroup::idClicked, this, [this](int) { UpdateControls(); });
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        ModeChosen(id);
        UpdateControls();
    });
}

bool TSleepTimerDialog::PlaylistEndOffered() const
{
    // Reads the button's own hidden flag, set in UpdateControls; isVisible would also be false
    // while the dialog is off screen.
    return !endMode_->isHidden();
}

void TSleepTimerDialog::SetTime(const QTime& time)
{
    hours_->setValue(time.hour());
    minutes_->setValue(time.minute());
    seconds_->setValue(time.second());
}

void TSleepTimerDialog::ModeChosen(int mode)
{
    if (mode == smAfterDelay)
        SetTime(QTime(0, 5, 0));
    else
        SetTime(QTime::currentTime());
}

void TSleepTimerDialog::UpdateControls()
{
    const int action = actions_->checkedId();
    // Action 3 offers only the time of day and the delay.
    endMode_->setHidden(action == saPlay);
    // A hidden button stays checked and Store would save its mode, so the choice moves to the time
    // of day. setChecked sends no click, hence the direct ModeChosen call.
    if (action == saPlay && modes_->checkedId() == smPlaylistEnd) {
        modes_->button(smAtTime)->setChecked(true);
        ModeChosen(smAtTime);
    }
    modeBox_->setEnabled(action > saNone);
    const int mode = modes_->checkedId();
    // The comparison also rules out -1, the id when no button is checked.
    const bool timed = action > saNone && (mode == smAtTime || mode == smAfterDelay);
    for (QSpinBox* s : {hours_, minutes_, seconds_}) s->setEnabled(timed);
    kind_->setVisible(action == saShutdown);
}

void TSleepTimerDialog::Load(const QDateTime& now)
{
    TSleepTimerRecord& r = SleepTimer();
    // An invalid time would give -1 for its parts. This changes the shared record itself, even if
    // the dialog is then cancelled.
    if (!r.Target.isValid()) r.Target = now;
    actions_->button(r.Action <= saPlay ? r.Action : 0)->setChecked(true);
    if (QAbstractButton* b = modes_->button(r.Mode)) b->setChecked(true);
    kind_->setCurrentIndex(ShutdownKind() <= 2 ? ShutdownKind() : 0);
    if (r.Mode == smAfterDelay) {
        // Shows what remains, not the delay first entered: five minutes set two minutes ago appear
        // as 00:03:00. The cap of 86399 is 23:59:59, the most the boxes hold; beyond it QTime
        // would wrap past midnight.
        const qint64 left = std::max<qint64>(0, now.secsTo(r.Target));
        SetTime(QTime(0, 0).addSecs(static_cast<int>(std::min<qint64>(left, 86399))));
    } else {
        SetTime(r.Target.time());
    }
    UpdateControls();
}

void TSleepTimerDialog::Store(const QDateTime& now)
{
    TSleepTimerRecord& r = SleepTimer();
    const int action = actions_->checkedId();
    const int mode = modes_->checkedId();
    if (action <= saNone || mode < 0) {
        r.Clear();
        return;
    }
    r.Action = static_cast<uint8_t>(action);
    r.Mode = static_cast<uint8_t>(mode);
    // The playlist end mode leaves Target as it was, since the countdown ignores it there.
    if (mode == smAtTime)
        r.Target = NextTimeOfDay(now, hours_->value(), minutes_->value(), seconds_->value());
    else if (mode == smAfterDelay)
        r.Target = now.addSecs(hours_->value() * 3600 + minutes_->value() * 60 + seconds_->value());
    ShutdownKind() = static_cast<uint8_t>(kind_->currentIndex());
}

}  // namespace ruvo
