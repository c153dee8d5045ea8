/*
 * Turns the hue of colours by a theme number, for single colours and for whole images, while
 * lightness and saturation stay the same up to rounding. HueShiftRgb does the work: it goes to
 * hue, saturation and lightness, adds the theme to the hue, and comes back through HueToChannel.
 * HueShiftColor and HueShiftImage unpack and repack their formats around it. Themes out of range
 * are clamped, and theme 0 changes nothing.
 */
#include "ruvo/skins/Theme.h"

#include <algorithm>
#include <cmath>

#include <QImage>

namespace ruvo::skins {

namespace {

// Ties go to the even neighbour (the default floating-point rounding mode).
int RoundEven(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// p is the channel's lowest level and q its highest, with ramps between them. Red and blue are
// asked for a third of a turn away from the hue, hence the wrap at both ends.
double HueToChannel(double p, double q, double t)
{
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

uint8_t ToByte(double v)
{
    return static_cast<uint8_t>(std::clamp(RoundEven(v * 255), 0, 255));
}

}  // namespace

int ClampTheme(int theme)
{
    return std::clamp(theme, -kMaxTheme, kMaxTheme);
}

void HueShiftRgb(int theme, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    theme = ClampTheme(theme);
    if (theme == 0) return;
    const double r = red / 255.0, g = green / 255.0, b = blue / 255.0;
    const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
    const double l = (mx + mn) / 2;
    if (mx == mn) return;  // gray: saturation 0, the shift changes nothing
    const double d = mx - mn;
    const double s = l >= 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
    double hue;
    if (mx == r)
        hue = (g - b) / d;
    else if (mx == g)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    hue /= 6;
    if (hue < 0) hue += 1;

    // A full turn is 255 steps: hue 200 with theme 100 gives 300, which wraps to 45, and -10 wraps
    // to 245.
    int h = RoundEven(hue * 255) + theme;
    if (h >= 256) h -= 255;
    if (h < 0) h += 255;

    const double t = h / 255.0;
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    red = ToByte(HueToChannel(p, q, t + 1.0 / 3));
    green = ToByte(HueToChannel(p, q, t));
    blue = ToByte(HueToChannel(p, q, t - 1.0 / 3));
}

uint32_t HueShiftColor(uint32_t color, int theme)
{
    uint8_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    HueShiftRgb(theme, r, g, b);
    // Red sits in the low byte and blue in the third; the top byte passes through.
    return (color & 0xFF000000u) | r | (g << 8) | (static_cast<uint32_t>(b) << 16);
}

void HueShiftImage(QImage& image, int theme)
{
    theme = ClampTheme(theme);
    if (theme == 0 || image.isNull()) return;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Bitmaps hold few distinct colours: shift each once.
    QRgb lastIn = 0, lastOut = 0;
    bool have = false;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = line[x];
            if ((px & 0xFFFFFF) == kKeyColorRgb) continue;
            // Only the last colour is remembered, so a run of equal pixels is computed once.
            if (have && px == lastIn) {
                line[x] = lastOut;
                continue;
            }
            uint8_t r = qRed(px), g = qGreen(px), b = qBlue(px);
            HueShiftRgb(theme, r, g, b);
            lastIn = px;
            lastOut = qRgba(r, g, b, qAlpha(px));
            have = true;
            line[x] = lastOut;
        }
    }
}

}  // namespace ruvo::skins
