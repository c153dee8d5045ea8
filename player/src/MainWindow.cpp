#include "ruvo/player/MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QAbstractSlider>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <cwctype>

#include "ruvo/audio/bass.h"
#include "ruvo/audio/bass_cd.h"
#include "ruvo/cddb/CDDB.h"
#include "ruvo/common/Config.h"
#include "ruvo/common/FileUtils.h"
#include "ruvo/common/HotkeyTable.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Unicode.h"
#include "ruvo/platform/InstanceFrame.h"
#include "ruvo/platform/Desktop.h"
#include "ruvo/platform/DesktopLink.h"
#include "ruvo/platform/FileManager.h"
#include "ruvo/platform/Notifications.h"
#include "ruvo/platform/ScreenSaver.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/platform/Shutdown.h"
#include "ruvo/platform/SingleInstance.h"
#include "ruvo/platform/Translate.h"
#include "ruvo/playback/PlaySetEngine.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playback/SourceFunctions.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/player/SleepTimer.h"
#include "ruvo/player/Visualisation.h"
#include "ruvo/player/WindowGroup.h"
#include "ruvo/playlist/Bookmarks.h"
#include "ruvo/playlist/Formatting.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/playlist/PlsManager.h"
#include "ruvo/playlist/Settings.h"
#include "ruvo/plugins/PluginManager.h"
#include "ruvo/skins/Package.h"

namespace ruvo {

namespace {

const QString kSection = QStringLiteral("TRuvo_Classic");

QString Mmss(int64_t ms)
{
    const int64_t s = std::max<int64_t>(0, ms / 1000);
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(s / 60), static_cast<long long>(s % 60));
}

}  // namespace

TRuvo_Classic::TRuvo_Classic(TMainWindowOptions options) : options_(std::move(options))
{
    setObjectName(kSection);
    setWindowTitle(QStringLiteral("Ruvo Classic"));
    setAcceptDrops(true);
    ticks_.start();

    // The engine stays silent until the start-up's FadeIn.
    TRuvoEngineSettings es = TRuvoEngineSettings::From(settings_);
    engine_ = std::make_unique<TRuvoClassicPlayer>(es, options_.Clock);
    engine_->StartingUp = true;
    adapter_ = std::make_unique<TPlaySetEngine>(*engine_);
    set_ = std::make_unique<TRuvoPlaylistSet>(*adapter_);
    InstallTrackSource();
    commands_ = std::make_unique<TCommandSet>(this);

    BuildLayout();
    eq_ = new TEqualizerWindow(*engine_, this);
    group_ = new TWindowGroup(this, eq_, options_.ComposedGroup);
    eq_->OnClose = [this] { ShowEqualizer(false); };
    BuildCommands();
    BuildMenus();
    ApplySkin = [this](const WideString& file) { LoadSkin(WideExtractFileName(file)); };
    ConnectEngine();
    ConnectSet();

    displayTimer_.setInterval(1000);
    connect(&displayTimer_, &QTimer::timeout, this,
            [this] { RunGuarded("display update", [this] { DisplayUpdate(); }); });
    displayTimer_.start();
    visualTimer_.setInterval(TimerInterval(settings_.VisSettings.VisSpeed));
    connect(&visualTimer_, &QTimer::timeout, this, [this] {
        RunGuarded("visual timer", [this] {
            vis_->Tick(engine_->Channel);
            if (visWindow_) visWindow_->Tick(engine_->Channel);
        });
    });
    visualTimer_.start();
    // The hint of a new track waits a moment, so skipping through tracks
    // shows only the one that stays.
    trayTimer_.setSingleShot(true);
    trayTimer_.setInterval(TimerInterval(settings_.TraySettings.TrayTimer));
    connect(&trayTimer_, &QTimer::timeout, this, [this] {
        RunGuarded("track hint", [this] {
            if (!isVisible() || isMinimized()) ShowTrackHint();
        });
    });
    qApp->installEventFilter(this);
}

TRuvo_Classic::~TRuvo_Classic()
{
    qApp->removeEventFilter(this);
    CloseSequence();
    // The playlists go before the engine they play through.
    set_.reset();
    adapter_.reset();
    engine_.reset();
}

uint64_t TRuvo_Classic::Ticks() const
{
    return options_.Ticks ? options_.Ticks() : static_cast<uint64_t>(ticks_.elapsed());
}

TRuvoClassicPLS* TRuvo_Classic::Active() const
{
    return set_->Visible();
}

