/*
 * Shows and edits the equalizer bands, pre-amplifier, balance, speed and presets. The band values
 * live in fx_: a slider changes them through control_ and repaints the curve, while drawing on the
 * curve changes them and then calls Sync to move the sliders. syncing_ marks the changes made by
 * the code itself, so that they are not written back. Balance and speed go straight to the engine.
 * ApplySkin puts skinned controls in place of the plain widgets, but those stay alive while hidden
 * and still carry the logic; the skin's effect sliders alone have no plain twin and call fx_
 * directly.
 */
#include "ruvo/player/EqualizerWindow.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "ruvo/common/Config.h"
#include "ruvo/common/Lang.h"
#include "ruvo/common/Settings.h"
#include "ruvo/platform/QtText.h"
#include "ruvo/playback/EqHints.h"
#include "ruvo/playback/EqPresets.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/playback/Equalizer.h"
#include "ruvo/playback/Normalizer.h"
#include "ruvo/playback/Player.h"
#include "ruvo/player/Guard.h"
#include "ruvo/skins/Package.h"
#include "ruvo/skins/SkinProject.h"
#include "ruvo/skins/Vocabulary.h"
#include "ruvo/skinwidgets/SkinControls.h"

namespace ruvo {

using namespace playback;

// Turns typed text into the key a preset is saved under. Only a '[' in first place is replaced: if
// PresetKeyName gives "[Live]", the result is "-Live]". An empty key is passed on as it is, and
// SavePresetAs refuses it.
WideString PresetSaveName(const WideString& text)
{
    WideString name = PresetKeyName(text);
    if (!name.empty() && name[0] == u'[') name[0] = u'-';
    return name;
}

TEqCurve::TEqCurve(TRuvoEqControl& control, QWidget* parent) : QWidget(parent), control_(control)
{
    setObjectName(QStringLiteral("EQVis"));
    setMinimumSize(90, 40);
    setToolTip(QStringLiteral("Draw the curve with the mouse"));
}

void TEqCurve::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x10, 0x13, 0x18));
    p.setPen(QColor(0x40, 0x48, 0x50));
    p.drawLine(0, height() / 2, width(), height() / 2);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x5E, 0xC8, 0xFF), 2));
    const TEqBands& b = control_.Fx().Bands;
    QPointF last;
    for (int i = 0; i < 18; ++i) {
        // Each band gets the middle of its own eighteenth of the width. Values run from 0 at the
        // bottom to 100 at the top, with one pixel kept free at each end: at height 40, value 0
        // lies at y 39, 50 at y 20 and 100 at y 1, so a flat curve falls on the middle line.
        const QPointF pt((i + 0.5) * width() / 18.0,
                         height() - 1 - b[static_cast<size_t>(i)] * (height() - 2) / 100.0);
        if (i) p.drawLine(last, pt);
        last = pt;
    }
}

// A press is handled as a move, so a single click already sets a point and a drag carries on from
// there.
void TEqCurve::mousePressEvent(QMouseEvent* e)
{
    mouseMoveEvent(e);
}

void TEqCurve::mouseMoveEvent(QMouseEvent* e)
{
    if (!e->buttons()) return;
    RunGuarded("equalizer curve", [&] {
        control_.DrawAt(e->position().toPoint().x(), e->position().toPoint().y(), width(), height());
        update();
        // OnChanged leads to the window's Sync, which moves the sliders to the bands just drawn.
        if (OnChanged) OnChanged();
    });
}

