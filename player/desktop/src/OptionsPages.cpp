/*
 * Builds two option pages and the dialog that captures a key. The hotkey page holds no pending
 * edits: a key goes from EditKey through Assign to the hotkeys object, and Fill draws the list
 * again from what that object reports. The file-type page works the other way round, keeping the
 * loaded values beside the widgets until Save applies the differences and loads again. Both pages
 * match list rows to their tables by position, so the rows must stay in table order.
 */
#include "ruvo/player/desktop/OptionsPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ruvo/common/Lang.h"
#include "ruvo/platform/GlobalHotkeys.h"
#include "ruvo/platform/HotkeyCodes.h"
#include "ruvo/platform/Translate.h"

namespace ruvo {

namespace {

QString Q(const WideString& s)
{
    return QString::fromStdU16String(s);
}

// The object name lets the button be found with findChild; an ampersand in the text marks its
// mnemonic letter.
QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

}  // namespace

// ---- The key-capture dialog ----

THotKeyForm::THotKeyForm(const QString& action, uint32_t code, bool ignoreWin, QWidget* parent)
    : TRuvoFormOf<QDialog>(parent), code_(code), ignoreWin_(ignoreWin)
{
    setObjectName(QStringLiteral("HotKeyForm"));
    setWindowTitle(QStringLiteral("Hotkey"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(action, this);
    layout->addWidget(name);
    field_ = new QLineEdit(Q(ShortcutText(code)), this);
    field_->setObjectName(QStringLiteral("KeyEdit"));
    // Read-only, so typing cannot edit the text; it is set from the captured code in eventFilter.
    field_->setReadOnly(true);
    field_->installEventFilter(this);
    layout->addWidget(field_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The field starts with the focus, as keys are captured only while it has it.
    field_->setFocus();
}

// Sees the field's keys before the line edit does. Returning true ends the event here, while
// whatever goes to the base class can still have its usual effect.
bool THotKeyForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != field_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
        return TRuvoFormOf<QDialog>::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // The keypad flag is dropped only for the test below; CaptureShortcut gets the full modifiers.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    // Moving on and leaving stay the keyboard's way through the dialog.
    const bool plain = mods == Qt::NoModifier || (mods == Qt::ShiftModifier && key->key() == Qt::Key_Backtab);
    // Ctrl+Tab and Shift+Escape fail the plain test, so they are captured like other keys.
    if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab || key->key() == Qt::Key_Escape))
        return TRuvoFormOf<QDialog>::eventFilter(watched, event);
    // Qt sends ShortcutOverride ahead of a key that could trigger a shortcut. Accepting it makes
    // the combination arrive as a KeyPress instead, and only that KeyPress changes the code.
    event->accept();
    if (event->type() == QEvent::KeyPress) {
        code_ = CaptureShortcut(key->key(), key->modifiers(), ignoreWin_);
        field_->setText(Q(ShortcutText(code_)));
        // Modifiers alone name no key: nothing could be registered for them.
        ok_->setEnabled(code_ == 0 || (code_ & 0xFF) != 0);
    }
    return true;
}

// ---- Global hotkeys ----

THotkeysPage::THotkeysPage(TRuvoGlobalHotkeys& hotkeys, QWidget* parent)
    : TRuvoForm(parent), hotkeys_(hotkeys)
{
    setObjectName(QStringLiteral("HotkeysPage"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("HotkeyList"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Action"), QStringLiteral("Key")});
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    MarkListView(list_);
    layout->addWidget(list_);
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("HotkeyNote"));
    note_->setWordWrap(true);
    layout->addWidget(note_);
    suspended_ = new QCheckBox(QStringLiteral("Switch the global hotkeys off"), this);
    suspended_->setObjectName(QStringLiteral("SuspendBox"));
    layout->addWidget(suspended_);
    auto* row = new QHBoxLayout;
    QPushButton* edit = Button(this, "EditBtn", QStringLiteral("&Change..."));
    QPushButton* clear = Button(this, "ClearBtn", QStringLiteral("C&lear"));
    QPushButton* defaults = Button(this, "DefaultBtn", QStringLiteral("&Default"));
    row->addWidget(edit);
    row->addWidget(clear);
    row->addStretch();
    row->addWidget(defaults);
    layout->addLayout(row);

    connect(edit, &QPushButton::clicked, this, [this] { EditCurrent(); });
    connect(list_, &QTreeWidget::itemActivated, this, [this] { EditCurrent(); });
    connect(clear, &QPushButton::clicked, this, [this] {
        // Code 0 empties the slot. With no current row the row is -1, the slot is -1 too, and
        // nothing happens.
        if (const int slot = SlotOfRow(list_->currentIndex().row()); slot >= 0) Assign(slot, 0);
    });
    connect(defaults, &QPushButton::clicked, this, [this] { Defaults(); });
    connect(suspended_, &QCheckBox::toggled, this, [this](bool on) { hotkeys_.SuspendGlobalHotkeys(on); });

    // An empty result means the dialog was cancelled. That differs from code 0, which is an
    // accepted choice of no key.
    EditKey = [this](const QString& action, uint32_t code) -> std::optional<uint32_t> {
        THotKeyForm form(action, code, false, this);
        if (form.exec() != QDialog::Accepted) return std::nullopt;
        return form.Code();
    };
    Ask = [this](const QString& text, const QString& caption) {
        const auto answer = QMessageBox::question(this, caption, text,
                                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        return answer == QMessageBox::Yes  ? MessageResult::Yes
               : answer == QMessageBox::No ? MessageResult::No
                                           : MessageResult::Cancel;
    };
    // The same table and order as in Fill(), so slots_[row] belongs to the list row of that
    // number.
    for (const TGlobalSlotRow& r : GlobalSlotTable()) slots_.push_back(r.Slot);
    Load();
}

int THotkeysPage::SlotOfRow(int row) const
{
    // Rows are not slot numbers: row 2 gives the Slot of the table's third entry, whatever that
    // is. A row outside the list gives -1, which callers must test for.
    return row >= 0 && row < int(slots_.size()) ? slots_[size_t(row)] : -1;
}

void THotkeysPage::Fill()
{
    // Read before clear(), which loses the current row.
    const int current = list_->currentIndex().row();
    list_->clear();
    for (const TGlobalSlotRow& r : GlobalSlotTable()) {
        QString key = Q(ShortcutText(hotkeys_.Code(r.Slot)));
        // The desktop hands these to us through MPRIS, or keeps them.
        if (hotkeys_.IsDesktopSlot(r.Slot))
            key += QStringLiteral(" (desktop)");
        else if (hotkeys_.Busy(r.Slot))
            key += QStringLiteral(" (busy)");
        list_->addTopLevelItem(new QTreeWidgetItem({Q(r.Action), key}));
    }
    // Puts the selection back where it was. Clamping turns -1, no earlier selection, into the
    // first row; the test guards against an empty list, where the upper bound would be -1.
    if (list_->topLevelItemCount())
        list_->setCurrentItem(list_->topLevelItem(std::clamp(current, 0, list_->topLevelItemCount() - 1)));
}

void THotkeysPage::Load()
{
    {
        // Without the blocker, showing the stored value would come back through toggled as a call
        // to SuspendGlobalHotkeys.
        const QSignalBlocker quiet(suspended_);
        suspended_->setChecked(hotkeys_.Suspended());
    }
    QStringList notes;
    if (!hotkeys_.HasBackend())
        notes << QStringLiteral(
            "Global hotkeys are not available on this desktop; the player's own shortcuts "
            "still work.");
    if (hotkeys_.DesktopOwnsMediaKeys())
        notes << QStringLiteral(
            "The desktop handles the media and volume keys itself: play, pause, stop, next "
            "and previous reach the player through the desktop.");
    if (hotkeys_.DesktopChoosesKeys())
        notes << QStringLiteral("The desktop chooses the final keys; the list shows the keys it granted.");
    note_->setText(notes.join(u'\n'));
    // Several notes can apply at once, one to a line; with none the label takes no room on the
    // page.
    note_->setVisible(!notes.isEmpty());
    Fill();
}

bool THotkeysPage::Save()
{
    return hotkeys_.WriteFile();
}

bool THotkeysPage::Assign(int slot, uint32_t code)
{
    const bool ok = hotkeys_.SetGlobalHotkey(slot, code);
    // Drawn again even after a failure, since the list shows what the slots hold and not what was
    // asked for.
    Fill();
    // A failure with code 0 is only returned: no key was asked for, so none can be busy.
    if (!ok && code != 0)
        ShowMessage(LangMessage(19, u"Hotkey is busy!"), u"Ruvo Hotkey System", MessageKind::Warning);
    return ok;
}

void THotkeysPage::EditCurrent()
{
    const int slot = SlotOfRow(list_->currentIndex().row());
    // EditKey is a public hook that can be replaced; calling an empty std::function would throw.
    if (slot < 0 || !EditKey) return;
    const QString action = list_->currentItem()->text(0);
    // The test is whether there is a result, not whether it is non-zero, so an accepted 0 clears
    // the slot.
    if (const std::optional<uint32_t> code = EditKey(action, hotkeys_.Code(slot))) Assign(slot, *code);
}

void THotkeysPage::Defaults()
{
    const MessageResult answer = Ask(
        Q(LangMessage(20,
                      u"Use the multimedia keys? (No: Scroll Lock, the keypad's minus and plus, F1, F2 and "
                      u"F11)")),
        QStringLiteral("Hotkeys Default"));
    // Cancel leaves before any slot is touched.
    if (answer != MessageResult::Yes && answer != MessageResult::No) return;
    const TGlobalSlots wanted = answer == MessageResult::Yes ? DefaultGlobalSlots() : PlainKeyGlobalSlots();
    // All slots are emptied before the first new key is set. Otherwise a key that moves from one
    // slot to another could still be held by the old one when the new one asks for it.
    for (int slot = 0; slot < kGlobalSlotCount; ++slot) hotkeys_.SetGlobalHotkey(slot, 0);
    // A zero in the wanted set means no default, and that slot stays empty. No message is raised
    // for a key that cannot be had; Fill() marks busy slots in the list.
    for (int slot = 0; slot < kGlobalSlotCount; ++slot)
        if (wanted[size_t(slot)]) hotkeys_.SetGlobalHotkey(slot, wanted[size_t(slot)]);
    Fill();
}

// ---- File types ----

TAssociationsPage::TAssociationsPage(TAssociationPaths paths, QWidget* parent)
    : TRuvoForm(parent), associations_(std::move(paths))
{
    setObjectName(QStringLiteral("AssociationsPage"));
    auto* layout = new QVBoxLayout(this);
    types_ = new QTreeWidget(this);
    types_->setObjectName(QStringLiteral("TypeList"));
    types_->setRootIsDecorated(false);
    types_->setHeaderLabels({QStringLiteral("Type"), QStringLiteral("Description")});
    MarkListView(types_);
    // Load() and Save() reach these rows by table index, so sorting the list would tie the boxes
    // to the wrong types. Qt draws a box only once a check state is set, hence the explicit
    // Unchecked.
    for (const TFileAssInfo& row : FileTypeTable()) {
        auto* item = new QTreeWidgetItem({Q(row.Extension), Q(row.Description)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        types_->addTopLevelItem(item);
    }
    layout->addWidget(types_);
    auto* row = new QHBoxLayout;
    QPushButton* all = Button(this, "AllBtn", QStringLiteral("Select &all"));
    QPushButton* none = Button(this, "NoneBtn", QStringLiteral("Select &none"));
    row->addWidget(all);
    row->addWidget(none);
    row->addStretch();
    layout->addLayout(row);
    autoPlay_ =
        new QCheckBox(QStringLiteral("Play audio CDs and music media when inserted (AutoPlay)"), this);
    autoPlay_->setObjectName(QStringLiteral("AutoPlayBox"));
    layout->addWidget(autoPlay_);
    shell_ =
        new QCheckBox(QStringLiteral("\"Play with Ruvo\" and \"Add to playlist\" in the file manager"), this);
    shell_->setObjectName(QStringLiteral("ShellBox"));
    layout->addWidget(shell_);
    auto* loginRow = new QHBoxLayout;
    auto* loginLabel = new QLabel(QStringLiteral("Start at &login:"), this);
    loginLabel->setObjectName(QStringLiteral("LoginLabel"));
    login_ = new QComboBox(this);
    login_->setObjectName(QStringLiteral("LoginBox"));
    // The position is the value: it is set from AutorunState() and handed to SetAutorun(), so
    // reordering these entries would change what a choice means.
    login_->addItems(
        {QStringLiteral("No"), QStringLiteral("For this user"), QStringLiteral("For every user")});
    loginLabel->setBuddy(login_);
    loginRow->addWidget(loginLabel);
    loginRow->addWidget(login_);
    loginRow->addStretch();
    layout->addLayout(loginRow);

    // The button handlers hold copies of this lambda, since the local one is gone when the
    // constructor returns.
    auto checkAll = [this](Qt::CheckState state) {
        for (int i = 0; i < types_->topLevelItemCount(); ++i)
            types_->topLevelItem(i)->setCheckState(0, state);
    };
    connect(all, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Checked); });
    connect(none, &QPushButton::clicked, this, [checkAll] { checkAll(Qt::Unchecked); });
    // Space checks the current row, as a click on its box does.
    connect(types_, &QTreeWidget::itemActivated, this, [](QTreeWidgetItem* item) {
        // Changes the box only; nothing is registered before Save().
        item->setCheckState(0, item->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
    Load();
}

// Reads the present state into the widgets and into the loaded values that Save() compares with.
// The two must be set together, or Save() would take a difference between them for a change by the
// user. Choices not yet saved are lost.
void TAssociationsPage::Load()
{
    loaded_.clear();
    const auto table = FileTypeTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const bool on = associations_.IsAssociated(table[i].Extension);
        loaded_.push_back(on);
        types_->topLevelItem(int(i))->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    loadedAutoPlay_ = associations_.IsAutoPlayRegistered();
    autoPlay_->setChecked(loadedAutoPlay_);
    loadedShell_ = associations_.IsShellExtensionInstalled();
    shell_->setChecked(loadedShell_);
    loadedLogin_ = associations_.AutorunState();
    login_->setCurrentIndex(loadedLogin_);
}

bool TAssociationsPage::Save()
{
    bool ok = true;
    const auto table = FileTypeTable();
    for (size_t i = 0; i < table.size(); ++i) {
        const bool on = types_->topLevelItem(int(i))->checkState(0) == Qt::Checked;
        // Skipping unchanged types keeps Save() from registering again what is already registered,
        // or removing what was never there.
        if (on == loaded_[i]) continue;
        // The right side of &= runs even when ok is already false, so one failure does not keep
        // the later types from being changed.
        ok &= on ? associations_.RegisterFileType(table[i].Extension)
                 : associations_.UnregisterFileType(table[i].Extension);
    }
    if (autoPlay_->isChecked() != loadedAutoPlay_) associations_.SetAutoPlay(autoPlay_->isChecked());
    if (shell_->isChecked() != loadedShell_) ok &= associations_.SetShellExtension(shell_->isChecked());
    if (login_->currentIndex() != loadedLogin_) ok &= associations_.SetAutorun(login_->currentIndex());
    // Reads back what is really in place: a change that did not take effect shows its old state
    // again, and the next Save() compares with that.
    Load();
    return ok;
}

}  // namespace ruvo
