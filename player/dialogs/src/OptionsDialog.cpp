/*
 * Builds the options window from the key table and moves values between its controls and the
 * settings. Each key becomes a control carrying the key's name, and values pass both ways as
 * strings: LoadValues sends Get's result to SetControlValue, ApplyValues sends ControlValue's
 * result to Set. Applying then saves the configuration and hands the new settings to the
 * playlists, the engine and the skin. Further pages come from providers, which must be registered
 * before the dialog is constructed. The tree nodes, the stacked widgets and the page records run
 * in parallel, so one index means the same page in all three.
 */
#include "ruvo/player/dialogs/OptionsDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "DeviceList.h"
#include "ruvo/player/dialogs/DialogParts.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playback/Radio.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/PlaylistLook.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/skins/Package.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/playlist/Settings.h"

namespace ruvo {

namespace {

// Indexed by the page number of the keys, so the order must match the page list in the key table,
// and there must be at least kKeyPages titles.
const char* const kPageTitles[] = {"General", "Playback",      "Playlist", "Titles", "Network",
                                   "Skins",   "Visualisation", "Tray",     "System", "Hints"};
constexpr int kKeyPages = 10;

std::vector<TOptionsDialog::PageProvider>& Providers()
{
    // A local static exists from its first use, so a provider can be registered even while other
    // global objects are still being initialised.
    static std::vector<TOptionsDialog::PageProvider> providers;
    return providers;
}

// Colour buttons keep the Windows colour number; system colours (negative)
// stay as they are until the user picks another.
void ShowColour(QPushButton* b, int32_t value)
{
    // The property is what ControlValue reads back; the button's text is just for show. A system
    // colour thus survives load and apply unchanged, although the text shows the actual colour it
    // stands for.
    b->setProperty("ruvoColour", value);
    const QColor c = ColorFromWin(value);
    b->setText(c.name());
    // The text colour follows the lightness, which runs from 0 to 255: on white (255) it is black,
    // on a dark blue such as #000080 (64) it is white.
    b->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; }")
            .arg(c.name(), c.lightness() > 128 ? QStringLiteral("black") : QStringLiteral("white")));
}

}  // namespace

// Writes a font as "family,colour,size,style", the form kept in the settings. The size is in
// pixels; a font set in points reports no pixel size and is converted at 96 dpi, so 9 points
// become 9 * 96 / 72 = 12. The style adds 1 for bold, 2 for italic, 4 for underline and 8 for
// strike-out: Arial, 9 points, bold and italic, with colour 0 gives "Arial,0,12,3".
QString FontSpecText(const QFont& font, int32_t color)
{
    int size = font.pixelSize();
    if (size <= 0) size = qRound(font.pointSizeF() * 96.0 / 72.0);
    const int style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                      (font.strikeOut() ? 8 : 0);
    return QStringLiteral("%1,%2,%3,%4").arg(font.family()).arg(color).arg(size).arg(style);
}

// The provider is kept for the life of the program and runs in the constructor of each dialog made
// afterwards. A dialog already open does not gain the page.
void TOptionsDialog::AddPageProvider(PageProvider provider)
{
    Providers().push_back(std::move(provider));
}