void TRuvo_Classic::RunGuardedQueued(const char* where, std::function<void()> f)
{
    QMetaObject::invokeMethod(
        this, [where, f = std::move(f)] { RunGuarded(where, f); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------- layout

void TRuvo_Classic::BuildLayout()
{
    // The plain layout, shown while no skin is loaded.
    plain_ = new QWidget(this);
    plain_->setObjectName(QStringLiteral("PlainLayout"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(plain_);
    auto* root = new QVBoxLayout(plain_);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(3);

    auto* panel = new QWidget(plain_);
    panel->setObjectName(QStringLiteral("MainPanel"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(6, 6, 6, 6);
    titleLabel_ = new QLabel(QStringLiteral("Ruvo Classic"), panel);
    titleLabel_->setObjectName(QStringLiteral("RunString"));
    titleLabel_->setAccessibleName(QStringLiteral("Title"));
    timeLabel_ = new QLabel(QStringLiteral(" 00:00"), panel);
    timeLabel_->setObjectName(QStringLiteral("TimeLabel"));
    timeLabel_->setAccessibleName(QStringLiteral("Time"));
    QFont big = timeLabel_->font();
    big.setPixelSize(22);
    big.setBold(true);
    timeLabel_->setFont(big);
    vis_ = new TVisualisation(panel);
    vis_->setFixedSize(96, 34);
    auto* top = new QHBoxLayout;
    top->addWidget(timeLabel_);
    top->addWidget(vis_);
    top->addWidget(titleLabel_, 1);
    panelLayout->addLayout(top);

    seekBar_ = new QSlider(Qt::Horizontal, panel);
    seekBar_->setObjectName(QStringLiteral("SeekBar"));
    seekBar_->setAccessibleName(QStringLiteral("Position"));
    seekBar_->setRange(0, 100);
    seekBar_->setEnabled(false);
    connect(seekBar_, &QSlider::sliderReleased, this,
            [this] { RunGuarded("seek", [this] { engine_->SeekPercent(seekBar_->value()); }); });
    panelLayout->addWidget(seekBar_);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* command, const QString& text) {
        auto* b = new QToolButton(panel);
        b->setDefaultAction(commands_->Find(QString::fromLatin1(command)));
        b->setText(text);
        b->setAccessibleName(commands_->Find(QString::fromLatin1(command))->text());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setFocusPolicy(Qt::TabFocus);
        buttons->addWidget(b);
        return b;
    };
    button("Prev_", QStringLiteral("|<"));
    button("Play_Pause", QStringLiteral(">"));
    button("Stop", QStringLiteral("[]"));
    button("Next_", QStringLiteral(">|"));
    buttons->addSpacing(8);
    button("RepeatAct", QStringLiteral("Rep"));
    button("ShuffleAct", QStringLiteral("Shuf"));
    buttons->addStretch(1);
    volumeBar_ = new QSlider(Qt::Horizontal, panel);
    volumeBar_->setObjectName(QStringLiteral("VolumeBar"));
    volumeBar_->setAccessibleName(QStringLiteral("Volume"));
    volumeBar_->setRange(0, 100);
    volumeBar_->setValue(100);
    volumeBar_->setMaximumWidth(110);
    connect(volumeBar_, &QSlider::valueChanged, this,
            [this](int v) { RunGuarded("volume", [this, v] { engine_->SetVolume(v); }); });
    buttons->addWidget(volumeBar_);
    eqButton_ = new QToolButton(panel);
    eqButton_->setObjectName(QStringLiteral("EqButton"));
    eqButton_->setText(QStringLiteral("EQ"));
    eqButton_->setAccessibleName(QStringLiteral("Equalizer"));
    eqButton_->setCheckable(true);
    eqButton_->setFocusPolicy(Qt::TabFocus);
    connect(eqButton_, &QToolButton::toggled, this,
            [this](bool on) { RunGuarded("equalizer", [&] { ShowEqualizer(on); }); });
    buttons->addWidget(eqButton_);
    auto* menuButton = new QToolButton(panel);
    menuButton->setObjectName(QStringLiteral("MenuButton"));
    menuButton->setText(QStringLiteral("Menu"));
    menuButton->setAccessibleName(QStringLiteral("Main menu"));
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setFocusPolicy(Qt::TabFocus);
    buttons->addWidget(menuButton);
    panelLayout->addLayout(buttons);

    infoLabel_ = new QLabel(panel);
    infoLabel_->setObjectName(QStringLiteral("InfoBar"));
    infoLabel_->setAccessibleName(QStringLiteral("Information"));
    sleepLabel_ = new QLabel(QStringLiteral("00:00:00"), panel);
    sleepLabel_->setObjectName(QStringLiteral("SleepLabel"));
    sleepLabel_->setAccessibleName(QStringLiteral("Sleep timer"));
    auto* info = new QHBoxLayout;
    info->addWidget(infoLabel_, 1);
    info->addWidget(sleepLabel_);
    panelLayout->addLayout(info);
    root->addWidget(panel);

    tabs_ = new QTabBar(plain_);
    tabs_->setObjectName(QStringLiteral("PlaylistTabs"));
    tabs_->setAccessibleName(QStringLiteral("Playlists"));
    tabs_->setExpanding(false);
    tabs_->setDocumentMode(true);
    tabs_->setFocusPolicy(Qt::TabFocus);
    tabs_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (syncingTabs_) return;
        RunGuarded("tab", [this, index] {
            if (TRuvoClassicPLS* p = set_->Playlist(index)) set_->SelectPlaylist(*p);
        });
    });
    root->addWidget(tabs_);

    view_ = new TPlaylistView(plain_);
    view_->SetQueue(&set_->Queue());
    view_->setMinimumHeight(120);
    connect(view_, &TPlaylistView::LineActivated, this, [this](int line) {
        RunGuarded("play line", [this, line] {
            if (TRuvoClassicPLS* p = Active()) set_->PlayEntryAt(*p, line, true);
        });
    });
    connect(view_, &TPlaylistView::ContextMenuAt, this, [this](const QPoint& at) {
        if (playlistMenu_) playlistMenu_->popup(at);
    });
    view_->OnDropPaths = [this](const std::vector<QString>& paths, int line, bool ctrl) {
        if (TRuvoClassicPLS* p = Active()) {
            std::vector<WideString> names;
            for (const QString& s : paths) names.push_back(FromQ(s));
            set_->DropPaths(*p, names, ctrl, line);
        }
    };
    view_->OnDropLines = [this](TPlaylistView* source, const std::vector<int>& lines, int line) {
        TRuvoClassicPLS* p = Active();
        if (!p) return;
        if (source == view_) {
            p->MoveSelection(line < 0 ? p->Count() : line);
            return;
        }
        std::vector<WideString> names;
        for (int l : lines)
            if (TRuvoPlaylistEntry* e = source->Playlist() ? source->Playlist()->Entry(l) : nullptr)
                names.push_back(e->GetText(slFileName));
        set_->DropPaths(*p, names, false, line);
    };
    root->addWidget(view_, 1);

    auto* labels = new QHBoxLayout;
    sizeLabel_ = new QLabel(plain_);
    sizeLabel_->setObjectName(QStringLiteral("SizeLabel"));
    progressLabel_ = new QLabel(plain_);
    progressLabel_->setObjectName(QStringLiteral("DurationLabel"));
    countLabel_ = new QLabel(plain_);
    countLabel_->setObjectName(QStringLiteral("CountLabel"));
    labels->addWidget(sizeLabel_);
    labels->addStretch(1);
    labels->addWidget(progressLabel_);
    labels->addStretch(1);
    labels->addWidget(countLabel_);
    root->addLayout(labels);

    mainMenu_ = new QMenu(this);
    mainMenu_->setObjectName(QStringLiteral("MainMenu"));
    menuButton->setMenu(mainMenu_);
    resize(420, 480);

    // Ctrl+Tab and F6 move the focus, as Tab itself hides the window.
    auto* next = new QAction(this);
    next->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::Key_F6)});
    connect(next, &QAction::triggered, this, [this] { focusNextChild(); });
    auto* prev = new QAction(this);
    prev->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    connect(prev, &QAction::triggered, this, [this] { focusPreviousChild(); });
    addAction(next);
    addAction(prev);
}

void TRuvo_Classic::TranslateHook()
{
    TRuvoForm::TranslateHook();
    // Texts set by code are built again in the new language.
    for (int i = 0; i < commands_->Count(); ++i) {
        QAction* a = commands_->At(i);
        a->setText(LangTextQ(kSection, a->objectName() + QStringLiteral(".c"),
                             TCommandSet::DefaultLabel(a->objectName())));
    }
    UpdateTitle();
    UpdateLabels();
    DisplayUpdate();
}

// ---------------------------------------------------------------- menus

void TRuvo_Classic::BuildMenus()
{
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!*n)
                menu->addSeparator();
            else if (QAction* a = commands_->Find(QString::fromLatin1(n)))
                menu->addAction(a);
        }
    };
    mainMenu_->clear();
    add(mainMenu_, {"Play_Pause", "Stop",       "StopAtEnd", "Prev_",     "Next_",      "PlayCurrentTrack",
                    "Action13",   "",           "LeftPos",   "RightPos",  "Jump2time",  "VolumeUp",
                    "VolumeDown", "VolumeMute", "",          "RepeatAct", "ShuffleAct", "StayOnTop2",
                    "RadioCap",   "",           "OpenFiles", "OpnDir",    "AddURL",     ""});
    QMenu* utils = mainMenu_->addMenu(QStringLiteral("Utilities"));
    utils->setObjectName(QStringLiteral("UtilsMenu"));
    add(utils, {"AudioConv_", "Recorder", "TagEditor_", "", "TagEditor", "AudioConverter"});
    // The utilities' commands show only where the program is installed.
    const bool haveUtils = QFileInfo::exists(ToQ(ProgramFolder()) + QStringLiteral("ruvo_utils"));
    utils->menuAction()->setVisible(haveUtils);
    for (const char* n : {"AudioConv_", "Recorder", "TagEditor_", "TagEditor", "AudioConverter"})
        commands_->Find(QString::fromLatin1(n))->setEnabled(haveUtils);
    QMenu* vis = mainMenu_->addMenu(QStringLiteral("Visualisation"));
    add(vis, {"VisPrev_", "VisNext_", "Fullscreen", "Normal"});
    bookmarksMenu_ = mainMenu_->addMenu(QStringLiteral("Bookmarks"));
    bookmarksMenu_->setObjectName(QStringLiteral("BookmarksMenu"));
    connect(bookmarksMenu_, &QMenu::aboutToShow, this,
            [this] { RunGuarded("bookmarks", [this] { FillBookmarksMenu(); }); });
    mainMenu_->addSeparator();
    add(mainMenu_, {"Options", "Plugins", "Skins", "Hotkeys", "Langs", "AutoShutdown", "", "CurFileInfo",
                    "ToTrayAct", "Action1"});
    mainMenu_->addSeparator();
    QAction* quit = mainMenu_->addAction(QStringLiteral("Exit"));
    quit->setObjectName(QStringLiteral("CloseApp"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    playlistMenu_ = new QMenu(this);
    playlistMenu_->setObjectName(QStringLiteral("PlaylistMenu"));
    add(playlistMenu_, {"PlayCurrentTrack", "FileInfo_", "Action12", "FileFolder", "File2Clipbrd", "",
                        "AddFiles", "AddFolder", "AddPlaylist", "AddURL", ""});
    QMenu* select = playlistMenu_->addMenu(QStringLiteral("Select"));
    add(select, {"SelAll", "SelNone", "", "FindFull", "FindQuick", "FindNext"});
    QMenu* remove = playlistMenu_->addMenu(QStringLiteral("Remove"));
    add(remove, {"Del_Sel", "Del_NonSel", "Del_all", "Del_bad", "Del_off", "Del_poftor", "", "Del_Recycle",
                 "Del_offRecycle", "Del_CurRecycle"});
    sortMenu_ = playlistMenu_->addMenu(QStringLiteral("Sort"));
    sortMenu_->setObjectName(QStringLiteral("SortMenu"));
    connect(sortMenu_, &QMenu::aboutToShow, this,
            [this] { RunGuarded("sort menu", [this] { FillSortMenu(); }); });
    QMenu* queue = playlistMenu_->addMenu(QStringLiteral("Queue"));
    add(queue, {"Add2Queue", "ExFromQueue", "ClearQueue", "QueryQueueMan"});
    add(playlistMenu_, {"", "AddBkAct", "SelOutDir", "Send2Pls", "TagEditor", "AudioConverter"});
    mainMenu_->insertMenu(mainMenu_->actions().value(0), playlistMenu_)->setText(QStringLiteral("Playlist"));

    tabMenu_ = new QMenu(this);
    tabMenu_->setObjectName(QStringLiteral("TabMenu"));
    add(tabMenu_, {"NewPls", "RenamePLS", "ClosePls", "", "OpenPls", "SavePls", "ClearPls", "",
                   "NextPlaylist", "PrevPlaylist"});
    connect(tabs_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int index = tabs_->tabAt(at);
        if (index >= 0) tabs_->setCurrentIndex(index);
        tabMenu_->popup(tabs_->mapToGlobal(at));
    });
    FillSortMenu();
}

