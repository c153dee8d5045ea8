/*
 * Builds the window's commands as Qt actions, one for each entry of the default hotkey table, and
 * runs the handler registered under a command's name. The constructor fills three parallel vectors
 * (actions, hotkey codes, handlers), and a command's index is its position in all of them. Menu
 * clicks, shortcuts and calls by name all end in Run(int), which tests that the action is enabled
 * and calls the handler under RunGuarded. Handlers are registered after construction; until then a
 * command runs without effect. Hotkeys can be read out and replaced as a table keyed by command
 * name.
 */
#include "ruvo/player/CommandSet.h"

#include <QWidget>
#include <unordered_map>

#include "ruvo/platform/KeyTable.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/player/Guard.h"

namespace ruvo {

namespace {

// `name` must equal the command's name in the hotkey table, or the text is never found; `text` is
// read as UTF-8.
struct Label {
    const char* name;
    const char* text;
};

// Menu texts before the language file is applied.
constexpr Label kLabels[] = {
    {"Action1", "About..."},
    {"Options", "Options..."},
    {"AddFiles", "Add files..."},
    {"AddFolder", "Add folder..."},
    {"AddPlaylist", "Add playlist..."},
    {"AddURL", "Add URL..."},
    {"Next_", "Next track"},
    {"Prev_", "Previous track"},
    {"NextPlaylist", "Next playlist"},
    {"PrevPlaylist", "Previous playlist"},
    {"Action12", "Quick tag editor..."},
    {"Action13", "Back to the previous playlist"},
    {"FileFolder", "Open the file's folder"},
    {"File2Clipbrd", "Copy the playing file"},
    {"SelAll", "Select all"},
    {"SelNone", "Select none"},
    {"FileInfo_", "File information..."},
    {"Del_Sel", "Remove selected"},
    {"Del_NonSel", "Remove unselected"},
    {"Del_all", "Remove all"},
    {"Del_bad", "Remove dead entries"},
    {"Del_off", "Remove missing files"},
    {"Del_poftor", "Remove duplicates"},
    {"Del_Recycle", "Move selected files to the trash"},
    {"Del_offRecycle", "Move unselected files to the trash"},
    {"Del_CurRecycle", "Move the playing file to the trash"},
    {"VisPrev_", "Previous visualisation"},
    {"VisNext_", "Next visualisation"},
    {"Play_Pause", "Play / Pause"},
    {"CurFileInfo", "Show the playing track"},
    {"PlayCurrentTrack", "Play the focused track"},
    {"Stop", "Stop"},
    {"StopAtEnd", "Stop after the current track"},
    {"LeftPos", "Seek back"},
    {"RightPos", "Seek forward"},
    {"NewPls", "New playlist"},
    {"ClosePls", "Close playlist"},
    {"RenamePLS", "Rename playlist..."},
    {"OpenPls", "Open playlist..."},
    {"SavePls", "Save playlist..."},
    {"ClearPls", "Clear playlist"},
    {"RepeatAct", "Repeat"},
    {"ShuffleAct", "Shuffle"},
    {"Fullscreen", "Visualisation full screen"},
    {"Normal", "Visualisation normal size"},
    {"TagEditor", "Edit tags of the selection..."},
    {"AudioConverter", "Convert the selection..."},
    {"SelOutDir", "Copy the selection to a folder..."},
    {"Send2Pls", "Send to playlist..."},
    {"Plugins", "Plug-ins..."},
    {"Skins", "Skins..."},
    {"AutoShutdown", "Sleep timer..."},
    {"Hotkeys", "Hotkeys..."},
    {"Langs", "Language..."},
    {"SortByTitle", "Sort by title"},
    {"SortByFName", "Sort by file name"},
    {"SortByDuration", "Sort by duration"},
    {"SortByArtist", "Sort by artist"},
    {"SortInvert", "Reverse the order"},
    {"SortRandomize", "Randomise the order"},
    {"N113", "Sort by path"},
    {"FindFull", "Find..."},
    {"FindQuick", "Quick find..."},
    {"FindNext", "Find next"},
    {"AudioConv_", "Audio converter"},
    {"Recorder", "Sound recorder"},
    {"TagEditor_", "Tag editor"},
    {"StayOnTop2", "Stay on top"},
    {"ToTrayAct", "Hide to the tray"},
    {"RadioCap", "Capture the stream"},
    {"OpenFiles", "Open files..."},
    {"Jump2time", "Jump to time..."},
    {"VolumeUp", "Volume up"},
    {"VolumeDown", "Volume down"},
    {"VolumeMute", "Mute"},
    {"OpnDir", "Open folder..."},
    {"QueryQueueMan", "Queue..."},
    {"Add2Queue", "Add to the queue"},
    {"ExFromQueue", "Remove from the queue"},
    {"ClearQueue", "Clear the queue"},
    {"AddBkAct", "Add a bookmark"},
};

// Switches: their actions show a check mark.
constexpr const char* kCheckable[] = {"RepeatAct", "ShuffleAct", "StayOnTop2",
                                      "RadioCap",  "VolumeMute", "StopAtEnd"};

}  // namespace

// The default hotkey table decides which commands exist: a name missing there gets no action, even
// if it has a label above. `owner` must not be null, as the actions are added to it.
TCommandSet::TCommandSet(QWidget* owner)
{
    const TRuvoHotkeyTable defaults = DefaultHotkeys();
    for (const TRuvoHotkey& h : defaults) {
        auto* action = new QAction(owner);
        const QString name = ToQ(h.Name);
        // The object name is the key by which IndexOf finds the command later, so it must not be
        // changed.
        action->setObjectName(name);
        const QString label = DefaultLabel(name);
        action->setText(label.isEmpty() ? name : label);
        action->setShortcutContext(Qt::WindowShortcut);
        for (const char* c : kCheckable)
            if (name == QLatin1String(c)) action->setCheckable(true);
        // Taken before the push_back calls below, so it is the position this action is about to
        // get: 0 for the first, 1 for the second. The lambda keeps this number, so entries must
        // not be reordered or removed.
        const int index = static_cast<int>(actions_.size());
        QObject::connect(action, &QAction::triggered, action, [this, index] { Run(index); });
        // A shortcut works only once its action belongs to a widget; this makes it work even for
        // commands that appear in no menu.
        owner->addAction(action);
        actions_.push_back(action);
        codes_.push_back(0);
        handlers_.emplace_back();
    }
    // Comes after the loop because ApplyHotkeys finds the actions by name.
    ApplyHotkeys(defaults);
}

// Accepts any number and answers null outside the range, so the -1 of IndexOf can be passed
// straight in.
QAction* TCommandSet::At(int index) const
{
    return index >= 0 && index < Count() ? actions_[static_cast<size_t>(index)] : nullptr;
}

// Compares the exact name, case included; if a name occurs twice, the first one wins.
int TCommandSet::IndexOf(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (actions_[static_cast<size_t>(i)]->objectName() == name) return i;
    return -1;
}

QAction* TCommandSet::Find(const QString& name) const
{
    return At(IndexOf(name));
}

// Replaces an earlier handler. An unknown name is ignored without notice.
void TCommandSet::SetHandler(const QString& name, std::function<void()> handler)
{
    const int i = IndexOf(name);
    if (i >= 0) handlers_[static_cast<size_t>(i)] = std::move(handler);
}

bool TCommandSet::Run(const QString& name)
{
    return Run(IndexOf(name));
}

// False means unknown or disabled; a command without a handler still counts as run. When a switch
// is triggered, Qt has flipped its check mark before this call, so the handler sees the new state;
// a direct call to Run leaves the mark as it is.
bool TCommandSet::Run(int index)
{
    QAction* action = At(index);
    if (!action || !action->isEnabled()) return false;
    const auto& handler = handlers_[static_cast<size_t>(index)];
    if (handler) {
        // Keeps the bytes alive for as long as the guard holds the pointer to them.
        const QByteArray where = action->objectName().toUtf8();
        RunGuarded(where.constData(), handler);
    }
    return true;
}

TRuvoHotkeyTable TCommandSet::Hotkeys() const
{
    TRuvoHotkeyTable table;
    for (int i = 0; i < Count(); ++i)
        table.push_back(
            {FromQ(actions_[static_cast<size_t>(i)]->objectName()), codes_[static_cast<size_t>(i)]});
    return table;
}

// Commands the table does not name keep their present hotkey, and names without a command are
// skipped, so a partial or foreign table does no harm. If a name occurs twice, the later entry
// wins.
void TCommandSet::ApplyHotkeys(const TRuvoHotkeyTable& table)
{
    for (const TRuvoHotkey& h : table) {
        const int i = IndexOf(ToQ(h.Name));
        if (i < 0) continue;
        // The code is stored beside the shortcut so that Hotkeys() returns exactly what was set,
        // without converting a key sequence back.
        codes_[static_cast<size_t>(i)] = h.Code;
        actions_[static_cast<size_t>(i)]->setShortcut(HotkeyToKeySequence(h.Code));
    }
}

QString TCommandSet::DefaultLabel(const QString& name)
{
    // Built once, on the first call, and then shared by later ones. An unknown name gives an empty
    // string, for which the constructor shows the command's name instead.
    static const std::unordered_map<std::string, const char*> labels = [] {
        std::unordered_map<std::string, const char*> m;
        for (const Label& l : kLabels) m.emplace(l.name, l.text);
        return m;
    }();
    auto it = labels.find(name.toStdString());
    return it != labels.end() ? QString::fromUtf8(it->second) : QString();
}

}  // namespace ruvo
