// The sleep timer: one action (shut the computer down, close the player,
// start playback) at a time of day, after a delay, or at the end of the
// playing playlist. The dialog fills the record; the main window's display
// update asks SleepTimerText once a second and carries the action out.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

#include "ruvo/platform/Form.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QRadioButton;
class QSpinBox;

namespace ruvo {

enum TSleepAction : uint8_t { saNone = 0, saShutdown = 1, saClose = 2, saPlay = 3 };
enum TSleepMode : uint8_t { smAtTime = 0, smAfterDelay = 1, smPlaylistEnd = 2 };

struct TSleepTimerRecord {
    uint8_t Action = saNone;
    uint8_t Mode = smAtTime;
    QDateTime Target;  // invalid stands for "not set"

    void Clear() { *this = {}; }
};

// The program-wide record and the way the computer is shut down for action
// 1 (0 power off, 1 log off, 2 hibernate), kept between dialogs.
TSleepTimerRecord& SleepTimer();
uint8_t& ShutdownKind();

// The countdown for the display at `now`: "00:00:00" with no action, the
// fixed text in mode 2, else the time left as "hh:mm:ss". The action is due
// when 3 seconds or less remain, also when the moment has passed by longer
// (a suspend or a clock change skipped the last seconds); the countdown then
// shows "00:00:00", never a negative time.
struct TSleepTick {
    QString Text;
    bool Due = false;
};
TSleepTick SleepTimerText(const TSleepTimerRecord& record, const QDateTime& now);

// Today at the time, or tomorrow when that moment has passed.
QDateTime NextTimeOfDay(const QDateTime& now, int hours, int minutes, int seconds);

// The dialog "Ruvo AutoShutdown".
class TSleepTimerDialog : public TRuvoDialogLang {
public:
    explicit TSleepTimerDialog(QWidget* owner = nullptr);
    // Fills the controls from the record (opening).
    void Load(const QDateTime& now);
    // Writes the choice into the record (confirming).
    void Store(const QDateTime& now);

    QButtonGroup* Actions() const { return actions_; }
    QButtonGroup* Modes() const { return modes_; }
    QSpinBox* Hours() const { return hours_; }
    QSpinBox* Minutes() const { return minutes_; }
    QSpinBox* Seconds() const { return seconds_; }
    QComboBox* Kind() const { return kind_; }
    // Mode 2 is offered for actions 1 and 2 only.
    bool PlaylistEndOffered() const;

private:
    void UpdateControls();
    void ModeChosen(int mode);
    void SetTime(const QTime& time);
    QButtonGroup* actions_;
    QButtonGroup* modes_;
    QRadioButton* endMode_;
    QGroupBox* modeBox_;
    QSpinBox* hours_;
    QSpinBox* minutes_;
    QSpinBox* seconds_;
    QComboBox* kind_;
};

}  // namespace ruvo
