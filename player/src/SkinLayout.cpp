/*
 * Dresses the main window in a skin: it loads the skin file, builds skinned panels and controls,
 * connects them to the window's commands and places them. The list view and the visualisation are
 * not made anew but borrowed from the window and moved into the skinned panels. User actions go
 * out through commands and window methods, while the window reports its state back through the Set
 * methods. Those raise syncing_ while they change tabs, switches or volume, so that the resulting
 * signals are not taken for user actions. Build has to run before the rest, since Arrange and the
 * setters use the controls it creates.
 */
#include "ruvo/player/SkinLayout.h"

#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSlider>
#include <QWindow>

#include "ruvo/common/Config.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/Player.h"
#include "ruvo/playlist/PlaylistSet.h"
#include "ruvo/player/Guard.h"
#include "ruvo/player/MainWindow.h"
#include "ruvo/player/PlaylistView.h"
#include "ruvo/player/Visualisation.h"
#include "ruvo/skins/Package.h"
#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo {

using namespace skins;
using namespace skins::vocab;

namespace {

QString Q(const char* s)
{
    return QString::fromLatin1(s);
}

// The playlist's frame pieces around the list.
class TPlaylistFrame : public QWidget {
public:
    TPlaylistFrame(QWidget* parent, const TMainLayout& l, const TSkinBitmap& bmp, QColor background)
        : QWidget(parent), l_(l), bmp_(bmp), background_(background)
    {
        setObjectName(QStringLiteral("PlaylistFrame"));
    }
    // The area left for the list once the four border pieces are taken off. It depends on the
    // frame's current size, so Arrange sets the frame's geometry before asking for it.
    QRect Inner() const
    {
        return rect().adjusted(l_.PlaylistLeft.width(), l_.PlaylistTop.height(), -l_.PlaylistRight.width(),
                               -l_.PlaylistBottom.height());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), background_);
        // Top and bottom run the full width and own the corners; the side pieces fill the height
        // between them.
        const int top = l_.PlaylistTop.height(), bottom = l_.PlaylistBottom.height();
        const int lw = l_.PlaylistLeft.width(), rw = l_.PlaylistRight.width();
        DrawSkinPiece(p, QRect(0, 0, width(), top), bmp_, l_.PlaylistTop);
        DrawSkinPiece(p, QRect(0, height() - bottom, width(), bottom), bmp_, l_.PlaylistBottom);
        DrawSkinPiece(p, QRect(0, top, lw, height() - top - bottom), bmp_, l_.PlaylistLeft);
        DrawSkinPiece(p, QRect(width() - rw, top, rw, height() - top - bottom), bmp_, l_.PlaylistRight);
    }

private:
    // Held by value, so the frame can repaint without reaching back into the TSkinLayout that made
    // it.
    TMainLayout l_;
    TSkinBitmap bmp_;
    QColor background_;
};

// A control's object name in the skin, the widget class to create for it, and the panel it goes to
// when the skin does not name another.
struct TControl {
    const char* name;
    enum Kind { Button, Switch, Slider, Digits, Status, Label, Running } kind;
    const char* panel;
};
// Build creates the widgets in this order and later looks many of them up by name without a null
// check, so an entry used there cannot simply be taken out.
constexpr TControl kControls[] = {
    {kMenuBtn, TControl::Button, kPanelMain},       {kMinBtn, TControl::Button, kPanelMain},
    {kTrayBtn, TControl::Button, kPanelMain},       {kCloseBtn, TControl::Button, kPanelMain},
    {kPrevBtn, TControl::Button, kPanelMain},       {kPlayBtn, TControl::Button, kPanelMain},
    {kPauseBtn, TControl::Button, kPanelMain},      {kStopBtn, TControl::Button, kPanelMain},
    {kNextBtn, TControl::Button, kPanelMain},       {kOpenBtn, TControl::Button, kPanelMain},
    {kMuteSw, TControl::Switch, kPanelMain},        {kEqSw, TControl::Switch, kPanelMain},
    {kPlsSw, TControl::Switch, kPanelMain},         {kRepeatSw, TControl::Switch, kPanelMain},
    {kShuffleSw, TControl::Switch, kPanelMain},     {kVolumeSlider, TControl::Slider, kPanelMain},
    {kBalanceSlider, TControl::Slider, kPanelMain}, {kSeekSlider, TControl::Slider, kPanelMain},
    {kTimeDisplay, TControl::Digits, kPanelMain},   {kPlayerStatus, TControl::Status, kPanelMain},
    {kInfoBar, TControl::Running, kPanelMain},      {kAddBtn, TControl::Button, kPanelBottom},
    {kRemoveBtn, TControl::Button, kPanelBottom},   {kSortBtn, TControl::Button, kPanelBottom},
    {kListBtn, TControl::Button, kPanelBottom},     {"CountLabel", TControl::Label, kPanelBottom},
    {"LengthLabel", TControl::Label, kPanelBottom}, {"SizeLabel", TControl::Label, kPanelBottom},
    {"iGenre", TControl::Label, kPanelMain},        {"iArtist", TControl::Label, kPanelMain},
    {"iAlbum", TControl::Label, kPanelMain},        {"iTitle", TControl::Label, kPanelMain},
};

