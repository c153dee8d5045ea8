/*
 * Runs a window that lists audio files, shows and edits their tags, scans ReplayGain and renames
 * files by pattern. Files come from a user list or the folder chosen in the tree; RefreshTable
 * picks the source and ShowList builds the rows, whose stored full paths then feed the later
 * commands through RowFiles. Group saving, scanning and renaming set running_, which disables
 * their buttons, and finish by clearing it, refreshing the table and passing messages to Report. A
 * close request during a run is held back by CloseQuery; the scan and the rename close the window
 * themselves once they return. Settings are read at the end of construction and written when a
 * close is accepted.
 */
#include "EditorForm.h"

#include <QAction>
#include <atomic>
#include <thread>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "FolderTree.h"
#include "ProgressForm.h"
#include "TagPage.h"
#include "UtilsShell.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Posting.h"
#include "ruvo/common/Search.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/FileDialog.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/tageditor/ReplayGain.h"
#include "ruvo/tageditor/Renamer.h"
#include "ruvo/tags/FileInfo.h"
#include "ruvo/tags/TagSet.h"
#include "ruvo/utils/Folders.h"

namespace ruvo {

namespace {

constexpr const char16_t* kSection = u"Editor";
// The section for language lookups through LangText. It is separate from kSection, which names the
// settings section in the main configuration, so changing one does not move the other.
constexpr const char16_t* kForm = u"EditorForm";
// Holds the full path in the first column's item data. The visible text there is the bare file
// name, so code that needs the file must read this role and not the text.
constexpr int kFileRole = Qt::UserRole;

// The order matches the header labels set in BuildLists; a column added in one place has to be
// added in the other.
enum Column { colName, colArtist, colTitle, colYear, colInfo };

// The case box's entries have no built-in text: they come from the language file.
const char16_t* const kCaseDefaults[] = {u"As written", u"Each Word Capitalised", u"First letter capitalised",
                                         u"UPPER CASE", u"lower case"};

// Minutes are not split into hours, and seconds are padded to two digits. 245000 ms gives 245 s,
// so 245 / 60 = 4 and 245 % 60 = 5, shown as "4:05"; 3725000 ms is shown as "62:05". Parts of a
// second are dropped.
QString Duration(uint32_t ms)
{
    const uint32_t s = ms / 1000;
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// The table's information column.
QString InfoText(const TFullInfo& info)
{
    // A bitrate of zero means there are no usable numbers, so dashes stand in for the whole text,
    // duration included.
    if (info.Numbers.Bitrate < 1) return QStringLiteral("------");
    return QStringLiteral("%1 kbps,  %2").arg(info.Numbers.Bitrate).arg(Duration(info.Numbers.Duration));
}

// Creates a button, names it for findChild and appends it to the given layout. Position follows
// call order, which BuildRenamePage has to work around in its folder row.
QPushButton* Button(QWidget* parent, const char* name, const QString& text, QLayout* into)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    into->addWidget(b);
    return b;
}

}  // namespace

// The widgets have to exist before ReadSettings and UpdateButtons run at the end, because both use
// members filled in by the Build methods. Widgets are created with a Qt parent, which deletes
// them, so the destructor does not.
TEditorForm::TEditorForm(QWidget* parent)
    : TMDIForm(QStringLiteral("EditorForm"), QStringLiteral("Ruvo Tag Editor / File Renamer"), parent)
{
    // Has to come before the first ReadFileInfo call, which needs the readers to be registered.
    tags::RegisterStandardInfoReaders();
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("ShellSplitter"));

    auto* left = new QWidget(split);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    SourceBox = new QComboBox(left);
    SourceBox->setObjectName(QStringLiteral("SourceBox"));
    SourceBox->addItems(
        {QStringLiteral("Файлы добавленные пользователем"), QStringLiteral("Файлы находящиеся на диске")});
    SourceBox->setAccessibleName(QStringLiteral("Source"));
    leftLayout->addWidget(SourceBox);
    Tree = new TRuvoShellTreeView(left);
    Tree->setObjectName(QStringLiteral("ShellTree"));
    leftLayout->addWidget(Tree, 1);
    // The activated signal comes only from a choice made by the user, not from setCurrentIndex.
    // That is why methods that switch the source in code call RefreshTable themselves.
    connect(SourceBox, &QComboBox::activated, this, [this] { RefreshTable(); });
    // Picking a folder in the tree also switches the source to the folder, otherwise the refresh
    // would go on showing the user list.
    connect(Tree, &TRuvoShellTreeView::Changed, this, [this] {
        SourceBox->setCurrentIndex(srFolder);
        RefreshTable();
    });

    auto* right = new QSplitter(Qt::Vertical, split);
    right->addWidget(BuildLists());
    Pages = new QTabWidget(right);
    Pages->setObjectName(QStringLiteral("Pages"));
    OnePage = new TTagPage(Pages);
    // After a change on the single-file page only that file's row is read again. A full
    // RefreshTable would rebuild the rows and lose the selection, and with it the file on the
    // page.
    OnePage->Changed = [this] { RefreshRows({OnePage->File()}); };
    Pages->addTab(OnePage, QStringLiteral("Один файл"));
    Pages->addTab(BuildGroupPage(), QStringLiteral("Группа файлов"));
    Pages->addTab(BuildRenamePage(), QStringLiteral("Переименование"));
    right->addWidget(Pages);
    split->addWidget(left);
    split->addWidget(right);
    // Gives extra width to the right-hand side when the window grows; the tree side keeps its own.
    split->setStretchFactor(1, 1);
    layout->addWidget(split);