void TRuvo_Classic::FillSortMenu()
{
    sortMenu_->clear();
    for (const char* n : {"SortByTitle", "SortByFName", "SortByDuration", "SortByArtist", "N113",
                          "SortInvert", "SortRandomize"})
        sortMenu_->addAction(commands_->Find(QString::fromLatin1(n)));
    const auto patterns = ParseSortPatterns(settings_.FmtStrings.SortPatterns);
    if (!patterns.empty()) sortMenu_->addSeparator();
    for (const auto& [name, pattern] : patterns) {
        QAction* a = sortMenu_->addAction(ToQ(name));
        connect(a, &QAction::triggered, this,
                [this, p = pattern] { RunGuarded("sort", [&] { SortBy(7, p); }); });
    }
}

void TRuvo_Classic::FillBookmarksMenu()
{
    bookmarksMenu_->clear();
    TRuvoBookmarks bookmarks(BookmarksFileName());
    const std::vector<TBookmark> items = bookmarks.ValidBookmarks();
    bookmarksMenu_->addAction(commands_->Find(QStringLiteral("AddBkAct")));
    QAction* playAll = bookmarksMenu_->addAction(QStringLiteral("Play all bookmarks"));
    connect(playAll, &QAction::triggered, this,
            [this, items] { RunGuarded("bookmarks", [&] { PlayBookmarks(*set_, items); }); });
    QAction* appendAll = bookmarksMenu_->addAction(QStringLiteral("Add all bookmarks to the playlist"));
    connect(appendAll, &QAction::triggered, this,
            [this, items] { RunGuarded("bookmarks", [&] { AppendBookmarks(*set_, items); }); });
    playAll->setEnabled(!items.empty());
    appendAll->setEnabled(!items.empty());
    if (!items.empty()) bookmarksMenu_->addSeparator();
    for (const TBookmark& b : items) {
        QAction* a = bookmarksMenu_->addAction(ToQ(b.Title));
        connect(a, &QAction::triggered, this,
                [this, b] { RunGuarded("bookmark", [&] { PlayBookmarks(*set_, {b}); }); });
    }
}

// ---------------------------------------------------------------- commands

void TRuvo_Classic::SetDialogHandler(const QString& command, std::function<void()> handler)
{
    commands_->SetHandler(command, std::move(handler));
}