// Buttons and the commands they run.
constexpr std::pair<const char*, const char*> kButtonCommands[] = {
    {kPrevBtn, "Prev_"},     {kPauseBtn, "Play_Pause"}, {kStopBtn, "Stop"},    {kNextBtn, "Next_"},
    {kOpenBtn, "OpenFiles"}, {kTrayBtn, "ToTrayAct"},   {kAddBtn, "AddFiles"}, {kRemoveBtn, "Del_Sel"},
};

}  // namespace

// Tries the named skin first and falls back to the default one, also when the name is empty or the
// file fails to load. Returns null when the default fails too, so the caller must test the result
// before constructing a layout.
std::unique_ptr<TRSKNFile> TSkinLayout::Load(const WideString& file)
{
    auto skin = std::make_unique<TRSKNFile>();
    if (!file.empty() && skin->LoadFromFile(GetPath(3) + file)) return skin;
    if (skin->LoadDefault()) return skin;
    return nullptr;
}

TSkinLayout::TSkinLayout(TRuvo_Classic& window, std::unique_ptr<TRSKNFile> skin)
    : QObject(&window), window_(window), skin_(std::move(skin))
{
    // Fonts go in before Build, which creates fonts from the skin's descriptions.
    skin_->InstallFonts();
    Build();
}

// The pointers are QPointers, so panels the window has already destroyed read as null here.
// Deleting a panel deletes its children: the window's list view sits in frame_, and the
// visualisation may sit in main_, so whoever keeps the window alive must give them another parent
// before the deferred deletion runs.
TSkinLayout::~TSkinLayout()
{
    for (QPointer<QWidget> w : {left_, right_, main_, top_, bottom_, frame_})
        if (w) w->deleteLater();
}

// The window height the skin needs for the current playlist state. The wanted height is passed on
// to WindowHeight, which has the final say.
int TSkinLayout::Height(int wanted) const
{
    return WindowHeight(layout_, playlistShown_, wanted);
}

