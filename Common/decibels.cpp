#include "decibels.h"

#include <cmath>
#include <cstring>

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

// Runs a kernel in two passes over runs of up to 64 lanes, four at a time:
// first(x, a, b) leaves two doubles per lane, second(x, a, b, settled) the
// floats from them; then the library expression for the lanes second did not
// settle and for the few beyond the whole groups of four. Two passes with a
// short chain each run faster than one with the whole chain.
template <typename First, typename Second, typename Reference>
__attribute__((always_inline)) inline void ForEachLane(const float* pIn, float* pOut, int32_t lCount,
                                                       const First& first, const Second& second,
                                                       const Reference& reference)
{
    constexpr int32_t kRun = 64;
    alignas(32) double a[kRun], b[kRun];
    const int32_t whole = lCount / 4 * 4;
    for (int32_t start = 0; start < whole; start += kRun) {
        const int32_t count = whole - start < kRun ? whole - start : kRun;
        const float* in = pIn + start;
        float* out = pOut + start;
        for (int32_t k = 0; k < count; k += 4) {
            V4d x, y;
            first(LoadV4f(in + k), x, y);
            std::memcpy(a + k, &x, sizeof(x));
            std::memcpy(b + k, &y, sizeof(y));
        }
        for (int32_t k = 0; k < count; k += 4) {
            const V4f x = LoadV4f(in + k);  // in may be out
            V4d u, v;
            std::memcpy(&u, a + k, sizeof(u));
            std::memcpy(&v, b + k, sizeof(v));
            V4i settled;
            StoreV4f(out + k, second(x, u, v, settled));
            if (!AllLanes(settled))
                for (int32_t j = 0; j < 4; ++j)
                    if (!settled[j])
                        out[k + j] = reference(x[j]);
        }
    }
    for (int32_t k = whole; k < lCount; ++k)
        pOut[k] = reference(pIn[k]);
}

}  // namespace

void LevelsToDecibels(const float* pLevels, float* pDecibels, int32_t lCount)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        // 20·log10 L = e·20·log10 2 + ln f·20/ln 10, L = 2^e·f. Levels that
        // are not positive normal floats go to the library.
        const double perOctave = 6.020599913279624;
        const double perNeper = 8.685889638065035;
        const auto first = [&](V4f level, V4d& e, V4d& s) TW_VECTOR_BODY { LogSplit(level, e, s); };
        const auto second = [&](V4f level, const V4d& e, const V4d& s, V4i& settled) TW_VECTOR_BODY {
            V4d lnf;
            LnOfSplit(s, lnf);
            const V4f decibels = Settle(e * perOctave + lnf * perNeper, settled);
            settled &= PositiveNormal(level);
            return decibels;
        };
        ForEachLane(pLevels, pDecibels, lCount, first, second, LevelDecibelsReference);
    });
}

void PowersOfTen(const float* pExponents, float* pPowers, int32_t lCount)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        // 10^±37 is a normal float; NaN is outside and goes to the library.
        const double log2Of10 = 3.321928094887362;
        const auto inside = [](V4f exponent) TW_VECTOR_BODY { return (exponent >= -37.f) & (exponent <= 37.f); };
        const auto first = [&](V4f exponent, V4d& shifted, V4d& x) TW_VECTOR_BODY {
            V4d wide;
            Widen((V4f)((V4i)exponent & inside(exponent)), wide);
            Exp2Reduce(wide * log2Of10, shifted, x);
        };
        const auto second = [&](V4f exponent, const V4d& shifted, const V4d& x, V4i& settled) TW_VECTOR_BODY {
            V4d near;
            Exp2Finish(shifted, x, near);
            const V4f power = Settle(near, settled);
            settled &= inside(exponent);
            return power;
        };
        ForEachLane(pExponents, pPowers, lCount, first, second, PowerOfTenReference);
    });
}
