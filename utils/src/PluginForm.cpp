/*
 * Drives a dialog that moves plug-ins between a list of files not loaded and a list of loaded
 * ones. Two free functions work out the lists from the plug-in manager. Refill puts them into the
 * widgets and stores the loaded rows in rows_, in the same order as the tree, so a position in the
 * tree is also an index into rows_. The load and unload commands change the manager and then call
 * Refill, which rebuilds both sides and the details below the tree. Two check boxes are read from
 * the settings in the constructor and written back in done().
 */
#include "PluginForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ruvo/common/Settings.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/plugins/Codec.h"
#include "ruvo/plugins/Kinds.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo {

namespace {

constexpr const char16_t* kSection = u"sys_u";

// Tests a plug-in's kind bits against a filter. Anything but 1 and 2 accepts either kind, so a
// file with both bits passes every filter and a file with neither passes none.
bool Fits(uint32_t kinds, int filter)
{
    switch (filter) {
        case 1:
            return kinds & pkInput;
        case 2:
            return kinds & pkCodec;
        default:
            return kinds & (pkInput | pkCodec);
    }
}

}  // namespace

std::vector<WideString> UnloadedPlugins(const TRuvoPluginManager& manager, int filter)
{
    std::vector<WideString> out;
    for (const WideString& name : SortedFileNames(manager.Folder())) {
        // Tested before the probe, so a file that is already loaded is not probed again.
        if (manager.IndexOf(name) >= 0) continue;
        // The folder and the name are joined with nothing between them, so Folder() has to end
        // with a separator.
        if (Fits(ProbeKinds(manager.Folder() + name), filter)) out.push_back(name);
    }
    return out;
}

// Makes one row for each kind a module offers, in the manager's order. With filter 0, a module
// that fills both slots gives an input row and then an encoder row with the same Module.
std::vector<TPluginRow> LoadedPlugins(const TRuvoPluginManager& manager, int filter, bool hideOwn)
{
    std::vector<TPluginRow> out;
    for (int i = 0; i < manager.Count(); ++i) {
        const TRuvoPluginItem& item = *manager.Items(i);
        const bool own = WideSameText(item.Name, manager.ProgramName());
        if (own && hideOwn) continue;
        // Written as "not 2" so that filter 0 passes here and in the codec test below. An empty
        // slot gives a null cast and therefore no row.
        if (filter != 2)
            if (const auto* in = dynamic_cast<const TRuvoInputPlugin*>(item.Slot(psInput))) {
                TPluginRow row{Utf8ToWide(in->DisplayName), item.Name, 1, {}, own};
                row.Texts[0] = row.Name;
                // Texts[2] is left empty for an input plug-in, so the third detail label stays
                // blank.
                row.Texts[1] = Utf8ToWide(in->Extensions);
                row.Texts[3] = item.Path;
                out.push_back(std::move(row));
            }
        if (filter != 1)
            if (const auto* codec = dynamic_cast<const TRuvoCodecPlugin*>(item.Slot(psCodec))) {
                const TRuvoCodec c(*codec);
                TPluginRow row{c.InfoText(1), item.Name, 2, {}, own};
                // Texts 0 to 2 take info texts 1 to 3, so the first detail line repeats the row's
                // name.
                for (int t = 0; t < 3; ++t) row.Texts[t] = c.InfoText(t + 1);
                row.Texts[3] = own ? item.Name : item.Path;
                out.push_back(std::move(row));
            }
    }
    return out;
}