void TSkinLayout::Build()
{
    // The bitmap is fetched for the window's pixel ratio at this moment, and the widgets made
    // below share it.
    const double dpr = window_.devicePixelRatioF();
    const TSkinBitmap bmp = skin_->Bitmap(kMainBmp, dpr);
    TSkinProject* desc = skin_->Project();
    const TSkinSource source{desc, bmp};
    layout_ = BindMainWindow(source.Context(), skin_->Parent());
    const skins::TPlaylistLook pl = BindPlaylistLook(*desc);

    left_ = new TSkinBorderBar(&window_, Q(kPanelLeftBar));
    static_cast<TSkinBorderBar*>(left_.data())->SetLook(layout_.LeftBar, bmp);
    right_ = new TSkinBorderBar(&window_, Q(kPanelRightBar));
    static_cast<TSkinBorderBar*>(right_.data())->SetLook(layout_.RightBar, bmp);
    auto* main = new TSkinPanel(&window_, Q(kMainForm));
    main->KeepBounds = true;
    main->SetLook({layout_.MainPanel, layout_.MainBackground}, bmp);
    // Sends the panel's mouse events through eventFilter, which moves the window with them.
    main->installEventFilter(this);
    main_ = main;

    auto* top = new TSkinPanel(&window_, Q(kTopPanel));
    top->KeepBounds = true;
    top->SetLook(layout_.TopPanel, bmp);
    top_ = top;
    tabs_ = new TSkinTabStrip(top);
    tabs_->setAccessibleName(QStringLiteral("Playlists"));
    tabs_->BindSkin(source);
    connect(tabs_, &TSkinTabStrip::currentChanged, this, [this](int index) {
        // SetTabs changes the strip from code; without this test, filling it would select
        // playlists in the window.
        if (syncing_) return;
        RunGuarded("skin tab", [&] {
            if (TRuvoClassicPLS* p = window_.Set().Playlist(index)) window_.Set().SelectPlaylist(*p);
        });
    });
    auto* bottom = new TSkinPanel(&window_, Q(kPlsCtrl));
    bottom->KeepBounds = true;
    bottom->SetLook({{}, layout_.PlaylistControl}, bmp);
    bottom_ = bottom;

    // The list inside its frame pieces, in the skin's playlist look.
    auto* frame = new TPlaylistFrame(&window_, layout_, bmp, ColorFromSkin(pl.Background));
    frame_ = frame;
    TPlaylistView* view = window_.View();
    // Reparenting a widget hides it in Qt, which is why the view is shown again below.
    view->setParent(frame);
    // The view's own bar is hidden but still holds the scroll position; the skinned bar only
    // mirrors and drives it.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ruvo::TPlaylistLook look = view->Look();
    // The same flag makes TPlaylistLook::FromSettings stop at the built-in look, so here the skin
    // supplies the fonts and colours. Without it the view keeps the look it already has.
    if (window_.Settings().PlsSettings.USE_PLS_F) {
        if (pl.Normal) look.Normal = ToQFont(*pl.Normal), look.NormalText = ColorFromSkin(pl.Normal->Color);
        if (pl.Selected)
            look.Selected = ToQFont(*pl.Selected), look.SelectedText = ColorFromSkin(pl.Selected->Color);
        if (pl.Current) look.Current = ToQFont(*pl.Current);
        // The playing line's text colour comes from the skin's Playing colour, even when the skin
        // also gives a font for the current line.
        look.CurrentText = ColorFromSkin(pl.Playing);
        look.Background = ColorFromSkin(pl.Background);
        look.SelectedBack = ColorFromSkin(pl.Active);
        view->SetLook(look);
    }
    view->show();
    if (!layout_.HidePlaylistScroll) {
        scroll_ = new TSkinScrollBar(frame, Q(kPlsScroll));
        scroll_->BindSkin(source);
        scroll_->setAccessibleName(QStringLiteral("Playlist position"));
        QScrollBar* inner = view->verticalScrollBar();
        // The two bars are linked both ways. This does not loop, because a slider emits
        // valueChanged only when its value really changes.
        connect(inner, &QScrollBar::rangeChanged, scroll_, &QAbstractSlider::setRange);
        connect(inner, &QScrollBar::valueChanged, scroll_, &QAbstractSlider::setValue);
        connect(scroll_, &QAbstractSlider::valueChanged, inner, &QScrollBar::setValue);
        // rangeChanged reports later changes only, so the range the view has already must be
        // copied once by hand.
        scroll_->setRange(inner->minimum(), inner->maximum());
    }

    TCommandSet& commands = window_.Commands();
    for (const TControl& c : kControls) {
        // A skin may move a control to another panel; the table's panel is the default.
        const auto it = layout_.Panels.find(c.name);
        const std::string panel = it != layout_.Panels.end() ? it->second : c.panel;
        if (c.name == std::string_view(kBalanceSlider) && !layout_.BalanceShown) continue;
        // A panel name that matches none of the others ends up on the main panel.
        QWidget* parent = panel == kPanelBottom     ? bottom_.data()
                          : panel == kPanelTop      ? top_.data()
                          : panel == kPanelLeftBar  ? left_.data()
                          : panel == kPanelRightBar ? right_.data()
                                                    : main_.data();
        const QString name = Q(c.name);
        QWidget* w = nullptr;
        switch (c.kind) {
            case TControl::Button:
                w = new TSkinButton(parent, name);
                break;
            case TControl::Switch:
                w = new TSkinSwitch(parent, name);
                break;
            case TControl::Slider:
                w = new TSkinSlider(parent, name, Qt::Horizontal, 50);
                break;
            case TControl::Digits:
                w = time_ = new TSkinDigits(parent, name);
                break;
            case TControl::Status:
                w = status_ = new TSkinStatus(parent, name, 3);
                break;
            case TControl::Label:
                w = new TSkinLabel(parent, name);
                break;
            case TControl::Running:
                w = info_ = new TSkinRunningText(parent, name);
                break;
        }
        w->setAccessibleName(name);
        if (auto* b = dynamic_cast<ISkinBindable*>(w)) b->BindSkin(source);
        // A control the skin does not describe is hidden, not left out, so the lookups and
        // connections below still find it.
        if (w->geometry().isEmpty() || desc->Obj(c.name).isEmpty()) w->hide();
        // Only controls listed in kButtonCommands get a command here; Play, Menu, Minimise, Close,
        // Sort and List are connected one by one further down.
        for (const auto& [button, command] : kButtonCommands)
            if (c.name == std::string_view(button))
                connect(static_cast<TSkinButton*>(w), &QAbstractButton::clicked, this,
                        [&commands, cmd = Q(command)] { commands.Run(cmd); });
    }
    // Only the skinned panels: the plain layout has controls of the same names.
    auto find = [&](const char* n) -> QWidget* {
        // findChild also returns hidden widgets, so controls missing from the skin are found as
        // well.
        for (QWidget* panel : {main_.data(), bottom_.data(), top_.data(), left_.data(), right_.data()})
            if (auto* w = panel->findChild<QWidget*>(Q(n))) return w;
        return nullptr;
    };
    auto button = [&](const char* n) { return qobject_cast<QAbstractButton*>(find(n)); };
    connect(button(kPlayBtn), &QAbstractButton::clicked, this, [this] {
        RunGuarded("play", [this] {
            // Play acts in modes 0 and 2. In mode 1 the click does nothing, whereas the pause
            // button runs Play_Pause whatever the mode.
            if (window_.PlayerMode() == 2)
                window_.RunCommand(QStringLiteral("Play_Pause"));
            else if (window_.PlayerMode() == 0)
                window_.RunCommand(QStringLiteral("Play_Pause"));
        });
    });
    connect(button(kMenuBtn), &QAbstractButton::clicked, this,
            [this] { window_.MainMenu()->popup(QCursor::pos()); });
    connect(button(kMinBtn), &QAbstractButton::clicked, &window_, &QWidget::showMinimized);
    connect(button(kCloseBtn), &QAbstractButton::clicked, &window_, &QWidget::close);
    connect(button(kSortBtn), &QAbstractButton::clicked, this,
            [this] { window_.SortMenu()->popup(QCursor::pos()); });
    connect(button(kListBtn), &QAbstractButton::clicked, this,
            [this] { window_.PlaylistMenu()->popup(QCursor::pos()); });
    repeat_ = static_cast<TSkinSwitch*>(find(kRepeatSw));
    shuffle_ = static_cast<TSkinSwitch*>(find(kShuffleSw));
    mute_ = static_cast<TSkinSwitch*>(find(kMuteSw));
    eq_ = static_cast<TSkinSwitch*>(find(kEqSw));
    pls_ = static_cast<TSkinSwitch*>(find(kPlsSw));
    // Uses clicked, which setChecked does not emit, so only a user's click triggers the action.
    // The command name must exist, as the result of Find is used directly.
    auto toggle = [this, &commands](TSkinSwitch* s, const char* command) {
        connect(s, &QAbstractButton::clicked, this, [this, &commands, cmd = Q(command)] {
            if (!syncing_) commands.Find(cmd)->trigger();
        });
    };
    toggle(repeat_, "RepeatAct");
    toggle(shuffle_, "ShuffleAct");
    toggle(mute_, "VolumeMute");
    // Uses toggled, which setChecked does emit; the syncing_ test keeps SetSwitches from opening
    // or closing the equalizer.
    connect(eq_, &QAbstractButton::toggled, this, [this](bool on) {
        if (!syncing_) RunGuarded("equalizer", [&] { window_.ShowEqualizer(on); });
    });
    // Checked before the connection is made, so building the layout does not run SetPlaylistShown
    // while the controls are still incomplete.
    pls_->setChecked(true);
    connect(pls_, &QAbstractButton::toggled, this, [this](bool on) {
        if (!syncing_) RunGuarded("playlist part", [&] { SetPlaylistShown(on); });
    });
    seek_ = static_cast<TSkinSlider*>(find(kSeekSlider));
    seek_->SetDefaultPosition(0);
    // Seeks once, when the handle is let go, not at each step of the drag. SetPosition can
    // therefore move the slider during playback without causing a seek.
    connect(seek_, &QAbstractSlider::sliderReleased, this,
            [this] { RunGuarded("seek", [this] { window_.Engine().SeekPercent(seek_->value()); }); });
    volume_ = static_cast<TSkinSlider*>(find(kVolumeSlider));
    volume_->HintText = [](int v) { return QStringLiteral("Volume [%1%]").arg(v); };
    connect(volume_, &QAbstractSlider::valueChanged, this, [this](int v) {
        // A volume set from the window moves the slider too and must not be sent back to it.
        if (!syncing_) window_.SetVolume(v);
    });
    // The scrolling title steps every FmtStrings/Interval / 5 ms.
    if (info_) info_->SetInterval(TimerInterval(window_.Settings().FmtStrings.Interval / 5));
    // The sleep timer's text, in the info bar's font unless the skin gives one.
    sleep_ = new TSkinLabel(main, QStringLiteral("SleepLabel"), Qt::AlignRight | Qt::AlignVCenter);
    sleep_->setAccessibleName(QStringLiteral("Sleep timer"));
    if (const auto f = desc->ReadFont(kFonts, u"INFOBAR")) {
        sleep_->setFont(ToQFont(*f));
        QPalette palette = sleep_->palette();
        palette.setColor(QPalette::WindowText, ColorFromSkin(f->Color));
        palette.setColor(QPalette::Text, ColorFromSkin(f->Color));
        sleep_->setPalette(palette);
    }
    // Binding comes after the info bar's font and colours are applied, so that a label entry in
    // the skin can still replace them.
    sleep_->BindSkin(source);
    // Remembers whether the skin gives the label a place of its own; if not, SetSleep takes room
    // from the info bar.
    sleepPlaced_ = !desc->Obj("SleepLabel").isEmpty();
    // The info bar's full bounds. SetSleep narrows the bar from these and restores them, so
    // repeated updates do not shrink it bit by bit.
    if (info_) infoBounds_ = info_->geometry();
    sleep_->hide();
    size_ = static_cast<TSkinLabel*>(find("SizeLabel"));
    length_ = static_cast<TSkinLabel*>(find("LengthLabel"));
    count_ = static_cast<TSkinLabel*>(find("CountLabel"));
    genre_ = static_cast<TSkinLabel*>(find("iGenre"));
    artist_ = static_cast<TSkinLabel*>(find("iArtist"));
    album_ = static_cast<TSkinLabel*>(find("iAlbum"));
    trackTitle_ = static_cast<TSkinLabel*>(find("iTitle"));

    // The spectrum and meter sit where the skin puts them, in its colours.
    TVisualisation* vis = window_.Vis();
    // A skin without spectrum bounds leaves the visualisation with its present parent, size and
    // colours.
    if (!layout_.Spectrum.Bounds.isEmpty()) {
        vis->setParent(main);
        vis->setMinimumSize(1, 1);
        vis->setFixedSize(layout_.Spectrum.Bounds.size());
        vis->move(layout_.Spectrum.Bounds.topLeft());
        vis->BarColor = ColorFromSkin(layout_.SpectrumColor);
        vis->PeakColor = ColorFromSkin(layout_.SpectrumPeakColor);
        vis->Background = Qt::transparent;
        vis->show();
    }
    // The slider starts at the window's current volume; SetVolume raises syncing_, so the window
    // is not told to set it again.
    SetVolume(window_.Volume());
}