// The order of the steps counts: the key pages come first so that their index equals their page
// number, then the providers' pages, and the values are loaded once the controls exist. The dialog
// keeps a reference to the window, which must outlive it.
TOptionsDialog::TOptionsDialog(TRuvo_Classic& window) : TDialogForm(&window), window_(window)
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(QStringLiteral("Ruvo Options"));
    auto* layout = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("TreeView1"));
    tree_->setAccessibleName(QStringLiteral("Pages"));
    tree_->setHeaderHidden(true);
    tree_->setFixedWidth(170);
    stack_ = new QStackedWidget(this);
    body->addWidget(tree_);
    body->addWidget(stack_, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setDefault(true);
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("BitBtn4"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("BitBtn3"));
    for (QPushButton* b : {ok, apply, close}) {
        b->setAccessibleName(b->text());
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] {
        ApplyValues();
        accept();
    });
    connect(apply, &QPushButton::clicked, this, [this] { ApplyValues(); });
    // Close drops edits made since the last Apply; what Apply has already stored stays.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    for (int page = 0; page < kKeyPages; ++page) {
        QWidget* w = page == 5 ? BuildSkinsPage() : BuildKeyPage(page);
        AddPage(QStringLiteral("Page%1").arg(page), QString::fromLatin1(kPageTitles[page]), w);
    }
    for (const PageProvider& provider : Providers()) provider(*this, window_);
    // The tree drives the stack: selecting a node looks up its index and shows the page at that
    // index. A null item matches no node and leaves the page as it is.
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i] == item) stack_->setCurrentIndex(static_cast<int>(i));
    });
    tree_->setCurrentItem(nodes_.front());
    resize(720, 520);
    LoadValues();
}

// Adds one entry each to the stack, the nodes and the page records, which keeps their indexes in
// step. The page passes to the scroll area, so the caller must not delete it. Load and save are
// optional, for pages that handle their own values.
void TOptionsDialog::AddPage(const QString& name, const QString& title, QWidget* page,
                             std::function<void()> load, std::function<void()> save)
{
    page->setObjectName(name);
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(page);
    stack_->addWidget(scroll);
    auto* node = new QTreeWidgetItem(tree_, QStringList(title));
    nodes_.push_back(node);
    pages_.push_back({page, std::move(load), std::move(save)});
    // Runs after the page has joined the dialog, so Load can find its controls there. LoadValues
    // calls it again at the end of the constructor, so Load must stand being repeated.
    if (pages_.back().Load) pages_.back().Load();
}

// Takes the object name, such as "Page5", not the title. Selecting the node makes the tree switch
// the stack; an unknown name changes nothing.
void TOptionsDialog::ShowPage(const QString& name)
{
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].Widget->objectName() == name) tree_->setCurrentItem(nodes_[i]);
}

// Returns a widget without a parent; AddPage gives it its owner. Until then a findChild on the
// dialog does not reach its controls.
QWidget* TOptionsDialog::BuildKeyPage(int page)
{
    auto* w = new QWidget;
    auto* form = new QFormLayout(w);
    for (const TOptionKey& key : OptionKeys()) {
        if (key.Page != page) continue;
        QWidget* control = MakeControl(key, w);
        // These two carry their caption themselves, so they take a whole row without a label.
        if (key.Type == TOptionKey::Check || key.Type == TOptionKey::Radio) {
            form->addRow(control);
            continue;
        }
        auto* label = new QLabel(QString::fromUtf8(key.Label), w);
        label->setObjectName(QString::fromLatin1(key.Control) + QStringLiteral("Label"));
        // Template and Folder controls are plain containers whose focus proxy is the edit, so the
        // label has to point at the edit.
        label->setBuddy(control->focusProxy() ? control->focusProxy() : control);
        form->addRow(label, control);
    }
    return w;
}