TEqualizerWindow::TEqualizerWindow(TRuvoClassicPlayer& engine, QWidget* parent)
    : TRuvoForm(parent, Qt::Tool | Qt::FramelessWindowHint), engine_(engine)
{
    setObjectName(QStringLiteral("TRuvo_EQ"));
    setWindowTitle(QStringLiteral("Ruvo Equalizer"));
    // The order matters: fx_ is given references to eq_ and normalizer_, control_ one to fx_, and
    // the curve made further down one to control_.
    eq_ = std::make_unique<TRuvoEqualizer>();
    normalizer_ = std::make_unique<TRuvo_AutoNormalize>();
    fx_ = std::make_unique<TRuvo_FX>(*eq_, *normalizer_);
    control_ = std::make_unique<TRuvoEqControl>(*fx_, LibConfig());

    plain_ = new QWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(plain_);
    auto* root = new QVBoxLayout(plain_);
    root->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    switch_ = new QCheckBox(QStringLiteral("EQ"), plain_);
    switch_->setObjectName(QStringLiteral("EQSwitch"));
    switch_->setAccessibleName(QStringLiteral("Equalizer on"));
    top->addWidget(switch_);
    curve_ = new TEqCurve(*control_, plain_);
    curve_->OnChanged = [this] { Sync(); };
    top->addWidget(curve_, 1);
    auto* presets = new QToolButton(plain_);
    presets->setObjectName(QStringLiteral("PresetsButton"));
    presets->setText(QStringLiteral("Presets"));
    presets->setAccessibleName(QStringLiteral("Presets"));
    presets->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(presets);
    menu_->setObjectName(QStringLiteral("EqMenu"));
    presets->setMenu(menu_);
    // The menu is filled each time it is about to open, so a preset saved a moment ago is listed.
    // The skin's "lib" button pops up this same menu and gets the same filling.
    connect(menu_, &QMenu::aboutToShow, this, [this] { RunGuarded("preset menu", [this] { FillMenu(); }); });
    top->addWidget(presets);
    root->addLayout(top);

    auto* sliders = new QHBoxLayout;
    // Builds one slider with the common range of 0 to 100 and 50 as the middle. The object name is
    // more than a label, since SliderHint picks the text by it. The event filter is what lets a
    // right click reach eventFilter.
    auto slider = [&](const QString& name, const QString& accessible) {
        auto* s = new QSlider(Qt::Vertical, plain_);
        s->setObjectName(name);
        s->setAccessibleName(accessible);
        s->setRange(0, 100);
        s->setValue(50);
        s->setMinimumHeight(70);
        s->setFocusPolicy(Qt::StrongFocus);
        s->installEventFilter(this);
        // The hint follows every change of value, but it pops up at the pointer only while the
        // handle is being dragged, not when Sync or a key moves the slider.
        connect(s, &QSlider::valueChanged, this, [s, name](int v) {
            s->setToolTip(SliderHint(name, v));
            if (s->isSliderDown()) QToolTip::showText(QCursor::pos(), s->toolTip(), s);
        });
        // The value was set before the connection existed, so the first hint has to be set by
        // hand.
        s->setToolTip(SliderHint(name, 50));
        sliders->addWidget(s);
        return s;
    };
    preamp_ = slider(QStringLiteral("PREAMP"), QStringLiteral("Pre-amplifier"));
    // During Sync the value comes from fx_ itself, so writing it back is left out; Sync repaints
    // the curve once at its end.
    connect(preamp_, &QSlider::valueChanged, this, [this](int v) {
        if (!syncing_)
            RunGuarded("preamp", [&] {
                fx_->SetPreamp(v);
                curve_->update();
            });
    });
    sliders->addSpacing(6);
    for (int i = 1; i <= 18; ++i) {
        // The spoken name is the first two words of the band's hint. Bands count from 1 in names,
        // hints and SetBand, but from 0 in bands_.
        QSlider* s =
            slider(QStringLiteral("RuvoSlider%1").arg(i), ToQ(playback::BandHint(i, 50)).section(u' ', 0, 1));
        bands_[static_cast<size_t>(i - 1)] = s;
        connect(s, &QSlider::valueChanged, this, [this, i](int v) {
            if (!syncing_)
                RunGuarded("band", [&] {
                    control_->SetBand(i, v);
                    curve_->update();
                });
        });
    }
    sliders->addSpacing(6);
    balance_ = slider(QStringLiteral("balance"), QStringLiteral("Balance"));
    speed_ = slider(QStringLiteral("speed"), QStringLiteral("Speed"));
    // Balance and speed sliders read from the other end.
    balance_->setInvertedAppearance(true);
    speed_->setInvertedAppearance(true);
    // Slider 0 to 100 becomes a pan of -100 to 100: 50 is the centre, 75 gives 50. Unlike the
    // bands, balance and speed do not look at syncing_, so values set by LoadState reach the
    // engine as well.
    connect(balance_, &QSlider::valueChanged, this,
            [this](int v) { RunGuarded("balance", [&] { engine_.SetPan((v - 50) * 2); }); });
    // The speed is a percentage from 50 to 150, with the middle of the slider at 100, so it fits
    // in the uint8_t.
    connect(speed_, &QSlider::valueChanged, this,
            [this](int v) { RunGuarded("speed", [&] { engine_.SetSpeed(static_cast<uint8_t>(50 + v)); }); });
    root->addLayout(sliders);
    connect(switch_, &QCheckBox::toggled, this, [this](bool on) {
        if (!syncing_) RunGuarded("equalizer switch", [&] { fx_->SetEqOn(on); });
    });
    resize(sizeHint());
}