void TSkinLayout::SetPlaylistShown(bool shown)
{
    playlistShown_ = shown;
    // The switch may not yet show the new state when this is called from code; the flag stops its
    // toggled signal from calling back into this method.
    syncing_ = true;
    pls_->setChecked(shown);
    syncing_ = false;
    const int rolled = window_.Settings().System.RollHeight;
    // The height must change before Arrange, which reads it from the window. When hidden, 0 is
    // passed as the wanted height instead of the stored roll height.
    window_.setFixedHeight(Height(shown ? rolled : 0));
    Arrange();
}

// Stacks the parts from the top: main panel, tab panel, list frame, and the control panel against
// the bottom edge. With a window height of 500 and heights of 120, 20 and 30 for the fixed parts,
// the frame starts at 140 and gets the remaining 330. Must run again whenever the window's height
// changes.
void TSkinLayout::Arrange()
{
    const int width = layout_.WindowWidth;
    const int height = window_.height();
    const int mainH = MainPanelHeight(layout_, playlistShown_);
    left_->setGeometry(0, 0, layout_.LeftBar.Width, height);
    right_->setGeometry(width - layout_.RightBar.Width, 0, layout_.RightBar.Width, height);
    main_->setGeometry(layout_.MainPanel.x(), 0, layout_.MainPanel.width(), mainH);
    const int innerX = layout_.LeftBar.Width, innerW = layout_.MainPanel.width();
    const int topH = layout_.TopPanel.Background.height();
    const int ctrlH = layout_.PlaylistControl.height();
    for (QWidget* w : {top_.data(), bottom_.data(), frame_.data()}) w->setVisible(playlistShown_);
    top_->setGeometry(innerX, mainH, innerW, topH);
    tabs_->setGeometry(0, layout_.TabContainerTop, innerW, layout_.TabContainerHeight);
    bottom_->setGeometry(innerX, height - ctrlH, innerW, ctrlH);
    // Never below zero, even when the window is too low for the fixed parts.
    frame_->setGeometry(innerX, mainH + topH, innerW, std::max(0, height - mainH - topH - ctrlH));
    const QRect inner = static_cast<TPlaylistFrame*>(frame_.data())->Inner();
    // Without a skinned bar the list takes the full inner width; otherwise at least 8 pixels are
    // kept for the bar.
    const int scrollW = scroll_ ? std::max(scroll_->BarWidth(), 8) : 0;
    window_.View()->setGeometry(inner.adjusted(0, 0, -scrollW, 0));
    // QRect::right() is the last column inside, hence the + 1. An inner area from x 10 with width
    // 200 and a 12 pixel bar puts the bar at 198, just after the view's last column, 197.
    if (scroll_) scroll_->setGeometry(inner.right() + 1 - scrollW, inner.top(), scrollW, inner.height());
    // The shape: the skin's mask for this height.
    const TMaskSpec spec = ReadMaskSpec(*skin_->Project());
    if (!skin_->Mask.isNull() && !spec.Top.isEmpty()) {
        // The mask is composed for the current height, so the shape has to be rebuilt with each
        // arrangement. Skins without a mask or a top mask part leave the window's shape untouched.
        shape_ = MaskRegion(ComposeMask(skin_->Mask, spec, height), spec, skin_->Mask.depth() == 1);
        window_.ApplyShape(shape_);
    }
}

