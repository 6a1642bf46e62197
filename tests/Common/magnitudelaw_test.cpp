// The magnitude law: the fast gains against the plain formula and a
// hand-built spectrum, a law kept across strengths, and special magnitudes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "magnitudelaw.h"
#include "testsignals.h"

TEST(SpectralGain, HandBuiltSpectrumFollowsTheMagnitudeLaw)
{
    constexpr double kTolRelative = 1e-6;
    // Pairs as (re, im) in the unit of the packed spectrum, magnitude·512
    // gives m. Pair 0 is DC 3/512 with Nyquist 4/512: joint magnitude 5/512,
    // so m = 5 and both share one gain.
    const float pairs[][2] = {
        {3.f / 512.f, 4.f / 512.f},  // m = 5
        {0.f, 0.f},                  // silent bin stays 0
        {1.f / 512.f, 0.f},          // m = 1: gain p
        {0.f, -0.1f / 512.f},        // m = 0.1
        {-6e-4f, 8e-4f},             // m = 0.512
    };
    const int32_t count = sizeof(pairs) / sizeof(pairs[0]);
    for (float strength : {0.f, 0.3f, 1.f}) {
        const float p = (strength + strength) * 0.4f + 1.f;
        std::vector<float> spectrum(2 * count);
        for (int32_t k = 0; k < count; ++k) {
            spectrum[2 * k] = pairs[k][0];
            spectrum[2 * k + 1] = pairs[k][1];
        }
        ApplySpectralGain(spectrum.data(), count, 512.f, p);
        for (int32_t k = 0; k < count; ++k) {
            const double re = pairs[k][0], im = pairs[k][1];
            const double m = std::sqrt(re * re + im * im) * 512.0;
            const double gain = m == 0.0 ? 0.0 : p * std::pow(m, p - 1.0);
            EXPECT_NEAR(spectrum[2 * k], re * gain, kTolRelative * std::fabs(re * gain))
                << "strength " << strength << " pair " << k;
            EXPECT_NEAR(spectrum[2 * k + 1], im * gain, kTolRelative * std::fabs(im * gain))
                << "strength " << strength << " pair " << k;
        }
        if (strength == 0.f) {
            for (int32_t k = 0; k < count; ++k)
                EXPECT_EQ(spectrum[2 * k], pairs[k][0]) << "strength 0 keeps pair " << k;
        }
    }
}

namespace {

// Distance in float steps between two finite floats of the same sign.
int64_t UlpDistance(float a, float b)
{
    int32_t ia, ib;
    std::memcpy(&ia, &a, sizeof(ia));
    std::memcpy(&ib, &b, sizeof(ib));
    return std::llabs(static_cast<int64_t>(ia) - static_cast<int64_t>(ib));
}

}  // namespace

// The fast gains against the plain double formula over the float range of
// magnitudes and the strengths 0 to 1, and on to 1.25 where the fast form
// ends (and a little beyond, where the plain formula takes over): at most
// one ulp apart.
TEST(SpectralGain, FastGainsWithinOneUlpOfThePlainFormula)
{
    SeededRandom random;
    constexpr int64_t kMaxUlps = 1;

    std::vector<float> magnitudes = {1.f, 0.1f, 0.5f, 2.f, 512.f, 1.4142135f, 1.4142137f, 0.70710677f,
                                     FLT_MIN, FLT_MAX, 1e-30f, 1e30f, 3.f};
    // Log-uniform over the normal floats.
    std::uniform_real_distribution<double> exponent(-126.0, 127.9);
    for (int i = 0; i < 4000; ++i)
        magnitudes.push_back(static_cast<float>(std::exp2(exponent(random))));
    std::vector<float> gains(magnitudes.size());

    int64_t exact = 0, total = 0;
    for (int step = 0; step <= 130; ++step) {
        const float strength = static_cast<float>(step) / 100.f;
        const float p = (strength + strength) * 0.4f + 1.f;
        SpectralGains(magnitudes.data(), gains.data(), static_cast<int32_t>(magnitudes.size()), p);
        for (size_t i = 0; i < magnitudes.size(); ++i) {
            const float expected = SpectralGainReference(magnitudes[i], p);
            ASSERT_LE(UlpDistance(gains[i], expected), kMaxUlps)
                << "m " << magnitudes[i] << " strength " << strength << ": " << gains[i] << " vs " << expected;
            exact += gains[i] == expected;
            ++total;
        }
    }
    // Almost all agree exactly; one ulp only next to a rounding boundary.
    EXPECT_GT(static_cast<double>(exact) / static_cast<double>(total), 0.999) << exact << " of " << total << " exact";
}

