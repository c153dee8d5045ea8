/*
 * Builds the contents of the tray window from a skin: two panels, then the controls listed in one
 * table, each placed on one of the panels. For each table row the code chooses the panel, creates
 * the widget, binds it to the skin and files it under its name. The result also carries the
 * panels' outlines, taken from the opaque parts of their backgrounds.
 */
#include "ruvo/skinwidgets/TrayControls.h"

#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo::skins {

using namespace vocab;

namespace {

enum class Kind { Button, Switch, Slider, Digits, Status, Running, Gauge };

// Name serves as the widget's object name, as the skin's object key and as the key in Widgets, so
// the three cannot drift apart.
struct TrayControl {
    const char* Name;
    Kind Type;
    int Tag;  // 1 the control strip, 2 the information panel, unless the panel table says otherwise
};

constexpr TrayControl kControls[] = {
    {kTrayPrev, Kind::Button, 1},   {kTrayPlay, Kind::Button, 1},     {kTrayPause, Kind::Button, 1},
    {kTrayStop, Kind::Button, 1},   {kTrayNext, Kind::Button, 1},     {kTrayClose, Kind::Button, 1},
    {kTrayRepeat, Kind::Switch, 1}, {kTrayShuffle, Kind::Switch, 1},  {kTrayVol, Kind::Slider, 1},
    {kTraySeek, Kind::Slider, 2},   {kTrayTime, Kind::Digits, 2},     {kTrayStatus, Kind::Status, 2},
    {kTrayTitle, Kind::Running, 2}, {kTrayLeftGauge, Kind::Gauge, 2}, {kTrayRightGauge, Kind::Gauge, 2},
};

QWidget* Make(QWidget* parent, const TrayControl& c)
{
    const QString name = QString::fromLatin1(c.Name);
    switch (c.Type) {
        case Kind::Button:
            return new TSkinButton(parent, name);
        case Kind::Switch:
            return new TSkinSwitch(parent, name);
        case Kind::Slider:
            // Comparing through string_view compares the characters; two plain char pointers would
            // compare addresses.
            return new TSkinSlider(parent, name, Qt::Horizontal,
                                   c.Name == std::string_view(kTrayVol) ? 100 : 0);
        case Kind::Digits:
            return new TSkinDigits(parent, name);
        case Kind::Status:
            return new TSkinStatus(parent, name, 3);
        case Kind::Running:
            return new TSkinRunningText(parent, name);
        case Kind::Gauge:
            return new TSkinGauge(parent, name);
    }
    return nullptr;
}

}  // namespace

TTrayControls BuildTrayControls(QWidget* window, TRSKNFile& skin, double dpr)
{
    TTrayControls t;
    TSkinProject* desc = skin.Tray();
    const TSkinBitmap bmp = skin.TrayBitmap(dpr);
    // Layout and outlines come from the bitmap at scale 1.0, whatever dpr is; the bitmap for dpr
    // is the one handed to the widgets for drawing.
    const TSkinBitmap raw = skin.TrayBitmap(1.0);
    const TSkinSource source{desc, bmp};
    t.Layout = BindTray(source.Context(), raw.Image);
    t.Info = new TSkinPanel(window, QString::fromLatin1(kTrayInfo));
    t.Info->KeepBounds = true;
    t.Info->SetLook(t.Layout.Info, bmp);
    t.Info->setGeometry(t.Layout.InfoPos);
    t.Control = new TSkinPanel(window, QString::fromLatin1(kTrayCtrl));
    t.Control->KeepBounds = true;
    t.Control->SetLook(t.Layout.Control, bmp);
    t.Control->setGeometry(t.Layout.ControlPos);
    for (const TrayControl& c : kControls) {
        // The row's Tag is passed as the default; any answer other than kPanelTrayInfo puts the
        // control on the control strip.
        const bool onInfo = TrayPanelOf(skin.TrayParent(), c.Name, c.Tag) == kPanelTrayInfo;
        QWidget* w = Make(onInfo ? t.Info : t.Control, c);
        if (auto* b = dynamic_cast<ISkinBindable*>(w)) b->BindSkin(source);
        // Must follow BindSkin, which sets a look of its own on the running title; the one from
        // the tray layout replaces it.
        if (c.Type == Kind::Running) static_cast<TSkinRunningText*>(w)->SetLook(t.Layout.Title, bmp);
        // Controls without a rectangle in the skin are hidden but still entered in Widgets. Gauges
        // are exempt and stay shown.
        if (c.Type != Kind::Gauge && desc && desc->Obj(c.Name).isEmpty()) w->hide();
        t.Widgets.emplace(c.Name, w);
    }
    t.InfoShape = OpaqueRegion(raw.Image, t.Layout.Info.Background);
    t.ControlShape = OpaqueRegion(raw.Image, t.Layout.Control.Background);
    return t;
}

}  // namespace ruvo::skins