void TRuvo_Classic::BuildCommands()
{
    auto on = [this](const char* name, std::function<void()> f) {
        commands_->SetHandler(QString::fromLatin1(name), std::move(f));
    };
    auto withActive = [this](std::function<void(TRuvoClassicPLS&)> f) {
        return [this, f] {
            if (TRuvoClassicPLS* p = Active()) f(*p);
        };
    };
    on("Play_Pause", [this] {
        const DWORD state = engine_->Channel ? BASS_ChannelIsActive(engine_->Channel) : BASS_ACTIVE_STOPPED;
        if (state == BASS_ACTIVE_PLAYING || state == BASS_ACTIVE_STALLED)
            engine_->Pause();
        else if (state == BASS_ACTIVE_PAUSED && set_->Playing() == Active())
            engine_->Play();
        else
            PlayButton();
    });
    on("Stop", [this] { engine_->Stop(false); });
    on("StopAtEnd",
       [this] { set_->StopAfterTrack = commands_->Find(QStringLiteral("StopAtEnd"))->isChecked(); });
    on("Next_", [this] { set_->NextTrack(); });
    on("Prev_", [this] { set_->PreviousTrack(); });
    on("PlayCurrentTrack",
       withActive([this](TRuvoClassicPLS& p) { set_->PlayEntryAt(p, std::max(0, p.ItemIndex()), true); }));
    on("Action13", [this] {
        if (TRuvoClassicPLS* p = set_->Previous()) {
            set_->SelectPlaylist(*p);
            set_->PlayEntryAt(*p, std::max(0, p->SavedPlayIndex()), true);
        }
    });
    on("LeftPos", [this] { engine_->SeekSeconds(engine_->PositionMs() / 1000 - settings_.HotKeys.INC_P); });
    on("RightPos", [this] { engine_->SeekSeconds(engine_->PositionMs() / 1000 + settings_.HotKeys.INC_P); });
    on("VolumeUp", [this] { SetVolume(Volume() + settings_.HotKeys.INC_V); });
    on("VolumeDown", [this] { SetVolume(Volume() - settings_.HotKeys.INC_V); });
    on("VolumeMute",
       [this] { engine_->SetSoundOn(commands_->Find(QStringLiteral("VolumeMute"))->isChecked() ? 0 : 1); });
    on("RepeatAct", [this] { ToggleRepeat(commands_->Find(QStringLiteral("RepeatAct"))->isChecked()); });
    on("ShuffleAct", [this] { ToggleShuffle(commands_->Find(QStringLiteral("ShuffleAct"))->isChecked()); });
    const std::pair<const char*, int> deletes[] = {
        {"Del_Sel", 0},    {"Del_NonSel", 1},  {"Del_all", 2},        {"Del_bad", 3}, {"Del_off", 4},
        {"Del_poftor", 5}, {"Del_Recycle", 6}, {"Del_offRecycle", 7}, {"ClearPls", 2}};
    for (const auto& [name, mode] : deletes) on(name, [this, m = mode] { DeleteLines(m); });
    on("Del_CurRecycle", [this] {
        TRuvoClassicPLS* p = set_->Playing();
        if (!p) return;
        const int line = p->PlayIndex();
        TRuvoPlaylistEntry* e = p->Entry(line);
        if (!e) return;
        const WideString name = e->GetText(slFileName);
        engine_->Stop(true);
        if (RecycleFile(name)) p->DeleteLine(line);
    });
    const std::pair<const char*, int> sorts[] = {
        {"SortByTitle", 0},  {"SortByFName", 1}, {"SortByDuration", 2},
        {"SortByArtist", 3}, {"SortInvert", 4},  {"SortRandomize", 5},
        {"N113", 6}};
    for (const auto& [name, mode] : sorts) on(name, [this, m = mode] { SortBy(m); });
    on("SelAll", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i) p.SetSelected(i, true);
           view_->Refresh();
       }));
    on("SelNone", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i) p.SetSelected(i, false);
           view_->Refresh();
       }));
    on("AddFiles", [this] { AddFilesDialog(false); });
    on("OpenFiles", [this] { AddFilesDialog(false); });
    on("AddFolder", [this] { AddFilesDialog(true); });
    on("OpnDir", [this] { AddFilesDialog(true); });
    on("AddPlaylist", [this] { AddPlaylistDialog(false); });
    on("OpenPls", [this] { AddPlaylistDialog(true); });
    on("SavePls", [this] { SavePlaylistDialog(); });
    on("AddURL", [this] { AddUrlDialog(); });
    on("NewPls", [this] { NewPlaylist(); });
    on("ClosePls", withActive([this](TRuvoClassicPLS& p) { set_->ClosePlaylist(p, false); }));
    on("RenamePLS", [this] { RenamePlaylist(); });
    on("NextPlaylist", [this] { set_->PlayNeighbourPlaylist(false); });
    on("PrevPlaylist", [this] { set_->PlayNeighbourPlaylist(true); });
    on("Add2Queue", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i)
               if (p.Entry(i)->Selected) set_->Queue().Enqueue(&p, p.Entry(i));
       }));
    on("ExFromQueue", withActive([this](TRuvoClassicPLS& p) {
           for (int i = 0; i < p.Count(); ++i)
               if (p.Entry(i)->Selected) {
                   const int q = set_->Queue().IndexOf(&p, p.Entry(i));
                   if (q >= 0) set_->Queue().RemoveAt(q);
               }
       }));
    on("ClearQueue", [this] { set_->Queue().ClearQueue(); });
    on("FileFolder", withActive([this](TRuvoClassicPLS& p) {
           TRuvoPlaylistEntry* e = p.Entry(p.ItemIndex());
           if (!e) return;
           const QFileInfo file(ToQ(e->TextView(slFileName)));
           if (!file.exists()) {
               QMessageBox::warning(this, windowTitle(), ToQ(LangMessage(7, u"File or folder not found")));
               return;
           }
           ShowInFileManager(FromQ(file.absoluteFilePath()));
       }));
    on("File2Clipbrd", [this] {
        const WideString name = engine_->CurrentInfo().GetText(slFileName);
        if (!name.empty()) FilesToClipboard(name);
    });
    on("Jump2time", [this] { JumpToTime(); });
    on("CurFileInfo", [this] { ShowTrackHint(); });
    on("AudioConv_", [this] { StartUtils(u'E', {}); });
    on("Recorder", [this] { StartUtils(u'S', {}); });
    on("TagEditor_", [this] { StartUtils(u'T', {}); });
    auto selection = [this] {
        WideString names;
        if (TRuvoClassicPLS* p = Active())
            for (int i = 0; i < p->Count(); ++i)
                if (p->Entry(i)->Selected) names += p->Entry(i)->GetText(slFileName) + u"\r\n";
        return names;
    };
    on("TagEditor", [this, selection] { StartUtils(u'T', selection()); });
    on("AudioConverter", [this, selection] { StartUtils(u'E', selection()); });
    on("AutoShutdown", [this] {
        TSleepTimerDialog dialog(this);
        dialog.Load(QDateTime::currentDateTime());
        dialog.exec();
    });
    on("AddBkAct", [this] {
        TRuvoBookmarks bookmarks(BookmarksFileName());
        AddBookmarksFromSet(bookmarks, *set_);
    });
    on("ToTrayAct", [this] { HideToTray(); });
    on("StayOnTop2", [this] {
        const bool onTop = commands_->Find(QStringLiteral("StayOnTop2"))->isChecked();
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
        show();
    });
    on("VisNext_", [this] {
        vis_->Next(false);
        if (visWindow_) visWindow_->SetKind(vis_->Kind());
    });
    on("VisPrev_", [this] {
        vis_->Next(true);
        if (visWindow_) visWindow_->SetKind(vis_->Kind());
    });
    on("Fullscreen", [this] { ShowVisWindow(true); });
    on("Normal", [this] { ShowVisWindow(false); });
    // Only a playing internet stream can be captured.
    commands_->Find(QStringLiteral("RadioCap"))->setEnabled(false);
    on("RadioCap", [this] {
        QAction* cap = commands_->Find(QStringLiteral("RadioCap"));
        if (engine_->SourceKind != 2) cap->setChecked(false);
        cap->setToolTip(cap->text() + QStringLiteral(": ") + ToQ(LangOnOff(cap->isChecked())));
    });
}

void TRuvo_Classic::ShowVisWindow(bool full)
{
    // Esc (Normal) brings a large visualisation back to its normal size and
    // does nothing while none is open.
    if (!visWindow_) {
        if (!full) return;
        visWindow_ = new TVisualisation(this);
        visWindow_->setWindowFlag(Qt::Window);
        visWindow_->setWindowTitle(QStringLiteral("Ruvo Classic - Visualisation"));
        visWindow_->addActions(actions());
    }
    visWindow_->SetKind(vis_->Kind());
    const TRuvoVisSettings& v = settings_.VisSettings;
    visWindow_->resize(full ? QSize(v.PB_F_W, v.PB_F_H) : QSize(v.PB_N_W, v.PB_N_H));
    visWindow_->show();
    visWindow_->raise();
}

bool TRuvo_Classic::LoadSkin(const WideString& file)
{
    std::unique_ptr<skins::TRSKNFile> skin = TSkinLayout::Load(file);
    if (!skin) return false;
    const bool wasVisible = isVisible();
    if (skin_) delete skin_;
    plain_->hide();
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_TranslucentBackground);
    skin_ = new TSkinLayout(*this, std::move(skin));
    setFixedWidth(skin_->Layout().WindowWidth);
    eq_->ApplySkin(skin_->Skin());
    setFixedHeight(skin_->Height(settings_.System.RollHeight));
    skin_->Arrange();
    SyncTabs();
    UpdateTitle();
    UpdateLabels();
    DisplayUpdate();
    if (wasVisible) show();
    return true;
}

void TRuvo_Classic::resizeEvent(QResizeEvent* event)
{
    TRuvoForm::resizeEvent(event);
    if (skin_) skin_->Arrange();
}

void TRuvo_Classic::ShowEqualizer(bool show)
{
    eqButton_->blockSignals(true);
    eqButton_->setChecked(show);
    eqButton_->blockSignals(false);
    if (!show) {
        eq_->hide();
        if (group_->Composed() && skin_) {
            setFixedWidth(skin_->Layout().WindowWidth);
            skin_->Arrange();
        }
        return;
    }
    if (group_->Composed() && skin_) {
        // One surface for both (native Wayland): the equalizer is a part of
        // this window at the main part's right side.
        const int mainWidth = skin_->Layout().WindowWidth;
        if (eq_->parentWidget() != this || eq_->isWindow()) eq_->setParent(this, Qt::Widget);
        eq_->move(mainWidth, 0);
        eq_->show();
        setFixedWidth(mainWidth + eq_->width());
        skin_->Arrange();
        return;
    }
    eq_->show();
    group_->Dock();
}

void TRuvo_Classic::ApplyShape(const QRegion& mainShape)
{
    QRegion shape = mainShape;
    if (group_ && group_->Composed() && eq_->isVisible() && !eq_->isWindow()) {
        const QRegion eqShape = eq_->mask().isEmpty() ? QRegion(eq_->rect()) : eq_->mask();
        shape += eqShape.translated(eq_->pos());
    }
    setMask(shape);
}

void TRuvo_Classic::SetScreenSaverBus(const QDBusConnection& bus)
{
    delete inhibitor_;
    inhibitor_ = new TScreenSaverInhibitor(bus, this);
}

bool TRuvo_Classic::ScreenKeptOn() const
{
    return inhibitor_ && inhibitor_->Inhibited();
}

