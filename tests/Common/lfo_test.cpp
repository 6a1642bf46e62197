#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "lfo.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kSampleRate = 48000.0;

// A draw as the oscillator makes it from the next rand value.
double Drawn(double base, double variation, int r)
{
    return (1.0 - variation * (r % 1000) / 1000.0) * base;
}

TEST(LFO, WithoutVariationIsAnExactCosine)
{
    constexpr double kDepth = 120.0;   // samples
    constexpr double kRate = 3.7;      // Hz
    constexpr double kTol = 1e-4;      // samples: float output of a double cosine
    CLFO lfo;
    lfo.Init(2, kDepth, 0.0, kRate, 0.0, 0.25, kSampleRate, false);
    // Two seconds: several wraps of both channels.
    for (int n = 1; n <= 96000; ++n) {
        const double phase = kTwoPi * kRate * n / kSampleRate;
        ASSERT_NEAR(lfo.m_fOutput[0], kDepth * std::cos(phase), kTol) << "step " << n;
        ASSERT_NEAR(lfo.m_fOutput[1], kDepth * std::cos(phase - kTwoPi / 4), kTol) << "step " << n;
        lfo.Increment();
    }
}

TEST(LFO, FirstStepAfterInitAndChannelAlignment)
{
    constexpr double kDepth = 10.0, kRate = 2.0;
    const double step = kRate * kTwoPi / kSampleRate;
    CLFO lfo;
    lfo.Init(2, kDepth, 0.0, kRate, 0.0, 0.25, kSampleRate, false);
    EXPECT_FLOAT_EQ(lfo.m_fOutput[0], static_cast<float>(kDepth * std::cos(step)));
    EXPECT_FLOAT_EQ(lfo.m_fOutput[1], static_cast<float>(kDepth * std::cos(step - kTwoPi / 4)));

    for (int n = 0; n < 1000; ++n)
        lfo.Increment();
    const double phase0 = lfo.m_dPhase[0], phase1 = lfo.m_dPhase[1];
    // The same offset again: phases run on. The restart flag with an
    // unchanged channel count restarts nothing either.
    lfo.Init(2, kDepth, 0.0, kRate, 0.0, 0.25, kSampleRate, true);
    EXPECT_DOUBLE_EQ(lfo.m_dPhase[0], phase0 + step);
    EXPECT_DOUBLE_EQ(lfo.m_dPhase[1], phase1 + step);
    // A new offset puts channel 1 that far behind channel 0.
    lfo.Init(2, kDepth, 0.0, kRate, 0.0, 0.5, kSampleRate, false);
    EXPECT_NEAR(lfo.m_dPhase[0] - lfo.m_dPhase[1], kTwoPi / 2, 1e-12);

    CLFO mono;
    mono.Init(1, kDepth, 0.0, kRate, 0.0, 0.25, kSampleRate, false);
    mono.Reset();
    EXPECT_EQ(mono.m_dPhase[0], 0.0);
    EXPECT_DOUBLE_EQ(mono.m_dPhase[1], -kTwoPi / 4);
}

// A seed after which the k-th call of rand (counting from 0) gives a value
// whose remainder by 1000 is u, so that a draw can be worked out by hand
// whatever the C library's sequence.
unsigned SeedWhoseDraw(int k, int u)
{
    for (unsigned seed = 1; seed < 1000000; ++seed) {
        std::srand(seed);
        int r = 0;
        for (int i = 0; i <= k; ++i)
            r = std::rand();
        if (r % 1000 == u)
            return seed;
    }
    ADD_FAILURE() << "no seed gives u = " << u << " at draw " << k;
    return 1;
}

// Draws worked out by hand: a draw is (1 − variation·u/1000) times its base,
// u the rand value's remainder by 1000. Init draws the depth first, then the
// rate. Base depth 50 samples, base rate 40 Hz.
TEST(LFO, DrawsAtHandPickedRandValues)
{
    struct Case {
        const char* name;
        int draw;  // 0 depth, 1 rate
        double variation;
        int u;
        double expected;  // samples (depth) or hertz (rate)
    };
    const Case cases[] = {
        {"depth, u 0", 0, 0.8, 0, 50.0},
        {"depth, u 500", 0, 0.8, 500, 30.0},          // 1 − 0.4
        {"depth, u 999, variation 1", 0, 1.0, 999, 0.05},  // never below 0.001 of the base
        {"rate, u 250", 1, 1.0, 250, 30.0},           // 1 − 0.25
        {"rate, u 999, variation 0.5", 1, 0.5, 999, 20.02},  // 1 − 0.4995
    };
    constexpr double kTol = 1e-12;  // relative: double arithmetic
    for (const Case& c : cases) {
        std::srand(SeedWhoseDraw(c.draw, c.u));
        CLFO lfo;
        const double depthVariation = c.draw == 0 ? c.variation : 0.0;
        const double rateVariation = c.draw == 1 ? c.variation : 0.0;
        lfo.Init(1, 50.0, depthVariation, 40.0, rateVariation, 0.0, kSampleRate, false);
        const double got = c.draw == 0 ? lfo.m_dCurDepth[0] : lfo.m_dCurRate[0] * kSampleRate / kTwoPi;
        EXPECT_NEAR(got, c.expected, kTol * c.expected) << c.name;
    }
}

