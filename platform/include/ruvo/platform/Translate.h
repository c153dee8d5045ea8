// Applying the active language to Qt widgets. A component is found by its
// objectName; its texts are keys of the window's section:
//   name + ".c"  caption (set only when the language has it)
//   name + ".h"  hint, the tool tip (always set: a missing key empties it)
// and the parts of list-like controls are keys of section window + "." + name:
//   "c[n]"  column n of a list view (QTableWidget, or a QTreeWidget marked
//           with MarkListView), default "Noname"
//   "i[n]"  node n of a tree view (any other QTreeWidget, header shown or
//           not) in node order, item n of a combo box (the selection is kept), or
//           radio button n of a radio group (a QGroupBox holding only radio
//           buttons), default the current text, for radio groups "None".
#pragma once

#include <QString>

class QObject;
class QTreeWidget;
class QWidget;

namespace ruvo {

// Marks a QTreeWidget used as a list (rows with columns), so its column
// titles are translated rather than its rows; whether its header shows
// does not matter.
void MarkListView(QTreeWidget* tree);

// LangText with Qt strings.
QString LangTextQ(const QString& section, const QString& key, const QString& def);

// Applies the rules to one component of the window named windowName.
// Objects without a name and Qt's own inner parts ("qt_" names) are left
// alone, as are menu separators and tool buttons that show an action (the
// action carries the texts).
void TranslateComponent(const QString& windowName, QObject* component);

// TranslateComponent with the form's objectName for every object the form
// holds, parents before children, in creation order. Forms nested in it are
// left to translate themselves.
void TranslateForm(QWidget* form);

}  // namespace ruvo