TUtilsPluginForm::TUtilsPluginForm(TRuvoPluginManager& manager, TRuvoIniFileW& config, bool unloadable,
                                   QWidget* parent)
    : TRuvoFormOf<QDialog>(parent), manager_(manager), config_(config), unloadable_(unloadable)
{
    setObjectName(QStringLiteral("PluginsForm"));
    setWindowTitle(tr("Plug-ins"));
    resize(760, 440);
    auto* root = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    root->addLayout(sides, 1);
    const auto filterBox = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        // The order matters: the index of the chosen entry is passed on unchanged as the filter, 0
        // for all, 1 for input and 2 for encoders.
        c->addItems({tr("(all plugins)"), tr("Input"), tr("Encoder")});
        return c;
    };
    const auto button = [this](const char* name, const QString& text, void (TUtilsPluginForm::*run)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, run);
        return b;
    };

    // Not loaded.
    auto* left = new QVBoxLayout;
    auto* filesLabel = new QLabel(tr("&Not loaded:"), this);
    filesLabel->setObjectName(QStringLiteral("FilesLabel"));
    FilesBox = filterBox("FilesBox");
    FileList = new QListWidget(this);
    FileList->setObjectName(QStringLiteral("FileList"));
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileList->setAccessibleName(tr("Plug-ins not loaded"));
    filesLabel->setBuddy(FileList);
    left->addWidget(filesLabel);
    left->addWidget(FilesBox);
    left->addWidget(FileList, 1);
    auto* leftButtons = new QHBoxLayout;
    leftButtons->addWidget(button("LoadBtn", tr("&Load"), &TUtilsPluginForm::LoadSelected));
    leftButtons->addWidget(button("LoadAllBtn", tr("Load &all"), &TUtilsPluginForm::LoadAll));
    left->addLayout(leftButtons);
    sides->addLayout(left, 2);

    // Loaded.
    auto* right = new QVBoxLayout;
    auto* loadedLabel = new QLabel(tr("Loa&ded:"), this);
    loadedLabel->setObjectName(QStringLiteral("LoadedLabel"));
    LoadedBox = filterBox("LoadedBox");
    LoadedList = new QTreeWidget(this);
    LoadedList->setObjectName(QStringLiteral("LoadedList"));
    LoadedList->setRootIsDecorated(false);
    LoadedList->setHeaderLabels({tr("Name"), tr("Module")});
    LoadedList->setAccessibleName(tr("Loaded plug-ins"));
    LoadedList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    MarkListView(LoadedList);
    loadedLabel->setBuddy(LoadedList);
    right->addWidget(loadedLabel);
    right->addWidget(LoadedBox);
    right->addWidget(LoadedList, 1);
    auto* info = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        texts_[i] = new QLabel(this);
        // The labels are named Label9 to Label12, and label i shows Texts[i] of the current row.
        texts_[i]->setObjectName(QStringLiteral("Label%1").arg(9 + i));
        texts_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        texts_[i]->setWordWrap(true);
        info->addWidget(texts_[i], i, 0, 1, 2);
    }
    kindInput_ = new QCheckBox(tr("Input"), this);
    kindInput_->setObjectName(QStringLiteral("CheckBox1"));
    kindEncoder_ = new QCheckBox(tr("Encoder"), this);
    kindEncoder_->setObjectName(QStringLiteral("CheckBox3"));
    for (QCheckBox* c : {kindInput_, kindEncoder_}) {
        c->setEnabled(false);  // shows the kind; not a choice
        info->addWidget(c, 4, c == kindInput_ ? 0 : 1);
    }
    right->addLayout(info);
    auto* rightButtons = new QHBoxLayout;
    UnloadBtn = button("UnloadBtn", tr("&Unload"), &TUtilsPluginForm::UnloadSelected);
    UnloadAllBtn = button("UnloadAllBtn", tr("Unload all"), &TUtilsPluginForm::UnloadAll);
    rightButtons->addWidget(UnloadBtn);
    rightButtons->addWidget(UnloadAllBtn);
    right->addLayout(rightButtons);
    sides->addLayout(right, 3);

    LoadAllBox = new QCheckBox(tr("Load &every plug-in at start"), this);
    LoadAllBox->setObjectName(QStringLiteral("CheckBox8"));
    // Without a stored value the default of 1 ticks the box. Any stored number other than 1 leaves
    // it unticked.
    LoadAllBox->setChecked(ReadIntegerSafe(config_, kSection, u"loadallplg", 1) == 1);
    HideOwnBox = new QCheckBox(tr("&Hide the program's own"), this);
    HideOwnBox->setObjectName(QStringLiteral("CheckBox7"));
    HideOwnBox->setChecked(ReadIntegerSafe(config_, kSection, u"notshowstd", 0) == 1);
    root->addWidget(LoadAllBox);
    root->addWidget(HideOwnBox);
    if (!unloadable_) {
        auto* note = new QLabel(tr("Close the converter and the recorder to unload plug-ins."), this);
        note->setObjectName(QStringLiteral("BusyLabel"));
        root->addWidget(note);
    }
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so it arrives here as rejected and goes through
    // done(), which saves the settings.
    connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
    root->addWidget(close);

    // Connected only now, because filling a combo box and ticking a check box also send these
    // signals, and Refill uses widgets that did not exist at that point.
    connect(FilesBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TUtilsPluginForm::Refill);
    connect(LoadedBox, qOverload<int>(&QComboBox::currentIndexChanged), this, &TUtilsPluginForm::Refill);
    connect(HideOwnBox, &QCheckBox::toggled, this, &TUtilsPluginForm::Refill);
    connect(FileList, &QListWidget::itemActivated, this, &TUtilsPluginForm::LoadSelected);
    connect(LoadedList, &QTreeWidget::itemActivated, this, &TUtilsPluginForm::UnloadSelected);
    connect(LoadedList, &QTreeWidget::currentItemChanged, this, &TUtilsPluginForm::ShowRow);
    Refill();
}

