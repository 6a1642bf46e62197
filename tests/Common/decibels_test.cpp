// The block forms of the compander's two library expressions give the
// library's own floats, bit for bit, over every level and exponent the
// compander can produce, in place and into separate outputs. (The test
// command runs this once on each vector build.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "decibels.h"
#include "testsignals.h"

namespace {

float FromBits(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Every stride-th float from low to high, both ends and the floats on either
// side of every power of two and of ten in between.
std::vector<float> Sweep(float low, float high, uint32_t stride)
{
    std::vector<float> values;
    for (uint64_t bits = Bits(low); bits <= Bits(high); bits += stride)
        values.push_back(FromBits(static_cast<uint32_t>(bits)));
    values.push_back(high);
    std::vector<double> anchors;
    for (double base : {2.0, 10.0}) {
        for (double p = 1.0; p <= high; p *= base)
            anchors.push_back(p);
        for (double p = 1.0 / base; p >= low && p >= FLT_MIN; p /= base)
            anchors.push_back(p);
    }
    for (double anchor : anchors) {
        const float x = static_cast<float>(anchor);
        for (float n : {std::nextafter(x, 0.f), x, std::nextafter(x, FLT_MAX)})
            if (n >= low && n <= high)
                values.push_back(n);
    }
    return values;
}

using Block = void (*)(const float*, float*, int32_t);
using Reference = float (*)(float);

// Runs the block form over the values in odd-sized runs (so every lane
// position and the scalar tail are used), out of place and in place, and
// compares each result with the reference by its bits.
void ExpectBitForBit(Block block, Reference reference, const std::vector<float>& values, const char* what)
{
    const int32_t runs[] = {128, 3, 61, 1, 4, 1000};
    std::vector<float> out(values.size()), inPlace(values);
    size_t at = 0;
    for (size_t r = 0; at < values.size(); ++r) {
        const int32_t n = static_cast<int32_t>(std::min<size_t>(runs[r % 6], values.size() - at));
        block(values.data() + at, out.data() + at, n);
        block(inPlace.data() + at, inPlace.data() + at, n);
        at += static_cast<size_t>(n);
    }
    for (size_t i = 0; i < values.size(); ++i) {
        const float expected = reference(values[i]);
        ASSERT_EQ(Bits(out[i]), Bits(expected)) << what << " of " << values[i] << ": " << out[i] << " vs " << expected;
        ASSERT_EQ(Bits(inPlace[i]), Bits(expected)) << what << " in place of " << values[i];
    }
}

}  // namespace

// Levels from the compander's floor (0.001) to 2^21 densely, log-uniform ones
// up to the largest float, and the levels the kernel leaves to the library:
// zero, subnormal, negative, infinite, NaN.
TEST(Decibels, LevelsGiveTheLibraryDecibelsBitForBit)
{
    SeededRandom random;
    std::vector<float> levels = Sweep(0.001f, 2097152.f, 61);
    std::uniform_real_distribution<double> exponent(-10.0, 128.0);
    for (int i = 0; i < 200000; ++i)
        levels.push_back(static_cast<float>(std::exp2(exponent(random))));
    const float inf = std::numeric_limits<float>::infinity();
    for (float odd : {0.f, -0.f, 1e-40f, FLT_MIN, FLT_MAX, -1.f, inf, -inf, std::nanf("")})
        levels.push_back(odd);
    ExpectBitForBit(LevelsToDecibels, LevelDecibelsReference, levels, "20·log10");
}

// Exponents (output level in dB / 20) over ±40 densely, where the results
// run from subnormal to infinite, and the values that only hosts' settings
// out of range produce: huge, infinite, NaN.
TEST(Decibels, PowersOfTenGiveTheLibraryPowersBitForBit)
{
    std::vector<float> exponents = Sweep(0.f, 40.f, 97);
    const size_t positive = exponents.size();
    for (size_t i = 0; i < positive; ++i)
        exponents.push_back(-exponents[i]);
    const float inf = std::numeric_limits<float>::infinity();
    for (float odd : {1e-45f, 1e30f, -1e30f, inf, -inf, std::nanf("")})
        exponents.push_back(odd);
    ExpectBitForBit(PowersOfTen, PowerOfTenReference, exponents, "10^");
}
