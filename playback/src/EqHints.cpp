// Texts and geometry of the equalizer window.
#include "ruvo/playback/EqHints.h"

#include <algorithm>
#include <cstdio>

#include "ruvo/common/Unicode.h"
#include "ruvo/playback/Effects.h"
#include "ruvo/playback/Equalizer.h"

namespace ruvo::playback {

WideString BandHint(int band, int position)
{
    // Bands count from 1 here, as CurveBandAt returns them; its 0 for no band gives an empty hint.
    if (band < 1 || band > kEqBandCount) return {};
    const int hz = static_cast<int>(kEqCentres[band - 1]);
    char text[48];
    // In whole numbers: (position - 50) * 3 / 10 truncates as the slider's
    // tenths do, without a binary 0.3 landing just under a whole number.
    const int db = (position - 50) * 3 / 10;
    // Position 100 reads 15db and 47 reads 0db. A centre of exactly 1000 stays in Hz, while 1400
    // would read 1.4 KHz.
    if (hz <= 1000)
        std::snprintf(text, sizeof text, "%d Hz [%ddb]", hz, db);
    else
        std::snprintf(text, sizeof text, "%d.%d KHz [%ddb]", hz / 1000, hz % 1000 / 100,
                      db);  // centres are whole 100 Hz
    return AsciiToWide(text);
}

WideString PreampHint(int position)
{
    // Maps 0..100 to -100..100, so the neutral 50 reads 0%.
    return u"PreAMP [" + AsciiToWide(std::to_string(position * 2 - 100)) + u"%]";
}

WideString EffectHint(const WideString& name, int level)
{
    if (level < kEffectOnLevel) return name + u" [OFF]";
    return name + u" [" + AsciiToWide(std::to_string(level)) + u"%]";
}

int CurveBandAt(int x, int width)
{
    if (width <= 0) return 0;
    // At x equal to width the quotient gives one band too many, so the last band is the upper
    // limit.
    const int band = std::min(kEqBandCount, x * kEqBandCount / width + 1);
    return band < 1 ? 0 : band;
}

int CurveValueAt(int y, int height)
{
    if (height <= 0) return 0;
    // The top edge is 100 and the bottom 0: y 50 of height 200 gives 75. Positions outside the
    // height stick to the nearer end.
    const double part = std::min(1.0, std::max(0, y) / static_cast<double>(height));
    return static_cast<int>((1.0 - part) * 100);
}

WideString ProposedPresetName(int hour, int minute, int second)
{
    char text[32];
    std::snprintf(text, sizeof text, "Pls at %02d-%02d-%02d", hour, minute, second);
    return AsciiToWide(text);
}

}  // namespace ruvo::playback
