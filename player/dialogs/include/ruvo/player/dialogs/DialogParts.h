// Small parts the dialogs share: keys of a control that run an action, and
// the mark of controls whose text is not a caption of their own.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPushButton>
#include <QVariant>
#include <QWidget>
#include <functional>

#include "ruvo/platform/Form.h"
#include "ruvo/platform/Translate.h"

namespace ruvo {

// A key of a list or edit that runs an action (Delete removes, Alt+Up moves),
// taken from the widget's own key events so it works wherever the focus
// is, without an application shortcut.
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

// The dialogs' form: translated like every form, and its title too, from
// the key name + ".c" of its own section (the built-in title without it).
class TDialogForm : public TRuvoFormOf<QDialog> {
public:
    using TRuvoFormOf<QDialog>::TRuvoFormOf;

protected:
    void TranslateHook() override
    {
        TRuvoFormOf<QDialog>::TranslateHook();
        if (builtInTitle_.isNull()) builtInTitle_ = windowTitle();
        setWindowTitle(LangTextQ(objectName(), objectName() + QStringLiteral(".c"), builtInTitle_));
    }

private:
    QString builtInTitle_;
};

// A push button with its object name and an accessible name of its text.
inline QPushButton* NamedButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAccessibleName(text);
    return b;
}

// A label or button whose text the window sets itself: a value (a time, a
// file name, a font) or a text shared with another window. The language
// file has no caption of its own for it.
inline void MarkOwnText(QWidget* widget)
{
    widget->setProperty("ruvoOwnText", true);
}
inline bool HasOwnText(const QWidget* widget)
{
    return widget->property("ruvoOwnText").toBool();
}

}  // namespace ruvo