// Creates the widget for a key without its value. The widget type chosen here is the one
// ControlValue and SetControlValue cast to, so a new kind needs a case in all three.
QWidget* TOptionsDialog::MakeControl(const TOptionKey& key, QWidget* parent)
{
    const QString name = QString::fromLatin1(key.Control);
    const QString label = QString::fromUtf8(key.Label);
    const QStringList items = QString::fromUtf8(key.Items).split(u'|', Qt::SkipEmptyParts);
    QWidget* control = nullptr;
    switch (key.Type) {
        case TOptionKey::Check:
            control = new QCheckBox(label, parent);
            break;
        case TOptionKey::Spin: {
            auto* spin = new QSpinBox(parent);
            // The spin box clamps what it is given: with the range 500 to 120000 of TimeOut, a
            // stored 100 shows as 500 and is saved as 500 on the next apply.
            spin->setRange(key.Min, key.Max);
            control = spin;
            break;
        }
        case TOptionKey::Choice: {
            auto* combo = new QComboBox(parent);
            combo->addItems(items);
            control = combo;
            break;
        }
        case TOptionKey::Device: {
            auto* combo = new QComboBox(parent);
            // The device number travels as item data, since it need not equal the row.
            for (const TOutputDevice& d : OutputDevices()) combo->addItem(d.Label, d.Number);
            control = combo;
            break;
        }
        case TOptionKey::Radio: {
            auto* group = new QGroupBox(label, parent);
            auto* box = new QVBoxLayout(group);
            // The order of creation is the stored number: the value is later found by counting the
            // group's buttons in child order.
            for (int i = 0; i < items.size(); ++i) {
                // Named by the group: its items are keys "i[n]" of its section.
                auto* b = new QRadioButton(items[i], group);
                b->setAccessibleName(items[i]);
                box->addWidget(b);
            }
            control = group;
            break;
        }
        case TOptionKey::Text:
            control = new QLineEdit(parent);
            break;
        case TOptionKey::Template:
        case TOptionKey::Folder: {
            // An edit with a button beside it: the %-code menu, or a folder choice.
            control = new QWidget(parent);
            auto* row = new QHBoxLayout(control);
            row->setContentsMargins(0, 0, 0, 0);
            auto* edit = new QLineEdit(control);
            edit->setObjectName(name + QStringLiteral("Edit"));
            edit->setAccessibleName(label);
            auto* button = new QToolButton(control);
            button->setObjectName(name + QStringLiteral("Button"));
            MarkOwnText(button);  // "%" or "...", with an accessible name
            row->addWidget(edit, 1);
            row->addWidget(button);
            control->setFocusProxy(edit);
            if (key.Type == TOptionKey::Template) {
                button->setText(QStringLiteral("%"));
                button->setAccessibleName(QStringLiteral("Codes"));
                auto* menu = new QMenu(button);
                for (const TTemplateCode& code : kTemplateCodes) {
                    const QString text = QStringLiteral("%") + ToQ(code.Code);
                    // Inserts at the cursor and replaces a selection, so codes can be put into the
                    // middle of a template.
                    menu->addAction(text + u' ' + ToQ(code.Description), edit,
                                    [edit, text] { edit->insert(text); });
                }
                button->setMenu(menu);
                button->setPopupMode(QToolButton::InstantPopup);
            } else {
                button->setText(QStringLiteral("..."));
                button->setAccessibleName(QStringLiteral("Choose a folder"));
                connect(button, &QToolButton::clicked, this, [this, edit] {
                    const QString dir = QFileDialog::getExistingDirectory(this, {}, edit->text());
                    if (!dir.isEmpty()) edit->setText(dir);
                });
            }
            break;
        }
        case TOptionKey::Font: {
            auto* button = new QPushButton(parent);
            MarkOwnText(button);
            connect(button, &QPushButton::clicked, this, [this, button] {
                const WideString text = FromQ(button->property("ruvoFont").toString());
                TFontSpec spec = ParseFontSpec(text, {font(), QColor(Qt::black)});
                bool ok = false;
                const QFont f = QFontDialog::getFont(&ok, spec.Font, this);
                if (!ok) return;
                // The font dialog knows no colour, so the second field is carried over from the
                // old text: "Arial,255,12,1" keeps 255 whatever font is picked. A text without
                // that field gives 0.
                const QStringList parts = button->property("ruvoFont").toString().split(u',');
                const int32_t colour = parts.value(1).toInt();
                const QString value = FontSpecText(f, colour);
                button->setProperty("ruvoFont", value);
                button->setText(value);
            });
            control = button;
            break;
        }
        case TOptionKey::Colour: {
            auto* button = new QPushButton(parent);
            MarkOwnText(button);
            connect(button, &QPushButton::clicked, this, [this, button] {
                const QColor c =
                    QColorDialog::getColor(ColorFromWin(button->property("ruvoColour").toInt()), this);
                if (c.isValid()) ShowColour(button, ColorToWin(c));
            });
            control = button;
            break;
        }
    }
    // Set on the outermost widget, which is where the lookups by key name start; the inner edit
    // and button carry the suffixes Edit and Button.
    control->setObjectName(name);
    control->setAccessibleName(label);
    return control;
}

