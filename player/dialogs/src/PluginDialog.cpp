/*
 * Runs a modal window that moves plug-ins between two lists, unloaded files on the left and loaded
 * plug-ins on the right. Both lists are snapshots: Refill() copies them from the plug-in manager
 * into lists_ and rows_ and redraws the widgets, and LoadNames() and UnloadRows() change the
 * manager and then refill. rows_ runs in parallel with the right-hand tree, so the position of the
 * current tree item is the index into rows_. Unloading stops playback first if a plug-in may be in
 * use.
 */
#include "PluginDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "ruvo/player/dialogs/DialogParts.h"
#include "ruvo/audio/bass.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/Settings.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/plugins/PluginManager.h"

namespace ruvo {

namespace {

}  // namespace

// Creates the widgets, then connects the signals, then fills the lists; the order matters. The
// manager is kept by reference and has to outlive the dialog.
TPluginCtrl::TPluginCtrl(TRuvo_Classic& window, TRuvoPluginManager& plugins)
    : TDialogForm(&window), window_(window), plugins_(plugins)
{
    setObjectName(QStringLiteral("TPluginCtrl"));
    setWindowTitle(QStringLiteral("Ruvo Classic Plugin Control"));
    auto* root = new QVBoxLayout(this);
    auto* sides = new QHBoxLayout;
    root->addLayout(sides, 1);

    auto* left = new QGroupBox(QStringLiteral("Not loaded"), this);
    left->setObjectName(QStringLiteral("GroupBox1"));
    auto* l = new QVBoxLayout(left);
    playerBox_ = new QComboBox(left);
    playerBox_->setObjectName(QStringLiteral("PlayerBox"));
    playerBox_->setAccessibleName(QStringLiteral("Kind of files"));
    // The position of an entry is the index into chosen[] in Refill(): entry 2, "Visual", picks
    // lists_.Visual. A new entry needs a slot there and a wider clamp.
    playerBox_->addItems({QStringLiteral("(all plugins)"), QStringLiteral("Input"), QStringLiteral("Visual"),
                          QStringLiteral("Addon"), QStringLiteral("DSP")});
    unloaded_ = new QListWidget(left);
    unloaded_->setObjectName(QStringLiteral("ListBox1"));
    unloaded_->setAccessibleName(QStringLiteral("Files not loaded"));
    // Several files can be marked at once, and LoadNames(false) loads all of them.
    // UnloadRows(false), by contrast, goes by the current row alone.
    unloaded_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* loadRow = new QHBoxLayout;
    QPushButton* load = NamedButton(left, "Button1", QStringLiteral("Load"));
    QPushButton* loadAllFiles = NamedButton(left, "Button2", QStringLiteral("Load all"));
    loadRow->addWidget(load);
    loadRow->addWidget(loadAllFiles);
    l->addWidget(playerBox_);
    l->addWidget(unloaded_, 1);
    l->addLayout(loadRow);
    sides->addWidget(left, 2);

    auto* right = new QGroupBox(QStringLiteral("Loaded"), this);
    right->setObjectName(QStringLiteral("GroupBox2"));
    auto* r = new QVBoxLayout(right);
    kindBox_ = new QComboBox(right);
    kindBox_->setObjectName(QStringLiteral("ComboBox1"));
    kindBox_->setAccessibleName(QStringLiteral("Kind of plug-ins"));
    // Refill() casts this index straight to TPluginRowFilter, so the entries must keep the order
    // of that enum. It is not the order of playerBox_: "Visual" is 4 here and 2 there.
    kindBox_->addItems({QStringLiteral("(all plugins)"), QStringLiteral("Input"), QStringLiteral("Encoder"),
                        QStringLiteral("DSP"), QStringLiteral("Visual"), QStringLiteral("Addon")});
    loaded_ = new QTreeWidget(right);
    loaded_->setObjectName(QStringLiteral("ListView1"));
    loaded_->setAccessibleName(QStringLiteral("Loaded plug-ins"));
    loaded_->setRootIsDecorated(false);
    loaded_->setColumnCount(2);
    loaded_->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Module")});
    loaded_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    MarkListView(loaded_);
    r->addWidget(kindBox_);
    r->addWidget(loaded_, 1);
    auto* details = new QGridLayout;
    // Same order as kinds[] in ShowRow(), which ticks the boxes by index; change both together.
    const char* kindNames[] = {"Input", "Visual", "Encoder", "DSP", "Addon"};
    for (int i = 0; i < 5; ++i) {
        kinds_[i] = new QCheckBox(QString::fromLatin1(kindNames[i]), right);
        kinds_[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        kinds_[i]->setAccessibleName(kinds_[i]->text());
        // The boxes just display the kind of the current row, so the user can't toggle them.
        kinds_[i]->setEnabled(false);
        details->addWidget(kinds_[i], 0, i);
    }
    for (int i = 0; i < 4; ++i) {
        texts_[i] = new QLabel(right);
        texts_[i]->setObjectName(QStringLiteral("Label%1").arg(i + 9));
        MarkOwnText(texts_[i]);
        texts_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A long extension list must not widen the window; it wraps instead.
        texts_[i]->setWordWrap(true);
        texts_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // Grid row 0 holds the five check boxes, so text i goes into row i + 1 and spans all five
        // columns.
        details->addWidget(texts_[i], i + 1, 0, 1, 5);
    }
    r->addLayout(details);
    auto* unloadRow = new QHBoxLayout;
    unload_ = NamedButton(right, "Button3", QStringLiteral("Unload"));
    QPushButton* unloadAll = NamedButton(right, "Button4", QStringLiteral("Unload all"));
    configure_ = NamedButton(right, "Button7", QStringLiteral("Configure..."));
    unloadRow->addWidget(unload_);
    unloadRow->addWidget(unloadAll);
    unloadRow->addWidget(configure_);
    r->addLayout(unloadRow);
    sides->addWidget(right, 3);

    auto* bottom = new QHBoxLayout;
    hideOwn_ = new QCheckBox(QStringLiteral("Hide the built-in plug-ins"), this);
    hideOwn_->setObjectName(QStringLiteral("CheckBox7"));
    hideOwn_->setAccessibleName(hideOwn_->text());
    hideOwn_->setChecked(window.Settings().System.NotShowStd);
    loadAll_ = new QCheckBox(QStringLiteral("Load every plug-in at start-up"), this);
    loadAll_->setObjectName(QStringLiteral("CheckBox8"));
    loadAll_->setAccessibleName(loadAll_->text());
    loadAll_->setChecked(window.Settings().System.LoadAllplg);
    site_ = NamedButton(this, "Button5", QStringLiteral("Plug-ins on the web"));
    QPushButton* close = NamedButton(this, "Button6", QStringLiteral("Close"));
    close->setDefault(true);
    bottom->addWidget(hideOwn_);
    bottom->addWidget(loadAll_);
    bottom->addStretch(1);
    bottom->addWidget(site_);
    bottom->addWidget(close);
    root->addLayout(bottom);

    // Read once while the dialog is built; the click handler keeps its own copy of the text.
    const QString site = ToQ(MainConfig().ReadString(u"System", kPluginSiteKey, WideString()));
    site_->setVisible(!site.isEmpty());
    connect(site_, &QPushButton::clicked, this, [site] { QDesktopServices::openUrl(QUrl(site)); });
    // Connected after the boxes are filled and ticked. Adding the first entries moves a combo box
    // from index -1 to 0, and a Refill() at that point would use loaded_ and hideOwn_ before they
    // exist.
    connect(playerBox_, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
    connect(kindBox_, &QComboBox::currentIndexChanged, this, [this] { Refill(); });
    connect(hideOwn_, &QCheckBox::toggled, this, [this] { Refill(); });
    connect(load, &QPushButton::clicked, this, [this] { LoadNames(false); });
    connect(loadAllFiles, &QPushButton::clicked, this, [this] { LoadNames(true); });
    connect(unloaded_, &QListWidget::itemActivated, this, [this] { LoadNames(false); });
    connect(unload_, &QPushButton::clicked, this, [this] { UnloadRows(false); });
    connect(unloadAll, &QPushButton::clicked, this, [this] { UnloadRows(true); });
    connect(loaded_, &QTreeWidget::itemActivated, this, [this] { UnloadRows(false); });
    connect(loaded_, &QTreeWidget::currentItemChanged, this, [this] { ShowRow(); });
    new TKeyAction(loaded_, QKeyCombination(Qt::Key_Delete), [this] { UnloadRows(false); });
    connect(configure_, &QPushButton::clicked, this, [this] {
        // Without a current item the index is -1, which the range check rejects.
        const int i = loaded_->indexOfTopLevelItem(loaded_->currentItem());
        if (i >= 0 && i < static_cast<int>(rows_.size()))
            RunGuarded("configure plug-in", [&] {
                ConfigurePlugin(rows_[static_cast<size_t>(i)], reinterpret_cast<void*>(winId()));
            });
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    Refill();
    resize(760, 460);
}

// Has to run after each load or unload, since the lists don't follow the manager by themselves.
// The selection is not carried over: afterwards nothing is selected on the left and the first row
// is current on the right.
void TPluginCtrl::Refill()
{
    lists_ = ScanUnloadedPlugins(plugins_);
    const std::vector<WideString>* chosen[] = {&lists_.All, &lists_.Input, &lists_.Visual, &lists_.Addon,
                                               &lists_.DSP};
    unloaded_->clear();
    // currentIndex() is -1 when nothing is chosen; the clamp turns that into 0, the list of all
    // files.
    for (const WideString& name : *chosen[std::clamp(playerBox_->currentIndex(), 0, 4)])
        unloaded_->addItem(ToQ(name));
    rows_ = PluginRows(plugins_, static_cast<TPluginRowFilter>(std::clamp(kindBox_->currentIndex(), 0, 5)),
                       hideOwn_->isChecked());
    loaded_->clear();
    // Items are added in the order of rows_, and the other methods find a row by its position.
    // Sorting the tree alone would make them act on the wrong plug-in.
    for (const TPluginInfo& row : rows_)
        new QTreeWidgetItem(loaded_, {QString::fromUtf8(row.Caption), ToQ(row.FileName)});
    if (loaded_->topLevelItemCount() > 0) loaded_->setCurrentItem(loaded_->topLevelItem(0));
    // Setting the current item already leads here through currentItemChanged, but an empty list
    // has no item to set. This call clears the details in that case.
    ShowRow();
}

// Without a current row the pointer is null, which clears the boxes and texts, hides Configure and
// disables Unload.
void TPluginCtrl::ShowRow()
{
    const int i = loaded_->indexOfTopLevelItem(loaded_->currentItem());
    const TPluginInfo* row =
        i >= 0 && i < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(i)] : nullptr;
    const uint8_t kinds[] = {TPluginInfo::kiInput, TPluginInfo::kiVisual, TPluginInfo::kiEncoder,
                             TPluginInfo::kiDSP, TPluginInfo::kiAddon};
    for (int k = 0; k < 5; ++k) kinds_[k]->setChecked(row && row->Kind == kinds[k]);
    for (int t = 0; t < 4; ++t) {
        // Extension lists break after each ";".
        QString text = row ? QString::fromUtf8(row->Texts[t]) : QString();
        // The zero-width space gives the word wrap a place to break: "a;b" looks the same but can
        // now split after the semicolon.
        texts_[t]->setText(text.replace(u';', QStringLiteral(";\u200B")));
    }
    configure_->setVisible(row && row->Configurable);
    // This covers just the button. UnloadRows() tests Own again, because the Delete key,
    // activating a row and "Unload all" don't depend on it.
    unload_->setEnabled(row && !row->Own);
}

// The left list is not rebuilt until the loop has ended, so the positions stay valid while
// plug-ins load.
void TPluginCtrl::LoadNames(bool all)
{
    RunGuarded("load plug-ins", [&] {
        for (int i = 0; i < unloaded_->count(); ++i)
            if (all || unloaded_->item(i)->isSelected()) plugins_.Load(FromQ(unloaded_->item(i)->text()));
    });
    Refill();
}

// "All" means the rows now in the tree: with the kind box on "DSP", plug-ins filtered out of the
// list stay loaded.
void TPluginCtrl::UnloadRows(bool all)
{
    std::vector<WideString> names;
    const int current = loaded_->indexOfTopLevelItem(loaded_->currentItem());
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if ((all || i == current) && !rows_[static_cast<size_t>(i)].Own)
            names.push_back(rows_[static_cast<size_t>(i)].FileName);
    // Reached, for instance, when the current row is an Own one. The start-up box and the lists
    // are then left alone.
    if (names.empty()) return;
    RunGuarded("unload plug-ins", [&] {
        // A plug-in may be decoding or processing the playing channel: the
        // channel goes first, so nothing calls into a library being unloaded.
        TRuvoClassicPlayer& engine = window_.Engine();
        // One plug-in with any of the slots below marks the whole batch as in use. A name the
        // manager doesn't find is passed over.
        bool inUse = false;
        for (const WideString& name : names) {
            const int item = plugins_.IndexOf(name);
            TRuvoPluginItem* p = item >= 0 ? plugins_.Items(item) : nullptr;
            if (p &&
                (p->HasSlot(psInput) || p->HasSlot(psDSP) || p->HasSlot(psGeneral) || p->HasSlot(psAddon)))
                inUse = true;
        }
        // BASS reports a paused or stalled channel as something other than stopped, so a paused
        // track is stopped here too.
        if (inUse && engine.Channel && BASS_ChannelIsActive(engine.Channel) != BASS_ACTIVE_STOPPED)
            engine.Stop(true);
        for (const WideString& name : names) plugins_.Unload(name);
    });
    // The box asks for every plug-in at start-up, which would bring back what was just unloaded.
    // done() stores the cleared state.
    loadAll_->setChecked(false);
    Refill();
}

// QDialog's accept() and reject() both end here, so the two boxes are stored whichever way the
// dialog is closed; there is no cancelling them.
void TPluginCtrl::done(int result)
{
    TRuvoSystemSettings& s = window_.Settings().System;
    s.LoadAllplg = loadAll_->isChecked();
    s.NotShowStd = hideOwn_->isChecked();
    TDialogForm::done(result);
}

void InstallPluginDialog(TRuvo_Classic& window)
{
    TRuvo_Classic* w = &window;
    window.SetDialogHandler(QStringLiteral("Plugins"), [w] {
        // Looked up each time the dialog is asked for; without a plug-in manager nothing opens.
        if (!w->PluginManager()) return;
        TPluginCtrl d(*w, *w->PluginManager());
        // exec() returns when the dialog has been closed, so a local object lives long enough.
        d.exec();
    });
}

}  // namespace ruvo
