#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <vector>

#include "rectify.h"
#include "stereoblock.h"

namespace {

struct ConstantCase {
    float k;
    float rectify;
};

// A constant settles to (1 − v)·k once the history is full; the first
// sample's wet part is 2|k|·199/200.
TEST(Rectify, ConstantSettlesToItsDryPart)
{
    constexpr double kTol = 1e-5;
    const ConstantCase cases[] = {{0.5f, 0.9f}, {-0.25f, 1.f}, {0.8f, 0.f}, {1.f, 0.3f}};
    for (const ConstantCase& c : cases) {
        CRectify rectify;
        rectify.SetParameter(CRectify::kParamRectify, c.rectify);
        StereoBlock input(400, c.k), output(400);
        rectify.ProcessBlock(input.Ptrs(), output.Ptrs(), 400, false);
        const double magnitude = 2.0 * std::fabs(c.k);
        EXPECT_NEAR(output.left[0], magnitude * 199 / 200 * c.rectify + c.k * (1.0 - c.rectify), kTol)
            << "k " << c.k << " rectify " << c.rectify;
        for (size_t i = 199; i < 400; ++i)
            ASSERT_NEAR(output.right[i], (1.0 - c.rectify) * c.k, kTol) << "k " << c.k << " sample " << i;
    }
}

// A sine whose period divides 200: the wet output is |2 sin| less its mean
// over the last 200 samples, against a double reference (about 4/π).
TEST(Rectify, SineLosesTheRectificationOffset)
{
    constexpr double kTol = 5e-5;  // the filter's float running sum drifts
    constexpr double kPi = 3.141592653589793;
    CRectify rectify;
    rectify.SetParameter(CRectify::kParamRectify, 1.f);
    StereoBlock input(1000);
    for (size_t i = 0; i < input.Size(); ++i)
        input.left[i] = input.right[i] = static_cast<float>(std::sin(2 * kPi * i / 50));
    const StereoBlock output = ProcessInBlocks(rectify, input, 128);
    std::deque<double> history(200, 0.0);
    for (size_t i = 0; i < input.Size(); ++i) {
        const double r = 2.0 * std::fabs(static_cast<double>(input.left[i]));
        history.pop_front();
        history.push_back(r);
        const double mean = std::accumulate(history.begin(), history.end(), 0.0) / 200;
        ASSERT_NEAR(output.left[i], r - mean, kTol) << i;
        if (i >= 200) {
            ASSERT_NEAR(mean, 4 / kPi, 3e-3) << i;  // sampled, so only about 4/π
        }
    }
}

// One infinite or NaN input must not poison the running mean for good.
TEST(Rectify, NonFiniteInputCountsAsZero)
{
    constexpr double kTol = 1e-5;
    const float bad[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max()};
    for (float b : bad) {
        CRectify rectify;  // Rectify 0.9
        StereoBlock input(600, 0.5f), output(600);
        input.left[100] = input.right[100] = b;
        rectify.ProcessBlock(input.Ptrs(), output.Ptrs(), 600, false);
        EXPECT_TRUE(std::isfinite(output.left[100])) << b;
        for (size_t i = 301; i < 600; ++i)
            ASSERT_NEAR(output.left[i], 0.1 * 0.5, kTol) << "after " << b << ", sample " << i;
    }
}

TEST(Rectify, SkippedChannelKeepsItsHistoryWhileThePositionAdvances)
{
    CRectify rectify;
    StereoBlock input(50, 0.5f), output(50);
    rectify.ProcessBlock(input.Ptrs(), output.Ptrs(true, false), 50, false);
    EXPECT_EQ(rectify.m_lPos, 50);
    EXPECT_FLOAT_EQ(rectify.m_fSum[0], 50.f);
    EXPECT_EQ(rectify.m_fSum[1], 0.f);
    rectify.Reset();
    EXPECT_EQ(rectify.m_lPos, 0);
    EXPECT_EQ(rectify.m_fSum[0], 0.f);
}

}  // namespace
