#include "magnitudelaw.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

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

// The seven leading fraction bits of a float select one of 128 intervals
// [1 + i/128, 1 + (i + 1)/128) of its significand f. Centre(i) is the
// interval's centre c_i (exact in float), and f/c_i − 1 lies within ±1/256.
constexpr int32_t kIntervals = 128;

constexpr float Centre(int32_t i)
{
    return 1.f + static_cast<float>(2 * i + 1) / 256.f;
}

struct Reciprocals {
    double value[kIntervals];
};

constexpr Reciprocals MakeReciprocals()
{
    Reciprocals reciprocals{};
    for (int32_t i = 0; i < kIntervals; ++i)
        reciprocals.value[i] = 1.0 / static_cast<double>(Centre(i));
    return reciprocals;
}

constexpr Reciprocals kReciprocals = MakeReciprocals();

}  // namespace

CMagnitudeLaw::CMagnitudeLaw()
    : m_fExponent(std::numeric_limits<float>::quiet_NaN()), m_dSeries{}, m_dPowers{}, m_dRoots{}
{
}

bool CMagnitudeLaw::Prepare(float p)
{
    if (!FastExponent(p))
        return false;
    if (p == m_fExponent)
        return true;
    m_fExponent = p;
    const double pd = static_cast<double>(p), q = pd - 1.0;

    // (1 + r)^q = 1 + Σ C(q, k)·r^k
    m_dSeries[0] = q;
    m_dSeries[1] = m_dSeries[0] * (q - 1.0) / 2.0;
    m_dSeries[2] = m_dSeries[1] * (q - 2.0) / 3.0;
    m_dSeries[3] = m_dSeries[2] * (q - 3.0) / 4.0;

    // p·2^(q·e) for the normal floats (E = e + 127 from 1 to 254), in steps of
    // 2^±q from e = 0: at most 127 steps, a relative error below 3e-14. Fields
    // 0 and 255 keep their zeros and are never read: those magnitudes take
    // the plain formula.
    const double up = std::exp2(q), down = std::exp2(-q);
    double above = pd, below = pd;
    m_dPowers[127] = pd;
    for (int32_t step = 1; step < 127; ++step) {
        above *= up;
        below *= down;
        m_dPowers[127 + step] = above;
        m_dPowers[127 - step] = below;
    }
    m_dPowers[254] = above * up;

    // c_i^q = 2^(q·log2 c_i) by the kernels of vectormath.h (relative error
    // below 5e-12), in two passes so that the groups of four overlap:
    // q·log2 c_i, then the power.
    RunVectorPath([&]() TW_VECTOR_BODY {
        const double log2e = 1.4426950408889634;
        for (int32_t i = 0; i < kIntervals; i += 4) {
            V4d e, s, lnf;
            LogSplit(V4f{Centre(i), Centre(i + 1), Centre(i + 2), Centre(i + 3)}, e, s);
            LnOfSplit(s, lnf);
            const V4d y = e * q + lnf * (q * log2e);
            std::memcpy(m_dRoots + i, &y, sizeof(y));
        }
        for (int32_t i = 0; i < kIntervals; i += 4) {
            V4d y, power;
            std::memcpy(&y, m_dRoots + i, sizeof(y));
            Exp2(y, power);
            std::memcpy(m_dRoots + i, &power, sizeof(power));
        }
    });
    return true;
}

