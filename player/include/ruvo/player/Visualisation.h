// The built-in visualisations: the spectrum (bars with falling peaks from the
// audio library's FFT of the heard channel) and the analog meter (left and
// right needles from its level). They are drawn on the visual timer.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

namespace ruvo {

// Timer intervals from the settings: 0 or less would spin the event loop.
int TimerInterval(int ms);

class TVisualisation : public QWidget {
public:
    enum TKind { Spectrum = 0, AnalogMeter = 1, KindCount = 2 };
    explicit TVisualisation(QWidget* parent = nullptr);

    TKind Kind() const { return kind_; }
    void SetKind(TKind kind);
    // "Spectrum" or "Analog Meter" (System/Vis).
    static QString KindName(TKind kind);
    static TKind KindFromName(const QString& name);
    void Next(bool backwards);

    // Takes the channel's data: 256 FFT bins and the level word (low 16 bits
    // left, high right, 0..32768). A channel of 0 lets the display fall.
    void Feed(const float* fft, int bins, uint32_t level);
    // Reads them from the channel and repaints.
    void Tick(uint32_t channel);
    bool Stereo = true;  // `Analog Meter`/`Stereo`
    QColor BarColor = QColor(0x5E, 0xC8, 0xFF);
    QColor PeakColor = QColor(0xFF, 0xD7, 0x5E);
    QColor Background = QColor(0x10, 0x13, 0x18);

    static constexpr int kBars = 24;
    const std::array<float, kBars>& Bars() const { return bars_; }
    float LeftLevel() const { return left_; }
    float RightLevel() const { return right_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TKind kind_ = Spectrum;
    std::array<float, kBars> bars_{};
    std::array<float, kBars> peaks_{};
    float left_ = 0, right_ = 0;
};

}  // namespace ruvo