    // The case commands: the pop-up menu of every text box and these keys.
    const std::pair<int, Qt::Key> cases[] = {
        {cmUpper, Qt::Key_F1}, {cmLower, Qt::Key_F2}, {cmFirst, Qt::Key_F3}, {cmWords, Qt::Key_F4}};
    // The mode doubles as an index into kCaseDefaults, so the cm constants and the order of that
    // array must agree. The order of the cases array must in turn match menuOrder in
    // TranslateHook, which sets these actions' texts by position.
    for (size_t i = 0; i < 4; ++i) {
        auto* a = new QAction(ToQ(kCaseDefaults[cases[i].first]), this);
        a->setObjectName(QStringLiteral("CaseAction%1").arg(i));
        // Shift with F1 to F4. The shortcut context on the next line limits the keys to this
        // window and its children, so other windows can use the same keys.
        a->setShortcut(QKeySequence(Qt::SHIFT | cases[i].second));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        const int mode = cases[i].first;
        connect(a, &QAction::triggered, this, [this, mode] { ApplyCase(mode); });
        addAction(a);
        caseActions_[i] = a;
    }
    // Runs after all pages are built, since findChildren sees only widgets that exist by now. The
    // search is recursive and so also reaches the line edit inside the editable pattern box. A
    // text box created later would need its own AddCaseMenu call.
    for (QWidget* w : findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w)) AddCaseMenu(w);
    // Installed on the application because focus can move between any two widgets; a filter on the
    // form alone would not see its children's focus events.
    qApp->installEventFilter(this);

    ReadSettings();
    UpdateButtons();
}

TEditorForm::~TEditorForm()
{
    // Removed before the child widgets are destroyed, so focus events raised during teardown are
    // no longer sent to this half-destroyed form.
    qApp->removeEventFilter(this);
}

QWidget* TEditorForm::BuildLists()
{
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    connect(Button(box, "AddFilesBtn", QStringLiteral("Добавить файлы..."), buttons), &QPushButton::clicked,
            this, &TEditorForm::AddFilesClick);
    RemoveBtn = Button(box, "RemoveFilesBtn", QStringLiteral("Убрать"), buttons);
    connect(RemoveBtn, &QPushButton::clicked, this, &TEditorForm::RemoveClick);
    connect(Button(box, "ClearFilesBtn", QStringLiteral("Очистить"), buttons), &QPushButton::clicked, this,
            &TEditorForm::ClearClick);
    // The rarer list commands share one menu button (Ctrl+A still selects every row).
    auto* more = new QPushButton(QStringLiteral("Список"), box);
    more->setObjectName(QStringLiteral("ListMenuBtn"));
    auto* menu = new QMenu(more);
    // Adds one menu entry that calls a member function. The object name is set for lookup and does
    // not depend on the visible text, which may be translated.
    auto item = [this, menu](const char* name, const QString& text, void (TEditorForm::*slot)()) {
        QAction* a = menu->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
    };
    item("SelectAllItem", QStringLiteral("Выделить все"), &TEditorForm::SelectAll);
    item("SelectNoneItem", QStringLiteral("Снять выделение"), &TEditorForm::SelectNone);
    menu->addSeparator();
    item("LoadPlaylistItem", QStringLiteral("Загрузить плейлисты..."), &TEditorForm::LoadPlaylistsClick);
    item("SavePlaylistItem", QStringLiteral("Сохранить как плейлист..."), &TEditorForm::SavePlaylistClick);
    more->setMenu(menu);
    buttons->addWidget(more);
    buttons->addStretch(1);
    v->addLayout(buttons);
    Table = new QTreeWidget(box);
    Table->setObjectName(QStringLiteral("FileList"));
    MarkListView(Table);
    Table->setRootIsDecorated(false);
    Table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Table->setHeaderLabels({QStringLiteral("Файл"), QStringLiteral("Исполнитель"), QStringLiteral("Название"),
                            QStringLiteral("Год"), QStringLiteral("Информация")});
    Table->setAccessibleName(QStringLiteral("Files"));
    // Follows the selection rather than the current item, so clearing the selection also reaches
    // RowChanged and empties the single-file page.
    connect(Table, &QTreeWidget::itemSelectionChanged, this, &TEditorForm::RowChanged);
    v->addWidget(Table, 1);
    return box;
}

QWidget* TEditorForm::BuildGroupPage()
{
    auto* page = new QWidget(Pages);
    page->setObjectName(QStringLiteral("GroupPage"));
    auto* grid = new QGridLayout(page);
    // Each pair is a control name and a language message number. The order Artist, Album, Year,
    // Comment, Genre is shared with the defaults below, with the groups array in TranslateHook and
    // with the value and flag arrays in GroupSaveClick; a change in one must be made in all, or a
    // box would write to another tag field.
    const std::pair<const char*, int> fields[] = {
        {"Artist", 102}, {"Album", 100}, {"Year", 107}, {"Comment", 104}, {"Genre", 105}};
    const char16_t* defaults[] = {u"Исполнитель", u"Альбом", u"Год", u"Комментарий", u"Жанр"};
    for (int i = 0; i < kGroupFields; ++i) {
        auto* check = new QCheckBox(ToQ(LangMessage(fields[i].second, defaults[i])), page);
        check->setObjectName(QStringLiteral("Group%1Check").arg(QLatin1String(fields[i].first)));
        auto* edit = new QLineEdit(page);
        edit->setObjectName(QStringLiteral("Group%1Edit").arg(QLatin1String(fields[i].first)));
        edit->setEnabled(false);
        edit->setAccessibleName(check->text());
        // The edit can be typed in only while its box is ticked. Unticking leaves the text in
        // place, so ticking again brings it back.
        connect(check, &QCheckBox::toggled, edit, &QWidget::setEnabled);
        grid->addWidget(check, i, 0);
        grid->addWidget(edit, i, 1);
        GroupChecks[size_t(i)] = check;
        GroupEdits[size_t(i)] = edit;
    }
    auto* buttons = new QHBoxLayout;
    GroupSaveBtn = Button(page, "GroupSaveBtn", QStringLiteral("Сохранить"), buttons);
    connect(GroupSaveBtn, &QPushButton::clicked, this, &TEditorForm::GroupSaveClick);
    buttons->addStretch(1);
    PeakBox = new QComboBox(page);
    PeakBox->setObjectName(QStringLiteral("PeakBox"));
    PeakBox->addItems({QStringLiteral("True peak"), QStringLiteral("Sample peak")});
    PeakBox->setAccessibleName(QStringLiteral("Peak"));
    buttons->addWidget(PeakBox);
    ScanGainBtn = Button(page, "ScanGainBtn", QStringLiteral("Scan ReplayGain"), buttons);
    connect(ScanGainBtn, &QPushButton::clicked, this, &TEditorForm::ScanReplayGainClick);
    // The buttons take the row right after the fields, and the row below them gets all the
    // stretch, which keeps everything at the top of the page.
    grid->addLayout(buttons, kGroupFields, 0, 1, 2);
    grid->setRowStretch(kGroupFields + 1, 1);
    return page;
}

