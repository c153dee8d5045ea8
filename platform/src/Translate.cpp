/*
 * Puts the texts of the active language on Qt widgets and actions, found by their object names.
 * TranslateForm walks the object tree below a form and hands the objects to TranslateComponent,
 * which looks up a caption under name.c and a hint under name.h in the form's section.
 * TranslateParts then fills headers, items and radio buttons from a section of the control's own,
 * window.name, with numbered keys. The default given to a lookup decides what a missing entry
 * does: keep the present text, clear it or show a placeholder.
 */
#include "ruvo/platform/Translate.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

#include "ruvo/common/Lang.h"
#include "ruvo/platform/Form.h"
#include "ruvo/platform/QtText.h"

namespace ruvo {

QString LangTextQ(const QString& section, const QString& key, const QString& def)
{
    return ToQ(LangText(section.toStdU16String(), key.toStdU16String(), def.toStdU16String()));
}

namespace {

QString IndexKey(char kind, int n)
{
    // Kind 'c' with n 3 gives c[3]; numbers start at 0.
    return QStringLiteral("%1[%2]").arg(QChar(kind)).arg(n);
}

void SetCaption(QWidget* w, const QString& caption)
{
    // A page of a tab widget shows its caption on its tab.
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
        // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
        // grandparent. A page of a plain stacked widget goes on to the checks below.
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int index = tabs->indexOf(w);
            if (index >= 0) tabs->setTabText(index, caption);
            return;
        }
    }
    // The window test has to come last: a QMenu is a window too and would get a window title
    // instead of its menu title. A widget that fits no branch, such as a line edit inside a form,
    // keeps its text.
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(w))
        group->setTitle(caption);
    else if (auto* menu = qobject_cast<QMenu*>(w))
        menu->setTitle(caption);
    else if (qobject_cast<QDockWidget*>(w) || w->isWindow())
        w->setWindowTitle(caption);
}

void TranslateAction(const QString& window, const QString& name, QAction* action)
{
    if (action->isSeparator()) return;
    const QString caption = LangTextQ(window, name + QStringLiteral(".c"), QString());
    if (!caption.isEmpty()) action->setText(caption);
    // Without a hint of its own the action shows its new caption; if both are empty, Qt falls back
    // to the action's text.
    action->setToolTip(LangTextQ(window, name + QStringLiteral(".h"), caption));
}

// Returns the buttons in child order, which is what the n of i[n] counts. Children that are not
// widgets, such as the layout, are passed over; one widget of another kind makes the result empty.
QList<QRadioButton*> RadioGroupButtons(QGroupBox* group)
{
    QList<QRadioButton*> buttons;
    for (QObject* child : group->children()) {
        if (!child->isWidgetType()) continue;
        auto* radio = qobject_cast<QRadioButton*>(child);
        if (!radio) return {};  // a panel of mixed controls, not a radio group
        buttons.append(radio);
    }
    return buttons;
}

// A QTreeWidget serves both as a list with columns and as a real tree. This dynamic property tells
// TranslateParts which of the two it has.
constexpr const char* kListViewProperty = "ruvoListView";

void TranslateParts(const QString& section, QWidget* w)
{
    if (auto* table = qobject_cast<QTableWidget*>(w)) {
        for (int n = 0; n < table->columnCount(); ++n) {
            QTableWidgetItem* item = table->horizontalHeaderItem(n);
            // A header cell is null until someone sets one. The table takes ownership of the new
            // item.
            if (!item) {
                item = new QTableWidgetItem;
                table->setHorizontalHeaderItem(n, item);
            }
            item->setText(LangTextQ(section, IndexKey('c', n), QStringLiteral("Noname")));
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
        if (tree->property(kListViewProperty).toBool()) {
            QTreeWidgetItem* header = tree->headerItem();
            for (int n = 0; n < tree->columnCount(); ++n)
                header->setText(n, LangTextQ(section, IndexKey('c', n), QStringLiteral("Noname")));
        } else {
            int n = 0;
            // One counter runs through the whole tree, parents before their children: A with
            // children B and C, followed by D, reads i[0], i[1], i[2], i[3]. Inserting a node
            // shifts the keys of those after it. It is a std::function because the lambda calls
            // itself.
            std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
                item->setText(0, LangTextQ(section, IndexKey('i', n++), item->text(0)));
                for (int i = 0; i < item->childCount(); ++i) visit(item->child(i));
            };
            for (int i = 0; i < tree->topLevelItemCount(); ++i) visit(tree->topLevelItem(i));
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        // The selection is kept by position while the texts change; -1, nothing selected, is kept
        // as well.
        const int selected = combo->currentIndex();
        for (int n = 0; n < combo->count(); ++n)
            combo->setItemText(n, LangTextQ(section, IndexKey('i', n), combo->itemText(n)));
        combo->setCurrentIndex(selected);
    } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
        // For a panel of mixed controls the list is empty and nothing happens here; radio buttons
        // in it get their captions as named children.
        const QList<QRadioButton*> buttons = RadioGroupButtons(group);
        for (int n = 0; n < buttons.size(); ++n)
            buttons[n]->setText(LangTextQ(section, IndexKey('i', n), QStringLiteral("None")));
    }
}

}  // namespace

// Must be called before the tree is translated, otherwise its rows are renamed and its column
// headers left alone.
void MarkListView(QTreeWidget* tree)
{
    tree->setProperty(kListViewProperty, true);
}

void TranslateComponent(const QString& windowName, QObject* component)
{
    if (!component) return;
    const QString name = component->objectName();
    // Qt gives its inner helper objects names that begin with qt_.
    if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) return;
    if (auto* action = qobject_cast<QAction*>(component)) {
        TranslateAction(windowName, name, action);
        return;
    }
    auto* w = qobject_cast<QWidget*>(component);
    if (!w) return;
    // Such a button shows the text and hint of its action, which is translated by itself.
    if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->defaultAction()) return;
    // Set even when empty, so a hint from an earlier language does not linger, while an empty
    // caption leaves the old one.
    w->setToolTip(LangTextQ(windowName, name + QStringLiteral(".h"), QString()));
    const QString caption = LangTextQ(windowName, name + QStringLiteral(".c"), QString());
    if (!caption.isEmpty()) SetCaption(w, caption);
    // A combo Box on window Main reads its first item from section Main.Box, key i[0].
    TranslateParts(windowName + QLatin1Char('.') + name, w);
}

// The form supplies the section name but is not translated itself, so its own title stays as it
// was.
void TranslateForm(QWidget* form)
{
    if (!form) return;
    const QString window = form->objectName();
    std::function<void(QObject*)> visit = [&](QObject* parent) {
        // A copy: setting a text may make a control add inner children.
        const QObjectList children = parent->children();
        for (QObject* child : children) {
            // Skips the whole subtree, not just this object.
            if (dynamic_cast<TRuvoTranslatable*>(child)) continue;
            TranslateComponent(window, child);
            visit(child);
        }
    };
    visit(form);
}

}  // namespace ruvo
