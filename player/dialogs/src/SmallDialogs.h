// The player's small dialogs: jump to time, the address window with its
// station history, and send to playlist.
#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace ruvo {

class TRuvo_Classic;

// "ss", "mm:ss" or "h:mm:ss" as milliseconds; nothing for any other text
// (a field that is not a number, minutes or seconds of 60 or more after the
// first field, more than three fields).
std::optional<int64_t> ParseJumpTime(const QString& text);

class TJumpToTimeDialog : public TDialogForm {
public:
    TJumpToTimeDialog(QWidget* owner, int64_t positionMs, int64_t lengthMs);
    // The chosen time; only set while Ok is enabled.
    std::optional<int64_t> Time() const;
    QLineEdit* Edit() const { return edit_; }
    QPushButton* OkButton() const { return ok_; }

private:
    void Check();
    int64_t length_;
    QLineEdit* edit_;
    QLabel* prompt_;
    QPushButton* ok_;
};

// The stations added through the address window, newest first (RUVO.INI
// section URLHistory).
struct TStation {
    QString Address, Name;
};
std::vector<TStation> StationHistory();
void RememberStation(const TStation& station);
// True for the addresses the window accepts: http, https and ftp.
bool AcceptedAddress(const QString& text);

class TUrlDialog : public TDialogForm {
public:
    // clipboard: the text to pre-fill the address from when it is one.
    TUrlDialog(QWidget* owner, const QString& clipboard);
    QString Address() const;
    QString Name() const;
    QComboBox* AddressBox() const { return address_; }
    QLineEdit* NameEdit() const { return name_; }
    QPushButton* OkButton() const { return ok_; }

private:
    QComboBox* address_;
    QLineEdit* name_;
    QPushButton* ok_;
};

// Send to: the playlist names to choose from, and a new one.
class TSendToDialog : public TDialogForm {
public:
    TSendToDialog(QWidget* owner, const QStringList& playlists, const QString& newName);
    // The chosen playlist's name (a new one when it is not in the list).
    QString Target() const;
    QComboBox* Box() const { return box_; }

private:
    QComboBox* box_;
};

void InstallSmallDialogs(TRuvo_Classic& window);

}  // namespace ruvo
