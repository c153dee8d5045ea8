/*
 * Asks for a time, an address or a playlist name in a modal dialog and then acts on the answer.
 * The dialogs only collect input: the handlers set in InstallSmallDialogs check the player's
 * state, run a dialog, read its getter and then seek, add an entry or send the selected lines.
 * ParseJumpTime and AcceptedAddress decide both when Ok is enabled and whether the handler goes
 * on, so the two cannot disagree. The station history lives in the main configuration; the address
 * window reads it and the AddURL handler updates it once the entry is added.
 */
#include "SmallDialogs.h"

#include "ruvo/player/dialogs/DialogParts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/playlist/PlaylistSet.h"

namespace ruvo {

namespace {

// Caps the history both when it is read and when it is written, so a larger Count in the file is
// not followed.
constexpr int kStationHistory = 20;
const char16_t* const kHistorySection = u"URLHistory";

// Drops the milliseconds and shows hours only from one hour on: 65000 gives "01:05", 3725000 gives
// "1:02:05". ParseJumpTime reads both forms back, so the result can pre-fill the edit.
QString Clock(int64_t ms)
{
    const int64_t s = ms / 1000;
    const QString mmss =
        QStringLiteral("%1:%2").arg(s / 60 % 60, 2, 10, QChar(u'0')).arg(s % 60, 2, 10, QChar(u'0'));
    return s >= 3600 ? QString::number(s / 3600) + u':' + mmss : mmss;
}

// Appends the button row to the layout and ties the buttons to accept and reject of the dialog. Ok
// is the default button, so Enter presses it. It is returned for dialogs that enable it only while
// their input is valid; the layout and the dialog own both buttons as usual in Qt.
QPushButton* OkCancel(QDialog* d, QBoxLayout* layout, const char* okName)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    QPushButton* ok = NamedButton(d, okName, QStringLiteral("Ok"));
    ok->setDefault(true);
    QPushButton* cancel = NamedButton(d, "CancelButton", QStringLiteral("Cancel"));
    row->addWidget(ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return ok;
}

}  // namespace

std::optional<int64_t> ParseJumpTime(const QString& text)
{
    const QStringList parts = text.trimmed().split(u':');
    // Empty text still gives one empty part, which the check in the loop refuses.
    if (parts.size() > 3) return std::nullopt;
    int64_t seconds = 0;
    for (int i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        // Nine digits at most keep the sum far inside 64 bits, even with three fields and the
        // final step to milliseconds.
        if (part.isEmpty() || part.size() > 9) return std::nullopt;
        for (QChar c : part)
            if (c < u'0' || c > u'9') return std::nullopt;
        const int64_t v = part.toLongLong();
        // The first field may exceed 59, so "90:00" is ninety minutes, while "1:75" is refused.
        if (i > 0 && v >= 60) return std::nullopt;
        // Each further field moves the sum up by a factor of 60: "1:02:05" goes 1, 62, 3725 and
        // returns 3725000.
        seconds = seconds * 60 + v;
    }
    return seconds * 1000;
}

TJumpToTimeDialog::TJumpToTimeDialog(QWidget* owner, int64_t positionMs, int64_t lengthMs)
    : TDialogForm(owner), length_(lengthMs)
{
    setObjectName(QStringLiteral("JumpForm"));
    setWindowTitle(QStringLiteral("Jump to time"));
    auto* layout = new QVBoxLayout(this);
    prompt_ = new QLabel(Clock(positionMs) + QStringLiteral(" / ") + Clock(lengthMs), this);
    prompt_->setObjectName(QStringLiteral("TimeLabel"));
    // The text is made of times and is no caption, so it needs no key in the language files.
    MarkOwnText(prompt_);
    edit_ = new QLineEdit(Clock(positionMs), this);
    edit_->setObjectName(QStringLiteral("TimeEdit"));
    edit_->setAccessibleName(QStringLiteral("Time"));
    edit_->setPlaceholderText(QStringLiteral("h:mm:ss"));
    // With the text selected, the first key typed replaces the current position.
    edit_->selectAll();
    prompt_->setBuddy(edit_);
    layout->addWidget(prompt_);
    layout->addWidget(edit_);
    ok_ = OkCancel(this, layout, "OkButton");
    connect(edit_, &QLineEdit::textChanged, this, [this] { Check(); });
    // Setting the text in the constructor came before the connection, so the first state of Ok has
    // to be worked out here. It needs ok_ and edit_ to exist already.
    Check();
}

void TJumpToTimeDialog::Check()
{
    ok_->setEnabled(Time().has_value());
}

// Refuses a time past the end but allows the exact length. With a length of 90500, "1:30" (90000)
// passes and "1:31" (91000) does not.
std::optional<int64_t> TJumpToTimeDialog::Time() const
{
    const std::optional<int64_t> t = ParseJumpTime(edit_->text());
    if (!t || *t > length_) return std::nullopt;
    return t;
}

// Reads the numbered URL and Name pairs in stored order, newest first. Entries without an address
// are left out, so the list can be shorter than Count.
std::vector<TStation> StationHistory()
{
    std::vector<TStation> out;
    TRuvoIniFileW& ini = MainConfig();
    const int count = std::clamp(ReadIntegerSafe(ini, kHistorySection, u"Count", 0), 0, kStationHistory);
    for (int i = 0; i < count; ++i) {
        const WideString n = Utf8ToWide(std::to_string(i));
        TStation s{ToQ(ini.ReadString(kHistorySection, u"URL" + n, WideString())),
                   ToQ(ini.ReadString(kHistorySection, u"Name" + n, WideString()))};
        if (!s.Address.isEmpty()) out.push_back(s);
    }
    return out;
}

// Moves the station to the front, dropping an earlier entry with exactly the same address, so its
// name is replaced too. With 20 stations stored, a new address pushes out the last one.
void RememberStation(const TStation& station)
{
    std::vector<TStation> list = StationHistory();
    std::erase_if(list, [&](const TStation& s) { return s.Address == station.Address; });
    list.insert(list.begin(), station);
    if (list.size() > kStationHistory) list.resize(kStationHistory);
    TRuvoIniFileW& ini = MainConfig();
    // The old list must have been read before this point. Erasing the whole section keeps numbered
    // keys of a longer or differently ordered list from staying behind.
    ini.EraseSection(kHistorySection);
    ini.WriteInteger(kHistorySection, u"Count", static_cast<int32_t>(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        const WideString n = Utf8ToWide(std::to_string(i));
        ini.WriteString(kHistorySection, u"URL" + n, FromQ(list[i].Address));
        ini.WriteString(kHistorySection, u"Name" + n, FromQ(list[i].Name));
    }
}

bool AcceptedAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
            scheme == QLatin1String("ftp"));
}

