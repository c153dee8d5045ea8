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

namespace ruvo {

using namespace playback;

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
        const QPointF pt((i + 0.5) * width() / 18.0,
                         height() - 1 - b[static_cast<size_t>(i)] * (height() - 2) / 100.0);
        if (i) p.drawLine(last, pt);
        last = pt;
    }
}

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
        if (OnChanged) OnChanged();
    });
}

TEqualizerWindow::TEqualizerWindow(TRuvoClassicPlayer& engine, QWidget* parent)
    : TRuvoForm(parent, Qt::Tool | Qt::FramelessWindowHint), engine_(engine)
{
    setObjectName(QStringLiteral("TRuvo_EQ"));
    setWindowTitle(QStringLiteral("Ruvo Equalizer"));
    eq_ = std::make_unique<TRuvoEqualizer>();
    normalizer_ = std::make_unique<TRuvo_AutoNormalize>();
    fx_ = std::make_unique<TRuvo_FX>(*eq_, *normalizer_);
    control_ = std::make_unique<TRuvoEqControl>(*fx_, LibConfig());

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    auto* top = new QHBoxLayout;
    switch_ = new QCheckBox(QStringLiteral("EQ"), this);
    switch_->setObjectName(QStringLiteral("EQSwitch"));
    switch_->setAccessibleName(QStringLiteral("Equalizer on"));
    top->addWidget(switch_);
    curve_ = new TEqCurve(*control_, this);
    curve_->OnChanged = [this] { Sync(); };
    top->addWidget(curve_, 1);
    auto* presets = new QToolButton(this);
    presets->setObjectName(QStringLiteral("PresetsButton"));
    presets->setText(QStringLiteral("Presets"));
    presets->setAccessibleName(QStringLiteral("Presets"));
    presets->setPopupMode(QToolButton::InstantPopup);
    menu_ = new QMenu(presets);
    menu_->setObjectName(QStringLiteral("EqMenu"));
    presets->setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] { RunGuarded("preset menu", [this] { FillMenu(); }); });
    top->addWidget(presets);
    root->addLayout(top);

    auto* sliders = new QHBoxLayout;
    auto slider = [&](const QString& name, const QString& accessible) {
        auto* s = new QSlider(Qt::Vertical, this);
        s->setObjectName(name);
        s->setAccessibleName(accessible);
        s->setRange(0, 100);
        s->setValue(50);
        s->setMinimumHeight(70);
        s->setFocusPolicy(Qt::StrongFocus);
        s->installEventFilter(this);
        connect(s, &QSlider::valueChanged, this, [s, name](int v) {
            s->setToolTip(SliderHint(name, v));
            if (s->isSliderDown()) QToolTip::showText(QCursor::pos(), s->toolTip(), s);
        });
        s->setToolTip(SliderHint(name, 50));
        sliders->addWidget(s);
        return s;
    };
    preamp_ = slider(QStringLiteral("PREAMP"), QStringLiteral("Pre-amplifier"));
    connect(preamp_, &QSlider::valueChanged, this, [this](int v) {
        if (!syncing_)
            RunGuarded("preamp", [&] {
                fx_->SetPreamp(v);
                curve_->update();
            });
    });
    sliders->addSpacing(6);
    for (int i = 1; i <= 18; ++i) {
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
    connect(balance_, &QSlider::valueChanged, this,
            [this](int v) { RunGuarded("balance", [&] { engine_.SetPan((v - 50) * 2); }); });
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
    RunGuarded("equalizer", [this] { fx_->DetachAll(); });
}

QString TEqualizerWindow::SliderHint(const QString& name, int value)
{
    if (name == QLatin1String("PREAMP")) return ToQ(playback::PreampHint(value));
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
        static_cast<QSlider*>(watched)->setValue(50);
        return true;
    }
    return TRuvoForm::eventFilter(watched, event);
}

void TEqualizerWindow::Attach(unsigned channel)
{
    fx_->AttachTo(channel);
}

void TEqualizerWindow::Sync()
{
    syncing_ = true;
    switch_->setChecked(fx_->EqOn);
    preamp_->setValue(fx_->Preamp);
    for (int i = 0; i < 18; ++i) bands_[static_cast<size_t>(i)]->setValue(fx_->Bands[static_cast<size_t>(i)]);
    syncing_ = false;
    curve_->update();
}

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

void TEqualizerWindow::FillMenu()
{
    menu_->clear();
    QMenu* load = menu_->addMenu(QStringLiteral("Load"));
    for (const WideString& n : PresetNames(LibConfig())) {
        QAction* a = load->addAction(ToQ(n));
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
    genre->setChecked(MainConfig().ReadBool(u"Player", u"AutoEQ", false));
    connect(genre, &QAction::toggled, this,
            [](bool on) { MainConfig().WriteBool(u"Player", u"AutoEQ", on); });
}

}  // namespace ruvo
