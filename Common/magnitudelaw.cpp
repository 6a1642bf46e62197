#include "magnitudelaw.h"

#include <cfloat>
#include <cmath>

#include "vectormath.h"
#include "vectorpath.h"

float SpectralGainReference(float m, float p)
{
    const double pd = static_cast<double>(p);
    const double md = static_cast<double>(m);
    return static_cast<float>(pd * (std::pow(md, pd) / md));
}

namespace {

// Whether the fast form applies: exponents in [1, 2] (strengths 0 to 1.25).
// Anything else, NaN included, takes the plain formula.
inline bool FastExponent(float p)
{
    return p >= 1.f && p <= 2.f;
}

// Gains p·m^q, q = p − 1, of four magnitudes. For a positive normal m the
// gain is formed as p·2^(q·log2 m) in double with a relative error below
// 5e-12, far inside half a float ulp (3e-8): rounded to float it equals the
// rounded p·(m^p/m) or, right next to a rounding boundary, is one ulp from it.
// With q = 0 it is exactly p. Lanes whose magnitude is zero, subnormal,
// infinite or NaN are cleared in normal and get a meaningless gain.
__attribute__((always_inline)) inline V4f FastGains(V4f m, double p, double q, V4i& normal)
{
    normal = (m >= FLT_MIN) & (m <= FLT_MAX);
    const V4i one = {0x3f800000, 0x3f800000, 0x3f800000, 0x3f800000};
    V4d e, lnf;
    LogParts((V4f)(((V4i)m & normal) | (one & ~normal)), e, lnf);
    // q·log2 m
    const double log2e = 1.4426950408889634;
    V4d power;
    Exp2(e * q + lnf * (q * log2e), power);
    return __builtin_convertvector(power * p, V4f);
}

}  // namespace

void SpectralGains(const float* pMagnitudes, float* pGains, int32_t lCount, float p)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        const bool fast = FastExponent(p);
        const double pd = static_cast<double>(p);
        int32_t k = 0;
        for (; fast && k + 4 <= lCount; k += 4) {
            V4i normal;
            StoreV4f(pGains + k, FastGains(LoadV4f(pMagnitudes + k), pd, pd - 1.0, normal));
        }
        // The rest, and every magnitude the fast form does not take, by the plain
        // formula.
        for (int32_t i = 0; i < lCount; ++i) {
            const float m = pMagnitudes[i];
            if (i < k && m >= FLT_MIN && m <= FLT_MAX)
                continue;
            pGains[i] = m == 0.f ? 0.f : SpectralGainReference(m, p);
        }
    });
}

void ApplySpectralGain(float* pSpectrum, int32_t lPairs, float fScale, float p)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        constexpr int32_t kChunk = 64;  // pairs per pass
        float magnitude[kChunk];
        const bool fast = FastExponent(p);
        const double pd = static_cast<double>(p);

        for (int32_t start = 0; start < lPairs; start += kChunk) {
            const int32_t count = lPairs - start < kChunk ? lPairs - start : kChunk;
            float* pair = pSpectrum + 2 * start;
            // m = hypot in double, rounded to float, times N. re² and im² are
            // exact in double, so the sum and the root round once each.
            for (int32_t k = 0; k < count; ++k) {
                const double re = pair[2 * k], im = pair[2 * k + 1];
                magnitude[k] = static_cast<float>(std::sqrt(re * re + im * im)) * fScale;
            }

            // Gains of the whole chunk, then the few magnitudes the fast form
            // does not take, then the products.
            alignas(16) float gain[kChunk];
            int32_t k = 0;
            V4i normal = {-1, -1, -1, -1};
            for (; fast && k + 4 <= count; k += 4) {
                V4i lanes;
                StoreV4f(gain + k, FastGains(LoadV4f(magnitude + k), pd, pd - 1.0, lanes));
                normal &= lanes;
            }
            const bool special = k < count || !AllLanes(normal);
            for (int32_t i = 0; special && i < count; ++i) {
                const float m = magnitude[i];
                if (i >= k || !(m >= FLT_MIN && m <= FLT_MAX))
                    gain[i] = SpectralGainReference(m, p);
            }
            for (k = 0; k + 4 <= count; k += 4) {
                const V4f g = LoadV4f(gain + k);
                float* values = pair + 2 * k;
                StoreV4f(values, LoadV4f(values) * InterleaveLow(g, g));
                StoreV4f(values + 4, LoadV4f(values + 4) * InterleaveHigh(g, g));
            }
            for (; k < count; ++k) {
                pair[2 * k] *= gain[k];
                pair[2 * k + 1] *= gain[k];
            }
            // A silent pair becomes exactly 0, whatever the signs of its zeros
            // (its gain above is not a number).
            for (k = 0; special && k < count; ++k) {
                if (magnitude[k] == 0.f) {
                    pair[2 * k] = 0.f;
                    pair[2 * k + 1] = 0.f;
                }
            }
        }
    });
}
