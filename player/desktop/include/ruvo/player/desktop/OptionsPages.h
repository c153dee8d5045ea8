// The desktop pages of the options dialog: the global hotkeys and the file
// types with AutoPlay, the file-manager actions and the start at login.
// Plain translated widgets with Load and Save, so the dialog only places
// them. The hotkey page applies each key at once, as the hotkeys must be
// registered to know whether they are free; Save writes "Ruvo.dat".
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "ruvo/common/Posting.h"
#include "ruvo/platform/Associations.h"
#include "ruvo/platform/Form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace ruvo {

class TRuvoGlobalHotkeys;

// The key-capture dialog: the action's name, the field that shows the keys
// pressed, OK. Tab and Shift+Tab move on and Escape cancels, so it works by
// keyboard; every other key, with its modifiers, is captured.
class THotKeyForm : public TRuvoFormOf<QDialog> {
    Q_OBJECT
public:
    THotKeyForm(const QString& action, uint32_t code, bool ignoreWin, QWidget* parent = nullptr);
    uint32_t Code() const { return code_; }
    QLineEdit* Field() const { return field_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* field_;
    QPushButton* ok_;
    uint32_t code_;
    bool ignoreWin_;
};

class THotkeysPage : public TRuvoForm {
    Q_OBJECT
public:
    explicit THotkeysPage(TRuvoGlobalHotkeys& hotkeys, QWidget* parent = nullptr);

    void Load();
    bool Save();

    // Sets a slot's key as the edit dialog would; false (and "Hotkey is
    // busy!" shown) when a non-zero key cannot be had.
    bool Assign(int slot, uint32_t code);
    // The defaults button: multimedia keys (Yes), plain keys (No) or nothing.
    void Defaults();
    QTreeWidget* List() const { return list_; }
    // The slot of a row of the list.
    int SlotOfRow(int row) const;

    // The edit dialog; tests answer for it. Returns the new code, or nothing.
    std::function<std::optional<uint32_t>(const QString& action, uint32_t code)> EditKey;
    // The defaults question (Yes, No, Cancel); tests answer for it.
    std::function<MessageResult(const QString& text, const QString& caption)> Ask;

private:
    void Fill();
    void EditCurrent();

    TRuvoGlobalHotkeys& hotkeys_;
    QTreeWidget* list_;
    QCheckBox* suspended_;
    QLabel* note_;
    std::vector<int> slots_;
};

class TAssociationsPage : public TRuvoForm {
    Q_OBJECT
public:
    explicit TAssociationsPage(TAssociationPaths paths = DefaultAssociationPaths(),
                               QWidget* parent = nullptr);

    void Load();
    // Changes only what differs from what was loaded; false when a change failed.
    bool Save();

    QTreeWidget* Types() const { return types_; }
    QCheckBox* AutoPlay() const { return autoPlay_; }
    QCheckBox* ShellMenu() const { return shell_; }
    QComboBox* Login() const { return login_; }

private:
    TRuvoAssociations associations_;
    QTreeWidget* types_;
    QCheckBox* autoPlay_;
    QCheckBox* shell_;
    QComboBox* login_;
    std::vector<bool> loaded_;
    bool loadedAutoPlay_ = false, loadedShell_ = false;
    int loadedLogin_ = 0;
};

}  // namespace ruvo
