// The two vector builds (vectorpath.h) give the same floats.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <vector>

#include "magnitudelaw.h"
#include "noisereductiontesting.h"
#include "testsignals.h"
#include "vectorpath.h"

namespace {

// Selects a build for the test's duration, then puts back the one in force.
class VectorBuild {
public:
    explicit VectorBuild(bool avx2) : m_bBefore(TWUseAvx2()), m_bActive(TWSetUseAvx2(avx2)) {}
    ~VectorBuild() { TWSetUseAvx2(m_bBefore); }
    bool Active() const { return m_bActive; }

private:
    bool m_bBefore;
    bool m_bActive;
};

}  // namespace

// The AVX2 and baseline builds of the spectral code give the same floats: the
// gains over the float range at every strength, and the filter's output.
TEST(VectorPath, BothBuildsGiveTheSameFloats)
{
    SeededRandom random;
    std::vector<float> magnitudes = {0.f, 1e-40f, FLT_MIN, 1.f, 512.f, FLT_MAX, INFINITY};
    std::uniform_real_distribution<double> exponent(-126.0, 127.9);
    for (int i = 0; i < 2000; ++i)
        magnitudes.push_back(static_cast<float>(std::exp2(exponent(random))));
    const std::vector<float> signal = Noise(random, 16384, 0.5f);

    std::vector<float> gains[2], outputs[2];
    for (int build = 0; build < 2; ++build) {
        const VectorBuild selected(build == 0);
        if (build == 0 && !selected.Active())
            GTEST_SKIP() << "this processor runs only the baseline build";
        for (float strength : {0.f, 0.35f, 1.f, 1.25f}) {
            const float p = (strength + strength) * 0.4f + 1.f;
            std::vector<float> g(magnitudes.size());
            SpectralGains(magnitudes.data(), g.data(), static_cast<int32_t>(g.size()), p);
            gains[build].insert(gains[build].end(), g.begin(), g.end());
        }
        const Owned<CNoiseReduction> filter = MakeFilter(0.7f, 512);
        outputs[build] = Process(*filter, signal, {512});
    }
    ASSERT_EQ(gains[0].size(), gains[1].size());
    for (size_t i = 0; i < gains[0].size(); ++i) {
        if (std::isnan(gains[0][i])) {
            EXPECT_TRUE(std::isnan(gains[1][i])) << "gain " << i;
            continue;
        }
        ASSERT_EQ(gains[0][i], gains[1][i]) << "gain " << i << " of m " << magnitudes[i % magnitudes.size()];
    }
    for (size_t i = 0; i < signal.size(); ++i)
        ASSERT_EQ(outputs[0][i], outputs[1][i]) << "sample " << i;
}
