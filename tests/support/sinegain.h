// Measures the steady-state gain of an effect for a sine: both channels get
// the same sine, the effect runs over whole blocks, and after a settling time
// the output's component at the sine's frequency is compared with the input's
// (a single-bin DFT over a window of whole periods).
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "interfaces.h"

struct SineMeasurement {
    double sampleRate = 48000.0;
    double settleSeconds = 1.0;
    double measureSeconds = 1.0;
    uint32_t block = 512;
    double amplitude = 0.25;
};

// Gain in dB of channel `channel` (0 left, 1 right) at `hertz`.
inline double SineGainDb(IAudioEffect& effect, double hertz, const SineMeasurement& m = {}, int channel = 0)
{
    const double w = 2.0 * M_PI * hertz / m.sampleRate;
    const uint32_t settle = static_cast<uint32_t>(m.settleSeconds * m.sampleRate);
    // A window of whole periods (as near as samples allow) keeps leakage small.
    const double period = m.sampleRate / hertz;
    uint32_t window = static_cast<uint32_t>(m.measureSeconds * m.sampleRate);
    window = static_cast<uint32_t>(std::floor(window / period) * period + 0.5);
    const uint32_t total = settle + window;

    std::vector<float> left(m.block), right(m.block), outLeft(m.block), outRight(m.block);
    std::complex<double> in(0.0, 0.0), out(0.0, 0.0);
    for (uint32_t start = 0; start < total; start += m.block) {
        const uint32_t n = total - start < m.block ? total - start : m.block;
        for (uint32_t i = 0; i < n; ++i) {
            left[i] = right[i] = static_cast<float>(m.amplitude * std::sin(w * (start + i)));
        }
        float* inputs[2] = {left.data(), right.data()};
        float* outputs[2] = {outLeft.data(), outRight.data()};
        effect.ProcessBlock(inputs, outputs, n, false);
        const std::vector<float>& result = channel == 0 ? outLeft : outRight;
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t s = start + i;
            if (s < settle)
                continue;
            const std::complex<double> bin = std::polar(1.0, -w * s);
            in += static_cast<double>(left[i]) * bin;
            out += static_cast<double>(result[i]) * bin;
        }
    }
    return 20.0 * std::log10(std::abs(out) / std::abs(in));
}

// |H(e^jw)| in dB of one section with the given coefficients (a0 = 1).
inline double SectionResponseDb(double b0, double b1, double b2, double a1, double a2, double hertz,
                                double sampleRate)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hertz / sampleRate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> h = (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
    return 20.0 * std::log10(std::abs(h));
}
