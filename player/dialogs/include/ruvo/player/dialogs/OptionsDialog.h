// The options dialog "Options": pages in a tree (TreeView1), each holding the
// controls of configuration keys. OK and Apply write the controls into the
// main window's settings, save them through SaveConfig(false) and apply them
// to the running player; Close drops what was not applied.
//
// Other parts add pages of their own (hotkeys, file types, plug-in
// preferences) as plain widgets through AddPageProvider.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

#include "ruvo/common/Settings.h"
#include "ruvo/platform/Form.h"
#include "ruvo/player/dialogs/DialogParts.h"

class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace ruvo {

class TRuvo_Classic;

// One control of the dialog and the key it edits.
struct TOptionKey {
    enum Kind { Check, Spin, Choice, Radio, Text, Template, Font, Colour, Folder, Device };
    const char* Control;  // the control's object name
    int Page;             // index of its page in the tree
    const char16_t* Section;
    const char16_t* Key;
    Kind Type;
    const char* Label;       // the built-in caption
    int Min = 0, Max = 0;    // spin range; for choices and radio groups, the item count
    const char* Items = "";  // choices and radio groups: items separated by "|"
    // Reads and writes the value in the settings (text for texts and fonts,
    // a number for the rest).
    std::function<QString(const TRuvoSettings&)> Get;
    std::function<void(TRuvoSettings&, const QString&)> Set;
};

// Every key the dialog edits, in page order.
const std::vector<TOptionKey>& OptionKeys();

class TOptionsDialog : public TDialogForm {
    Q_OBJECT
public:
    explicit TOptionsDialog(TRuvo_Classic& window);

    // Adds a page under the tree node title; load fills it from the current
    // settings when the dialog opens, save takes it back on OK and Apply
    // (before the configuration is written).
    void AddPage(const QString& name, const QString& title, QWidget* page, std::function<void()> load = {},
                 std::function<void()> save = {});
    using PageProvider = std::function<void(TOptionsDialog&, TRuvo_Classic&)>;
    // Called for every dialog made from then on (plug-ins, hotkeys, file types).
    static void AddPageProvider(PageProvider provider);

    // The controls take the values of the main window's settings.
    void LoadValues();
    // Writes the controls into the settings, saves them and applies them.
    void ApplyValues();
    // Shows the page of that name (an object name).
    void ShowPage(const QString& name);

    QTreeWidget* Tree() const { return tree_; }
    TRuvo_Classic& Window() { return window_; }

    // The value shown by a control of the key table, and setting it, as the
    // table's text form.
    QString ControlValue(const TOptionKey& key) const;
    void SetControlValue(const TOptionKey& key, const QString& value);

private:
    struct TPage {
        QWidget* Widget;
        std::function<void()> Load, Save;
    };
    QWidget* BuildKeyPage(int page);
    QWidget* MakeControl(const TOptionKey& key, QWidget* parent);
    QWidget* BuildSkinsPage();
    void FillSkinInfo();

    TRuvo_Classic& window_;
    QTreeWidget* tree_;
    QStackedWidget* stack_;
    std::vector<TPage> pages_;
    std::vector<QTreeWidgetItem*> nodes_;
};

// The font text of the configuration ("name,colour,size,style").
QString FontSpecText(const QFont& font, int32_t color);

}  // namespace ruvo
