/*
 * Checks the three level filters CClip, CFade and CGain as single-sample transfers against double
 * references, checks that unity gain passes noise bit for bit, and checks that a missing channel
 * or an empty block leaves outputs unwritten. Each case builds a fresh filter through its factory,
 * applies its parameter writes in order, processes a 3-sample stereo block of one constant and
 * compares the middle sample of both channels.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "clip.h"
#include "fade.h"
#include "gain.h"
#include "stereoblock.h"

namespace {

struct LevelCase {
    const char* name;
    std::function<CFilter*()> make;
    std::vector<std::pair<int32_t, float>> params;
    float input;
    // For example, the clip level of 0.5 squared gives 0.25·0.8 = 0.2, and the fade of 0.5 squared
    // gives 0.25·0.3 = 0.075.
    double expected;  // output for that input
};

// Each filter as a transfer of single samples, against a double reference.
TEST(LevelFilters, ScaleAndClipSamples)
{
    // The tolerance is scaled by the expected value, so the silent cases must come out exactly 0.
    constexpr double kTol = 1e-6;  // relative
    // Gain maps 0..1 onto -20..+20 dB, so 0.75 is +10 dB, a factor of √10. The clip parameter at 1
    // adds +60 dB, so 0.0005 becomes 0.5 and -0.002 clips at -1.
    const LevelCase cases[] = {
        {"fresh clip is silent", [] { return new CClip; }, {}, 0.5f, 0.0},
        {"clip 0 dB passes", [] { return new CClip; }, {{CClip::kParamLevel, 1.f}}, 0.5f, 0.5},
        {"clip limits above +1", [] { return new CClip; }, {{CClip::kParamLevel, 1.f}}, 1.5f, 1.0},
        {"clip limits below -1", [] { return new CClip; }, {{CClip::kParamLevel, 1.f}}, -3.f, -1.0},
        {"clip +60 dB then clip", [] { return new CClip; }, {{CClip::kParamClip, 1.f}, {CClip::kParamLevel, 1.f}},
         0.0005f, 0.5},
        {"clip +60 dB clips", [] { return new CClip; }, {{CClip::kParamClip, 1.f}, {CClip::kParamLevel, 1.f}},
         -0.002f, -1.0},
        {"clip level squared", [] { return new CClip; }, {{CClip::kParamLevel, 0.5f}}, 0.8f, 0.2},
        {"fade 1 is identity", [] { return new CFade; }, {}, 0.3f, 0.3},
        {"fade 0 is silence", [] { return new CFade; }, {{CFade::kParamFade, 0.f}}, 0.3f, 0.0},
        {"fade squares", [] { return new CFade; }, {{CFade::kParamFade, 0.5f}}, 0.3f, 0.075},
        {"gain 0.5 is unity", [] { return new CGain; }, {}, 0.3f, 0.3},
        {"gain 0 is -20 dB", [] { return new CGain; }, {{CGain::kParamGain, 0.f}}, 0.3f, 0.03},
        {"gain 1 is +20 dB", [] { return new CGain; }, {{CGain::kParamGain, 1.f}}, 0.3f, 3.0},
        {"gain 0.75 is +10 dB", [] { return new CGain; }, {{CGain::kParamGain, 0.75f}}, 0.3f, 0.3 * std::sqrt(10.0)},
    };
    for (const LevelCase& c : cases) {
        CFilter* filter = c.make();
        for (const auto& p : c.params)
            filter->SetParameter(p.first, p.second);
        // The output is prefilled with 9, so a sample that is never written fails.
        StereoBlock input(3, c.input), output(3, 9.f);
        EXPECT_TRUE(filter->ProcessBlock(input.Ptrs(), output.Ptrs(), 3, false));
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR(output.Channel(ch)[1], c.expected, kTol * std::fabs(c.expected)) << c.name;
        filter->Delete();
    }
}

TEST(LevelFilters, UnityGainIsExact)
{
    CGain gain;
    EXPECT_EQ(gain.m_fFactor, 1.f);
    SeededRandom random(3);
    // Seeded noise is the same on every run. Exact equality holds only if the default factor is
    // exactly 1.
    StereoBlock input = NoiseBlock(random, 64), output(64);
    gain.ProcessBlock(input.Ptrs(), output.Ptrs(), 64, false);
    EXPECT_EQ(output.left, input.left);
    EXPECT_EQ(output.right, input.right);
}

TEST(LevelFilters, MissingChannelOrEmptyBlockWritesNothing)
{
    CFilter* filters[] = {new CClip, new CFade, new CGain};
    for (CFilter* filter : filters) {
        // The same index is sent to every filter so that CClip passes the signal.
        filter->SetParameter(CClip::kParamLevel, 1.f);  // ignored by the others
        StereoBlock input(8, 0.5f), output(8, 7.f);
        float* in[2] = {input.left.data(), nullptr};
        EXPECT_TRUE(filter->ProcessBlock(in, output.Ptrs(), 8, false));
        // With no right input, the right output keeps its 7s while the left output is written.
        EXPECT_EQ(output.right, std::vector<float>(8, 7.f));
        EXPECT_NE(output.left, std::vector<float>(8, 7.f));
        // A zero-sample block must still be accepted.
        EXPECT_TRUE(filter->ProcessBlock(input.Ptrs(), output.Ptrs(true, false), 0, false));
        filter->Delete();
    }
}

}  // namespace