void TRuvo_Classic::ShowTrackHint()
{
    TRuvoPlaylistEntry info = engine_->CurrentInfo();
    if (info.TextEmpty(slFileName)) return;
    const QString summary = ToQ(FormatEntry(settings_.FmtStrings.FmtSplash, info));
    const QString body = ToQ(FormatEntry(settings_.FmtStrings.FmtSplashText, info));
    if (Notify)
        Notify(summary, body);
    else
        ShowNotification(summary, body);
}

void TRuvo_Classic::StartUtils(char16_t letter, const WideString& argument)
{
    const WideString text = WideString(1, letter) + u" " + argument;
    auto send = [text] {
        return ExecuteInstanceCommand(u"Ruvo Classic Utils", u"ruvo_utils", text, 3000) ==
               TSendResult::Accepted;
    };
    if (send()) return;
    QProcess::startDetached(ToQ(ProgramFolder()) + QStringLiteral("ruvo_utils"), {});
    // It needs a moment to listen: ask again every 250 ms for 5 seconds.
    auto* retry = new QTimer(this);
    auto tries = std::make_shared<int>(0);
    connect(retry, &QTimer::timeout, this, [retry, tries, send] {
        RunGuarded("utilities", [&] {
            if (send() || ++*tries >= 20) retry->deleteLater();
        });
    });
    retry->start(250);
}

void TRuvo_Classic::PlayButton()
{
    // PlayVisible falls back to the focused line, then line 0.
    set_->PlayVisible(Active() ? Active()->ItemIndex() : -1);
}

void TRuvo_Classic::SortBy(int mode, const WideString& pattern)
{
    if (TRuvoClassicPLS* p = Active()) p->Sort(mode, pattern);
}

void TRuvo_Classic::DeleteLines(int mode)
{
    if (TRuvoClassicPLS* p = Active()) p->Delete(mode);
}

void TRuvo_Classic::ToggleRepeat(bool on)
{
    set_->Settings.Repeat = on;
    settings_.System.Repeat = on;
    commands_->Find(QStringLiteral("RepeatAct"))->setChecked(on);
}

void TRuvo_Classic::ToggleShuffle(bool on)
{
    set_->SetShuffle(on);
    settings_.System.Shuffle = on;
    commands_->Find(QStringLiteral("ShuffleAct"))->setChecked(on);
}

int TRuvo_Classic::Volume() const
{
    return volumeBar_->value();
}

void TRuvo_Classic::SetVolume(int volume)
{
    volumeBar_->setValue(std::clamp(volume, 0, 100));
    if (skin_) skin_->SetVolume(volumeBar_->value());
}

bool TRuvo_Classic::Repeat() const
{
    return set_->Settings.Repeat;
}

bool TRuvo_Classic::Shuffle() const
{
    return set_->Settings.Shuffle;
}

void TRuvo_Classic::HideToTray()
{
    // Without a tray host a hidden window could not come back: minimise.
    if (TrayAvailable && TrayAvailable())
        hide();
    else
        showMinimized();
}

void TRuvo_Classic::RestoreWindow()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

void TRuvo_Classic::AddFilesDialog(bool folder)
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    const QString start = ToQ(settings_.System.LastDir);
    if (folder) {
        const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Add folder"), start);
        if (dir.isEmpty()) return;
        settings_.System.LastDir = FromQ(dir);
        set_->AddPath(*p, FromQ(dir), -1);
    } else {
        const QStringList files = QFileDialog::getOpenFileNames(this, QStringLiteral("Add files"), start);
        if (files.isEmpty()) return;
        settings_.System.LastDir = FromQ(QFileInfo(files[0]).absolutePath());
        for (const QString& f : files) set_->AddPath(*p, FromQ(f), -1);
    }
    if (settings_.PlsSettings.AutoScan) p->StartScan(0, false);
}

void TRuvo_Classic::AddPlaylistDialog(bool open)
{
    const QString file = QFileDialog::getOpenFileName(
        this, open ? QStringLiteral("Open playlist") : QStringLiteral("Add playlist"),
        ToQ(settings_.System.LastPlsDir), QStringLiteral("Playlists (*.plc *.pla *.pls *.m3u *.m3u8)"));
    if (file.isEmpty()) return;
    settings_.System.LastPlsDir = FromQ(QFileInfo(file).absolutePath());
    TRuvoClassicPLS* p =
        open ? &set_->GetPlaylist(set_->PlaylistFileName(FromQ(file), true), true, false) : Active();
    if (p) LoadPlaylistInto(FromQ(file), *p, -1, settings_.PlsSettings.AutoScan);
}

void TRuvo_Classic::SavePlaylistDialog()
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("Save playlist"),
        ToQ(settings_.System.LastPlsDir) + u'/' + ToQ(p->Name) + QStringLiteral(".m3u"),
        QStringLiteral("Playlists (*.plc *.pla *.pls *.m3u)"));
    if (!file.isEmpty()) SavePlaylist(FromQ(file), *p, false);
}

void TRuvo_Classic::AddUrlDialog()
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    bool ok = false;
    const QString url = QInputDialog::getText(this, QStringLiteral("Add URL"), QStringLiteral("Address:"),
                                              QLineEdit::Normal, {}, &ok);
    if (ok && !url.trimmed().isEmpty()) set_->AddPath(*p, FromQ(url.trimmed()), -1);
}

void TRuvo_Classic::NewPlaylist()
{
    WideString name = set_->NewPlaylistName();
    if (!settings_.Events.NoPrompt_newpls) {
        bool ok = false;
        const QString text = QInputDialog::getText(
            this, QStringLiteral("New playlist"), QStringLiteral("Name:"), QLineEdit::Normal, ToQ(name), &ok);
        if (!ok) return;
        if (!text.trimmed().isEmpty()) name = FromQ(text.trimmed());
    }
    set_->SelectPlaylist(set_->AddPlaylist(name));
}

void TRuvo_Classic::RenamePlaylist()
{
    TRuvoClassicPLS* p = Active();
    if (!p) return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Rename playlist"),
                                               QStringLiteral("Name:"), QLineEdit::Normal, ToQ(p->Name), &ok);
    if (ok && !text.trimmed().isEmpty()) set_->RenamePlaylist(*p, FromQ(text.trimmed()));
}

void TRuvo_Classic::JumpToTime()
{
    const int64_t length = engine_->LengthMs();
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Jump to time"),
                              Mmss(engine_->PositionMs()) + QStringLiteral(" / ") + Mmss(length),
                              QLineEdit::Normal, Mmss(engine_->PositionMs()), &ok);
    if (!ok) return;
    const QStringList parts = text.trimmed().split(u':');
    int seconds = 0;
    for (const QString& part : parts) seconds = seconds * 60 + part.toInt();
    engine_->SeekSeconds(seconds);
}

// ---------------------------------------------------------------- engine and set

void TRuvo_Classic::ConnectEngine()
{
    // The events say what happened; the channel may still be fading.
    engine_->OnPlay = [this](TRuvoClassicPlayer&) { SetMode(1); };
    engine_->OnPause = [this](TRuvoClassicPlayer&) { SetMode(2); };
    engine_->OnStop = [this](TRuvoClassicPlayer&) { SetMode(0); };
    engine_->OnInfo = [this](TRuvoClassicPlayer&, const TRuvoPlaylistEntry&, const TRuvoPlaylistEntry*) {
        UpdateTitle();
        if (settings_.TraySettings.StatusAtTray) trayTimer_.start();
        emit TrackChanged();
    };
    engine_->OnStart = [this](TRuvoClassicPlayer&, HCHANNEL channel) {
        eq_->Attach(channel);
        // Capture is offered only while an internet stream plays.
        commands_->Find(QStringLiteral("RadioCap"))->setEnabled(engine_->SourceKind == 2);
    };
    engine_->OnSeek = [this](TRuvoClassicPlayer&) { DisplayUpdate(); };
}

