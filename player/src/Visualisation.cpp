/*
 * Draws the sound of a channel as spectrum bars or as needle meters. Tick reads the spectrum and
 * level from BASS and passes them to Feed, which turns them into bar, peak and needle values
 * between 0 and 1; paintEvent only scales those values to the widget. The fall of bars and needles
 * is a fixed step per Feed, so its speed depends on how often Tick is called.
 */
#include "ruvo/player/Visualisation.h"

#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>

#include "ruvo/audio/bass.h"

namespace ruvo {

int TimerInterval(int ms)
{
    // A zero or negative setting would otherwise make a timer fire without pause.
    return std::max(10, ms);
}

TVisualisation::TVisualisation(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Visualisation"));
    setAccessibleName(QStringLiteral("Visualisation"));
    setMinimumSize(60, 24);
}

QString TVisualisation::KindName(TKind kind)
{
    return kind == AnalogMeter ? QStringLiteral("Analog Meter") : QStringLiteral("Spectrum");
}

TVisualisation::TKind TVisualisation::KindFromName(const QString& name)
{
    return name.compare(QLatin1String("Spectrum"), Qt::CaseInsensitive) == 0 ? Spectrum : AnalogMeter;
}

void TVisualisation::SetKind(TKind kind)
{
    kind_ = kind;
    update();
}

void TVisualisation::Next(bool backwards)
{
    // Going back adds KindCount - 1 instead of subtracting 1, so the remainder cannot turn
    // negative: kind 0 steps back to the last kind.
    SetKind(static_cast<TKind>((kind_ + (backwards ? KindCount - 1 : 1)) % KindCount));
}

void TVisualisation::Feed(const float* fft, int bins, uint32_t level)
{
    // Bars on a logarithmic frequency scale, each the loudest bin it covers.
    int from = 1;
    for (int b = 0; b < kBars; ++b) {
        // The upper bin grows as a power of bins: with 256 bins, the bar halfway along ends before
        // bin 16 and the last before 256. The from + 1 gives narrow low bars at least one bin. Bin
        // 0, the constant part, is left out.
        const int to = std::max(from + 1, static_cast<int>(std::pow(bins, (b + 1.0) / kBars)));
        float v = 0;
        for (int i = from; i < std::min(to, bins); ++i) v = std::max(v, fft ? fft[i] : 0.f);
        from = to;
        // Decibels over 60 dB, 0..1.
        const float db = v > 0 ? 20.f * std::log10(v) : -60.f;
        // An amplitude of 0.1 is -20 dB and gives 40 / 60, about 0.67; 0.001 or less gives 0.
        const float target = std::clamp((db + 60.f) / 60.f, 0.f, 1.f);
        // Bars rise at once but fall by at most 0.06 a call, about 17 calls from full to empty.
        // Peaks fall four times slower.
        bars_[b] = std::max(target, bars_[b] - 0.06f);
        peaks_[b] = std::max(bars_[b], peaks_[b] - 0.015f);
    }
    // BASS packs the left level in the low word and the right in the high word, with 32768 as full
    // scale.
    const float l = static_cast<float>(level & 0xFFFF) / 32768.f;
    const float r = static_cast<float>(level >> 16) / 32768.f;
    left_ = std::max(std::min(l, 1.f), left_ - 0.08f);
    right_ = std::max(std::min(r, 1.f), right_ - 0.08f);
}

void TVisualisation::Tick(uint32_t channel)
{
    if (!isVisible()) return;
    std::array<float, 256> fft{};
    uint32_t level = 0;
    if (channel && BASS_ChannelIsActive(channel) == BASS_ACTIVE_PLAYING) {
        if (BASS_ChannelGetData(channel, fft.data(), BASS_DATA_FFT512) == static_cast<DWORD>(-1)) fft.fill(0);
        const DWORD lv = BASS_ChannelGetLevel(channel);
        level = lv == static_cast<DWORD>(-1) ? 0 : lv;
    }
    // Silence is fed too when nothing plays, so the bars and needles sink to rest instead of
    // freezing.
    Feed(fft.data(), static_cast<int>(fft.size()), level);
    update();
}

void TVisualisation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Background);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    if (kind_ == Spectrum) {
        const qreal w = r.width() / kBars;
        for (int b = 0; b < kBars; ++b) {
            const qreal h = bars_[b] * r.height();
            p.fillRect(QRectF(r.left() + b * w + 1, r.bottom() - h, std::max<qreal>(1, w - 2), h), BarColor);
            const qreal y = r.bottom() - peaks_[b] * r.height();
            p.fillRect(QRectF(r.left() + b * w + 1, y - 1, std::max<qreal>(1, w - 2), 2), PeakColor);
        }
        return;
    }
    // Two meters side by side (one in mono), a needle over an arc.
    p.setRenderHint(QPainter::Antialiasing);
    const int meters = Stereo ? 2 : 1;
    for (int m = 0; m < meters; ++m) {
        const QRectF face(r.left() + m * r.width() / meters, r.top(), r.width() / meters, r.height());
        const QPointF pivot(face.center().x(), face.bottom());
        const qreal radius = std::min(face.width() / 2, face.height()) - 2;
        p.setPen(QPen(BarColor, 1));
        p.drawArc(QRectF(pivot.x() - radius, pivot.y() - radius, 2 * radius, 2 * radius), 30 * 16, 120 * 16);
        const float level = Stereo ? (m == 0 ? left_ : right_) : std::max(left_, right_);
        // Level 0 points to 150 degrees (left), 0.5 straight up and 1 to 30 degrees, the ends of
        // the arc above. The sine is negated because y grows downwards.
        const qreal angle = qDegreesToRadians(150.0 - 120.0 * level);
        p.setPen(QPen(PeakColor, 2));
        p.drawLine(pivot, pivot + QPointF(std::cos(angle) * radius, -std::sin(angle) * radius));
    }
}

}  // namespace ruvo
