#include "magnitudelaw.h"

#include <cfloat>
#include <cmath>

#include "vectorfloat.h"
#include "vectorpath.h"

float SpectralGainReference(float m, float p)
{
    const double pd = static_cast<double>(p);
    const double md = static_cast<double>(m);
    return static_cast<float>(pd * (std::pow(md, pd) / md));
}

namespace {

// Four lanes of doubles and of their bit patterns, two SSE2 or NEON registers
// or one AVX register. Casts between vector types reinterpret the bits.
typedef double V4d __attribute__((vector_size(32)));
typedef uint64_t V4u __attribute__((vector_size(32)));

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
    const V4i bits = ((V4i)m & normal) | (one & ~normal);

    // m = 2^e·f with f in [√½, √2): the offset by the bits of √½ makes the
    // exponent field step at √½ instead of 1.
    const V4i e32 = (bits - 0x3f3504f3) >> 23;
    const V4f f32 = (V4f)(bits - (e32 << 23));
    const V4d e = __builtin_convertvector(e32, V4d);
    const V4d f = __builtin_convertvector(f32, V4d);

    // ln f = 2·atanh(s) = 2s·P(s²), s = (f − 1)/(f + 1), |s| < 0.1716; P of
    // degree 4, fitted at Chebyshev nodes on s² in [0, 0.02944], errs by less
    // than 2e-12 in ln f. Estrin's scheme keeps the dependency chain short.
    const V4d s = (f - 1.0) / (f + 1.0);
    const V4d t = s * s;
    const V4d t2 = t * t;
    const V4d p01 = t * 0.3333333262373747 + 1.0000000000041798;
    const V4d p23 = t * 0.142675254688993 + 0.2000019233718583;
    const V4d series = p01 + t2 * (p23 + t2 * 0.11808180325150984);
    const V4d lnf = (s + s) * series;

    // y = q·log2 m = n + r, n whole, |r| <= ½
    const double log2e = 1.4426950408889634;
    const double ln2 = 0.6931471805599453;
    const double round = 6755399441055744.0;  // 1.5·2^52: adding it rounds to whole
    const V4d y = e * q + lnf * (q * log2e);
    const V4d shifted = y + round;
    const V4d n = shifted - round;
    const V4d x = (y - n) * ln2;  // |x| < 0.3466

    // e^x by a polynomial of degree 8 fitted at Chebyshev nodes on
    // [−0.3466, 0.3466]: relative error below 1.1e-12. The constant term is
    // exactly 1, so x = 0 gives exactly 1.
    const V4d x2 = x * x;
    const V4d x4 = x2 * x2;
    const V4d e01 = x * 0.9999999999797716 + 1.0;
    const V4d e23 = x * 0.1666666689115292 + 0.4999999999979767;
    const V4d e45 = x * 0.008333266076972877 + 0.04166666689112447;
    const V4d e67 = x * 0.0001991587846413009 + 0.0013888821649139832;
    const V4d e03 = e01 + x2 * e23;
    const V4d e47 = e45 + x2 * e67;
    const V4d poly = e03 + x4 * (e47 + x4 * 2.4876178726890333e-05);

    // 2^n from the low bits of the rounded sum: n + 1023 into the exponent.
    const V4d scale = (V4d)(((V4u)shifted + 1023) << 52);
    return __builtin_convertvector(poly * scale * p, V4f);
}

inline bool AllLanes(V4i mask)
{
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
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