// The counterpart of SetControlValue: what one returns, the other accepts. A control that cannot
// be found gives an empty string, which Set still receives.
QString TOptionsDialog::ControlValue(const TOptionKey& key) const
{
    QWidget* c = findChild<QWidget*>(QString::fromLatin1(key.Control));
    if (!c) return {};
    switch (key.Type) {
        case TOptionKey::Check:
            return static_cast<QCheckBox*>(c)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        case TOptionKey::Spin:
            return QString::number(static_cast<QSpinBox*>(c)->value());
        case TOptionKey::Choice:
            return QString::number(static_cast<QComboBox*>(c)->currentIndex());
        case TOptionKey::Device:
            return static_cast<QComboBox*>(c)->currentData().toString();
        case TOptionKey::Radio: {
            const QList<QRadioButton*> buttons = c->findChildren<QRadioButton*>();
            for (int i = 0; i < buttons.size(); ++i)
                if (buttons[i]->isChecked()) return QString::number(i);
            // Reached when no button is checked, as after loading a number outside the list; the
            // first choice then counts.
            return QStringLiteral("0");
        }
        case TOptionKey::Text:
            return static_cast<QLineEdit*>(c)->text();
        case TOptionKey::Template:
        case TOptionKey::Folder:
            return c->findChild<QLineEdit*>()->text();
        case TOptionKey::Font:
            return c->property("ruvoFont").toString();
        case TOptionKey::Colour:
            return QString::number(c->property("ruvoColour").toInt());
    }
    return {};
}

void TOptionsDialog::SetControlValue(const TOptionKey& key, const QString& value)
{
    QWidget* c = findChild<QWidget*>(QString::fromLatin1(key.Control));
    if (!c) return;
    switch (key.Type) {
        case TOptionKey::Check:
            static_cast<QCheckBox*>(c)->setChecked(value == QLatin1String("1"));
            break;
        case TOptionKey::Spin:
            static_cast<QSpinBox*>(c)->setValue(value.toInt());
            break;
        case TOptionKey::Choice:
            static_cast<QComboBox*>(c)->setCurrentIndex(value.toInt());
            break;
        case TOptionKey::Device: {
            auto* combo = static_cast<QComboBox*>(c);
            // Looks for the number among the item data and falls back to the first row when that
            // device is not listed.
            const int i = combo->findData(value.toInt());
            combo->setCurrentIndex(i >= 0 ? i : 0);
            break;
        }
        case TOptionKey::Radio: {
            const QList<QRadioButton*> buttons = c->findChildren<QRadioButton*>();
            const int i = value.toInt();
            if (i >= 0 && i < buttons.size()) buttons[i]->setChecked(true);
            break;
        }
        case TOptionKey::Text:
            static_cast<QLineEdit*>(c)->setText(value);
            break;
        case TOptionKey::Template:
        case TOptionKey::Folder:
            c->findChild<QLineEdit*>()->setText(value);
            break;
        case TOptionKey::Font:
            c->setProperty("ruvoFont", value);
            static_cast<QPushButton*>(c)->setText(value);
            break;
        case TOptionKey::Colour:
            ShowColour(static_cast<QPushButton*>(c), value.toInt());
            break;
    }
}

