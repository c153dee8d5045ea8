// Themes: a skin declares hue shifts; the current one turns every colour of
// its bitmaps and fonts around the colour wheel, keeping saturation and
// lightness.
#pragma once

#include <cstdint>

class QImage;

namespace ruvo::skins {

// The transparency key of skin bitmaps: pure magenta.
constexpr uint32_t kKeyColorRgb = 0xFF00FF;

// Theme values beyond one turn cannot be brought back by the single
// correction of the shift, so they are clamped to this range.
constexpr int kMaxTheme = 255;
int ClampTheme(int theme);

// One colour, as 8-bit red, green and blue, shifted by the theme value.
void HueShiftRgb(int theme, uint8_t& red, uint8_t& green, uint8_t& blue);
// A colour in the 0x00BBGGRR form the descriptions store; bits above the low
// 24 are kept as they are.
uint32_t HueShiftColor(uint32_t color, int theme);

// Shifts every pixel of the image but the magenta key in place; the image is
// converted to 32 bits per pixel first. Theme 0 leaves it untouched.
void HueShiftImage(QImage& image, int theme);

}  // namespace ruvo::skins