void TSkinLayout::SetTime(const QString& text)
{
    if (time_) time_->SetText(text);
}

void TSkinLayout::SetTitle(const QString& text)
{
    if (info_) info_->SetText(text);
}

void TSkinLayout::SetPosition(int percent, bool enabled)
{
    // While the user holds the handle, playback updates must not pull it away; the enabled state
    // is still applied.
    if (!seek_->isSliderDown()) seek_->setValue(percent);
    seek_->setEnabled(enabled);
}

void TSkinLayout::SetVolume(int volume)
{
    syncing_ = true;
    volume_->setValue(volume);
    syncing_ = false;
}

// Replacing the names and choosing the current tab can both emit currentChanged, so the flag
// covers the two calls together.
void TSkinLayout::SetTabs(const QStringList& names, int current)
{
    syncing_ = true;
    tabs_->SetTabs(names);
    tabs_->SetCurrent(current);
    syncing_ = false;
}

void TSkinLayout::SetLabels(const QString& size, const QString& length, const QString& count)
{
    if (size_) size_->SetText(size);
    if (length_) length_->SetText(length);
    if (count_) count_->SetText(count);
}

void TSkinLayout::SetTrack(const QString& genre, const QString& artist, const QString& album,
                           const QString& title)
{
    // Pairs each label with the address of its text, which avoids copying the strings. The
    // addresses are used only inside the loop, while the arguments are alive.
    for (auto [label, text] :
         {std::pair{genre_, &genre}, {artist_, &artist}, {album_, &album}, {trackTitle_, &title}})
        if (label) label->SetText(*text);
}