// Rebuilds both lists from the manager's present state. The selection and the current item are
// lost, so callers must finish with the list items before calling it.
void TUtilsPluginForm::Refill()
{
    FileList->clear();
    for (const WideString& name : UnloadedPlugins(manager_, FilesBox->currentIndex()))
        FileList->addItem(ToQ(name));
    LoadedList->clear();
    rows_ = LoadedPlugins(manager_, LoadedBox->currentIndex(), HideOwnBox->isChecked());
    // Items are added in the order of rows_. Sorting the tree would break the match between
    // positions that ShowRow and UnloadSelected rely on.
    for (const TPluginRow& r : rows_)
        LoadedList->addTopLevelItem(new QTreeWidgetItem({ToQ(r.Name), ToQ(r.Module)}));
    UnloadAllBtn->setEnabled(unloadable_ && !rows_.empty());
    // Called directly because the tree has just lost its current item: the details go blank and
    // Unload is disabled until a row is chosen.
    ShowRow();
}

// Shows the details of the tree's current row. With no current row the labels are emptied, both
// kinds are unticked and Unload is disabled.
void TUtilsPluginForm::ShowRow()
{
    const int at =
        LoadedList->currentItem() ? LoadedList->indexOfTopLevelItem(LoadedList->currentItem()) : -1;
    // The check against the size keeps a position that does not match rows_ from reading past its
    // end.
    const TPluginRow* row =
        at >= 0 && static_cast<size_t>(at) < rows_.size() ? &rows_[static_cast<size_t>(at)] : nullptr;
    for (int i = 0; i < 4; ++i) texts_[i]->setText(row ? ToQ(row->Texts[i]) : QString());
    kindInput_->setChecked(row && row->Kind == 1);
    kindEncoder_->setChecked(row && row->Kind == 2);
    UnloadBtn->setEnabled(unloadable_ && row && !row->Own);
}

// Loads every selected file, also when a single item was activated. The result of Load is not
// looked at: Refill asks the manager again, so a file it still does not hold stays in the left
// list.
void TUtilsPluginForm::LoadSelected()
{
    for (QListWidgetItem* item : FileList->selectedItems()) manager_.Load(FromQ(item->text()));
    Refill();
}

// Works on what the list shows, so the filter counts: with "Input" chosen, files that are encoders
// only are left alone.
void TUtilsPluginForm::LoadAll()
{
    for (int i = 0; i < FileList->count(); ++i) manager_.Load(FromQ(FileList->item(i)->text()));
    Refill();
}

void TUtilsPluginForm::UnloadSelected()
{
    // Activating a row in the tree also leads here without passing through the button, so the
    // button's state is checked as the rule for what may be unloaded.
    if (!UnloadBtn->isEnabled()) return;
    const int at =
        LoadedList->currentItem() ? LoadedList->indexOfTopLevelItem(LoadedList->currentItem()) : -1;
    if (at < 0 || static_cast<size_t>(at) >= rows_.size()) return;
    // Unloading goes by module, not by row: a module shown both as input and as encoder goes as a
    // whole.
    manager_.Unload(rows_[static_cast<size_t>(at)].Module);
    // What is unloaded by hand is not to come back by itself.
    LoadAllBox->setChecked(false);
    Refill();
}

// Unloads the modules of the rows now shown, so the filter limits it, and skips the program's own.
// rows_ stays unchanged during the loop, as only Refill replaces it.
void TUtilsPluginForm::UnloadAll()
{
    if (!unloadable_) return;
    for (const TPluginRow& r : rows_)
        if (!r.Own) manager_.Unload(r.Module);
    LoadAllBox->setChecked(false);
    Refill();
}

// QDialog passes both accept and reject through here, so the two settings are written however the
// user ends the dialog. They are written before the base call, which hides the window and reports
// the result.
void TUtilsPluginForm::done(int result)
{
    config_.WriteInteger(kSection, u"loadallplg", LoadAllBox->isChecked() ? 1 : 0);
    config_.WriteInteger(kSection, u"notshowstd", HideOwnBox->isChecked() ? 1 : 0);
    TRuvoFormOf<QDialog>::done(result);
}

}  // namespace ruvo
