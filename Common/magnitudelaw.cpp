#include "magnitudelaw.h"

#include <cfloat>
#include <cmath>
#include <cstring>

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

constexpr int32_t kChunk = 64;  // magnitudes per pass

// Gains p·m^q, q = p − 1, of up to kChunk magnitudes, the fast form in groups
// of four, then the plain formula for the rest and for every
// magnitude the fast form does not take (zero, subnormal, infinite, NaN);
// returns whether there was such a magnitude.
//
// For a positive normal m the fast gain is formed as p·2^(q·log2 m) in double
// with a relative error below 5e-12, far inside half a float ulp (3e-8):
// rounded to float it equals the rounded p·(m^p/m) or, right next to a
// rounding boundary, is one ulp from it. With q = 0 it is exactly p.
//
// Three passes, each with a short chain per group of four, so that groups
// overlap: the exponent and quotient of the logarithm, then the logarithm,
// then the power.
__attribute__((always_inline)) inline bool ChunkGains(const float* magnitudes, float* gains, int32_t count, float p)
{
    const double pd = static_cast<double>(p), q = pd - 1.0;
    const double log2e = 1.4426950408889634;
    alignas(32) double exponent[kChunk], quotient[kChunk];
    const int32_t fastCount = FastExponent(p) ? count / 4 * 4 : 0;
    V4i normal = (V4i){} - 1;
    for (int32_t k = 0; k < fastCount; k += 4) {
        V4d e, s;
        normal &= LogSplit(LoadV4f(magnitudes + k), e, s);
        std::memcpy(exponent + k, &e, sizeof(e));
        std::memcpy(quotient + k, &s, sizeof(s));
    }
    for (int32_t k = 0; k < fastCount; k += 4) {
        V4d e, s, lnf;
        std::memcpy(&e, exponent + k, sizeof(e));
        std::memcpy(&s, quotient + k, sizeof(s));
        LnOfSplit(s, lnf);
        e = e * q + lnf * (q * log2e);  // q·log2 m
        std::memcpy(exponent + k, &e, sizeof(e));
    }
    for (int32_t k = 0; k < fastCount; k += 4) {
        V4d y, power;
        std::memcpy(&y, exponent + k, sizeof(y));
        Exp2(y, power);
        StoreV4f(gains + k, __builtin_convertvector(power * pd, V4f));
    }
    const bool special = fastCount < count || !AllLanes(normal);
    for (int32_t i = 0; special && i < count; ++i) {
        const float m = magnitudes[i];
        if (i >= fastCount || !(m >= FLT_MIN && m <= FLT_MAX))
            gains[i] = SpectralGainReference(m, p);
    }
    return special;
}

}  // namespace

void SpectralGains(const float* pMagnitudes, float* pGains, int32_t lCount, float p)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        for (int32_t start = 0; start < lCount; start += kChunk) {
            const int32_t count = lCount - start < kChunk ? lCount - start : kChunk;
            ChunkGains(pMagnitudes + start, pGains + start, count, p);
        }
        for (int32_t i = 0; i < lCount; ++i)
            if (pMagnitudes[i] == 0.f)
                pGains[i] = 0.f;
    });
}

void ApplySpectralGain(float* pSpectrum, int32_t lPairs, float fScale, float p)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        float magnitude[kChunk];
        alignas(16) float gain[kChunk];
        for (int32_t start = 0; start < lPairs; start += kChunk) {
            const int32_t count = lPairs - start < kChunk ? lPairs - start : kChunk;
            float* pair = pSpectrum + 2 * start;
            // m = hypot in double, rounded to float, times N. re² and im² are
            // exact in double, so the sum and the root round once each.
            for (int32_t k = 0; k < count; ++k) {
                const double re = pair[2 * k], im = pair[2 * k + 1];
                magnitude[k] = static_cast<float>(std::sqrt(re * re + im * im)) * fScale;
            }
            const bool special = ChunkGains(magnitude, gain, count, p);
            int32_t k = 0;
            for (; k + 4 <= count; k += 4) {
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