QWidget* TEditorForm::BuildRenamePage()
{
    auto* page = new QWidget(Pages);
    page->setObjectName(QStringLiteral("RenamePage"));
    auto* form = new QFormLayout(page);
    auto* patternRow = new QHBoxLayout;
    PatternBox = new QComboBox(page);
    PatternBox->setObjectName(QStringLiteral("PatternBox"));
    PatternBox->setEditable(true);
    PatternBox->setAccessibleName(QStringLiteral("Pattern"));
    patternRow->addWidget(PatternBox, 1);
    AddPresetBtn = Button(page, "AddPresetBtn", QStringLiteral("+"), patternRow);
    DeletePresetBtn = Button(page, "DeletePresetBtn", QStringLiteral("-"), patternRow);
    connect(AddPresetBtn, &QPushButton::clicked, this, &TEditorForm::AddPresetClick);
    connect(DeletePresetBtn, &QPushButton::clicked, this, &TEditorForm::DeletePresetClick);
    // Checks the preset buttons again on each edit, because whether the pattern can be added or
    // deleted depends on the text as it now stands.
    connect(PatternBox, &QComboBox::editTextChanged, this, [this] { UpdatePresetButtons(); });
    auto* patternLabel = new QLabel(QStringLiteral("Шаблон"), page);
    patternLabel->setObjectName(QStringLiteral("PatternLabel"));
    patternLabel->setBuddy(PatternBox);
    form->addRow(patternLabel, patternRow);
    CaseBox = new QComboBox(page);
    CaseBox->setObjectName(QStringLiteral("CaseBox"));
    for (const char16_t* c : kCaseDefaults) CaseBox->addItem(ToQ(c));
    auto* caseLabel = new QLabel(QStringLiteral("Регистр"), page);
    caseLabel->setObjectName(QStringLiteral("CaseLabel"));
    caseLabel->setBuddy(CaseBox);
    form->addRow(caseLabel, CaseBox);
    auto* moveRow = new QHBoxLayout;
    MoveCheck = new QCheckBox(QStringLiteral("Переместить в папку"), page);
    MoveCheck->setObjectName(QStringLiteral("MoveCheck"));
    PathEdit = new QLineEdit(page);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    PathEdit->setAccessibleName(QStringLiteral("Target folder"));
    auto* browse = Button(page, "PathBtn", QStringLiteral("..."), moveRow);
    // Button has already appended the browse button, so the other two go in at position 0: first
    // the path edit, then the check box before it. The row reads check box, path, browse button.
    moveRow->insertWidget(0, PathEdit, 1);
    moveRow->insertWidget(0, MoveCheck);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, MoveCheck->text(), PathEdit->text());
        // An empty result means the dialog was cancelled; the old path is then kept.
        if (!d.isEmpty()) PathEdit->setText(d);
    });
    form->addRow(moveRow);
    Legend = new QLabel(page);
    Legend->setObjectName(QStringLiteral("LegendLabel"));
    Legend->setWordWrap(true);
    form->addRow(Legend);
    auto* buttons = new QHBoxLayout;
    PreviewBtn = Button(page, "PreviewBtn", QStringLiteral("Просмотр"), buttons);
    RenameBtn = Button(page, "RenameBtn", QStringLiteral("Переименовать"), buttons);
    UndoBtn = Button(page, "UndoRenameBtn", QStringLiteral("Undo last rename"), buttons);
    buttons->addStretch(1);
    connect(PreviewBtn, &QPushButton::clicked, this, &TEditorForm::PreviewClick);
    connect(RenameBtn, &QPushButton::clicked, this, &TEditorForm::RenameClick);
    connect(UndoBtn, &QPushButton::clicked, this, &TEditorForm::UndoRenameClick);
    form->addRow(buttons);
    return page;
}

// Replaces the built-in pop-up of a text box with the standard menu plus the case commands. The
// menu is built anew at each request, so it shows the actions' present texts and enabled state.
void TEditorForm::AddCaseMenu(QWidget* edit)
{
    edit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
        QMenu* menu = nullptr;
        if (auto* line = qobject_cast<QLineEdit*>(edit)) menu = line->createStandardContextMenu();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) menu = memo->createStandardContextMenu();
        if (!menu) return;
        menu->addSeparator();
        for (QAction* a : caseActions_) menu->addAction(a);
        menu->exec(edit->mapToGlobal(at));
        // createStandardContextMenu hands the menu over to the caller, so it is deleted here. The
        // case actions belong to the form and survive it.
        delete menu;
    });
}