// Fills the controls from the window's current settings, then the skin lists, then the pages with
// a loader of their own.
void TOptionsDialog::LoadValues()
{
    const TRuvoSettings& s = window_.Settings();
    for (const TOptionKey& key : OptionKeys()) {
        QString value = key.Get(s);
        // The device by its name when the sinks came in another order.
        if (key.Type == TOptionKey::Device)
            value = QString::number(ResolveDevice(
                ToQ(MainConfig().ReadString(u"Player", kDeviceNameKey, WideString())), value.toInt()));
        SetControlValue(key, value);
    }
    if (auto* skins = findChild<QComboBox*>(QStringLiteral("SkinList"))) {
        const int i = skins->findData(ToQ(s.Skins.DefaultSkin));
        skins->setCurrentIndex(i >= 0 ? i : 0);
        // Called directly because the combo box sends no change signal when the index stays the
        // same. It has to come before the theme is selected, as it rebuilds the theme list.
        FillSkinInfo();
        if (auto* themes = findChild<QComboBox*>(QStringLiteral("ThemeList"))) {
            const int t = themes->findData(s.Skins.Theme);
            themes->setCurrentIndex(t >= 0 ? t : 0);
        }
    }
    for (TPage& page : pages_)
        if (page.Load) page.Load();
}

// Writes the controls into the window's live settings, saves them, and then passes them to the
// running parts. Saving comes before that hand-over, so the configuration is written before a
// device or skin change is tried.
void TOptionsDialog::ApplyValues()
{
    TRuvoSettings& s = window_.Settings();
    // Must be copied before the first Set, because s refers to the live settings; the comparisons
    // below decide what really needs switching.
    const TRuvoSettings before = s;
    for (const TOptionKey& key : OptionKeys()) key.Set(s, ControlValue(key));
    WideString skin = s.Skins.DefaultSkin;
    if (auto* skins = findChild<QComboBox*>(QStringLiteral("SkinList"))) {
        skin = FromQ(skins->currentData().toString());
        s.Skins.DefaultSkin = skin;
        if (auto* themes = findChild<QComboBox*>(QStringLiteral("ThemeList")))
            s.Skins.Theme = themes->currentData().toInt();
    }
    // Before SaveConfig, so that what these pages put into the settings is there when it runs.
    for (TPage& page : pages_)
        if (page.Save) page.Save();

    // A new user mode moves the configuration on its next save; the old
    // file stays where it was.
    if (s.System.UserMode != before.System.UserMode) SetUserMode(s.System.UserMode);
    // The name is stored beside the number so that LoadValues can find the device again when the
    // numbering has changed.
    if (auto* device = findChild<QComboBox*>(QStringLiteral("Device")))
        MainConfig().WriteString(u"Player", kDeviceNameKey, FromQ(DeviceName(device->currentData().toInt())));

    // The window's own switch is what SaveConfig stores.
    if (QAction* top = window_.Commands().Find(QStringLiteral("StayOnTop2"));
        top && top->isChecked() != s.SysSettings.FStayOnTop) {
        // setChecked does not emit triggered, so the command is run explicitly once the action
        // shows the new state.
        top->setChecked(s.SysSettings.FStayOnTop);
        window_.RunCommand(QStringLiteral("StayOnTop2"));
    }
    window_.SaveConfig(false);

    RunGuarded("apply options", [&] {
        ApplyCodePages(s);
        ApplyPlaylistSettings(s);
        // The assignment below replaces the whole structure, and the dialog has no controls for
        // these two, so the current state is carried across it.
        const bool repeat = window_.Set().Settings.Repeat, shuffle = window_.Set().Settings.Shuffle;
        window_.Set().Settings = TPlaySetSettings::From(s);
        window_.Set().Settings.Repeat = repeat;
        window_.Set().Settings.Shuffle = shuffle;
        window_.Engine().Settings = TRuvoEngineSettings::From(s);
        playback::ApplyNetworkSettings(s.Streaming);
        // Changed just when another device was chosen, so that applying unrelated options leaves
        // the output alone.
        if (s.Player.Device != before.Player.Device) window_.Engine().ChangeDevice(s.Player.Device);
        window_.View()->SetLook(TPlaylistLook::FromSettings(s));
        if (s.Skins.DefaultSkin != before.Skins.DefaultSkin || s.Skins.Theme != before.Skins.Theme)
            window_.LoadSkin(s.Skins.DefaultSkin);
    });
}