// Each draw predicted from the seeded rand sequence: depth then rate at Init,
// then a depth past channel 0's quarter cycle and a rate at its wrap.
TEST(LFO, DrawsFollowTheSeededRandSequence)
{
    constexpr double kDepth = 50.0, kDepthVar = 0.8, kRate = 40.0, kRateVar = 1.0;
    const double baseStep = kRate * kTwoPi / kSampleRate;
    for (unsigned seed : {1u, 77u, 20261217u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::srand(seed);
        int r[4];
        for (int& v : r)
            v = std::rand();

        std::srand(seed);
        CLFO lfo;
        lfo.Init(1, kDepth, kDepthVar, kRate, kRateVar, 0.0, kSampleRate, false);
        EXPECT_EQ(lfo.m_dCurDepth[0], Drawn(kDepth, kDepthVar, r[0]));
        EXPECT_EQ(lfo.m_dCurRate[0], Drawn(baseStep, kRateVar, r[1]));
        EXPECT_GE(lfo.m_dCurRate[0], 0.001 * baseStep);

        int steps = 0;
        while (lfo.m_bNewCycle[0] && steps++ < 100000)
            lfo.Increment();
        EXPECT_EQ(lfo.m_dCurDepth[0], Drawn(kDepth, kDepthVar, r[2]));
        EXPECT_GT(lfo.m_dPhase[0] - lfo.m_dCurRate[0], kTwoPi / 4);
        while (!lfo.m_bNewCycle[0] && steps++ < 100000)
            lfo.Increment();
        EXPECT_EQ(lfo.m_dCurRate[0], Drawn(baseStep, kRateVar, r[3]));
        EXPECT_LT(lfo.m_dPhase[0], kTwoPi / 4);
    }
}

// Channel 1 takes channel 0's values at its own wrap and quarter cycle and
// never draws: channel 0 runs exactly as in a one-channel oscillator.
TEST(LFO, SecondChannelCopiesTheFirstChannelsDraws)
{
    constexpr unsigned kRandSeed = 4242;
    constexpr int kSteps = 48000;
    // One after the other: both draw from the one process-wide sequence.
    std::srand(kRandSeed);
    CLFO mono;
    mono.Init(1, 30.0, 0.9, 25.0, 0.9, 0.3, kSampleRate, false);
    std::vector<float> monoOutput;
    for (int n = 0; n < kSteps; ++n) {
        mono.Increment();
        monoOutput.push_back(mono.m_fOutput[0]);
    }

    std::srand(kRandSeed);
    CLFO stereo;
    stereo.Init(2, 30.0, 0.9, 25.0, 0.9, 0.3, kSampleRate, false);
    int rateChanges = 0, depthChanges = 0;
    for (int n = 0; n < kSteps; ++n) {
        const double rate1 = stereo.m_dCurRate[1], depth1 = stereo.m_dCurDepth[1];
        stereo.Increment();
        ASSERT_EQ(stereo.m_fOutput[0], monoOutput[n]) << "step " << n << ", seed " << kRandSeed;
        if (stereo.m_dCurRate[1] != rate1) {
            ++rateChanges;
            ASSERT_EQ(stereo.m_dCurRate[1], stereo.m_dCurRate[0]) << "step " << n;
        }
        if (stereo.m_dCurDepth[1] != depth1) {
            ++depthChanges;
            ASSERT_EQ(stereo.m_dCurDepth[1], stereo.m_dCurDepth[0]) << "step " << n;
        }
    }
    EXPECT_GT(rateChanges, 5);
    EXPECT_GT(depthChanges, 5);
}

TEST(LFODeathTest, MoreThanTwoChannelsIsFatal)
{
    CLFO lfo;
    EXPECT_DEATH(lfo.Init(3, 1.0, 0.0, 1.0, 0.0, 0.0, kSampleRate, false), "lChannels <= MAX_CHANNELS");
}

}  // namespace