// Works on whichever text box has the focus, as the actions carry only a mode and no target.
// Read-only boxes are left alone. The whole text is converted, not just a selection, and setting
// it anew clears the box's undo history.
void TEditorForm::ApplyCase(int mode)
{
    QWidget* w = QApplication::focusWidget();
    if (auto* line = qobject_cast<QLineEdit*>(w); line && !line->isReadOnly())
        line->setText(ToQ(ApplyCaseMode(FromQ(line->text()), mode)));
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(w); memo && !memo->isReadOnly())
        memo->setPlainText(ToQ(ApplyCaseMode(FromQ(memo->toPlainText()), mode)));
}

bool TEditorForm::eventFilter(QObject* watched, QEvent* event)
{
    // The case commands are there only while a text box of this window has the focus.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // The decision rests on the widget that has the focus now and not on the watched one, so
        // the same test serves both focus-in and focus-out. With no focus widget the commands are
        // switched off.
        QWidget* w = QApplication::focusWidget();
        const bool text =
            w && isAncestorOf(w) && (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w));
        for (QAction* a : caseActions_) a->setEnabled(text);
    }
    return TMDIForm::eventFilter(watched, event);
}

void TEditorForm::TranslateHook()
{
    TMDIForm::TranslateHook();
    OnePage->Retranslate();
    const std::pair<const char16_t*, const char16_t*> pages[] = {{u"OnePage.c", u"Один файл"},
                                                                 {u"GroupPage.c", u"Группа файлов"},
                                                                 {u"RenamePage.c", u"Переименование"}};
    for (int i = 0; i < 3; ++i) Pages->setTabText(i, ToQ(LangText(kForm, pages[i].first, pages[i].second)));
    const std::pair<int, const char16_t*> groups[] = {
        {102, u"Исполнитель"}, {100, u"Альбом"}, {107, u"Год"}, {104, u"Комментарий"}, {105, u"Жанр"}};
    for (int i = 0; i < kGroupFields; ++i)
        GroupChecks[size_t(i)]->setText(ToQ(LangMessage(groups[i].first, groups[i].second)));
    // The limit of 5 keeps the index inside kCaseDefaults. The lookup key is built from the index:
    // entry 2 asks for "i[2]" and falls back to "First letter capitalised".
    for (int i = 0; i < CaseBox->count() && i < 5; ++i)
        CaseBox->setItemText(
            i, ToQ(LangText(u"EditorForm.CaseBox", u"i[" + AsciiToWide(std::to_string(i)) + u"]",
                            kCaseDefaults[i])));
    const int menuOrder[] = {cmUpper, cmLower, cmFirst, cmWords};
    // Copies the texts from the case box, so it has to follow the loop that translates the box;
    // otherwise the menu would keep the previous language.
    for (size_t i = 0; i < 4; ++i) caseActions_[i]->setText(CaseBox->itemText(menuOrder[i]));
    const QString legend =
        LangTextQ(QStringLiteral("EditorForm"), QStringLiteral("Legend.c"),
                  QStringLiteral("%1 - artist, %T - title, %A - album, %Y - year, %G - genre, "
                                 "%C - comment, %3 - track, %2 - number in the run, / - a "
                                 "sub-folder"));
    // Joined with + and not with arg(), because the legend holds %1, %2 and %3 as literal text,
    // and arg() would take them for its own place markers.
    Legend->setText(
        legend + QStringLiteral(", %F - ") +
        LangTextQ(QStringLiteral("CNVForm.FileList"), QStringLiteral("c[0]"), QStringLiteral("Имя файла")));
}

// ---- settings ----

void TEditorForm::ReadSettings()
{
    TRuvoIniFileW& config = MainConfig();
    // A stored tab number outside the three pages is brought into range, so an edited or outdated
    // setting still opens a valid page: 7 becomes 2, and -1 becomes 0.
    Pages->setCurrentIndex(std::clamp(config.ReadInteger(kSection, u"Action", 0), 0, 2));
    TRuvoMemoryStream presets;
    // When no preset data is stored, Presets keeps the items it already has. This has to come
    // before FillPresets, which copies them into the box.
    if (config.ReadBinaryStream(kSection, u"Presets", &presets))
        Presets.FromText(std::string(presets.Bytes().begin(), presets.Bytes().end()));
    FillPresets(config.ReadString(kSection, u"RenameFMT", u"%1 - %T"));
    PathEdit->setText(ToQ(ReadFolderSetting(config, kSection, u"Path")));
    MoveCheck->setChecked(config.ReadBool(kSection, u"Move", false));
    shell_ = ToQ(ReadFolderSetting(config, kSection, u"Shell"));
    {
        // The stored folder is shown in the tree; the table shows the user list.
        const QSignalBlocker quiet(Tree);
        Tree->SelectPath(shell_);
    }
    SourceBox->setCurrentIndex(srUser);
    const int width = config.ReadInteger(kSection, u"ShellWidth", 185);
    // Once laid out, so the tree keeps its width and the table takes the rest.
    if (auto* split = findChild<QSplitter*>(QStringLiteral("ShellSplitter")))
        QMetaObject::invokeMethod(
            split,
            [split, width] {
                // Both sides get at least 50. With a width of 185 and a splitter of 900 the sizes
                // are 185 and 715; with a splitter of 200 the rest would be 15 and is raised to
                // 50. The queued call uses the splitter as its context, so it is dropped if the
                // splitter is gone by then.
                split->setSizes({std::max(width, 50), std::max(split->width() - width, 50)});
            },
            Qt::QueuedConnection);
}

