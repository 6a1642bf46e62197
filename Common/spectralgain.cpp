/*
 * Multiplies each interleaved real/imaginary pair by p·m^(p−1), m being its magnitude times
 * fScale; with m = 2 and p = 2 both parts are multiplied by 4.
 */
#include "spectralgain.h"

#include <cmath>

float SpectralGainReference(float m, float p)
{
    const double pd = static_cast<double>(p);
    const double md = static_cast<double>(m);
    return static_cast<float>(pd * (std::pow(md, pd) / md));
}

void ApplySpectralGain(float* pSpectrum, int32_t lPairs, float fScale, float p)
{
    for (int32_t k = 0; k < lPairs; ++k) {
        float* pair = pSpectrum + 2 * k;
        const float m = static_cast<float>(std::hypot(static_cast<double>(pair[0]), static_cast<double>(pair[1]))) *
                        fScale;
        // A zero magnitude would divide by zero in the gain, so the pair is zeroed directly.
        if (m == 0.f) {
            pair[0] = 0.f;
            pair[1] = 0.f;
            continue;
        }
        const float g = SpectralGainReference(m, p);
        pair[0] *= g;
        pair[1] *= g;
    }
}