TUrlDialog::TUrlDialog(QWidget* owner, const QString& clipboard) : TDialogForm(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("URLForm"));
    setWindowTitle(QStringLiteral("URL Dialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* form = new QFormLayout;
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("URLEdit"));
    address_->setAccessibleName(QStringLiteral("URL"));
    address_->setEditable(true);
    // Typed text does not become a list item on Enter; the list shows just the stored stations.
    address_->setInsertPolicy(QComboBox::NoInsert);
    address_->setMinimumWidth(200);
    const std::vector<TStation> history = StationHistory();
    // The name travels as item data, from where the activated handler copies it to the name edit.
    for (const TStation& s : history) address_->addItem(s.Address, s.Name);
    name_ = new QLineEdit(QStringLiteral("My Radio"), this);
    name_->setObjectName(QStringLiteral("NameEdit"));
    name_->setMinimumWidth(200);
    auto* urlLabel = new QLabel(QStringLiteral("URL:"), this);
    urlLabel->setObjectName(QStringLiteral("Label1"));
    urlLabel->setBuddy(address_);
    const QString nameText = ToQ(LangMessage(48, u"Name"));
    auto* nameLabel = new QLabel(nameText, this);
    nameLabel->setObjectName(QStringLiteral("NameLabel"));
    // The text already comes from the language messages, so it is marked to be left out of the
    // captions.
    MarkOwnText(nameLabel);  // message 48
    nameLabel->setBuddy(name_);
    name_->setAccessibleName(nameText);
    form->addRow(urlLabel, address_);
    form->addRow(nameLabel, name_);
    layout->addLayout(form);
    ok_ = OkCancel(this, layout, "Button1");
    // The clipboard's address as it is (paths are case-sensitive), else the
    // last station.
    const QString clip = clipboard.trimmed();
    if (AcceptedAddress(clip))
        address_->setEditText(clip);
    else if (!history.empty())
        address_->setEditText(history.front().Address);
    else
        address_->setEditText(QStringLiteral("http://"));
    // The signal comes from a choice by the user, not from setting the text in code, so the name
    // is replaced only when a station is picked.
    connect(address_, &QComboBox::activated, this,
            [this](int i) { name_->setText(address_->itemData(i).toString()); });
    connect(address_, &QComboBox::editTextChanged, this,
            [this](const QString& t) { ok_->setEnabled(AcceptedAddress(t)); });
    // The text was set before the connection above, so its check has to be made once by hand.
    ok_->setEnabled(AcceptedAddress(address_->currentText()));
    resize(330, 120);
}