void TRuvo_Classic::OnStatusChange()
{
    const DWORD state = engine_->Channel ? BASS_ChannelIsActive(engine_->Channel) : BASS_ACTIVE_STOPPED;
    SetMode(state == BASS_ACTIVE_PAUSED ? 2 : state == BASS_ACTIVE_STOPPED ? 0 : 1);
}

void TRuvo_Classic::SetMode(int mode)
{
    playerMode_ = mode;
    if (!inhibitor_) inhibitor_ = new TScreenSaverInhibitor(QDBusConnection::sessionBus(), this);
    inhibitor_->SetInhibited(mode == 1 && settings_.System.BlockMonitor);
    DisplayUpdate();
    emit StatusChanged(playerMode_);
}

void TRuvo_Classic::ConnectSet()
{
    TPlaySetHooks& h = set_->Hooks;
    h.Added = [this](TRuvoClassicPLS& p) { HookPlaylist(p); };
    h.ListChanged = [this] { SyncTabs(); };
    h.Selected = [this](TRuvoClassicPLS&) {
        SyncTabs();
        ShowVisible();
    };
    h.ReselectTab = [this](TRuvoClassicPLS&) { SyncTabs(); };
    h.Removing = [this](TRuvoClassicPLS& p) {
        if (view_->Playlist() == &p) view_->SetPlaylist(nullptr);
    };
    h.ShowPlaying = [this](TRuvoClassicPLS& p) {
        if (view_->Playlist() == &p && !view_->underMouse()) view_->EnsureVisible(std::max(0, p.PlayIndex()));
        view_->Refresh();
    };
    h.ScanProgress = [this](TRuvoClassicPLS& p, bool scanning, int percent) {
        const TPlaylistLabels l =
            PlaylistLabels(p.TotalSize(), p.TotalDuration(), p.Count(), scanning, percent);
        sizeLabel_->setText(l.Size);
        progressLabel_->setText(l.Progress);
        countLabel_->setText(l.Count);
    };
    h.PlayError = [this](const WideString& caption, const WideString& text) {
        QMessageBox::warning(this, ToQ(caption), ToQ(text));
    };
    h.Stopped = [this] { OnStatusChange(); };
    h.RefreshStatus = [this] { OnStatusChange(); };
    h.SleepAtPlaylistEnd = [] {
        const TSleepTimerRecord& r = SleepTimer();
        return r.Mode == smPlaylistEnd && (r.Action == saShutdown || r.Action == saClose);
    };
    h.SleepAction = [this] { PostSleepMessage(SleepTimer().Action); };
    h.DesktopLinkTarget = [](std::string_view text) { return DesktopLinkTarget(text); };
    h.AskDropPlace = [this]() -> int {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Drop"),
                        QStringLiteral("Where do the files go?"), QMessageBox::NoButton, this);
        QPushButton* here = box.addButton(QStringLiteral("At the drop point"), QMessageBox::AcceptRole);
        QPushButton* end = box.addButton(QStringLiteral("At the end"), QMessageBox::AcceptRole);
        QPushButton* begin = box.addButton(QStringLiteral("At the beginning"), QMessageBox::AcceptRole);
        box.addButton(QMessageBox::Cancel);
        box.exec();
        if (box.clickedButton() == here) return 0;
        if (box.clickedButton() == end) return 1;
        if (box.clickedButton() == begin) return 2;
        return -1;
    };
}

void TRuvo_Classic::HookPlaylist(TRuvoClassicPLS& p)
{
    TRuvoClassicPLS* pls = &p;
    p.OnChange = [this, pls](TPlaylistChange, int) {
        if (view_->Playlist() == pls) {
            view_->Refresh();
            UpdateLabels();
        }
    };
    p.OnAction = [](int action, int) -> WideString {
        // The questions around moving files to the trash.
        switch (action) {
            case 0:
                return LangText(u"TRuvo_Classic", u"RecycleCaption", u"Ruvo Classic");
            case 1:
                return LangText(u"TRuvo_Classic", u"RecycleText", u"Move these files to the trash?");
            default:
                return {};
        }
    };
    p.OnRecycle = [](const WideString& name) { RecycleFile(name); };
    p.OnConfirm = [this](const WideString& text, const WideString& caption) {
        return QMessageBox::question(this, ToQ(caption), ToQ(text), QMessageBox::Ok | QMessageBox::Cancel) ==
               QMessageBox::Ok;
    };
}

void TRuvo_Classic::SyncTabs()
{
    syncingTabs_ = true;
    while (tabs_->count() > set_->Count()) tabs_->removeTab(tabs_->count() - 1);
    for (int i = 0; i < set_->Count(); ++i) {
        const QString name = ToQ(set_->Playlist(i)->Name);
        if (i >= tabs_->count())
            tabs_->addTab(name);
        else if (tabs_->tabText(i) != name)
            tabs_->setTabText(i, name);
    }
    tabs_->setCurrentIndex(set_->IndexOf(set_->Visible()));
    syncingTabs_ = false;
    if (skin_) {
        QStringList names;
        for (int i = 0; i < set_->Count(); ++i) names << ToQ(set_->Playlist(i)->Name);
        skin_->SetTabs(names, set_->IndexOf(set_->Visible()));
    }
    ShowVisible();
}

void TRuvo_Classic::ShowVisible()
{
    if (view_->Playlist() != set_->Visible()) view_->SetPlaylist(set_->Visible());
    UpdateLabels();
}

void TRuvo_Classic::UpdateLabels()
{
    TRuvoClassicPLS* p = Active();
    const TPlaylistLabels l =
        p ? PlaylistLabels(p->TotalSize(), p->TotalDuration(), p->Count(), p->Scanning(), 0)
          : PlaylistLabels(0, 0, 0, false, 0);
    if (p && p->Scanning()) return;  // the scan's progress owns the labels meanwhile
    sizeLabel_->setText(l.Size);
    progressLabel_->setText(l.Progress);
    countLabel_->setText(l.Count);
    if (skin_) skin_->SetLabels(l.Size, l.Progress, l.Count);
}

QString TRuvo_Classic::PlayingTitle() const
{
    TRuvoPlaylistEntry info = engine_->CurrentInfo();
    if (info.TextEmpty(slFileName)) return {};
    return ToQ(FormatEntry(settings_.FmtStrings.FmtPlsItem, info));
}

QString TRuvo_Classic::PlayingFile() const
{
    return ToQ(engine_->CurrentInfo().TextView(slFileName));
}

int64_t TRuvo_Classic::PositionMs() const
{
    return engine_->PositionMs();
}

int64_t TRuvo_Classic::LengthMs() const
{
    return engine_->LengthMs();
}

void TRuvo_Classic::UpdateTitle()
{
    const QString title = PlayingTitle();
    titleLabel_->setText(title.isEmpty() ? QStringLiteral("Ruvo Classic") : title);
    if (skin_) skin_->SetTitle(title.isEmpty() ? QStringLiteral("Ruvo Classic") : title);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Ruvo Classic")
                                   : title + QStringLiteral(" - Ruvo Classic"));
}

void TRuvo_Classic::DisplayUpdate()
{
    if (playerMode_ != 0) {
        const int64_t pos = engine_->PositionMs();
        const int64_t len = engine_->LengthMs();
        if (len > 0 && engine_->SourceKind != 2) {
            seekBar_->setEnabled(true);
            if (!seekBar_->isSliderDown()) seekBar_->setValue(static_cast<int>(pos * 100 / len));
            timeLabel_->setText(settings_.Player.BackTime ? u'-' + Mmss(len - pos) : u' ' + Mmss(pos));
        } else {
            seekBar_->setEnabled(false);
            timeLabel_->setText(u' ' + Mmss(pos));
        }
    } else {
        seekBar_->setEnabled(false);
        seekBar_->setValue(0);
    }
    if (skin_) {
        skin_->SetTime(timeLabel_->text());
        skin_->SetPosition(seekBar_->value(), seekBar_->isEnabled());
        skin_->SetStatus(playerMode_);
        skin_->SetSwitches(set_->Settings.Repeat, set_->Settings.Shuffle, engine_->SoundOn == 0,
                           eq_->isVisible());
    }
    const TSleepTick tick = SleepTimerText(SleepTimer(), QDateTime::currentDateTime());
    sleepLabel_->setText(tick.Text);
    if (tick.Due && SleepTimer().Action != saNone) {
        const int action = SleepTimer().Action;
        // Cleared now, so the next tick does not post it again.
        SleepTimer().Clear();
        PostSleepMessage(action);
    }
}

