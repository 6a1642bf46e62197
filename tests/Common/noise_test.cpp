#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "noise.h"
#include "stereoblock.h"

namespace {

constexpr unsigned kRandSeed = 9001;

// The white value of the next draw: 12 low bits spread over −1 to +1.
double NextWhite()
{
    return (std::rand() & 4095) * (2.0 / 4095.0) - 1.0;
}

// Unsmoothed at full signal, each sample is its draw: channel 0's whole
// block first, then channel 1's, and every value lies on the 4096-step grid.
TEST(Noise, UnfilteredSamplesAreTheDrawsOnTheGrid)
{
    constexpr double kTol = 1e-6;  // single-precision step factor
    CNoise noise;
    noise.SetParameter(CNoise::kParamSignal, 1.f);
    noise.SetParameter(CNoise::kParamFilter, 0.f);
    StereoBlock output(300);
    std::srand(kRandSeed);
    noise.ProcessBlock(nullptr, output.Ptrs(), 300, false);

    std::srand(kRandSeed);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < 300; ++i) {
            const double expected = NextWhite();
            const float v = output.Channel(ch)[i];
            ASSERT_NEAR(v, expected, kTol) << "channel " << ch << " sample " << i << ", seed " << kRandSeed;
            const double step = (v + 1.0) * 4095.0 / 2.0;
            ASSERT_NEAR(step, std::round(step), 1e-3) << "off the grid: " << v;
        }
}

// Smoothed noise against a double-precision one-pole reference, carried
// across blocks; a missing output neither draws nor moves its state.
TEST(Noise, SmoothedNoiseFollowsTheOnePoleAcrossBlocks)
{
    constexpr double kTol = 1e-5;
    constexpr double kTolCoefficient = 1e-6;  // single precision
    CNoise noise;
    noise.SetParameter(CNoise::kParamSignal, 0.7f);
    noise.SetParameter(CNoise::kParamFilter, 0.6f);
    // Worked out by hand: k = 1 − 0.99·0.6 = 0.406, a = k² = 0.164836,
    // b = 1 − a = 0.835164, A = 0.7²/k = 0.49/0.406 = 1.2068966.
    const double a = 0.164836, b = 0.835164, amplitude = 1.2068966;
    EXPECT_NEAR(noise.m_fInput, a, kTolCoefficient);
    EXPECT_NEAR(noise.m_fFeedback, b, kTolCoefficient);
    EXPECT_NEAR(noise.m_fAmplitude, amplitude, kTolCoefficient);

    std::srand(kRandSeed);
    StereoBlock first(100), second(100, 3.f), third(100);
    noise.ProcessBlock(nullptr, first.Ptrs(), 100, false);
    noise.ProcessBlock(nullptr, second.Ptrs(false, true), 100, false);
    noise.ProcessBlock(nullptr, third.Ptrs(), 100, false);

    std::srand(kRandSeed);
    double z[2] = {0.0, 0.0};
    auto expectBlock = [&](StereoBlock& block, bool left, const char* name) {
        for (int ch = 0; ch < 2; ++ch) {
            if (ch == 0 && !left)
                continue;
            for (size_t i = 0; i < 100; ++i) {
                z[ch] = NextWhite() * a + b * z[ch];
                ASSERT_NEAR(block.Channel(ch)[i], amplitude * z[ch], kTol) << name << " channel " << ch << " " << i;
            }
        }
    };
    expectBlock(first, true, "first");
    expectBlock(second, false, "second");
    EXPECT_EQ(second.left, std::vector<float>(100, 3.f));
    expectBlock(third, true, "third");
}

TEST(Noise, ZeroSignalIsSilentWhileTheStateRuns)
{
    CNoise noise;
    noise.SetParameter(CNoise::kParamSignal, 0.f);
    StereoBlock output(64, 1.f);
    noise.ProcessBlock(nullptr, output.Ptrs(), 64, false);
    EXPECT_EQ(output.left, std::vector<float>(64, 0.f));
    EXPECT_NE(noise.m_fState[0], 0.f);
    noise.ProcessBlock(nullptr, output.Ptrs(), 64, true);
    EXPECT_EQ(output.right, std::vector<float>(64, 0.f));
    noise.Reset();
    EXPECT_EQ(noise.m_fState[0], 0.f);
    EXPECT_EQ(noise.m_fState[1], 0.f);
}

}  // namespace