// One law kept through a run of strengths, as under automation: the same
// one twice, back to an earlier one, and through exponents outside the fast
// form. Every call gives the gains of a law built for its exponent alone.
TEST(SpectralGain, ALawKeptAcrossStrengthsGivesTheGainsOfAFreshOne)
{
    SeededRandom random;
    std::vector<float> magnitudes = {0.f, 1e-40f, FLT_MIN, 1.f, 512.f, FLT_MAX, INFINITY, NAN};
    std::uniform_real_distribution<double> exponent(-126.0, 127.9);
    for (int i = 0; i < 1000; ++i)
        magnitudes.push_back(static_cast<float>(std::exp2(exponent(random))));
    const int32_t count = static_cast<int32_t>(magnitudes.size());

    CMagnitudeLaw kept;
    for (float p : {1.4f, 1.8f, 1.8f, 1.f, 2.5f, 1.f, 1.4f, NAN, 2.f}) {
        std::vector<float> gains(magnitudes.size()), fresh(magnitudes.size());
        kept.Gains(magnitudes.data(), gains.data(), count, p);
        SpectralGains(magnitudes.data(), fresh.data(), count, p);
        for (size_t i = 0; i < magnitudes.size(); ++i) {
            if (std::isnan(fresh[i]))
                EXPECT_TRUE(std::isnan(gains[i])) << "p " << p << ", m " << magnitudes[i];
            else
                ASSERT_EQ(gains[i], fresh[i]) << "p " << p << ", m " << magnitudes[i];
        }
    }
}

// Zero, subnormal, infinite and NaN magnitudes. With p = 1.5 the gain is
// 1.5·√m, exact for the subnormal powers of two 2^-140 and 2^-128.
TEST(SpectralGain, SpecialMagnitudes)
{
    const float p = 1.5f;
    const float magnitudes[] = {0.f, 0x1p-140f, 0x1p-128f, INFINITY, NAN};
    float gains[5];
    SpectralGains(magnitudes, gains, 5, p);
    EXPECT_EQ(gains[0], 0.f);
    EXPECT_EQ(gains[1], 1.5f * 0x1p-70f);
    EXPECT_EQ(gains[2], 1.5f * 0x1p-64f);
    EXPECT_TRUE(std::isnan(gains[3]));
    EXPECT_TRUE(std::isnan(gains[4]));
    // Strength 0 passes every bin unchanged.
    const float ones[] = {1e-20f, 0.3f, 7.f};
    SpectralGains(ones, gains, 3, 1.f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(gains[i], 1.f) << "m " << ones[i];
}

TEST(SpectralGain, DecibelFiguresAtFullStrength)
{
    // p = 1.8, gain p·m^0.8: m = 0.1 drops by 20·(log10 1.8 − 0.8) = −10.89455
    // dB, m = 1 rises by 20·log10 1.8 = 5.10545 dB, both in the plain formula
    // and in the fast one.
    constexpr double kTolDb = 0.0001;
    const float p = 1.8f;
    const float magnitudes[] = {0.1f, 1.f, 0.1f, 1.f};  // four lanes: the fast form
    float gains[4];
    SpectralGains(magnitudes, gains, 4, p);
    const double expectedDb[] = {-10.89455, 5.10545};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(20.0 * std::log10(gains[i]), expectedDb[i % 2], kTolDb) << "m " << magnitudes[i];
        EXPECT_NEAR(20.0 * std::log10(SpectralGainReference(magnitudes[i], p)), expectedDb[i % 2], kTolDb)
            << "m " << magnitudes[i];
    }
}
