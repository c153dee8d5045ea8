// A key of a list or edit that runs an action (Delete removes, Alt+Up moves),
// taken from the widget's own key events so it works wherever the focus
// is, without an application shortcut.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <functional>

namespace ruvo {

class TKeyAction : public QObject {
public:
    TKeyAction(QWidget* widget, QKeyCombination key, std::function<void()> action)
        : QObject(widget), key_(key), action_(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        if (static_cast<QKeyEvent*>(event)->keyCombination() != key_) return false;
        action_();
        return true;
    }

private:
    QKeyCombination key_;
    std::function<void()> action_;
};

}  // namespace ruvo
