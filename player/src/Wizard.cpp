/*
 * Asks the first-start questions on a row of pages and returns the answers as one
 * TRuvoWizardChoices. The constructor builds the pages from the given choices, Next walks through
 * them and accepts on the last, and Choices reads the widgets back. InstallWizard registers a hook
 * that runs the dialog and passes the answers on only when it was accepted. Combo boxes are stored
 * as bare indexes, so the order of their items is part of the meaning of the settings.
 */
#include "ruvo/player/Wizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ruvo/platform/QtText.h"

namespace ruvo {

std::vector<QString> SkinChoices()
{
    // The placeholder has to stay at row 0: the constructor and Choices both treat that row as no
    // skin chosen. A missing or empty folder leaves it as the only entry.
    std::vector<QString> names{QStringLiteral("(default)")};
    const QDir dir(ToQ(GetPath(3)));
    for (const QString& f : dir.entryList({QStringLiteral("*.rskn")}, QDir::Files, QDir::Name))
        names.push_back(f);
    return names;
}

TFirstStartWizard::TFirstStartWizard(const TRuvoWizardChoices& d, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TWizard"));
    setWindowTitle(QStringLiteral("Ruvo Classic"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    layout->addWidget(pages_);
    // Adds a page with a bold heading to the stack and returns its layout for the questions. Pages
    // appear in the order of these calls, and Next relies on that order alone.
    auto page = [this](const QString& heading) {
        auto* w = new QWidget(pages_);
        auto* l = new QVBoxLayout(w);
        auto* h = new QLabel(heading, w);
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        h->setWordWrap(true);
        l->addWidget(h);
        pages_->addWidget(w);
        return l;
    };
    auto check = [](QVBoxLayout* l, const QString& text, bool on) {
        // Made without a parent; adding it to the page's layout gives it one, and with that an
        // owner that deletes it.
        auto* c = new QCheckBox(text);
        c->setChecked(on);
        l->addWidget(c);
        return c;
    };
    auto combo = [](QVBoxLayout* l, const QString& label, const QStringList& items, int index) {
        auto* row = new QHBoxLayout;
        auto* text = new QLabel(label);
        auto* c = new QComboBox;
        c->addItems(items);
        c->setCurrentIndex(index);
        c->setAccessibleName(label);
        // Ties the label to the box for keyboard access, as the accessible name does for screen
        // readers.
        text->setBuddy(c);
        row->addWidget(text);
        row->addWidget(c, 1);
        l->addLayout(row);
        return c;
    };

    QVBoxLayout* p1 = page(QStringLiteral("Welcome to Ruvo Classic. A few questions set it up for you."));
    perUser_ = check(p1, QStringLiteral("One configuration for each user"), d.PerUser);
    p1->addStretch(1);

    QVBoxLayout* p2 = page(QStringLiteral("Playlists"));
    // The chosen position goes back out as FmtIndex, so PLC is 0 and M3U is 3. A new format
    // belongs at the end, or stored numbers would change their meaning.
    format_ =
        combo(p2, QStringLiteral("Save playlists as"),
              {QStringLiteral("PLC"), QStringLiteral("PLA"), QStringLiteral("PLS"), QStringLiteral("M3U")},
              d.FmtIndex);
    restore_ = check(p2, QStringLiteral("Restore playback at start"), d.RestorePlayback);
    noPrompt_ = check(p2, QStringLiteral("Name new playlists without asking"), d.NoPromptNewPls);
    addAction_ =
        combo(p2, QStringLiteral("Opened folders go"),
              {QStringLiteral("into a new tab"), QStringLiteral("into the active playlist")}, d.ActInAddFls);
    p2->addStretch(1);

    QVBoxLayout* p3 = page(QStringLiteral("Playing"));
    noRepeat_ = check(p3, QStringLiteral("Do not repeat a playlist of one file"), d.NoRepeatOneFile);
    // ActInPlsEnd follows this order: 0 plays the next playlist, 1 repeats, 2 stops.
    endAction_ = combo(
        p3, QStringLiteral("At the end of a playlist"),
        {QStringLiteral("play the next playlist"), QStringLiteral("play it again"), QStringLiteral("stop")},
        d.ActInPlsEnd);
    logon_ = check(p3, QStringLiteral("Show the logo at start"), d.Logon);
    splash_ = check(p3, QStringLiteral("Show the title of each new track"), d.ShowSplash);
    tray_ = check(p3, QStringLiteral("Use the tray control panel"), d.UseTrayControl);
    p3->addStretch(1);

    QVBoxLayout* p4 = page(QStringLiteral("Skin"));
    skins_ = new QListWidget;
    skins_->setAccessibleName(QStringLiteral("Skins"));
    for (const QString& s : SkinChoices()) skins_->addItem(s);
    skins_->setCurrentRow(0);
    // Starts at 1 to pass over the placeholder. A skin that is no longer in the folder matches
    // nothing, so row 0 stays selected and Choices returns an empty name.
    for (int i = 1; i < skins_->count(); ++i)
        if (skins_->item(i)->text() == ToQ(d.Skin)) skins_->setCurrentRow(i);
    p4->addWidget(skins_, 1);

    QVBoxLayout* p5 = page(QStringLiteral("File types played by Ruvo Classic"));
    // One check box stands for a whole group of types. The items are extensions with their dot,
    // except AUDIOCD, which names no extension.
    const std::pair<const char*, TWideStrArr> groups[] = {
        {"MP3, WAV, OGG, WMA", {u".mp3", u".wav", u".ogg", u".wma"}},
        {"AIFF", {u".aif", u".aiff"}},
        {"Audio CD", {u".cda", u"AUDIOCD"}},
        {"Tracker modules", {u".mod", u".mo3", u".umx", u".xm", u".it", u".s3m", u".mtm"}},
        {"Playlists", {u".plc", u".pla", u".pls", u".m3u"}},
    };
    // The boxes start checked whatever the given choices hold in FileTypes. Each is stored with
    // its extensions, so Choices needs no second table.
    for (const auto& [text, exts] : groups)
        types_.emplace_back(check(p5, QString::fromLatin1(text), true), exts);
    shellMenu_ = check(p5, QStringLiteral("Add Ruvo Classic to the file manager's menu"), d.ShellMenu);
    p5->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    next_ = new QPushButton(QStringLiteral(">>"), this);
    next_->setObjectName(QStringLiteral("NextButton"));
    next_->setAccessibleName(QStringLiteral("Next"));
    // Enter then moves on a page, and on the last page finishes.
    next_->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(next_);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(next_, &QPushButton::clicked, this, [this] { Next(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 300);
}

int TFirstStartWizard::Page() const
{
    return pages_->currentIndex();
}

void TFirstStartWizard::Next()
{
    // The last page is found from the page count, so a page can be added in the constructor
    // without a change here.
    if (Page() == pages_->count() - 1) {
        accept();
        return;
    }
    pages_->setCurrentIndex(Page() + 1);
    // Tested again after the step, so the button reads "[Ok]" as soon as the last page shows.
    // There is no way back to an earlier page, so the text need not be reset.
    if (Page() == pages_->count() - 1) next_->setText(QStringLiteral("[Ok]"));
}

TRuvoWizardChoices TFirstStartWizard::Choices() const
{
    TRuvoWizardChoices c;
    c.PerUser = perUser_->isChecked();
    c.FmtIndex = format_->currentIndex();
    c.RestorePlayback = restore_->isChecked();
    c.NoPromptNewPls = noPrompt_->isChecked();
    c.ActInAddFls = addAction_->currentIndex();
    c.NoRepeatOneFile = noRepeat_->isChecked();
    c.ActInPlsEnd = endAction_->currentIndex();
    c.Logon = logon_->isChecked();
    c.ShowSplash = splash_->isChecked();
    c.UseTrayControl = tray_->isChecked();
    // Row 0, or no row at all (-1), gives an empty name. The placeholder's text never gets out as
    // a file name.
    c.Skin = skins_->currentRow() > 0 ? FromQ(skins_->currentItem()->text()) : WideString();
    c.ShellMenu = shellMenu_->isChecked();
    // The groups are joined into one flat list in page order; an unchecked group adds nothing.
    for (const auto& [box, exts] : types_)
        if (box->isChecked()) c.FileTypes.insert(c.FileTypes.end(), exts.begin(), exts.end());
    return c;
}

void InstallWizard()
{
    SetWizardHook([](TRuvoWizardChoices& choices) {
        TFirstStartWizard wizard(choices);
        // Cancelling or closing the dialog returns false and leaves the caller's choices as they
        // were.
        if (wizard.exec() != QDialog::Accepted) return false;
        choices = wizard.Choices();
        return true;
    });
}

}  // namespace ruvo