void TEditorForm::WriteSettings()
{
    TRuvoIniFileW& config = MainConfig();
    config.WriteInteger(kSection, u"Action", Pages->currentIndex());
    config.WriteString(kSection, u"RenameFMT", FromQ(PatternBox->currentText()));
    config.WriteString(kSection, u"Path", FromQ(PathEdit->text()));
    config.WriteBool(kSection, u"Move", MoveCheck->isChecked());
    // When the tree has no folder selected, the path read at start is written back, so a folder
    // that could not be shown this time is not lost from the settings.
    config.WriteString(kSection, u"Shell", Tree->Path().isEmpty() ? FromQ(shell_) : FromQ(Tree->Path()));
    if (auto* split = findChild<QSplitter*>(QStringLiteral("ShellSplitter")))
        config.WriteInteger(kSection, u"ShellWidth", split->sizes().value(0, 185));
    // Stored as the raw bytes of the text form, which ReadSettings hands back to FromText; the two
    // conversions have to stay a matching pair.
    const std::string text = Presets.ToText();
    TRuvoMemoryStream presets(text.data(), text.size());
    config.WriteBinaryStream(kSection, u"Presets", presets);
    SaveMainConfig();
}

// ---- the lists ----

void TEditorForm::AddEditorPath(const WideString& path)
{
    SourceBox->setCurrentIndex(srUser);
    switch (ClassifyPath(path, kTaggable)) {
        case 0:
            UserList.push_back(path);
            break;
        case 1: {
            TRuvoSearch search;
            search.Folder = path;
            search.Masks = kTaggable;
            search.Start(false);
            for (int i = 0; i < search.Results.Count(); ++i) UserList.push_back(search.Results.Strings(i));
            break;
        }
        case 2: {
            TPlaylistItems items;
            LoadPlaylist(path, items, false);
            for (const TPlaylistItem& item : items) UserList.push_back(item.FileName);
            break;
        }
        default:
            // Paths of no recognised kind are judged by their name alone and are added when it
            // fits the mask list. Whether the file is there is tested later, in ShowList.
            if (FileInMaskList(path, kTaggable)) UserList.push_back(path);
            break;
    }
}

void TEditorForm::ShowFolder(const WideString& folder)
{
    Tree->SelectPath(ToQ(folder));
    SourceBox->setCurrentIndex(srFolder);
    // Called outright, because setCurrentIndex does not trigger a refresh and the tree may already
    // have been on this folder.
    RefreshTable();
}

// The folder source is searched again at each call and sorted, so the rows do not depend on the
// order in which the search finds the files. The user list keeps the order in which files were
// added. With no folder selected the table is emptied.
void TEditorForm::RefreshTable()
{
    if (SourceBox->currentIndex() == srFolder) {
        FolderList.clear();
        if (!Tree->Path().isEmpty()) {
            TRuvoSearch search;
            search.Folder = FromQ(Tree->Path());
            search.Masks = kTaggable;
            search.Start(false);
            for (int i = 0; i < search.Results.Count(); ++i) FolderList.push_back(search.Results.Strings(i));
            std::sort(FolderList.begin(), FolderList.end());
        }
        ShowList(FolderList);
    } else {
        ShowList(UserList);
    }
}

// Rebuilds all rows, so the previous selection is gone afterwards. Files that do not exist get no
// row, though their entry stays in the list passed in; row numbers therefore need not match list
// positions.
void TEditorForm::ShowList(const TWideStrArr& files)
{
    ++Refreshes;
    Table->clear();
    TProgressForm progress(this, QStringLiteral("Searching..."));
    for (size_t i = 0; i < files.size(); ++i) {
        if (!WideFileExists(files[i])) continue;
        // Percentage of files already handled: with three files it goes 0, 33, 66. The division is
        // never by zero, as the loop does not run for an empty list.
        progress.Update(int(i * 100 / files.size()));
        TFullInfo info;
        auto* row = new QTreeWidgetItem(Table);
        row->setText(colName, ToQ(WideExtractFileName(files[i])));
        row->setData(colName, kFileRole, ToQ(files[i]));
        if (tags::ReadFileInfo(files[i], info)) {
            row->setText(colArtist, ToQ(info.Artist));
            row->setText(colTitle, ToQ(info.Title));
            row->setText(colYear, ToQ(info.Year));
            row->setText(colInfo, InfoText(info));
        } else {
            // A file whose tags cannot be read keeps its row, so it can still be seen and removed;
            // its information column stays blank.
            for (int c : {colArtist, colTitle, colYear}) row->setText(c, QStringLiteral("Unsupported"));
        }
    }
    UpdateButtons();
    // Called by hand so the single-file page follows the rebuilt table even if no selection signal
    // came: with no row selected it is given an empty file name.
    RowChanged();
}

// Updates rows in place and keeps the selection. Rows are matched by exact full path, duplicates
// included. When a file cannot be read its old texts stay, and the information column is not
// touched.
void TEditorForm::RefreshRows(const TWideStrArr& files)
{
    for (int i = 0; i < Table->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = Table->topLevelItem(i);
        const WideString file = FromQ(row->data(colName, kFileRole).toString());
        if (std::find(files.begin(), files.end(), file) == files.end()) continue;
        TFullInfo info;
        if (tags::ReadFileInfo(file, info)) {
            row->setText(colArtist, ToQ(info.Artist));
            row->setText(colTitle, ToQ(info.Title));
            row->setText(colYear, ToQ(info.Year));
        }
    }
}

