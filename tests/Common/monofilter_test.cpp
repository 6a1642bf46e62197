/*
 * Tests the mono filter, which sums both input channels and pans that sum to left and right with
 * equal-power gains. The filter writes the output buffers in place or apart, and adds to them or
 * replaces them. It leaves both outputs unchanged when either block has only one channel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "monofilter.h"
#include "stereoblock.h"

namespace {

// A signal in one channel comes out of each side at √(1 − p) and √p.
TEST(MonoFilter, PansTheMonoSumWithEqualPowerGains)
{
    constexpr double kTolDb = 1e-4;
    for (float p : {0.f, 0.1f, 0.5f, 0.8f, 1.f}) {
        CMonoFilter mono;
        mono.SetParameter(CMonoFilter::kParamPan, p);
        // The output starts at 5 so a replace-mode call has to overwrite it; the right input stays
        // zero, so the sum is just the left's 0.25.
        StereoBlock input(16, 0.f), output(16, 5.f);
        input.left.assign(16, 0.25f);
        mono.ProcessBlock(input.Ptrs(), output.Ptrs(), 16, false);
        const double gains[2] = {std::sqrt(1.0 - p), std::sqrt(static_cast<double>(p))};
        for (int ch = 0; ch < 2; ++ch) {
            // Any sample will do once the input is constant; dividing by 0.25 turns it into the
            // gain.
            const double measured = output.Channel(ch)[7] / 0.25;
            // At pan 0 or 1 one gain is exactly zero, and log10(0) has no finite value, so that
            // channel is compared directly.
            if (gains[ch] == 0.0)
                EXPECT_EQ(measured, 0.0) << "pan " << p << " channel " << ch;
            else
                EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(gains[ch]), kTolDb)
                    << "pan " << p << " channel " << ch;
        }
    }
}

TEST(MonoFilter, SumsIdenticalChannelsAndWorksInPlace)
{
    // With the default pan at the centre, each 0.3 pair sums to 0.6 and comes out as 0.6·√0.5 ≈
    // 0.424 on both sides, even when input and output share buffers.
    CMonoFilter mono;  // centre: both gains √0.5
    StereoBlock io(4, 0.3f);
    mono.ProcessBlock(io.Ptrs(), io.Ptrs(), 4, false);
    EXPECT_NEAR(io.left[2], 0.6 * std::sqrt(0.5), 1e-7);
    EXPECT_NEAR(io.right[2], 0.6 * std::sqrt(0.5), 1e-7);
}

TEST(MonoFilter, MonoBlockLeavesBothOutputsUntouched)
{
    CMonoFilter mono;
    for (bool add : {false, true}) {
        StereoBlock input(4, 0.5f), output(4, 7.f);
        // The first call has only a left input and the second only a left output; both calls must
        // leave the 7s in place, in add mode and in replace mode.
        mono.ProcessBlock(input.Ptrs(true, false), output.Ptrs(), 4, add);
        mono.ProcessBlock(input.Ptrs(), output.Ptrs(true, false), 4, add);
        EXPECT_EQ(output.left, std::vector<float>(4, 7.f));
        EXPECT_EQ(output.right, std::vector<float>(4, 7.f));
    }
}

}  // namespace