TEqualizerWindow::~TEqualizerWindow()
{
    // Detaching happens in the destructor's body, while eq_ and normalizer_, which fx_ refers to,
    // still exist.
    RunGuarded("equalizer", [this] { fx_->DetachAll(); });
}

// Gives the hint for a slider by its object name. A balance of 75 reads 50% and a speed of 75
// reads 125%. Speed is the fallback, so a new kind of slider needs its own branch before the last
// line.
QString TEqualizerWindow::SliderHint(const QString& name, int value)
{
    if (name == QLatin1String("PREAMP")) return ToQ(playback::PreampHint(value));
    // "RuvoSlider" is 10 characters long, so mid(10) leaves the band number: "RuvoSlider7" gives
    // 7.
    if (name.startsWith(QLatin1String("RuvoSlider")))
        return ToQ(playback::BandHint(name.mid(10).toInt(), value));
    if (name == QLatin1String("balance")) return QStringLiteral("Balance [%1%]").arg((value - 50) * 2);
    return QStringLiteral("Speed [%1%]").arg(50 + value);
}

bool TEqualizerWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A right click puts the pre-amplifier and the speed back to the middle.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton &&
        (watched == preamp_ || watched == speed_)) {
        // Going through setValue sends the reset down the same path as a drag. Returning true
        // keeps the press from the slider itself.
        static_cast<QSlider*>(watched)->setValue(50);
        return true;
    }
    return TRuvoForm::eventFilter(watched, event);
}

void TEqualizerWindow::Attach(unsigned channel)
{
    fx_->AttachTo(channel);
}

// Brings the switch, pre-amplifier and band sliders in line with fx_. It has to follow any change
// of fx_ made around the sliders, such as a loaded preset. The widgets still emit their signals
// while syncing_ is set, which is how the skinned twins follow.
void TEqualizerWindow::Sync()
{
    syncing_ = true;
    switch_->setChecked(fx_->EqOn);
    preamp_->setValue(fx_->Preamp);
    for (int i = 0; i < 18; ++i) bands_[static_cast<size_t>(i)]->setValue(fx_->Bands[static_cast<size_t>(i)]);
    syncing_ = false;
    curve_->update();
}

// Takes over the saved state. control_ loads first, because Sync reads its values from fx_.
// Balance and Speed are stored as slider positions, not percentages: a Speed of 50 means 100%.
void TEqualizerWindow::LoadState(const TRuvoSystemSettings& system)
{
    control_->LoadState(system);
    syncing_ = true;
    balance_->setValue(system.Balance);
    speed_->setValue(system.Speed);
    syncing_ = false;
    Sync();
}

void TEqualizerWindow::SaveState(TRuvoSystemSettings& system) const
{
    control_->SaveState(system);
    system.Balance = balance_->value();
    system.Speed = speed_->value();
}

