#include "decibels.h"

#include <cfloat>
#include <cmath>

#include "vectormath.h"
#include "vectorpath.h"

float LevelDecibelsReference(float level)
{
    return static_cast<float>(20.0 * std::log10(static_cast<double>(level)));
}

float PowerOfTenReference(float exponent)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}

namespace {

// Bound on the kernels' relative error (4.3e-12 for the logarithm, 1.1e-12
// for the exponential, a few 1e-16 for the library and the steps between),
// with room to spare.
constexpr double kMargin = 1e-11;

// Rounds the kernel result a to float; lanes where a ± kMargin·a round to
// different floats are cleared in settled.
__attribute__((always_inline)) inline V4f Settle(const V4d& a, V4i& settled)
{
    const V4d spread = a * kMargin;
    const V4f low = __builtin_convertvector(a - spread, V4f);
    const V4f high = __builtin_convertvector(a + spread, V4f);
    settled = low == high;
    return low;
}

// Runs the four-lane kernel over the whole groups of four, then the library
// expression for the rest and for every lane the kernel did not settle.
template <typename Kernel, typename Reference>
__attribute__((always_inline)) inline void ForEachLane(const float* pIn, float* pOut, int32_t lCount,
                                                       const Kernel& kernel, const Reference& reference)
{
    int32_t k = 0;
    for (; k + 4 <= lCount; k += 4) {
        const V4f x = LoadV4f(pIn + k);  // pIn may be pOut
        V4i settled;
        StoreV4f(pOut + k, kernel(x, settled));
        if (!AllLanes(settled))
            for (int32_t j = 0; j < 4; ++j)
                if (!settled[j])
                    pOut[k + j] = reference(x[j]);
    }
    for (; k < lCount; ++k)
        pOut[k] = reference(pIn[k]);
}

}  // namespace

void LevelsToDecibels(const float* pLevels, float* pDecibels, int32_t lCount)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        // 20·log10 L = e·20·log10 2 + ln f·20/ln 10, L = 2^e·f.
        const double perOctave = 6.020599913279624;
        const double perNeper = 8.685889638065035;
        const auto kernel = [&](V4f level, V4i& settled) TW_VECTOR_BODY {
            const V4i normal = (level >= FLT_MIN) & (level <= FLT_MAX);
            const V4f one = {1.f, 1.f, 1.f, 1.f};
            V4d e, lnf;
            LogParts((V4f)(((V4i)level & normal) | ((V4i)one & ~normal)), e, lnf);
            const V4f decibels = Settle(e * perOctave + lnf * perNeper, settled);
            settled &= normal;
            return decibels;
        };
        ForEachLane(pLevels, pDecibels, lCount, kernel, LevelDecibelsReference);
    });
}

void PowersOfTen(const float* pExponents, float* pPowers, int32_t lCount)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        const double log2Of10 = 3.321928094887362;
        const auto kernel = [&](V4f exponent, V4i& settled) TW_VECTOR_BODY {
            // 10^±37 is a normal float; NaN is outside.
            const V4i inside = (exponent >= -37.f) & (exponent <= 37.f);
            const V4f x = (V4f)((V4i)exponent & inside);
            V4d wide, near;
            Widen(x, wide);
            Exp2(wide * log2Of10, near);
            const V4f power = Settle(near, settled);
            settled &= inside;
            return power;
        };
        ForEachLane(pExponents, pPowers, lCount, kernel, PowerOfTenReference);
    });
}