QString TUrlDialog::Address() const
{
    return address_->currentText().trimmed();
}

QString TUrlDialog::Name() const
{
    return name_->text().trimmed();
}

TSendToDialog::TSendToDialog(QWidget* owner, const QStringList& playlists, const QString& newName)
    : TDialogForm(owner)
{
    setObjectName(QStringLiteral("SendToForm"));
    setWindowTitle(QStringLiteral("Send to playlist"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Playlist:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    box_ = new QComboBox(this);
    box_->setObjectName(QStringLiteral("PlaylistBox"));
    box_->setAccessibleName(QStringLiteral("Playlist"));
    box_->setEditable(true);
    box_->setInsertPolicy(QComboBox::NoInsert);
    box_->addItems(playlists);
    // Comes after addItems, which would otherwise leave the first playlist's name in the edit.
    // Accepting the dialog unchanged thus offers the new name.
    box_->setEditText(newName);
    label->setBuddy(box_);
    layout->addWidget(label);
    layout->addWidget(box_);
    // Ok stays enabled here even for empty text; the Send2Pls handler drops an empty target.
    OkCancel(this, layout, "OkButton");
}

QString TSendToDialog::Target() const
{
    return box_->currentText().trimmed();
}

// Registers the three commands. The handlers keep a pointer to the window, so it must live as long
// as they can be called.
void InstallSmallDialogs(TRuvo_Classic& window)
{
    TRuvo_Classic* w = &window;
    // Streams have no length to jump in: the command is off while one plays.
    QObject::connect(w, &TRuvo_Classic::TrackChanged, w, [w] {
        // SourceKind 2 is a stream. The handler checks it again, along with the length, since this
        // state is set just when the track changes.
        if (QAction* jump = w->Commands().Find(QStringLiteral("Jump2time")))
            jump->setEnabled(w->Engine().SourceKind != 2);
    });
    window.SetDialogHandler(QStringLiteral("Jump2time"), [w] {
        TRuvoClassicPlayer& engine = w->Engine();
        // Streams have no length to jump in.
        if (engine.SourceKind == 2 || engine.LengthMs() <= 0) return;
        TJumpToTimeDialog d(w, engine.PositionMs(), engine.LengthMs());
        // The time is checked against the length taken when the dialog opened.
        if (d.exec() != QDialog::Accepted || !d.Time()) return;
        // The dialog counts in milliseconds, the engine seeks in seconds: 90500 becomes 90.5.
        engine.SeekSeconds(static_cast<double>(*d.Time()) / 1000.0);
    });
    window.SetDialogHandler(QStringLiteral("AddURL"), [w] {
        TRuvoClassicPLS* p = w->Set().Visible();
        if (!p) return;
        TUrlDialog d(w, QApplication::clipboard()->text());
        if (d.exec() != QDialog::Accepted || !AcceptedAddress(d.Address())) return;
        auto entry = std::make_unique<TRuvoPlaylistEntry>();
        const WideString address = FromQ(d.Address());
        // Without a name the address serves as the title. The history below gets the name as
        // typed, even when it is empty.
        const WideString name = FromQ(d.Name().isEmpty() ? d.Address() : d.Name());
        entry->SetTexts({{slTitle, name}, {slFileName, address}});
        entry->Available = true;
        p->AddEntry(address, std::move(entry), true);
        RememberStation({d.Address(), d.Name()});
    });
    window.SetDialogHandler(QStringLiteral("Send2Pls"), [w] {
        TRuvoClassicPLS* p = w->Set().Visible();
        if (!p) return;
        // The selection is taken before the dialog runs, and with nothing selected no dialog
        // opens.
        TPlaylistItems items = p->SelectedEntries();
        if (items.empty()) return;
        QStringList names;
        for (int i = 0; i < w->Set().Count(); ++i)
            if (w->Set().Playlist(i) != p) names << ToQ(w->Set().Playlist(i)->Name);
        TSendToDialog d(w, names, ToQ(w->Set().NewPlaylistName()));
        if (d.exec() != QDialog::Accepted || d.Target().isEmpty()) return;
        TRuvoClassicPLS* target = w->Set().FindPlaylist(FromQ(d.Target()));
        // The visible playlist is not offered in the box, but its name can still be typed; the
        // lines are not sent to the list they come from.
        if (target == p) return;
        // A name that no playlist has creates one, which is how the suggested new name works.
        if (!target) target = &w->Set().AddPlaylist(FromQ(d.Target()));
        target->AddList(items, -1, false);
    });
}

}  // namespace ruvo