// Returns false when nothing usable is left of the name, without calling SavePreset.
bool TEqualizerWindow::SavePresetAs(const WideString& name)
{
    const WideString key = PresetSaveName(name);
    return !key.empty() && control_->SavePreset(key);
}

void TEqualizerWindow::SetDefault()
{
    control_->SetDefault();
    Sync();
}

// Builds the skinned panel and connects it to the plain widgets. Both early returns come before
// any widget is touched, so a skin without an equalizer or a main background leaves the present
// look in place.
bool TEqualizerWindow::ApplySkin(skins::TRSKNFile& skin)
{
    using namespace skins;
    TSkinProject* desc = skin.Equalizer();
    if (!desc) return false;
    const TSkinBitmap bmp = skin.Bitmap(vocab::kEquaBmp, devicePixelRatioF());
    const TSkinSource source{desc, bmp};
    const TEqualizerLayout l = BindEqualizer(source.Context());
    if (l.Main.Background.isEmpty()) return false;
    // The curve display may sit on the old skin's panel: it outlives it.
    if (skinned_ && curve_->parentWidget() == skinned_) curve_->setParent(plain_);
    // Deleting the panel also deletes its child controls, and Qt drops their connections to the
    // plain widgets with them.
    delete skinned_;
    auto* main = new TSkinPanel(this, QString::fromLatin1(vocab::kEqMain));
    skinned_ = main;
    main->SetLook(l.Main, bmp);
    const QSize size = l.Main.Bounds.isEmpty() ? l.Main.Background.size() : l.Main.Bounds.size();
    main->setGeometry(0, 0, size.width(), size.height());

    // Each skinned slider mirrors a plain one, which carries the logic.
    auto mirror = [this](QAbstractSlider* skinned, QSlider* plain) {
        // The skinned slider takes the present value before it is connected, so building a panel
        // changes nothing in the plain one.
        skinned->setValue(plain->value());
        skinned->setAccessibleName(plain->accessibleName());
        // The two sliders drive each other without an endless loop, since setValue emits
        // valueChanged only when the value really changes.
        connect(skinned, &QAbstractSlider::valueChanged, plain, &QSlider::setValue);
        connect(plain, &QSlider::valueChanged, skinned, &QAbstractSlider::setValue);
    };
    auto* sw = new TSkinSwitch(main, QString::fromLatin1(vocab::kEqSwitch));
    sw->setAccessibleName(switch_->accessibleName());
    sw->setChecked(switch_->isChecked());
    connect(sw, &QAbstractButton::toggled, switch_, &QCheckBox::setChecked);
    connect(switch_, &QCheckBox::toggled, sw, &QAbstractButton::setChecked);
    for (int i = 1; i <= vocab::kEqBands; ++i)
        mirror(new TSkinSlider(main, QString::fromLatin1(vocab::kEqBandPrefix) + QString::number(i),
                               Qt::Vertical, 50),
               Band(i));
    mirror(new TSkinSlider(main, QString::fromLatin1(vocab::kEqPreamp), Qt::Vertical, 50), preamp_);
    mirror(new TSkinSlider(main, QStringLiteral("balance"), Qt::Horizontal, 50), balance_);
    mirror(new TSkinSlider(main, QStringLiteral("speed"), Qt::Horizontal, 50), speed_);
    // These sliders have no plain twin to mirror, so each carries the fx_ setter it calls. The
    // name is both the skin's object name and the key for EffectHint.
    const std::pair<const char*, void (TRuvo_FX::*)(int)> effects[] = {{"echo", &TRuvo_FX::SetEcho},
                                                                       {"reverb", &TRuvo_FX::SetReverb},
                                                                       {"flanger", &TRuvo_FX::SetFlanger},
                                                                       {"chorus", &TRuvo_FX::SetChorus}};
    for (const auto& [name, set] : effects) {
        auto* s = new TSkinSlider(main, QString::fromLatin1(name), Qt::Horizontal, 0);
        s->setAccessibleName(QString::fromLatin1(name));
        s->HintText = [n = QString::fromLatin1(name)](int v) {
            return ToQ(playback::EffectHint(FromQ(n), v));
        };
        // The init capture f = set is needed because a structured binding cannot be captured by
        // name before C++20.
        connect(s, &QAbstractSlider::valueChanged, this,
                [this, f = set](int v) { RunGuarded("effect", [&] { ((*fx_).*f)(v); }); });
    }
    auto* lib = new TSkinButton(main, QStringLiteral("lib"));
    lib->setAccessibleName(QStringLiteral("Presets"));
    connect(lib, &QAbstractButton::clicked, this, [this] { menu_->popup(QCursor::pos()); });
    auto* close = new TSkinButton(main, QStringLiteral("closebtn"));
    close->setAccessibleName(QStringLiteral("Close"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (OnClose) OnClose();
    });
    new TSkinButton(main, QStringLiteral("cfg"));
    auto* dsp = new TSkinFontLabel(main, QStringLiteral("DSP"));
    dsp->SetItems({ToQ(LangMessage(5, u"(none)"))});
    dsp->SetCurrent(0);
    // This comes after all controls exist under their skin names. The loop that follows hides
    // those the skin has no place for; it runs before the curve moves in, so the curve is not
    // judged by it.
    BindSkinControls(main, source);
    for (QWidget* w : main->findChildren<QWidget*>())
        if (desc->Obj(w->objectName().toStdString()).isEmpty()) w->hide();
    // The curve display where the skin puts it.
    const QRect vis = BindEqVis(source.Context()).Display.Bounds;
    if (!vis.isEmpty()) {
        curve_->setParent(main);
        // The minimum of 90 by 40 from the constructor would otherwise stretch the curve beyond a
        // smaller place in the skin.
        curve_->setMinimumSize(1, 1);
        curve_->setGeometry(vis);
        // setParent hides a widget, so it has to be shown again.
        curve_->show();
    }
    // Hidden, not deleted: the skinned controls work through the widgets in here.
    plain_->hide();
    setFixedSize(size);
    setAttribute(Qt::WA_TranslucentBackground);
    setMask(OpaqueRegion(skin.Equa, l.Main.Background));
    main->show();
    return true;
}