// Returns paths in table order, whatever order they were selected in. With three rows and none
// selected, RowFiles(true, true) gives all three, while a false second argument gives none. The
// inner call passes false for selectedOnly, so it cannot recurse again.
TWideStrArr TEditorForm::RowFiles(bool selectedOnly, bool allWhenNone) const
{
    TWideStrArr files;
    for (int i = 0; i < Table->topLevelItemCount(); ++i)
        if (!selectedOnly || Table->topLevelItem(i)->isSelected())
            files.push_back(FromQ(Table->topLevelItem(i)->data(colName, kFileRole).toString()));
    if (files.empty() && selectedOnly && allWhenNone) return RowFiles(false);
    return files;
}

void TEditorForm::UpdateButtons()
{
    const bool selection = !Table->selectedItems().isEmpty();
    const bool rows = Table->topLevelItemCount() > 0;
    // Removing applies to the user list alone; a folder's rows come from the disk.
    RemoveBtn->setEnabled(SourceBox->currentIndex() == srUser && selection);
    GroupSaveBtn->setEnabled(selection && !running_);
    ScanGainBtn->setEnabled(selection && !running_);
    // Needs rows but no selection, because renaming and its preview fall back to all rows when
    // none is selected.
    RenameBtn->setEnabled(rows && !running_);
    PreviewBtn->setEnabled(rows);
    // Undo depends on the rename journal being on disk, so it can also be offered for a rename
    // made before this window was opened.
    UndoBtn->setEnabled(!running_ && WideFileExists(RenameJournalFile()));
    UpdatePresetButtons();
}

void TEditorForm::RowChanged()
{
    UpdateButtons();
    QTreeWidgetItem* row = Table->currentItem();
    // The current item can stay current after it is deselected, so both are checked. The empty
    // name clears the page's file, and the comparison below avoids loading the same file again
    // each time the selection grows around it.
    const WideString file =
        row && row->isSelected() ? FromQ(row->data(colName, kFileRole).toString()) : WideString();
    if (file != OnePage->File()) OnePage->LoadFile(file);
}

void TEditorForm::AddFilesClick()
{
    TRuvoFileDialogW dialog;
    dialog.Options |= TRuvoFileDialogW::Bit(TRuvoFileDialogW::ofAllowMultiSelect);
    // The part before the bar is the label shown to the user and the part after it is the mask
    // list that filters the files.
    dialog.Filter = WideString(u"All supported files (") + kTaggable + u")|" + kTaggable;
    dialog.InitialDir = LastDir();
    if (!dialog.Execute(this)) return;
    SetLastDir(WideExtractFilePath(dialog.FileName));
    for (int i = 0; i < dialog.Files.Count(); ++i) UserList.push_back(dialog.Files.Strings(i));
    SourceBox->setCurrentIndex(srUser);
    RefreshTable();
}

void TEditorForm::RemoveClick()
{
    // The list below is rebuilt from the table, so doing this while a folder is shown would
    // overwrite the user list with that folder's files.
    if (SourceBox->currentIndex() != srUser) return;
    UserList.clear();
    // Keeps the paths of the unselected rows. Entries that had no row because their file is
    // missing drop out here too.
    for (int i = 0; i < Table->topLevelItemCount(); ++i)
        if (!Table->topLevelItem(i)->isSelected())
            UserList.push_back(FromQ(Table->topLevelItem(i)->data(colName, kFileRole).toString()));
    RefreshTable();
}

void TEditorForm::ClearClick()
{
    if (SourceBox->currentIndex() != srUser) return;
    UserList.clear();
    RefreshTable();
}

void TEditorForm::SelectAll()
{
    Table->selectAll();
}

void TEditorForm::SelectNone()
{
    Table->clearSelection();
}

void TEditorForm::LoadPlaylistsClick()
{
    TRuvoFileDialogW dialog;
    dialog.Options |= TRuvoFileDialogW::Bit(TRuvoFileDialogW::ofAllowMultiSelect);
    dialog.Filter = WideString(u"All Playlists(") + kPlaylistFileMasks + u")|" + kPlaylistFileMasks;
    dialog.InitialDir = LastDir();
    if (!dialog.Execute(this)) return;
    for (int i = 0; i < dialog.Files.Count(); ++i) {
        TPlaylistItems items;
        LoadPlaylist(dialog.Files.Strings(i), items, false);
        for (const TPlaylistItem& item : items) UserList.push_back(item.FileName);
    }
    SourceBox->setCurrentIndex(srUser);
    RefreshTable();
}

void TEditorForm::SavePlaylistClick()
{
    // Takes all rows shown, whatever is selected and whichever source is active.
    SaveListAsPlaylist(this, RowFiles(false));
}

// ---- dropping ----

void TEditorForm::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TEditorForm::dropEvent(QDropEvent* event)
{
    TWideStrArr paths;
    // Links that do not point to a local file are passed over; the rest of the drop still counts.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.push_back(FromQ(url.toLocalFile()));
    event->acceptProposedAction();
    DropPaths(paths);
}

void TEditorForm::DropPaths(const TWideStrArr& paths)
{
    // A drop while an earlier one is handled is ignored.
    if (dropping_) return;
    dropping_ = true;
    // A drop replaces the user list when that list is on show, but adds to it when a folder is on
    // show. This must be tested before the loop, because AddEditorPath switches the source to the
    // user list.
    if (SourceBox->currentIndex() != srFolder) UserList.clear();
    for (const WideString& p : paths) AddEditorPath(p);
    SourceBox->setCurrentIndex(srUser);
    RefreshTable();
    dropping_ = false;
}

// ---- the group page ----

