/*
 * Tests for CDelayFilter, each building a fresh filter, setting parameters and calling
 * StartProcess before ProcessBlock. They check the default line lengths at 48 kHz, how an impulse
 * splits into a dry part and a cross-fed delayed part, that a one-channel block writes nothing,
 * and how out-of-range delay values clamp the line length.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "delayfilter.h"
#include "stereoblock.h"

namespace {

TEST(DelayFilter, DefaultLineLengthsAt48kHz)
{
    CDelayFilter delay;
    // Each line is one sample longer than the lag it gives: 481 for the 480-sample lag on the
    // left, 961 for 960 on the right.
    EXPECT_EQ(delay.m_lines[0].m_dwLength, 481u);
    EXPECT_EQ(delay.m_lines[1].m_dwLength, 961u);
}

struct ImpulseCase {
    const char* name;
    float delayLeft, delayRight, mix;
    size_t lagLeft, lagRight;  // samples the opposite input arrives after
    bool inPlace;
};

// An impulse in one input: (1 − M) of it at once on its own side, M of it on
// the other side after that side's delay, and nothing else, in place too.
TEST(DelayFilter, ImpulseCrossesToTheOtherSideAfterItsDelay)
{
    const ImpulseCase cases[] = {
        {"defaults", 0.1f, 0.2f, 0.5f, 480, 960, false},
        {"defaults in place", 0.1f, 0.2f, 0.5f, 480, 960, true},
        {"off is one sample", 0.f, 0.f, 0.5f, 1, 1, true},
        {"dry only", 0.1f, 0.2f, 0.f, 480, 960, true},
        {"wet only in place", 0.03f, 0.07f, 1.f, 144, 336, true},
    };
    constexpr size_t kLength = 1500;
    for (const ImpulseCase& c : cases) {
        for (int from = 0; from < 2; ++from) {
            CDelayFilter delay;
            delay.SetParameter(CDelayFilter::kParamDelayLeft, c.delayLeft);
            delay.SetParameter(CDelayFilter::kParamDelayRight, c.delayRight);
            delay.SetParameter(CDelayFilter::kParamMix, c.mix);
            delay.StartProcess();
            StereoBlock input(kLength), output(kLength);
            input.Channel(from)[0] = 1.f;
            if (c.inPlace) {
                // Copying the impulse into the output first makes the filter read and write the
                // same buffers.
                output = input;
                delay.ProcessBlock(output.Ptrs(), output.Ptrs(), kLength, false);
            } else {
                delay.ProcessBlock(input.Ptrs(), output.Ptrs(), kLength, false);
            }
            const int to = 1 - from;
            // The lag belongs to the receiving side: an impulse on the left (from 0) reaches the
            // right after lagRight samples.
            const size_t lag = to == 0 ? c.lagLeft : c.lagRight;
            for (size_t i = 0; i < kLength; ++i) {
                ASSERT_EQ(output.Channel(from)[i], i == 0 ? 1.f - c.mix : 0.f)
                    << c.name << ", own side of channel " << from << ", sample " << i;
                ASSERT_EQ(output.Channel(to)[i], i == lag ? c.mix : 0.f)
                    << c.name << ", from channel " << from << ", sample " << i;
            }
        }
    }
}

TEST(DelayFilter, MonoBlockProcessesNeitherChannel)
{
    CDelayFilter delay;
    delay.StartProcess();
    // The output is filled with 7 so that any write to either channel shows.
    StereoBlock input(16, 0.5f), output(16, 7.f);
    delay.ProcessBlock(input.Ptrs(true, false), output.Ptrs(), 16, false);
    EXPECT_EQ(output.left, std::vector<float>(16, 7.f));
    EXPECT_EQ(output.right, std::vector<float>(16, 7.f));
}

TEST(DelayFilter, LengthsFromOutOfRangeValuesAreHeldToEightSeconds)
{
    struct Case {
        float value;
        uint32_t length;
    };
    // A value of 1 gives 1·4800 + 1 = 4801; huge or infinite values cap at 384001, eight seconds
    // at 48 kHz plus one; negative and NaN values give the minimum length 1.
    const Case cases[] = {{1.f, 4801}, {1e9f, 384001}, {INFINITY, 384001}, {-5.f, 1}, {NAN, 1}};
    for (const Case& c : cases) {
        CDelayFilter delay;
        delay.SetParameter(CDelayFilter::kParamDelayLeft, c.value);
        EXPECT_EQ(delay.m_lines[0].m_dwLength, c.length) << c.value;
    }
}

}  // namespace
