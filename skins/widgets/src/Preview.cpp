// The windows of a skin with sample contents (renders and screenshots).
#include <cmath>
#include <map>

#include <QPainter>
#include <QPainterPath>

#include "ruvo/common/Unicode.h"
#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"
#include "ruvo/skinwidgets/SkinPreview.h"
#include "ruvo/skinwidgets/TrayControls.h"

namespace ruvo::skins {

using namespace vocab;

namespace {

QString Q(const char* s)
{
    return QString::fromLatin1(s);
}

// A spectrum as a player shows it mid-track.
class SpectrumSample : public QWidget {
public:
    // The bounds come from the layout and are relative to the parent, so the widget must be
    // created on the panel that the spectrum belongs to.
    SpectrumSample(QWidget* parent, const TMainLayout& l, const TSkinBitmap& bmp)
        : QWidget(parent), layout_(l), bitmap_(bmp)
    {
        setGeometry(l.Spectrum.Bounds);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        DrawSkinPiece(p, QRect(QPoint(0, 0), layout_.Spectrum.Background.size()), bitmap_,
                      layout_.Spectrum.Background);
        // A peak width of at least 1 keeps i * w growing, so the loop below also stops at the
        // widget's right edge and not only at the bar count.
        const int bars = layout_.SpectrumPeaks, w = std::max(1, layout_.PeakWidth);
        // Bar heights in percent of the usable height. The index wraps at 26, the length of this
        // table, so more bars than that repeat the pattern.
        static const int levels[] = {52, 70, 88, 80, 66, 74, 60, 48, 56, 62, 50, 44, 40,
                                     46, 38, 34, 30, 36, 28, 24, 26, 20, 16, 18, 12, 8};
        // For a height of 40 and no offset, h is 36. The first bar is then 52 * 36 / 100 = 18
        // pixels high and covers y 20 to 37, and its peak line lies at y 16, three pixels clear of
        // the bar.
        const int h = height() - 4 - layout_.SpectrumYoff;
        for (int i = 0; i < bars && i * w < width(); ++i) {
            const int level = levels[i % 26] * h / 100;
            // Drawing w - 1 pixels from i * w + 1 leaves a one-pixel gap between bars; the lower
            // limit keeps bars visible when w is 1.
            p.fillRect(i * w + 1, height() - 2 - level, std::max(1, w - 1), level,
                       ColorFromSkin(layout_.SpectrumColor));
            p.fillRect(i * w + 1, height() - 4 - level - 2, std::max(1, w - 1), 1,
                       ColorFromSkin(layout_.SpectrumPeakColor));
        }
    }

private:
    // Layout and bitmap are members by value, because the widget lives on in the returned window
    // after the locals of BuildMain are gone.
    TMainLayout layout_;
    TSkinBitmap bitmap_;
};

// The equalizer's curve display.
class EqVisSample : public QWidget {
public:
    EqVisSample(QWidget* parent, const TEqVisLook& l, const TSkinBitmap& bmp)
        : QWidget(parent), look_(l), bitmap_(bmp)
    {
        setGeometry(l.Display.Bounds);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        DrawSkinPiece(p, QRect(QPoint(0, 0), look_.Display.Background.size()), bitmap_,
                      look_.Display.Background);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        for (int x = 0; x < width(); ++x) {
            // t runs from 0 at the left edge to 1 at the right; the lower limit avoids dividing by
            // zero in a widget one pixel wide.
            const double t = double(x) / std::max(1, width() - 1);
            // A sine that fades out towards the right plus a slow rise. With a height of 60 the
            // curve starts at y 30 and ends at 30 - 20 * 0.3 = 24.
            const double y =
                height() / 2.0 - (height() / 3.0) * (0.6 * std::sin(t * 6.0) * (1 - t) + 0.3 * t);
            if (x == 0)
                path.moveTo(x, y);
            else
                path.lineTo(x, y);
        }
        p.setPen(QPen(ColorFromSkin(look_.Level), 1.5));
        p.drawPath(path);
    }

private:
    TEqVisLook look_;
    TSkinBitmap bitmap_;
};

// The playlist as the window shows it, in the skin's playlist looks.
class PlaylistSample : public QWidget {
public:
    PlaylistSample(QWidget* parent, const TMainLayout& l, const TPlaylistLook& look, const TSkinBitmap& bmp,
                   bool scrollShown)
        : QWidget(parent), layout_(l), look_(look), bitmap_(bmp)
    {
        // The bar is only created here; BuildMain binds it to the skin later, and resizeEvent
        // gives it its place, range and value.
        if (scrollShown) scroll_ = new TSkinScrollBar(this, Q(kPlsScroll));
    }
    // Null when the sample was built without a scroll bar, so callers have to check.
    TSkinScrollBar* Scroll() const { return scroll_; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        if (!scroll_) return;
        // The bar stands against the inner side of the right border, between the top and bottom
        // pieces, and is at least 8 pixels wide.
        const int w = std::max(scroll_->BarWidth(), 8);
        scroll_->setGeometry(width() - layout_.PlaylistRight.width() - w, layout_.PlaylistTop.height(), w,
                             height() - layout_.PlaylistTop.height() - layout_.PlaylistBottom.height());
        // Sample figures: value 3 of 20 puts the thumb 15 percent down its travel.
        scroll_->setRange(0, 20);
        scroll_->setValue(3);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The plain fill comes first, since the frame pieces and the rows are painted over it.
        p.fillRect(rect(), ColorFromSkin(look_.Background));
        const int top = layout_.PlaylistTop.height(), bottom = layout_.PlaylistBottom.height();
        // The top and bottom pieces take the full width and so own the corners; the side pieces
        // fill only the height between them.
        DrawSkinPiece(p, QRect(0, 0, width(), top), bitmap_, layout_.PlaylistTop);
        DrawSkinPiece(p, QRect(0, height() - bottom, width(), bottom), bitmap_, layout_.PlaylistBottom);
        const int lw = layout_.PlaylistLeft.width(), rw = layout_.PlaylistRight.width();
        DrawSkinPiece(p, QRect(0, top, lw, height() - top - bottom), bitmap_, layout_.PlaylistLeft);
        DrawSkinPiece(p, QRect(width() - rw, top, rw, height() - top - bottom), bitmap_,
                      layout_.PlaylistRight);

        static const char* const rows[][2] = {
            {"Aurora Lane - Northern Lights", "4:12"},
            {"The Quiet Hours - Glass Harbour", "3:47"},
            {"Aurora Lane - Northern Lights (Radio Edit)", "3:27"},
            {"Mira Sol - Saltwater", "5:02"},
            {"Low Orbit - Paper Satellites", "4:38"},
            {"Field Notes - Kestrel", "2:55"},
            {"Hollow Pines - After the Rain", "6:10"},
            {"Mira Sol - Tidewater Lights", "4:21"},
            {"Low Orbit - Drift", "3:33"},
            {"The Quiet Hours - Lanterns", "4:05"},
            {"Field Notes - Long Way Home", "5:18"},
            {"Hollow Pines - Ember", "3:59"},
        };
        const int scrollW = scroll_ ? scroll_->width() : 0;
        // Track text stays clear of the borders and the scroll bar. With a width of 300, borders
        // of 10 and a bar of 12, the area starts at x 14 and is 260 wide, ending 4 pixels before
        // the bar at x 278.
        const QRect area(lw + 4, top + 2, width() - lw - rw - scrollW - 8, height() - top - bottom - 4);
        const QFont normal = look_.Normal ? ToQFont(*look_.Normal) : font();
        // The normal font sets the height for all rows, so the current and selected rows keep the
        // same pitch even if their fonts differ in size.
        const int rh = QFontMetrics(normal).height() + 3;
        p.setClipRect(area);
        // Rows are drawn while their top edge is inside the area; the clip set above cuts off the
        // last one if it only partly fits. The limit of 12 is the length of the rows table and
        // must change with it.
        for (int i = 0; i * rh < area.height() && i < 12; ++i) {
            const QRect row(area.x(), area.y() + i * rh, area.width(), rh);
            // The third row plays the part of the current track and the fifth that of the selected
            // one.
            const bool playing = i == 2, selected = i == 4;
            if (selected) p.fillRect(row.adjusted(-2, 0, 2, 0), ColorFromSkin(look_.Active));
            // Each of the three looks is optional. A row whose look is missing is drawn in the
            // normal font with the Playing colour.
            const auto& f = playing ? look_.Current : selected ? look_.Selected : look_.Normal;
            p.setFont(f ? ToQFont(*f) : normal);
            p.setPen(f ? ColorFromSkin(f->Color) : ColorFromSkin(look_.Playing));
            const QString title = QStringLiteral("%1. %2").arg(i + 1).arg(Q(rows[i][0]));
            // The right 40 pixels are kept for the track length. The title box is 42 narrower than
            // the row and the text is shortened to 44 less, which leaves 2 pixels spare.
            p.drawText(row.adjusted(2, 0, -40, 0), Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetrics(p.font()).elidedText(title, Qt::ElideRight, row.width() - 44));
            p.drawText(row.adjusted(0, 0, -2, 0), Qt::AlignVCenter | Qt::AlignRight, Q(rows[i][1]));
        }
    }

private:
    TMainLayout layout_;
    TPlaylistLook look_;
    TSkinBitmap bitmap_;
    // Stays null if no scroll bar was asked for; otherwise it is a child widget and is deleted
    // with this one.
    TSkinScrollBar* scroll_ = nullptr;
};

// Controls of the main window and the panel each sits on by design.
struct MainControl {
    const char* name;
    // Selects the widget class that MakeControl creates, so a new kind needs a case there too.
    enum Kind { Button, Switch, Slider, Digits, Status, Label, Running } kind;
    // The fallback panel, used when the skin's Panels table has no entry for the control.
    const char* panel;
};
// BuildMain creates the controls in this order, so where siblings overlap the later entry lies on
// top.
constexpr MainControl kMainControls[] = {
    {kMenuBtn, MainControl::Button, kPanelMain},       {kMinBtn, MainControl::Button, kPanelMain},
    {kTrayBtn, MainControl::Button, kPanelMain},       {kCloseBtn, MainControl::Button, kPanelMain},
    {kPrevBtn, MainControl::Button, kPanelMain},       {kPlayBtn, MainControl::Button, kPanelMain},
    {kPauseBtn, MainControl::Button, kPanelMain},      {kStopBtn, MainControl::Button, kPanelMain},
    {kNextBtn, MainControl::Button, kPanelMain},       {kOpenBtn, MainControl::Button, kPanelMain},
    {kMuteSw, MainControl::Switch, kPanelMain},        {kEqSw, MainControl::Switch, kPanelMain},
    {kPlsSw, MainControl::Switch, kPanelMain},         {kRepeatSw, MainControl::Switch, kPanelMain},
    {kShuffleSw, MainControl::Switch, kPanelMain},     {kVolumeSlider, MainControl::Slider, kPanelMain},
    {kBalanceSlider, MainControl::Slider, kPanelMain}, {kSeekSlider, MainControl::Slider, kPanelMain},
    {kTimeDisplay, MainControl::Digits, kPanelMain},   {kBitrateDisplay, MainControl::Digits, kPanelMain},
    {kRateDisplay, MainControl::Digits, kPanelMain},   {kPlaybackStatus, MainControl::Status, kPanelMain},
    {kPlayerStatus, MainControl::Status, kPanelMain},  {kInfoBar, MainControl::Running, kPanelMain},
    {"iArtist", MainControl::Label, kPanelMain},       {"iAlbum", MainControl::Label, kPanelMain},
    {"iTitle", MainControl::Label, kPanelMain},        {"iGenre", MainControl::Label, kPanelMain},
    {kAddBtn, MainControl::Button, kPanelBottom},      {kRemoveBtn, MainControl::Button, kPanelBottom},
    {kSortBtn, MainControl::Button, kPanelBottom},     {kListBtn, MainControl::Button, kPanelBottom},
    {"CountLabel", MainControl::Label, kPanelBottom},  {"LengthLabel", MainControl::Label, kPanelBottom},
    {"SizeLabel", MainControl::Label, kPanelBottom},
};

// Looks up the sample text by control name. A name that is not in the table yields an empty
// string, so a new text control needs an entry here to show anything.
QString SampleText(const std::string& name)
{
    static const std::map<std::string, QString> texts = {
        {kTimeDisplay, QStringLiteral(" 01:42")},
        {kBitrateDisplay, QStringLiteral("320")},
        {kRateDisplay, QStringLiteral("44")},
        {kInfoBar, QStringLiteral("Aurora Lane - Northern Lights")},
        {"iArtist", QStringLiteral("Aurora Lane")},
        {"iAlbum", QStringLiteral("Northern Lights - 2024")},
        {"iTitle", QStringLiteral("Northern Lights (Radio Edit)")},
        {"iGenre", QStringLiteral("Electronic")},
        {"CountLabel", QStringLiteral("12 tracks")},
        {"LengthLabel", QStringLiteral("51:27 total")},
        {"SizeLabel", QStringLiteral("118.6 MB")},
        {kTrayTime, QStringLiteral("01:42")},
        {kTrayTitle, QStringLiteral("Aurora Lane - Northern Lights")},
    };
    const auto it = texts.find(name);
    return it == texts.end() ? QString() : it->second;
}

// Slider positions by control name, serving the main window, the equalizer and the tray alike.
// Names without an entry, such as a newly added effect, get the middle position 50.
int SampleValue(const std::string& name)
{
    static const std::map<std::string, int> values = {
        {kVolumeSlider, 72}, {kBalanceSlider, 50}, {kSeekSlider, 41}, {kTrayVol, 72},
        {kTraySeek, 41},     {kEqPreamp, 55},      {"balance", 50},   {"speed", 50},
        {"echo", 20},        {"reverb", 35},       {"flanger", 0},    {"chorus", 10},
    };
    const auto it = values.find(name);
    return it == values.end() ? 50 : it->second;
}

// Switches that are not named here, such as mute and shuffle, are shown off. The name is a
// std::string, so these comparisons are by content and not by pointer.
bool SampleChecked(const std::string& name)
{
    return name == kEqSw || name == kPlsSw || name == kRepeatSw || name == kEqSwitch || name == kTrayRepeat;
}

// Creates one control with its sample state but without a skin; BuildMain binds it right
// afterwards. The parent owns the result.
QWidget* MakeControl(QWidget* parent, const std::string& name, MainControl::Kind kind)
{
    const QString n = QString::fromStdString(name);
    switch (kind) {
        case MainControl::Button:
            return new TSkinButton(parent, n);
        case MainControl::Switch: {
            auto* s = new TSkinSwitch(parent, n);
            s->setChecked(SampleChecked(name));
            return s;
        }
        case MainControl::Slider: {
            // Horizontal is only the starting orientation, as binding a skin sets the one its look
            // asks for.
            auto* s = new TSkinSlider(parent, n, Qt::Horizontal, 50);
            s->setValue(SampleValue(name));
            return s;
        }
        case MainControl::Digits: {
            auto* d = new TSkinDigits(parent, n);
            d->SetText(SampleText(name));
            return d;
        }
        case MainControl::Status: {
            auto* s = new TSkinStatus(parent, n, name == kPlayerStatus ? 3 : 3);
            s->SetState(name == kPlayerStatus ? 2 : 1);
            return s;
        }
        case MainControl::Label: {
            auto* l = new TSkinLabel(parent, n);
            l->SetText(SampleText(name));
            return l;
        }
        case MainControl::Running:
            // No text is given here; SetRunningTexts supplies it once the controls exist.
            return new TSkinRunningText(parent, n);
    }
    // Reached only for a value outside the enum. BuildMain uses the result without a check, so
    // each Kind must return a widget above.
    return nullptr;
}

// Searches the whole widget tree below root and uses each object name as the key into SampleText.
// It has to run after the controls are created, because it finds only what is already there.
void SetRunningTexts(QWidget* root)
{
    for (auto* r : root->findChildren<TSkinRunningText*>())
        r->SetText(SampleText(r->objectName().toStdString()));
}

// Builds the main window from the outside in: the layout gives the window size, then come the side
// bars and the main panel, the playlist parts if wanted, the controls on their panels, and last
// the mask. Widgets are owned through the window, which passes to the caller.
std::unique_ptr<TSkinWindow> BuildMain(TRSKNFile& skin, double dpr, bool playlist)
{
    auto window = std::make_unique<TSkinWindow>();
    window->setWindowTitle(QStringLiteral("Ruvo Classic"));
    const TSkinBitmap bmp = skin.Bitmap(kMainBmp, dpr);
    TSkinProject* desc = skin.Project();
    const TSkinSource source{desc, bmp};
    const TMainLayout l = BindMainWindow(source.Context(), skin.Parent());
    const int mainH = MainPanelHeight(l, playlist);
    // At least 400 is requested: a skin minimum of 300 asks for 400, one of 450 asks for 450.
    // WindowHeight settles the final figure.
    const int height = WindowHeight(l, playlist, std::max(l.MinHeight, 400));
    window->resize(l.WindowWidth, height);

    auto* left = new TSkinBorderBar(window.get(), Q(kPanelLeftBar));
    left->SetLook(l.LeftBar, bmp);
    left->setGeometry(0, 0, l.LeftBar.Width, height);
    auto* right = new TSkinBorderBar(window.get(), Q(kPanelRightBar));
    right->SetLook(l.RightBar, bmp);
    right->setGeometry(l.WindowWidth - l.RightBar.Width, 0, l.RightBar.Width, height);

    auto* main = new TSkinPanel(window.get(), Q(kMainForm));
    main->KeepBounds = true;
    main->SetLook({l.MainPanel, l.MainBackground}, bmp);
    // Set after SetLook so that this geometry has the last word: x and width come from the skin,
    // while y is 0 and the height is the one computed for the chosen mode.
    main->setGeometry(l.MainPanel.x(), 0, l.MainPanel.width(), mainH);

    // These stay null without a playlist, and the control loop below relies on that to leave out
    // the controls that belong to them.
    TSkinPanel* top = nullptr;
    TSkinPanel* bottom = nullptr;
    if (playlist) {
        const int innerX = l.LeftBar.Width, innerW = l.MainPanel.width();
        top = new TSkinPanel(window.get(), Q(kTopPanel));
        top->KeepBounds = true;
        const int topH = l.TopPanel.Background.height();
        top->SetLook(l.TopPanel, bmp);
        top->setGeometry(innerX, mainH, innerW, topH);
        auto* tabs = new TSkinTabStrip(top);
        tabs->setGeometry(0, l.TabContainerTop, innerW, l.TabContainerHeight);
        bottom = new TSkinPanel(window.get(), Q(kPlsCtrl));
        bottom->KeepBounds = true;
        const int ctrlH = l.PlaylistControl.height();
        bottom->SetLook({{}, l.PlaylistControl}, bmp);
        // Anchored to the window's bottom edge, so a change in window height is taken up by the
        // list and not by this panel.
        bottom->setGeometry(innerX, height - ctrlH, innerW, ctrlH);
        auto* list = new PlaylistSample(window.get(), l, BindPlaylistLook(*desc), bmp, !l.HidePlaylistScroll);
        // The list gets the height the other parts leave. With a window of 400, a main panel of
        // 150, a top panel of 20 and a control panel of 30, that is 200.
        list->setGeometry(innerX, mainH + topH, innerW, height - mainH - topH - ctrlH);
        tabs->BindSkin(source);
        tabs->SetTabs({QStringLiteral("Default"), QStringLiteral("Evening"), QStringLiteral("Radio")});
        // The tabs must be set before one of them can be made current.
        tabs->SetCurrent(0);
        if (list->Scroll()) list->Scroll()->BindSkin(source);
    }

    for (const MainControl& c : kMainControls) {
        // The skin may move a control to another panel; its entry takes precedence over the
        // default in kMainControls.
        const auto it = l.Panels.find(c.name);
        const std::string panel = it != l.Panels.end() ? it->second : c.panel;
        // The balance slider shows only where the panel table names it.
        if (c.name == std::string_view(kBalanceSlider) && !l.BalanceShown) continue;
        // A panel name that matches none of the four lands on the main panel, so an unknown entry
        // does not lose the control.
        QWidget* parent = panel == kPanelBottom     ? static_cast<QWidget*>(bottom)
                          : panel == kPanelTop      ? static_cast<QWidget*>(top)
                          : panel == kPanelLeftBar  ? static_cast<QWidget*>(left)
                          : panel == kPanelRightBar ? static_cast<QWidget*>(right)
                                                    : static_cast<QWidget*>(main);
        // Without a playlist the top and bottom panels do not exist, and their controls are
        // skipped.
        if (!parent) continue;
        QWidget* w = MakeControl(parent, c.name, c.kind);
        // ISkinBindable is an interface beside QWidget, so the cast finds out at run time whether
        // the control takes a skin.
        if (auto* b = dynamic_cast<ISkinBindable*>(w)) b->BindSkin(source);
        // A control the skin has no place for is not shown.
        if (w->geometry().isEmpty() || desc->Obj(c.name).isEmpty()) w->hide();
    }
    // Created after the controls, so it lies above any it overlaps on the main panel.
    if (!l.Spectrum.Bounds.isEmpty()) new SpectrumSample(main, l, bmp);
    SetRunningTexts(window.get());

    window->SetMaskShape(skin.Mask, ReadMaskSpec(*desc));
    // The second mask is loaded only when the pixel ratio is 2 or more, and is set in addition to
    // the ordinary one.
    if (dpr >= 2) window->SetMaskShape2x(skin.RawBitmap("mask@2x.bmp"));
    return window;
}

std::unique_ptr<TSkinWindow> BuildEqualizer(TRSKNFile& skin, double dpr)
{
    auto window = std::make_unique<TSkinWindow>();
    window->setWindowTitle(QStringLiteral("Equalizer"));
    TSkinProject* desc = skin.Equalizer();
    // A skin without an equalizer yields a window that has only its title; callers still get a
    // non-null pointer.
    if (!desc) return window;
    const TSkinBitmap bmp = skin.Bitmap(kEquaBmp, dpr);
    const TSkinSource source{desc, bmp};
    const TEqualizerLayout l = BindEqualizer(source.Context());
    auto* main = new TSkinPanel(window.get(), Q(kEqMain));
    main->SetLook(l.Main, bmp);
    // The look's own bounds decide the size, with the background's size as the fallback. Only the
    // size is used, since the panel always sits at the window's origin.
    const QSize size = l.Main.Bounds.isEmpty() ? l.Main.Background.size() : l.Main.Bounds.size();
    main->setGeometry(0, 0, size.width(), size.height());
    window->resize(size);

    auto* sw = new TSkinSwitch(main, Q(kEqSwitch));
    sw->setChecked(true);
    // Named as the equalizer window names them; they bind by their skin keys.
    for (const TNameToKey& k : kEqualizerKeys) {
        const QString name =
            QString::fromLatin1(k.ObjectName.data(), static_cast<qsizetype>(k.ObjectName.size()));
        // Two keys are special: DSP becomes a label with sample items, and EQVis is left out
        // because EqVisSample is added for it further down. The rest become buttons.
        if (k.SkinKey == "DSP") {
            auto* dsp = new TSkinFontLabel(main, name);
            dsp->SetItems({QStringLiteral("Stereo widener"), QStringLiteral("Night mode")});
            dsp->SetCurrent(0);
        } else if (k.SkinKey != "EQVis") {
            new TSkinButton(main, name);
        }
    }
    // One position per band. There are 18 values, so kEqBands must not exceed that; band names
    // count from 1, hence the i - 1 below.
    static const int bands[] = {58, 64, 70, 72, 66, 58, 52, 48, 46, 50, 54, 60, 64, 66, 62, 58, 54, 50};
    for (int i = 1; i <= kEqBands; ++i) {
        auto* s = new TSkinSlider(main, Q(kEqBandPrefix) + QString::number(i), Qt::Vertical, 50);
        s->setValue(bands[i - 1]);
    }
    auto* pre = new TSkinSlider(main, Q(kEqPreamp), Qt::Vertical, 50);
    pre->setValue(SampleValue(kEqPreamp));
    for (const char* e : kEqEffects) {
        auto* s = new TSkinSlider(main, Q(e), Qt::Horizontal, 50);
        s->setValue(SampleValue(e));
    }
    // Binds the children in one go, so the controls must be created before this call. The loop
    // after it hides those for which the skin has no object.
    BindSkinControls(main, source);
    for (QWidget* w : main->findChildren<QWidget*>())
        if (desc->Obj(SkinKeyOf(w)).isEmpty()) w->hide();
    // Added after the hiding loop, which would otherwise test it by a skin key as if it were one
    // of the bound controls.
    new EqVisSample(main, BindEqVis(source.Context()), bmp);
    // The background's opaque pixels shape the window.
    window->SetShapeRegion(OpaqueRegion(skin.Equa, l.Main.Background));
    return window;
}

// BuildTrayControls creates the widgets and reports their layout; this function adds the sample
// state and the window's shape.
std::unique_ptr<TSkinWindow> BuildTray(TRSKNFile& skin, double dpr)
{
    auto window = std::make_unique<TSkinWindow>();
    window->setWindowTitle(QStringLiteral("Ruvo Classic tray control"));
    const TTrayControls t = BuildTrayControls(window.get(), skin, dpr);
    window->resize(t.Layout.WindowSize);
    for (const auto& [name, w] : t.Widgets) {
        // qobject_cast gives null for other classes, so each widget gets only the settings that
        // suit its type.
        if (auto* s = qobject_cast<TSkinSwitch*>(w)) s->setChecked(SampleChecked(name));
        if (auto* s = qobject_cast<TSkinSlider*>(w)) s->setValue(SampleValue(name));
        if (auto* d = qobject_cast<TSkinDigits*>(w)) d->SetText(SampleText(name));
        if (auto* s = qobject_cast<TSkinStatus*>(w)) s->SetState(1);
    }
    // Both gauges must be among the tray's widgets, as the results are used unchecked.
    t.Get<TSkinGauge>(kTrayLeftGauge)->SetLevel(68);
    t.Get<TSkinGauge>(kTrayRightGauge)->SetLevel(61);
    SetRunningTexts(window.get());
    // Each shape is in its own panel's coordinates, so it is moved to that panel's place first.
    // Adding two regions gives their union, and the window shows both panels.
    window->SetShapeRegion(t.InfoShape.translated(t.Layout.InfoPos.topLeft()) +
                           t.ControlShape.translated(t.Layout.ControlPos.topLeft()));
    return window;
}

}  // namespace

// The match is exact and case-sensitive. On an unknown name it returns false and leaves out as it
// was.
bool ParsePreviewWindow(const std::string& text, TPreviewWindow& out)
{
    if (text == "main")
        out = TPreviewWindow::Main;
    else if (text == "equalizer")
        out = TPreviewWindow::Equalizer;
    else if (text == "tray")
        out = TPreviewWindow::Tray;
    else
        return false;
    return true;
}

// The playlist flag matters for the main window only. The caller owns the result, which is null
// only for a value outside the enum.
std::unique_ptr<TSkinWindow> BuildPreview(TRSKNFile& skin, TPreviewWindow which, double dpr, bool playlist)
{
    switch (which) {
        case TPreviewWindow::Main:
            return BuildMain(skin, dpr, playlist);
        case TPreviewWindow::Equalizer:
            return BuildEqualizer(skin, dpr);
        case TPreviewWindow::Tray:
            return BuildTray(skin, dpr);
    }
    return nullptr;
}

}  // namespace ruvo::skins