void TEditorForm::Report(const std::vector<std::string>& failures)
{
    if (failures.empty()) return;
    WideString text;
    // Puts a line break between messages but not before the first: "a" and "b" become two lines.
    // An empty list shows nothing at all.
    for (const std::string& f : failures) text += (text.empty() ? u"" : u"\n") + Utf8ToWide(f);
    // When a hook is set it receives the text in place of the message window.
    if (ReportHook)
        ReportHook(text);
    else
        ShowReport(this, text);
}

void TEditorForm::GroupSaveClick()
{
    const TWideStrArr files = RowFiles();
    if (files.empty() || running_) return;
    tags::TSetInfo set;
    // Both arrays follow the order of the group boxes. Each text is passed on, but its flag is set
    // only for a ticked box, so a ticked box with an empty edit asks for that field with an empty
    // value.
    WideString* values[] = {&set.Artist, &set.Album, &set.Year, &set.Comment, &set.Genre};
    bool* flags[] = {&set.SetArtist, &set.SetAlbum, &set.SetYear, &set.SetComment, &set.SetGenre};
    for (int i = 0; i < kGroupFields; ++i) {
        *flags[i] = GroupChecks[size_t(i)]->isChecked();
        *values[i] = FromQ(GroupEdits[size_t(i)]->text());
    }
    std::vector<std::string> failures;
    // Set before UpdateButtons so the commands that write files are disabled for the whole run,
    // and cleared before RefreshTable, whose own UpdateButtons call enables them again.
    running_ = true;
    UpdateButtons();
    {
        TProgressForm progress(this, QStringLiteral("Editing..."));
        for (size_t i = 0; i < files.size(); ++i) {
            progress.Update(int(i * 100 / files.size()));
            std::string error;
            // One file's failure does not stop the others; the report lists it.
            if (!tags::WriteTagSet(files[i], set, &error))
                failures.push_back(error.empty() ? NativePath(files[i]) + ": not written" : error);
        }
    }
    running_ = false;
    RefreshTable();
    Report(failures);
}

void TEditorForm::ScanReplayGainClick()
{
    const TWideStrArr files = RowFiles();
    if (files.empty() || running_) return;
    running_ = true;
    closeAfterRun_ = false;
    // A stop request cannot be taken back, so each run starts with a fresh source; otherwise one
    // cancelled run would stop the next at once.
    stop_ = std::stop_source();
    UpdateButtons();
    const TPeakKind peak = PeakBox->currentIndex() == 1 ? TPeakKind::Sample : TPeakKind::True;
    std::vector<std::string> failures;
    {
        // The scan runs on its own threads; this one keeps the window alive and watches Esc.
        TProgressForm progress(this, QStringLiteral("ReplayGain..."),
                               ToQ(LangMessage(92, u"Нажмите ESC для отмены")));
        // The scan thread writes this count while the loop below reads it, hence the atomic.
        std::atomic<size_t> done{0};
        std::stop_source stop;
        TAlbumGain album;
        // The thread captures local variables by reference, so it must have finished before this
        // block ends. The album result has no lock of its own and is read only after the join.
        std::jthread scan([&] {
            album = ScanReplayGain(files, peak, 0, stop.get_token(), [&](size_t n, size_t) { done = n; });
        });
        while (done < files.size()) {
            // Two ways to stop lead to one source: Update reports Esc, and stop_ is set by
            // CloseQuery when the user agrees to close. With 3 of 12 files done the bar gets 25.
            if (progress.Update(int(done * 100 / files.size()))) stop.request_stop();
            if (stop_.stop_requested()) stop.request_stop();
            QThread::msleep(20);
        }
        scan.join();
        // Gains are written only after a scan that nobody stopped, so the files are not touched
        // while scanning.
        if (!stop.stop_requested())
            failures = WriteReplayGain(album);
        else
            failures.push_back("ReplayGain: stopped; nothing was written");
        if (album.Ok)
            failures.push_back("ReplayGain: album gain " + QString::number(album.Gain, 'f', 2).toStdString() +
                               " dB, " + PeakKindName(peak) + " " +
                               QString::number(album.Peak, 'f', 6).toStdString() + " written into " +
                               std::to_string(files.size() - failures.size()) + " files");
    }
    running_ = false;
    RefreshTable();
    Report(failures);
    if (closeAfterRun_) close();
}

// ---- renaming ----

void TEditorForm::FillPresets(const WideString& select)
{
    // Clearing and filling the box would otherwise fire editTextChanged at each step. The buttons
    // are brought up to date once, after the signals are back on.
    PatternBox->blockSignals(true);
    PatternBox->clear();
    for (const WideString& p : Presets.Items) PatternBox->addItem(ToQ(p));
    // Comes after the items are added, because the first item put into an empty box becomes its
    // current text. The pattern need not be one of the presets.
    PatternBox->setEditText(ToQ(select));
    PatternBox->blockSignals(false);
    UpdatePresetButtons();
}

void TEditorForm::UpdatePresetButtons()
{
    const WideString p = FromQ(PatternBox->currentText());
    AddPresetBtn->setEnabled(Presets.CanAdd(p));
    DeletePresetBtn->setEnabled(Presets.CanDelete(p));
}

void TEditorForm::AddPresetClick()
{
    const WideString p = FromQ(PatternBox->currentText());
    Presets.Add(p);
    FillPresets(p);
}

void TEditorForm::DeletePresetClick()
{
    Presets.Delete(FromQ(PatternBox->currentText()));
    // Shows the first of the remaining presets, which requires that at least one is left after the
    // deletion.
    FillPresets(Presets.Items.front());
}

// An empty result means that files stay in their own folders. Preview and rename both get the
// folder from here, so they plan with the same target.
WideString TEditorForm::TargetFolder() const
{
    return MoveCheck->isChecked() ? WideIncludeTrailingBackslash(FromQ(PathEdit->text())) : WideString();
}

