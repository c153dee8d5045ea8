// The main window's commands as QActions: one per name of the local shortcut
// table, in its order, with its default shortcut and a handler. Buttons,
// menus, local shortcuts, global hotkeys and the remote interface all run
// the same action.
#pragma once

#include <QAction>
#include <QString>
#include <functional>
#include <vector>

#include "ruvo/common/HotkeyTable.h"

class QWidget;

namespace ruvo {

class TCommandSet {
public:
    // Creates the actions as children of owner and adds them to it, so their
    // shortcuts work with the focus anywhere in that window.
    explicit TCommandSet(QWidget* owner);

    int Count() const { return static_cast<int>(actions_.size()); }
    QAction* At(int index) const;
    // By command name (exact, as the hotkey table stores it); null when none.
    QAction* Find(const QString& name) const;
    int IndexOf(const QString& name) const;

    // Gives the command its handler; unknown names are ignored.
    void SetHandler(const QString& name, std::function<void()> handler);
    // Runs the command's handler through the guard. False for an unknown name
    // or a disabled command.
    bool Run(const QString& name);
    bool Run(int index);

    // The shortcut codes of every command, in table order.
    TRuvoHotkeyTable Hotkeys() const;
    // Sets each command's shortcut from the table (names it lacks keep theirs).
    void ApplyHotkeys(const TRuvoHotkeyTable& table);
    uint16_t Code(int index) const { return codes_.at(static_cast<size_t>(index)); }

    // The English label of a command (the menu text before translation);
    // empty for an unknown name.
    static QString DefaultLabel(const QString& name);

private:
    std::vector<QAction*> actions_;
    std::vector<uint16_t> codes_;
    std::vector<std::function<void()>> handlers_;
};

}  // namespace ruvo