// ---------------------------------------------------------------- sleep timer

void TRuvo_Classic::PostSleepMessage(int action)
{
    RunGuardedQueued("sleep timer", [this, action] { HandleSleepMessage(action); });
}

void TRuvo_Classic::HandleSleepMessage(int action)
{
    SleepTimer().Clear();
    if (action == saPlay) {
        PlayButton();
        return;
    }
    if (action == saShutdown) {
        // Tests and sandboxes set RUVO_NO_SHUTDOWN: the computer stays on.
        const bool refused = std::getenv("RUVO_NO_SHUTDOWN") != nullptr;
        if (refused)
            std::fprintf(stderr, "cRuvo: sleep timer: shutting down refused (RUVO_NO_SHUTDOWN)\n");
        else if (ShutdownKind() == 2) {
            ShutdownSystem(2);
            return;
        } else
            shutdownAfterExit_ = true;
    }
    close();
}

// ---------------------------------------------------------------- command items

void TRuvo_Classic::HandleCommandLines(const QStringList& lines)
{
    char16_t letter = 0;
    for (int i = 0; i < lines.size(); ++i) {
        RunGuarded("command line",
                   [&] { letter = HandleCommandItem(FromQ(lines[i]), i == lines.size() - 1, letter); });
    }
}

char16_t TRuvo_Classic::HandleCommandItem(const WideString& item, bool isLast, char16_t letter)
{
    TCommandItem parsed = ParseCommandItem(item, letter);
    letter = parsed.Letter;
    WideString arg = std::move(parsed.Argument);
    if (letter == 0 || letter == u' ' || letter == u'S') {
        static constexpr TArgumentKind kKinds[] = {TArgumentKind::Playable, TArgumentKind::Folder,
                                                   TArgumentKind::Playlist, TArgumentKind::Skin};
        const int kind = SourceClass(arg);
        letter = InferCommandLetter(letter, kind >= 0 && kind < 4 ? kKinds[kind] : TArgumentKind::Other);
    }
    letter = static_cast<char16_t>(std::towupper(letter));
    const uint64_t now = Ticks();
    const bool inBatch = hasShellTime_ && now - lastShellTime_ < 400;
    const bool scan = settings_.PlsSettings.AutoScan && isLast;
    const bool autoPlay = settings_.SysSettings.SysFileAP;
    const bool toDefault = settings_.SysSettings.SysFileAdd != 0;
    auto renew = [&] {
        lastShellTime_ = now;
        hasShellTime_ = true;
    };
    auto defaultTab = [&](bool clear, bool select) -> TRuvoClassicPLS& {
        return set_->GetPlaylist(u"default", clear, !select);
    };
    switch (letter) {
        case u'A': {
            const bool isFolder = SourceClass(arg) == 1;
            TRuvoClassicPLS& p = defaultTab(!isFolder && !inBatch, false);
            set_->AddPath(p, arg, -1);
            if (autoPlay && isLast && !isFolder) set_->PlayEntryAt(p, 0, true);
            if (scan) p.StartScan(0, false);
            renew();
            break;
        }
        case u'D': {
            if (toDefault) {
                TRuvoClassicPLS& p = defaultTab(!inBatch, true);
                set_->AddPath(p, arg, -1);
                if (autoPlay && isLast) set_->PlayEntryAt(p, 0, true);
                if (scan) p.StartScan(0, false);
            } else if (TRuvoClassicPLS* p = Active()) {
                const int first = p->Count();
                set_->AddPath(*p, arg, -1);
                if (autoPlay && !inBatch) set_->PlayEntryAt(*p, first, true);
                if (scan) p->StartScan(0, false);
            }
            renew();
            break;
        }
        case u'F': {
            if (toDefault) {
                TRuvoClassicPLS& p = defaultTab(!inBatch, true);
                set_->AddPath(p, arg, -1);
                if (autoPlay && isLast) set_->PlayEntryAt(p, 0, true);
                if (scan) p.StartScan(0, false);
            } else if (TRuvoClassicPLS* p = Active()) {
                set_->AddPath(*p, arg, -1);
                if (autoPlay && !inBatch) set_->PlayEntryAt(*p, p->Count() - 1, true);
                if (scan) p->StartScan(0, false);
            }
            renew();
            break;
        }
        case u'I': {
            if (TRuvoClassicPLS* p = Active()) {
                const int first = p->Count();
                set_->AddPath(*p, arg, -1);
                if (settings_.Events.Add_n_play2 && !inBatch && p->Count() > first)
                    set_->PlayEntryAt(*p, first, true);
                if (scan) p->StartScan(0, false);
            }
            renew();
            break;
        }
        case u'P': {
            TRuvoClassicPLS& p = set_->GetPlaylist(set_->PlaylistFileName(arg, true), true, false);
            LoadPlaylistInto(arg, p, -1, settings_.PlsSettings.AutoScan);
            if (autoPlay) set_->PlayEntryAt(p, 0, true);
            break;
        }
        case u'C': {
            // A drive number, a letter (A is drive 0) or a CD device or image path.
            int drive = -1;
            bool isNumber = false;
            const int n = QString(ToQ(arg)).trimmed().toInt(&isNumber);
            if (isNumber)
                drive = n;
            else if (arg.size() == 1 && std::iswalpha(arg[0]))
                drive = std::towupper(arg[0]) - u'A';
            else {
                // What the desktop hands over when a disc arrives: a device, a
                // GVfs address or the folder the disc is mounted on.
                TWideStrArr paths;
                for (DWORD d = 0; const char* path = BASS_CD_RuvoGetDrivePath(d); ++d)
                    paths.push_back(Utf8ToWide(path));
                std::string mounts;
                if (FILE* f = std::fopen("/proc/self/mounts", "r")) {
                    char buffer[4096];
                    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
                        mounts.append(buffer, got);
                    std::fclose(f);
                }
                drive = AutoPlayDrive(arg, paths, mounts);
            }
            if (drive < 0 && !isNumber && arg.size() != 1) {
                // A CD image's path: images are described by their file name.
                const QString wanted = QFileInfo(ToQ(arg)).fileName();
                for (DWORD d = 0; const char* desc = BASS_CD_GetDriveDescription(d); ++d) {
                    if (QString::fromUtf8(desc) == wanted && QFileInfo::exists(ToQ(arg))) {
                        drive = static_cast<int>(d);
                        break;
                    }
                }
            }
            if (drive < 0) break;
            TRuvoStringListW tracks;
            ListCDTracks(static_cast<char16_t>(u'A' + drive), tracks);
            const WideString name = u"AudioCD (" + Utf8ToWide(std::to_string(drive)) + u")";
            TRuvoClassicPLS& p = set_->GetPlaylist(name, true, false);
            for (int i = 0; i < tracks.Count(); ++i) set_->AddPath(p, tracks.Strings(i), -1);
            if (p.Count() > 0) set_->PlayEntryAt(p, 0, true);
            break;
        }
        case u'R':
            RestoreWindow();
            break;
        case u'S': {
            // Into the user's skins folder; applying it is the skin layer's.
            const QFileInfo source(ToQ(arg));
            if (!source.isFile()) break;
            const QString target = ToQ(GetPath(3)) + source.fileName();
            QDir().mkpath(ToQ(GetPath(3)));
            if (QFileInfo(target).absoluteFilePath() != source.absoluteFilePath()) {
                QFile::remove(target);
                QFile::copy(source.absoluteFilePath(), target);
            }
            settings_.Skins.DefaultSkin = FromQ(source.fileName());
            if (ApplySkin) ApplySkin(FromQ(target));
            break;
        }
        default:
            break;
    }
    return letter;
}