// Takes the generated page 5 and puts the skin list, the theme list and the skin's description
// above its rows. The cast of the layout relies on BuildKeyPage using a form layout.
QWidget* TOptionsDialog::BuildSkinsPage()
{
    QWidget* w = BuildKeyPage(5);
    auto* form = static_cast<QFormLayout*>(w->layout());
    auto* skins = new QComboBox(w);
    skins->setObjectName(QStringLiteral("SkinList"));
    skins->setAccessibleName(QStringLiteral("Skin"));
    // The item data is what gets stored: an empty string for the built-in skin, the file name for
    // the others. "Blue.v2.rskn" is shown as "Blue.v2" and stored in full.
    skins->addItem(QStringLiteral("Built-in skin"), QString());
    const QDir dir(ToQ(GetPath(3)));
    for (const QString& file :
         dir.entryList({QStringLiteral("*.rskn")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        skins->addItem(QFileInfo(file).completeBaseName(), file);
    auto* themes = new QComboBox(w);
    themes->setObjectName(QStringLiteral("ThemeList"));
    themes->setAccessibleName(QStringLiteral("Theme"));
    auto* info = new QPlainTextEdit(w);
    info->setObjectName(QStringLiteral("SkinInfo"));
    info->setAccessibleName(QStringLiteral("About the skin"));
    info->setReadOnly(true);
    info->setMaximumHeight(110);
    auto* skinLabel = new QLabel(QStringLiteral("Skin"), w);
    skinLabel->setObjectName(QStringLiteral("SkinListLabel"));
    skinLabel->setBuddy(skins);
    auto* themeLabel = new QLabel(QStringLiteral("Theme"), w);
    themeLabel->setObjectName(QStringLiteral("ThemeListLabel"));
    themeLabel->setBuddy(themes);
    form->insertRow(0, skinLabel, skins);
    form->insertRow(1, themeLabel, themes);
    form->insertRow(2, info);
    // Connected after the list is filled, because the first item added already changes the index
    // from -1 to 0.
    connect(skins, &QComboBox::currentIndexChanged, this, [this] { FillSkinInfo(); });
    return w;
}

// Loads the selected skin just to read its themes and texts; the window keeps its skin until the
// options are applied.
void TOptionsDialog::FillSkinInfo()
{
    auto* skins = findChild<QComboBox*>(QStringLiteral("SkinList"));
    auto* themes = findChild<QComboBox*>(QStringLiteral("ThemeList"));
    auto* info = findChild<QPlainTextEdit*>(QStringLiteral("SkinInfo"));
    if (!skins || !themes || !info) return;
    const std::unique_ptr<skins::TRSKNFile> loaded =
        TSkinLayout::Load(FromQ(skins->currentData().toString()));
    // The old list and text stay in place when the skin does not load, as clearing starts below.
    if (!loaded) return;
    skins::TRSKNFile& skin = *loaded;
    themes->clear();
    for (int i = 0; i < skin.ThemeCount(); ++i) themes->addItem(ToQ(skin.ThemeName(i)), skin.ThemeValue(i));
    // Keeps an entry to select for a skin without themes; its value 0 is then stored as the theme.
    if (themes->count() == 0) themes->addItem(QStringLiteral("Default"), 0);
    QString text = ToQ(skin.SkinNameText());
    if (!skin.SkinAuthorText().empty()) text += QStringLiteral(" (") + ToQ(skin.SkinAuthorText()) + u')';
    if (!skin.InfoText().empty()) text += QStringLiteral("\n\n") + ToQ(skin.InfoText());
    info->setPlainText(text);
}

}  // namespace ruvo