void TEqualizerWindow::FillMenu()
{
    menu_->clear();
    QMenu* load = menu_->addMenu(QStringLiteral("Load"));
    for (const WideString& n : PresetNames(LibConfig())) {
        QAction* a = load->addAction(ToQ(n));
        // The name is captured by value, as the loop variable is gone when the entry is chosen.
        connect(a, &QAction::triggered, this, [this, n] {
            RunGuarded("load preset", [&] {
                control_->LoadPreset(n);
                Sync();
            });
        });
    }
    QAction* save = menu_->addAction(QStringLiteral("Save..."));
    connect(save, &QAction::triggered, this, [this] {
        RunGuarded("save preset", [this] {
            const QTime t = QTime::currentTime();
            bool ok = false;
            const QString text = QInputDialog::getText(
                this, QStringLiteral("Equalizer preset"), ToQ(LangMessage(23, u"Preset name:")),
                QLineEdit::Normal, ToQ(playback::ProposedPresetName(t.hour(), t.minute(), t.second())), &ok);
            if (ok) SavePresetAs(FromQ(text.trimmed()));
        });
    });
    QAction* def = menu_->addAction(QStringLiteral("Default"));
    connect(def, &QAction::triggered, this,
            [this] { RunGuarded("default preset", [this] { SetDefault(); }); });
    QAction* genre = menu_->addAction(QStringLiteral("Preset by genre"));
    genre->setCheckable(true);
    // The check mark is set before the signal is connected, so filling the menu does not write the
    // setting back.
    genre->setChecked(MainConfig().ReadBool(u"Player", u"AutoEQ", false));
    connect(genre, &QAction::toggled, this,
            [](bool on) { MainConfig().WriteBool(u"Player", u"AutoEQ", on); });
}

}  // namespace ruvo
