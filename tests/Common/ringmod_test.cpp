/*
 * Tests a stereo ring modulator whose output is the input times 1 + D·sin(phase), where D is the
 * Amount parameter. The Frequency parameter sets a per-sample phase increment in radians. The
 * phase is advanced before each sample is used, is kept within [0, 2π), is returned to 0 by Reset,
 * and advances even when a block's channel pointers are null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ringmod.h"
#include "stereoblock.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

TEST(RingMod, ZeroAmountIsIdentity)
{
    CRingMod ring;
    ring.SetParameter(CRingMod::kParamAmount, 0.f);
    SeededRandom random(11);
    StereoBlock input = NoiseBlock(random, 500), output(500);
    ring.ProcessBlock(input.Ptrs(), output.Ptrs(), 500, false);
    EXPECT_EQ(output.left, input.left);
    EXPECT_EQ(output.right, input.right);
}

TEST(RingMod, OscillatorFrequencyRunsFromTenHertzToBelowHalfTheRate)
{
    struct Case {
        float q;
        double hertz;
        double tolHz;
    };
    const Case cases[] = {{0.f, 10.0, 1e-4}, {0.2f, 47.42, 0.01}, {1.f, 23988.0, 1.0}};
    for (const Case& c : cases) {
        CRingMod ring;
        ring.SetParameter(CRingMod::kParamFrequency, c.q);
        // Converting the increment from radians per sample to hertz at 48 kHz; the three cases fit
        // 10·2398.8^q, so q 0.2 gives 10·4.742 ≈ 47.42 Hz and q 1 gives 23988 Hz, just below
        // 24000.
        EXPECT_NEAR(ring.m_dIncrement * 48000.0 / kTwoPi, c.hertz, c.tolHz) << "q " << c.q;
    }
}

// The modulation 1 + D·sin(nΔ) against a double reference whose phase is
// reduced exactly: the first sample is already modulated, and after a million
// samples near half the rate (where a phase that grew without limit would
// have lost all fractional precision) the sine is still right.
TEST(RingMod, ModulationStaysExactOverLongRuns)
{
    constexpr double kTol = 1e-6;  // phase rounded to float in [0, 2π)
    constexpr size_t kSamples = 1000000;
    for (float q : {0.3f, 1.f}) {
        CRingMod ring;
        ring.SetParameter(CRingMod::kParamFrequency, q);
        ring.SetParameter(CRingMod::kParamAmount, 1.f);
        const long double step = ring.m_dIncrement;
        StereoBlock io(4096, 1.f);
        size_t n = 0;
        while (n < kSamples) {
            std::fill(io.left.begin(), io.left.end(), 1.f);
            io.right = io.left;
            // The same buffer serves as input and output, which is why both channels are refilled
            // with ones before each block.
            ring.ProcessBlock(io.Ptrs(), io.Ptrs(), 4096, false);
            for (size_t i = 0; i < 4096; ++i) {
                // Sample n + i uses the phase after n + i + 1 steps, because the phase is advanced
                // before the first sample is modulated.
                const long double phase = std::fmod(step * static_cast<long double>(n + i + 1), 2.0L * 3.141592653589793238L);
                const double expected = 1.0 + std::sin(static_cast<double>(phase));
                ASSERT_NEAR(io.left[i], expected, kTol) << "q " << q << " sample " << n + i;
                ASSERT_EQ(io.right[i], io.left[i]);
            }
            n += 4096;
        }
        // After a million samples the stored phase has still been wrapped back into [0, 2π).
        EXPECT_LT(ring.m_dPhase, kTwoPi);
        EXPECT_GE(ring.m_dPhase, 0.0);
    }
}

TEST(RingMod, ResetRestartsThePhaseAndSkippedChannelsStillAdvanceIt)
{
    CRingMod ring;
    ring.SetParameter(CRingMod::kParamAmount, 1.f);
    StereoBlock input(10, 1.f), output(10);
    // The input has only a left pointer and the output only a right one, yet the phase still moves
    // on by ten increments.
    ring.ProcessBlock(input.Ptrs(true, false), output.Ptrs(false, true), 10, false);
    EXPECT_NEAR(ring.m_dPhase, 10 * ring.m_dIncrement, 1e-12);
    ring.Reset();
    EXPECT_EQ(ring.m_dPhase, 0.0);
    ring.ProcessBlock(input.Ptrs(), output.Ptrs(), 1, false);
    // After Reset the first sample is modulated by sin(one increment), not by sin(0).
    EXPECT_NEAR(output.left[0], 1.0 + std::sin(ring.m_dIncrement), 1e-6);
}

}  // namespace
