// The equalizer window: the switch, the pre-amplifier and the 18 bands, the
// balance and speed sliders, the curve display drawn with the mouse, and the
// preset menu over the preset library. It sits against the main window (the
// window group docks it) and works by keyboard: every slider takes the
// focus and the arrows.
#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "ruvo/common/WideString.h"
#include "ruvo/platform/Form.h"

class QCheckBox;
class QMenu;
class QSlider;
class QToolButton;

namespace ruvo::skins {
class TRSKNFile;
}

namespace ruvo::playback {
class TRuvoEqualizer;
class TRuvo_AutoNormalize;
class TRuvo_FX;
class TRuvoEqControl;
}  // namespace ruvo::playback

namespace ruvo {

using playback::TRuvo_AutoNormalize;
using playback::TRuvo_FX;
using playback::TRuvoEqControl;
using playback::TRuvoEqualizer;
class TRuvoClassicPlayer;
struct TRuvoSystemSettings;

// The curve display: the 18 bands as a line; a drag with a button held sets
// the band under the pointer.
class TEqCurve : public QWidget {
public:
    TEqCurve(TRuvoEqControl& control, QWidget* parent);
    std::function<void()> OnChanged;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    TRuvoEqControl& control_;
};

// The name the save question proposes and stores: "=" is "-" (key names
// cannot hold it) and a leading "[" is "-" too (the INI store would take the
// line for a section).
WideString PresetSaveName(const WideString& text);

class TEqualizerWindow : public TRuvoForm {
public:
    TEqualizerWindow(TRuvoClassicPlayer& engine, QWidget* parent = nullptr);
    ~TEqualizerWindow() override;

    TRuvo_FX& Fx() { return *fx_; }
    TRuvoEqControl& Control() { return *control_; }
    QCheckBox* Switch() const { return switch_; }
    QSlider* Preamp() const { return preamp_; }
    QSlider* Band(int band) const { return bands_.at(static_cast<size_t>(band - 1)); }
    QSlider* Balance() const { return balance_; }
    QSlider* Speed() const { return speed_; }
    QMenu* PresetMenu() const { return menu_; }

    // The engine's new channel gets the effects.
    void Attach(unsigned channel);
    // Shows the control values again (after a preset or a default).
    void Sync();
    void LoadState(const TRuvoSystemSettings& system);
    void SaveState(TRuvoSystemSettings& system) const;
    // The preset menu's commands.
    bool SavePresetAs(const WideString& name);
    void SetDefault();
    // Lays the window out from the skin's equalizer description (kept by
    // the caller for the window's life); false when the skin has none and
    // the plain controls stay.
    bool ApplySkin(skins::TRSKNFile& skin);
    bool Skinned() const { return skinned_ != nullptr; }
    // The close button of the skin.
    std::function<void()> OnClose;
    // The text of a slider's hint at its value.
    static QString SliderHint(const QString& name, int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillMenu();
    TRuvoClassicPlayer& engine_;
    std::unique_ptr<TRuvoEqualizer> eq_;
    std::unique_ptr<TRuvo_AutoNormalize> normalizer_;
    std::unique_ptr<TRuvo_FX> fx_;
    std::unique_ptr<TRuvoEqControl> control_;
    QCheckBox* switch_;
    QSlider* preamp_;
    std::array<QSlider*, 18> bands_{};
    QSlider* balance_;
    QSlider* speed_;
    TEqCurve* curve_;
    QMenu* menu_;
    QWidget* plain_ = nullptr;
    QWidget* skinned_ = nullptr;
    bool syncing_ = false;
};

}  // namespace ruvo
