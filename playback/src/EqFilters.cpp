// The band filters of the equalizer: coefficients and their response.
#include <cmath>
#include <complex>

#include "ruvo/playback/Equalizer.h"

namespace ruvo::playback {

// Peaking filter for one band. At the centre its gain is a squared: value 100 with preamp 50 gives
// 10^0.25, about 1.78, and value 50 with preamp 50 gives a = 1, where numerator and denominator
// match and nothing changes.
TEqCoefficients BandCoefficients(int value, int preamp, float centre, float rate)
{
    const double a = std::sqrt(std::pow(10.0, (value - 50) / 200.0)) * ((preamp - 50) / 200.0 + 1.0);
    const float w0 = static_cast<float>(2.0 * M_PI * centre / rate);
    // Near a sine of 0 the quotient would blow up; alpha 0 makes the band flat instead.
    const double s = std::sin(w0), c = std::cos(w0);
    // ln 2 / 2: a bandwidth of one octave.
    const double alpha = std::fabs(s) < 0.0001 ? 0.0 : s * std::sinh(0.34657359 * w0 / s);
    const double b0 = 1 + alpha * a, b1 = -2 * c, b2 = 1 - alpha * a;
    const double a0 = 1 + alpha / a, a1 = -2 * c, a2 = 1 - alpha / a;
    // Dividing by a0 leaves it as an implied 1, which ChainGain's denominator relies on.
    return {static_cast<float>(b0 / a0), static_cast<float>(b1 / a0), static_cast<float>(b2 / a0),
            static_cast<float>(a1 / a0), static_cast<float>(a2 / a0)};
}

double ChainGain(const TEqBands& bands, int preamp, float rate, double frequency)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * frequency / rate);
    const std::complex<double> z2 = z1 * z1;
    // With every band flat the result is therefore about 0.936, not 1.
    double gain = 32767.0 / 35000.0;
    for (int i = 0; i < kEqBandCount; ++i) {
        const TEqCoefficients k = BandCoefficients(bands[i], preamp, kEqCentres[i], rate);
        const std::complex<double> num = double(k.B0) + double(k.B1) * z1 + double(k.B2) * z2;
        const std::complex<double> den = 1.0 + double(k.A1) * z1 + double(k.A2) * z2;
        gain *= std::abs(num / den);
    }
    return gain;
}

}  // namespace ruvo::playback
