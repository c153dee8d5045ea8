// The main window's plain and skinned layout, the equalizer beside it and
// the window shape.
#include "ruvo/player/MainWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ruvo/audio/bass.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/EqualizerWindow.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/SkinLayout.h"
#include "ruvo/player/Visualisation.h"
#include "ruvo/player/WindowGroup.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/skins/Package.h"
#include "ruvo/skinwidgets/SkinMenuStyle.h"

#include "MainWindowParts.h"

namespace ruvo {

// Needs commands_ and set_ to exist already, since the buttons and the playlist view read them at
// once; engine_ is touched only in handlers. Must run before BuildMenus, which fills mainMenu_ and
// connects to tabs_, both created here. LoadSkin later hides plain_ together with the widgets in
// it.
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
    // The position is a percentage, the unit SeekPercent is given, so the range need not follow
    // the track's length.
    seekBar_->setRange(0, 100);
    seekBar_->setEnabled(false);
    // Seeking waits for the release: a drag seeks once, and a value set by code does not seek.
    connect(seekBar_, &QSlider::sliderReleased, this,
            [this] { RunGuarded("seek", [this] { engine_->SeekPercent(seekBar_->value()); }); });
    panelLayout->addWidget(seekBar_);

    auto* buttons = new QHBoxLayout;
    // setDefaultAction copies the action's text to the button, so the short symbol has to be set
    // after it; the accessible name keeps the full label. Each name passed must be a known
    // command, as Find's result is used directly.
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
    // Set before the connection below, so building the layout does not call the engine.
    volumeBar_->setValue(100);
    volumeBar_->setMaximumWidth(110);
    // valueChanged also fires when code moves the slider; code that only mirrors the volume blocks
    // the signals first, as LoadConfig does.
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
    // Qt also emits currentChanged when code adds or removes tabs, and with -1 once no tab is
    // left. Changes made while syncingTabs_ is set are ignored, and an index without a playlist
    // selects nothing.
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
    // playlistMenu_ is created later, in BuildMenus, hence the test when the signal arrives.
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
    // Lines dropped within this view move the playlist's selection, and the list of lines is not
    // used. Lines from another view are added by file name through DropPaths, and the source
    // playlist is left as it is.
    view_->OnDropLines = [this](TPlaylistView* source, const std::vector<int>& lines, int line) {
        TRuvoClassicPLS* p = Active();
        if (!p) return;
        if (source == view_) {
            // A negative line stands for the end: with 10 entries, -1 becomes 10.
            p->MoveSelection(line < 0 ? p->Count() : line);
            return;
        }
        std::vector<WideString> names;
        // A source without a playlist, or a line without an entry, adds no name, so names may be
        // shorter than lines.
        for (int l : lines)
            if (TRuvoPlaylistEntry* e = source->Playlist() ? source->Playlist()->Entry(l) : nullptr)
                names.push_back(e->GetText(slFileName));
        set_->DropPaths(*p, names, false, line);
    };
    // The only stretch in this column, so extra window height goes to the playlist.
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
    // Qt reports Shift+Tab as Key_Backtab, so the backward shortcut cannot be written with
    // Key_Tab.
    prev->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::SHIFT | Qt::Key_F6)});
    connect(prev, &QAction::triggered, this, [this] { focusPreviousChild(); });
    // Shortcuts work only for actions that belong to a widget; ShowVisWindow also passes this list
    // on to the visualisation window.
    addAction(next);
    addAction(prev);
}

void TRuvo_Classic::TranslateHook()
{
    TRuvoForm::TranslateHook();
    // Texts set by code are built again in the new language.
    for (int i = 0; i < commands_->Count(); ++i) {
        QAction* a = commands_->At(i);
        // The key is the command's object name with ".c" added, so "Stop" is looked up as "Stop.c"
        // in the kSection section.
        a->setText(LangTextQ(kSection, a->objectName() + QStringLiteral(".c"),
                             TCommandSet::DefaultLabel(a->objectName())));
    }
    UpdateTitle();
    UpdateLabels();
    DisplayUpdate();
}

// The window is created at the first call with full set and then reused. Both sizes share it, so
// full only chooses which pair of settings gives the size.
void TRuvo_Classic::ShowVisWindow(bool full)
{
    // Esc (Normal) brings a large visualisation back to its normal size and
    // does nothing while none is open.
    if (!visWindow_) {
        if (!full) return;
        visWindow_ = new TVisualisation(this);
        visWindow_->setWindowFlag(Qt::Window);
        visWindow_->setWindowTitle(QStringLiteral("Ruvo Classic - Visualisation"));
        // It is a window of its own, so the main window's shortcuts, Esc among them, need their
        // actions added here as well.
        visWindow_->addActions(actions());
    }
    // Copied at each call, so a kind chosen in the main window since the last call is taken over.
    visWindow_->SetKind(vis_->Kind());
    const TRuvoVisSettings& v = settings_.VisSettings;
    visWindow_->resize(full ? QSize(v.PB_F_W, v.PB_F_H) : QSize(v.PB_N_W, v.PB_N_H));
    visWindow_->show();
    visWindow_->raise();
}