// Shows the window's state on the switches. The flag matters for eq_, whose handler listens to
// toggled; the other three listen to clicked.
void TSkinLayout::SetSwitches(bool repeat, bool shuffle, bool mute, bool eq)
{
    syncing_ = true;
    repeat_->setChecked(repeat);
    shuffle_->setChecked(shuffle);
    mute_->setChecked(mute);
    eq_->setChecked(eq);
    syncing_ = false;
}

// Shows or hides the sleep timer's text. A skin that places the label has it switched on and off
// there; otherwise the label borrows the right end of the info bar while active and gives it back
// afterwards.
void TSkinLayout::SetSleep(const QString& text, bool active)
{
    // Skips the layout work when neither the text nor the visibility changes. While the window is
    // hidden isVisible is false, so an active label is then simply set again.
    if (sleep_->Text() == text && sleep_->isVisible() == active) return;
    sleep_->SetText(text);
    if (sleepPlaced_ || !info_) {
        sleep_->setVisible(active && sleepPlaced_);
        return;
    }
    if (!active) {
        sleep_->hide();
        info_->setGeometry(infoBounds_);
        return;
    }
    // The text's width plus 8 pixels is cut from the bar. With bounds from x 100 and width 200, a
    // 52 pixel text takes 60: the label starts at 240 and the info bar keeps 140.
    const int width = QFontMetrics(sleep_->font()).horizontalAdvance(text) + 8;
    sleep_->setGeometry(infoBounds_.right() + 1 - width, infoBounds_.top(), width, infoBounds_.height());
    info_->setGeometry(infoBounds_.adjusted(0, 0, -width, 0));
    sleep_->show();
    // Puts the label above its siblings on the main panel, so none of them covers it.
    sleep_->raise();
}