void TEditorForm::PreviewClick()
{
    const TWideStrArr files = RowFiles(true, true);
    // Planned from the same inputs as in RenameClick, so the preview shows what a rename would aim
    // at for the same rows. Nothing is renamed here.
    const auto plan =
        PlanRename(files, FromQ(PatternBox->currentText()), CaseBox->currentIndex(), TargetFolder());
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("PreviewForm"));
    dialog.setWindowTitle(QStringLiteral("Rename/Sort preview"));
    dialog.setFixedSize(520, 400);
    auto* layout = new QVBoxLayout(&dialog);
    auto* list = new QTreeWidget(&dialog);
    list->setObjectName(QStringLiteral("PreviewList"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({ToQ(LangMessage(89, u"Оригинал:")), ToQ(LangMessage(90, u"Результат"))});
    list->setColumnWidth(0, 240);
    list->setColumnWidth(1, 240);
    list->setAccessibleName(dialog.windowTitle());
    for (const TRenamePlanRow& row : plan) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, ToQ(WideExtractFileName(row.Source)));
        if (!row.Readable) {
            item->setText(1, ToQ(LangMessage(91, u"Тег не найден - файл не будет переименован")));
            continue;
        }
        // An empty target leaves the file where it is, so its present name is shown as the result.
        const WideString target = row.Target.empty() ? row.Source : row.Target;
        // Below the target folder, as it will be made.
        const WideString base = TargetFolder().empty() ? WideExtractFilePath(row.Source) : TargetFolder();
        // Cuts the base folder off when the target starts with it; rfind with position 0 is a
        // prefix test. With base "D:\Music\" (9 characters), "D:\Music\Artist\01.mp3" is shown as
        // "Artist\01.mp3". A target outside the base is shown in full.
        item->setText(1, ToQ(target.substr(target.rfind(base, 0) == 0 ? base.size() : 0)));
        if (row.Collides) {
            item->setForeground(1, Qt::red);
            item->setToolTip(
                1, QStringLiteral(
                       "A file of this name exists or another row gets it: this file keeps its name"));
        }
    }
    layout->addWidget(list);
    // exec() blocks until the dialog closes, so the hook is queued beforehand and runs inside the
    // dialog's own event loop.
    if (PreviewHook)
        QMetaObject::invokeMethod(
            &dialog, [this, &dialog] { PreviewHook(dialog); }, Qt::QueuedConnection);
    dialog.exec();
}

void TEditorForm::RenameClick()
{
    if (running_) return;
    const TWideStrArr files = RowFiles(true, true);
    if (files.empty()) return;
    running_ = true;
    closeAfterRun_ = false;
    stop_ = std::stop_source();
    UpdateButtons();
    std::vector<std::string> failures;
    {
        TProgressForm progress(this, QStringLiteral("Renaming..."),
                               ToQ(LangMessage(92, u"Нажмите ESC для отмены")));
        const auto plan =
            PlanRename(files, FromQ(PatternBox->currentText()), CaseBox->currentIndex(), TargetFolder());
        const auto results = RunRename(
            plan,
            [&](size_t done, size_t count) {
                progress.SetCaption(QStringLiteral("Renaming...%1/%2").arg(done).arg(count));
                // Esc in the progress window and a confirmed close both set the same stop source,
                // whose token RunRename gets below.
                if (progress.Update(int(done * 100 / count))) stop_.request_stop();
            },
            stop_.get_token());
        // Goes through the results before RefreshTable: ShowList skips files that do not exist, so
        // an entry still under its old name would lose its row.
        for (const TRenameResult& r : results) {
            if (r.Outcome == TRenameResult::Failed || r.Outcome == TRenameResult::Skipped)
                failures.push_back(r.Error);
            // The user list follows its files to their new names.
            if (r.Outcome == TRenameResult::Renamed)
                std::replace(UserList.begin(), UserList.end(), r.Source, r.Target);
        }
    }
    // Has to be cleared before close() below, or CloseQuery would take the run for unfinished and
    // ask again.
    running_ = false;
    // The renamed files are the user list's entries under their new names.
    RefreshTable();
    Report(failures);
    if (closeAfterRun_) close();
}

void TEditorForm::UndoRenameClick()
{
    if (running_) return;
    std::vector<std::string> failures;
    for (const TRenameResult& r : UndoLastRename())
        if (r.Outcome == TRenameResult::Failed || r.Outcome == TRenameResult::Skipped)
            failures.push_back(r.Error);
    // The refresh ends in UpdateButtons, which looks for the journal file again and sets the Undo
    // button to match.
    RefreshTable();
    Report(failures);
}

// ---- closing ----

bool TEditorForm::CloseQuery()
{
    // With no run in progress the base class decides. During a run the answer is false even after
    // a Yes: the request is only noted, and RenameClick or ScanReplayGainClick calls close()
    // later, when running_ is false and this first line lets it pass.
    if (!running_) return TMDIForm::CloseQuery();
    if (ShowMessage(LangMessage(31, u"Операция не завершена, закрыть?"), FromQ(windowTitle()),
                    MessageKind::Question) != MessageResult::Yes)
        return false;
    // The run stops after the file it is on; the window closes once it has returned.
    stop_.request_stop();
    closeAfterRun_ = true;
    return false;
}

void TEditorForm::closeEvent(QCloseEvent* event)
{
    // Settings are written only once the close has been accepted, and while the widgets they are
    // read from still exist.
    if (!CloseQuery()) return event->ignore();
    WriteSettings();
    TMDIForm::closeEvent(event);
}

}  // namespace ruvo