// Returns false before anything is changed when the file gives no skin, so the present look stays.
// Otherwise the order matters: window flags first, then the new layout and the fixed sizes, then
// Arrange, and the window is shown again last.
bool TRuvo_Classic::LoadSkin(const WideString& file)
{
    std::unique_ptr<skins::TRSKNFile> skin = TSkinLayout::Load(file);
    if (!skin) return false;
    // setWindowFlag hides the window, so its visibility is remembered here and restored at the
    // end.
    const bool wasVisible = isVisible();
    if (skin_) delete skin_;
    plain_->hide();
    setWindowFlag(Qt::FramelessWindowHint, true);
    setAttribute(Qt::WA_TranslucentBackground);
    skin_ = new TSkinLayout(*this, std::move(skin));
    // The width of the main part alone; ShowEqualizer widens the window when the equalizer is a
    // part of it.
    setFixedWidth(skin_->Layout().WindowWidth);
    eq_->ApplySkin(skin_->Skin());
    setFixedHeight(skin_->Height(settings_.System.RollHeight));
    skin_->Arrange();
    // Every popup menu (main, tray, playlist, sort, bookmarks, tabs,
    // equalizer) in the skin's colours, unless the user chose custom ones.
    // Set on the menus themselves (their submenus follow): a style sheet on
    // the whole application would restyle every widget.
    const QString sheet = skins::MenuStyleSheet(
        skins::EffectiveMenuColors(skins::BindMenuLook(*skin_->Skin().Project()), settings_.Skins));
    // The pointers are tested because a menu that is not built yet is null.
    for (QMenu* menu : {mainMenu_, playlistMenu_, sortMenu_, bookmarksMenu_, tabMenu_, eq_->PresetMenu()})
        if (menu) menu->setStyleSheet(sheet);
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
    // The skin's parts are placed by Arrange, so they have to be placed again after each change of
    // size.
    if (skin_) skin_->Arrange();
}

// Works in one of two ways. In a composed group with a skin the equalizer becomes a child widget
// and this window grows or shrinks around it; otherwise it is a separate window that fades in and
// is docked by group_. The button follows in both.
void TRuvo_Classic::ShowEqualizer(bool show)
{
    // With signals on, setChecked would emit toggled, and its handler would call this method
    // again.
    eqButton_->blockSignals(true);
    eqButton_->setChecked(show);
    eqButton_->blockSignals(false);
    if (!show) {
        eq_->hide();
        if (group_->Composed() && skin_) {
            // Gives back the width that showing the equalizer had added.
            setFixedWidth(skin_->Layout().WindowWidth);
            skin_->Arrange();
        }
        return;
    }
    if (group_->Composed() && skin_) {
        // One surface for both (native Wayland): the equalizer is a part of
        // this window at the main part's right side.
        const int mainWidth = skin_->Layout().WindowWidth;
        // setParent hides the widget and may rebuild its native window, so it is called only when
        // the equalizer is not yet a plain child; the show() below makes it visible again.
        if (eq_->parentWidget() != this || eq_->isWindow()) eq_->setParent(this, Qt::Widget);
        eq_->move(mainWidth, 0);
        eq_->show();
        // With a main part 300 wide and an equalizer 275 wide, the window becomes 575 wide and the
        // equalizer starts at x = 300.
        setFixedWidth(mainWidth + eq_->width());
        skin_->Arrange();
        return;
    }
    // EQ/Showing is the window's opacity in percent; with EQ/Animate it
    // fades in to it.
    const double opacity = std::clamp(settings_.EQ.Showing, 10, 100) / 100.0;
    // An equalizer already on screen goes straight to its opacity; fading it again would make it
    // blink.
    const bool fade = settings_.EQ.Animate && !eq_->isVisible();
    // Set before show(), or the window would appear at its old opacity for a moment before the
    // fade starts.
    eq_->setWindowOpacity(fade ? 0.0 : opacity);
    eq_->show();
    group_->Dock();
    if (fade) {
        // The equalizer owns the animation, which deletes itself when it ends, so no pointer to it
        // is kept.
        auto* animation = new QPropertyAnimation(eq_, "windowOpacity", eq_);
        animation->setDuration(150);
        animation->setStartValue(0.0);
        animation->setEndValue(opacity);
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

// A mask cuts off everything outside it, child widgets included. While the equalizer is a visible
// child of this window, its shape must therefore be joined to the main one, or it would not be
// seen.
void TRuvo_Classic::ApplyShape(const QRegion& mainShape)
{
    QRegion shape = mainShape;
    if (group_ && group_->Composed() && eq_->isVisible() && !eq_->isWindow()) {
        // An empty mask means the equalizer has no shape of its own, so its whole rectangle
        // counts.
        const QRegion eqShape = eq_->mask().isEmpty() ? QRegion(eq_->rect()) : eq_->mask();
        // The mask is in the equalizer's own coordinates: at position (300, 0) its left edge moves
        // from x = 0 to x = 300.
        shape += eqShape.translated(eq_->pos());
    }
    setMask(shape);
}

}  // namespace ruvo