void TSkinLayout::SetStatus(int mode)
{
    // The status strip: 0 stopped, 1 playing, 2 paused.
    if (status_) status_->SetState(mode);
}

bool TSkinLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The main panel's background moves the window.
    if (watched == main_) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            // Other buttons are left to the panel itself.
            if (m->button() != Qt::LeftButton) return false;
            // Asks the window system to carry out the move, which Wayland requires. If it
            // declines, the window is moved by hand from the mouse events that follow.
            if (window_.windowHandle() && window_.windowHandle()->startSystemMove()) return true;
            dragging_ = true;
            // The pointer's offset from the frame's corner. Pressed at (500, 300) with the frame
            // at (420, 260) it is (80, 40), so a pointer at (510, 305) puts the window at (430,
            // 265).
            dragFrom_ = m->globalPosition().toPoint() - window_.frameGeometry().topLeft();
            return true;
        }
        if (event->type() == QEvent::MouseMove && dragging_) {
            window_.move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragFrom_);
            return true;
        }
        // Ends a move by hand but does not consume the release, so the panel still receives it.
        if (event->type() == QEvent::MouseButtonRelease) dragging_ = false;
        // A double click on the background runs the same command as the tray button.
        if (event->type() == QEvent::MouseButtonDblClick) {
            window_.RunCommand(QStringLiteral("ToTrayAct"));
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ruvo