// Gains of up to kChunk magnitudes, the fast form in groups of four (when
// bFast), then the plain formula for the rest and for every magnitude the
// fast form does not take (zero, subnormal, infinite, NaN); returns whether
// there was such a magnitude.
//
// A positive normal m = 2^e·f with f = c_i·(1 + r) has the gain
// p·2^(q·e) · c_i^q · (1 + r)^q, the first two factors from the tables and
// the last by its binomial series to r^4 (|r| <= 1/256: error below 3e-14).
// In all, a relative error below 5.1e-12, far inside half a float ulp
// (3e-8): rounded to float it equals the rounded p·(m^p/m) or, right next to
// a rounding boundary, is one ulp from it. With q = 0 it is exactly p.
//
// Two passes, each with a short chain per group of four, so that groups
// overlap: the lookups and r, then the series.
__attribute__((always_inline)) inline bool CMagnitudeLaw::ChunkGains(const float* pMagnitudes, float* pGains,
                                                                     int32_t lCount, float p, bool bFast)
{
    alignas(32) double fraction[kChunk], base[kChunk];
    const int32_t fastCount = bFast ? lCount / 4 * 4 : 0;
    V4i normal = (V4i){} - 1;
    for (int32_t k = 0; k < fastCount; k += 4) {
        const V4f m = LoadV4f(pMagnitudes + k);
        const V4i positiveNormal = PositiveNormal(m);
        normal &= positiveNormal;
        // The lanes the fast form does not take are split as 1 (E = 127,
        // i = 0); their pGains are replaced below.
        const V4i one = (V4i){} + 0x3f800000;
        const V4i bits = ((V4i)m & positiveNormal) | (one & ~positiveNormal);
        const V4i field = bits >> 23;
        const V4i interval = (bits >> 16) & (kIntervals - 1);
        V4d f;
        Widen((V4f)((bits & 0x007fffff) | one), f);
        const V4d reciprocal = {kReciprocals.value[interval[0]], kReciprocals.value[interval[1]],
                                kReciprocals.value[interval[2]], kReciprocals.value[interval[3]]};
        const V4d root = {m_dRoots[interval[0]], m_dRoots[interval[1]], m_dRoots[interval[2]],
                          m_dRoots[interval[3]]};
        const V4d power = {m_dPowers[field[0]], m_dPowers[field[1]], m_dPowers[field[2]], m_dPowers[field[3]]};
        const V4d r = f * reciprocal - 1.0;
        const V4d product = power * root;
        std::memcpy(fraction + k, &r, sizeof(r));
        std::memcpy(base + k, &product, sizeof(product));
    }
    const double c1 = m_dSeries[0], c2 = m_dSeries[1], c3 = m_dSeries[2], c4 = m_dSeries[3];
    for (int32_t k = 0; k < fastCount; k += 4) {
        V4d r, product;
        std::memcpy(&r, fraction + k, sizeof(r));
        std::memcpy(&product, base + k, sizeof(product));
        const V4d r2 = r * r;
        const V4d series = r * ((r * c2 + c1) + r2 * (r * c4 + c3));
        StoreV4f(pGains + k, __builtin_convertvector(product + product * series, V4f));
    }
    const bool special = fastCount < lCount || !AllLanes(normal);
    for (int32_t i = 0; special && i < lCount; ++i) {
        const float m = pMagnitudes[i];
        if (i >= fastCount || !(m >= FLT_MIN && m <= FLT_MAX))
            pGains[i] = SpectralGainReference(m, p);
    }
    return special;
}

void CMagnitudeLaw::Gains(const float* pMagnitudes, float* pGains, int32_t lCount, float p)
{
    const bool fast = Prepare(p);
    RunVectorPath([&]() TW_VECTOR_BODY {
        for (int32_t start = 0; start < lCount; start += kChunk) {
            const int32_t count = lCount - start < kChunk ? lCount - start : kChunk;
            ChunkGains(pMagnitudes + start, pGains + start, count, p, fast);
        }
        for (int32_t i = 0; i < lCount; ++i)
            if (pMagnitudes[i] == 0.f)
                pGains[i] = 0.f;
    });
}

void CMagnitudeLaw::Apply(float* pSpectrum, int32_t lPairs, float fScale, float p)
{
    const bool fast = Prepare(p);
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
            const bool special = ChunkGains(magnitude, gain, count, p, fast);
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

void SpectralGains(const float* pMagnitudes, float* pGains, int32_t lCount, float p)
{
    CMagnitudeLaw law;
    law.Gains(pMagnitudes, pGains, lCount, p);
}

void ApplySpectralGain(float* pSpectrum, int32_t lPairs, float fScale, float p)
{
    CMagnitudeLaw law;
    law.Apply(pSpectrum, lPairs, fScale, p);
}