// ---------------------------------------------------------------- drops

void TRuvo_Classic::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TRuvo_Classic::dropEvent(QDropEvent* event)
{
    QStringList names;
    for (const QUrl& u : event->mimeData()->urls())
        names << (u.isLocalFile() ? u.toLocalFile() : u.toString());
    event->acceptProposedAction();
    RunGuarded("drop", [&] { FilesDrop(names); });
}

void TRuvo_Classic::FilesDrop(const QStringList& names)
{
    QStringList sorted = names;
    sorted.sort();
    TRuvoClassicPLS& p = set_->GetPlaylist(u"Default", true, false);
    // AddPath adds by kind: files, folders with their sub-folders, playlists
    // and links (resolved and tried again); other kinds are ignored.
    for (const QString& n : sorted) set_->AddPath(p, FromQ(n), -1);
    if (settings_.Events.Add_n_Play && p.Count() > 0) set_->PlayEntryAt(p, 0, true);
    if (settings_.PlsSettings.AutoScan) p.StartScan(0, false);
}

// ---------------------------------------------------------------- keyboard

bool TRuvo_Classic::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Single keys and arrows go to a focused slider first; text fields
        // claim them themselves.
        auto* key = static_cast<QKeyEvent*>(event);
        auto* slider = qobject_cast<QAbstractSlider*>(watched);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (slider && (mods == Qt::NoModifier) &&
            (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right || key->key() == Qt::Key_Up ||
             key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown ||
             key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
            event->accept();
            return true;
        }
    }
    return TRuvoForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- start-up and close

void TRuvo_Classic::LoadConfig(size_t commandLineLength)
{
    engine_->SetVolume(0);
    RunGuarded("options", [this] {
        settings_.Load(MainConfig());
        ApplyCodePages(settings_);
        ApplyPlaylistSettings(settings_);
        set_->Settings = TPlaySetSettings::From(settings_);
        engine_->Settings = TRuvoEngineSettings::From(settings_);
        view_->SetLook(TPlaylistLook::FromSettings(settings_));
        FillSortMenu();
        visualTimer_.setInterval(TimerInterval(settings_.VisSettings.VisSpeed));
        trayTimer_.setInterval(TimerInterval(settings_.TraySettings.TrayTimer));
        vis_->SetKind(TVisualisation::KindFromName(ToQ(settings_.System.Vis)));
        vis_->Stereo = settings_.AnalogMeterStereo;
    });
    RunGuarded("skin", [this] { LoadSkin(settings_.Skins.DefaultSkin); });
    // CD tracks are named through the user's CD database server.
    RunGuarded("CD database", [] {
        ReadCDDBSettings(MainConfig());
        TRuvoSourceHooks hooks = SourceHooks();
        hooks.CdDatabase = MakeCdDatabaseLookUp();
        SetSourceHooks(hooks);
    });
    RunGuarded("plug-ins", [this] {
        if (!options_.LoadPlugins) return;
        plugins_ = std::make_unique<TRuvoPluginManager>(TRuvoPluginVariant::Player, GetPath(4), u"cRuvo");
        plugins_->StartPlugins(MainConfig());
        TRuvoSourceHooks hooks = SourceHooks();
        hooks.Plugins = MakeInputPlugins(*plugins_);
        hooks.UseCDDB = settings_.Player.UseCDDB;
        SetSourceHooks(hooks);
    });
    RunGuarded("hotkeys", [this] {
        TRuvoHotkeyTable table = commands_->Hotkeys();
        DecodeHotkeys(settings_.System.HKSettings, table);
        commands_->ApplyHotkeys(table);
    });
    RunGuarded("window", [this] {
        const TRuvoSystemSettings& s = settings_.System;
        if (s.Left && s.Top) {
            QRect desktop;
            if (QScreen* screen = QGuiApplication::primaryScreen())
                desktop = screen->availableVirtualGeometry();
            move(VisiblePosition(QRect(QPoint(*s.Left, *s.Top), size()), desktop));
        }
        commands_->Find(QStringLiteral("VolumeMute"))->setChecked(s.Mute);
        engine_->SetSoundOn(s.Mute ? 0 : 1);
        ToggleRepeat(s.Repeat);
        ToggleShuffle(s.Shuffle);
        const bool onTop = settings_.SysSettings.FStayOnTop;
        commands_->Find(QStringLiteral("StayOnTop2"))->setChecked(onTop);
        setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    });
    RunGuarded("equalizer", [this] {
        eq_->LoadState(settings_.System);
        // The side the equalizer docks at (EQ/DockSide: 0 right, 1 left).
        group_->SetSide(ReadIntegerSafe(MainConfig(), u"EQ", u"DockSide", 0) == 1 ? TDockSide::Left
                                                                                  : TDockSide::Right);
    });
    RunGuarded("playlists", [this, commandLineLength] {
        set_->RestoreAll(GetPath(1), settings_.Playlists, settings_.System.Status, settings_.System.SeekPos,
                         commandLineLength);
        if (set_->Count() == 0) set_->SelectPlaylist(set_->AddPlaylist(u"Default"));
        SyncTabs();
        OnStatusChange();
    });
    // The volume is applied by FadeIn at the end of the start-up.
    engine_->Volume = std::clamp(settings_.System.Volume, 0, 100);
    volumeBar_->blockSignals(true);
    volumeBar_->setValue(engine_->Volume);
    volumeBar_->blockSignals(false);
}

void TRuvo_Classic::SaveConfig(bool closing)
{
    RunGuarded("save options", [this] {
        TRuvoSystemSettings& s = settings_.System;
        s.HKSettings = EncodeHotkeys(commands_->Hotkeys());
        s.Volume = Volume();
        s.Mute = engine_->SoundOn == 0;
        s.Repeat = set_->Settings.Repeat;
        s.Shuffle = set_->Settings.Shuffle;
        s.Status = playerMode_;
        s.SeekPos = playerMode_ != 0 ? static_cast<int32_t>(engine_->PositionMs()) : 0;
        s.LangFile = ActiveLanguageFile();
        // Native Wayland places windows itself: positions are not saved there.
        if (!isMinimized() && isVisible() && !group_->Composed()) {
            s.Left = frameGeometry().left();
            s.Top = frameGeometry().top();
        }
        settings_.SysSettings.FStayOnTop = commands_->Find(QStringLiteral("StayOnTop2"))->isChecked();
        s.Vis = FromQ(TVisualisation::KindName(vis_->Kind()));
        eq_->SaveState(s);
        s.EQVIS = eq_->isVisible();
    });
    RunGuarded("save playlists", [this, closing] {
        set_->SaveAll(GetPath(1), settings_.System.UserMode, settings_.Playlists, closing);
    });
    RunGuarded("write options", [this] {
        settings_.Save(MainConfig());
        MainConfig().WriteInteger(u"EQ", u"DockSide", group_->Side() == TDockSide::Left ? 1 : 0);
        SaveMainConfig();
    });
}

void TRuvo_Classic::CloseSequence()
{
    if (closed_) return;
    closed_ = true;
    closing_ = true;
    RunGuarded("close: timers", [this] {
        visualTimer_.stop();
        displayTimer_.stop();
    });
    RunGuarded("close: save", [this] {
        set_->Closing = true;
        SaveConfig(true);
    });
    RunGuarded("close: output", [this] { engine_->Stop(true); });
    RunGuarded("close: plug-ins", [this] {
        if (plugins_) plugins_->StopPlugins(MainConfig());
        SetSourceHooks({});
        plugins_.reset();
    });
}

void TRuvo_Classic::closeEvent(QCloseEvent* event)
{
    CloseSequence();
    event->accept();
}

}  // namespace ruvo
