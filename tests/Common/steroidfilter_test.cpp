#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "cookbookreference.h"
#include "fourcc.h"
#include "steroidfilter.h"
#include "sweptfiltertesting.h"

namespace {

constexpr float kSine = 0.1f, kRandom = 0.9f;
constexpr double kTolSample = 1e-5;  // float cascade against the double reference, absolute

// The worst case: eight stages swept at full Magnitude, strong feedback.
void SetSweeping(CFilter& f, float lfo = kSine)
{
    f.SetParameter(CSteroidFilter::kParamLFO, lfo);
    f.SetParameter(CSteroidFilter::kParamMagnitude, 1.f);
    f.SetParameter(CSteroidFilter::kParamRate, 0.9f);
    f.SetParameter(CSteroidFilter::kParamStages, 1.f);
    f.SetParameter(CSteroidFilter::kParamFeedback, 0.8f);
}

SweptFilterCase SteroidFilterCase()
{
    return {
        "Steroid Filter",
        FourCharCode("TWsf"),
        [] { return new CSteroidFilter; },
        SetSweeping,
        {"Filter", "Frequency", "Q", "Gain", "LFO", "Rate", "Magnitude", "Phase", "Stages", "Feedback", "Mix"},
        {"", "Hz", "", "dB", "", "Hz", "dB", "Degrees", "", "", "Wet / Dry"},
        {"Low P", "1066", "1.00", "0.00", "Sine", "0.63", "0.00", "90.00", "2", "0.30", "100"},
        {
            {CSteroidFilter::kParamFilter, 0.9f, "High Sh"},  {CSteroidFilter::kParamFrequency, 1.f, "24000"},
            {CSteroidFilter::kParamQ, 0.7f, "4.00"},          {CSteroidFilter::kParamGain, 0.25f, "-20.00"},
            {CSteroidFilter::kParamLFO, 0.5f, "Saw"},         {CSteroidFilter::kParamRate, 1.f, "20.00"},
            {CSteroidFilter::kParamMagnitude, 0.5f, "50.00"}, {CSteroidFilter::kParamPhase, 1.f, "180.00"},
            {CSteroidFilter::kParamStages, 0.f, "1"},         {CSteroidFilter::kParamStages, 1.f, "8"},
            {CSteroidFilter::kParamStages, 5.f, "8"},         {CSteroidFilter::kParamStages, -1.f, "1"},
            {CSteroidFilter::kParamFeedback, 1.f, "1.00"},    {CSteroidFilter::kParamMix, 0.5f, "0"},
            {CSteroidFilter::kParamMix, 0.f, "-100"},
        },
        0.3f,  // eight stages with strong feedback want a quieter input
        CSteroidFilter::kParamStages,
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(SteroidFilter, SweptFilter, testing::Values(SteroidFilterCase()));
INSTANTIATE_TEST_SUITE_P(SteroidFilter, SweptFilterThreads, testing::Values(SteroidFilterCase()));

// Stage count and phase offset stay within their arrays for any host value.
TEST(SteroidFilter, CountsAreHeldToTheirRanges)
{
    struct Case {
        int index;
        float v;
        int32_t stages, phaseSteps;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {CSteroidFilter::kParamStages, 0.f, 1, 4},   {CSteroidFilter::kParamStages, 0.25f, 2, 4},
        {CSteroidFilter::kParamStages, 1.f, 8, 4},   {CSteroidFilter::kParamStages, 5.f, 8, 4},
        {CSteroidFilter::kParamStages, -3.f, 1, 4},  {CSteroidFilter::kParamStages, nan, 1, 4},
        {CSteroidFilter::kParamPhase, 0.f, 2, 0},    {CSteroidFilter::kParamPhase, 1.f, 2, 8},
        {CSteroidFilter::kParamPhase, 40.f, 2, 8},   {CSteroidFilter::kParamPhase, -2.f, 2, 0},
    };
    for (const Case& c : cases) {
        CSteroidFilter f;
        f.SetParameter(c.index, c.v);
        EXPECT_EQ(f.m_lStages, c.stages) << "index " << c.index << " v " << c.v;
        EXPECT_EQ(f.m_Sweep.m_lPhaseSteps, c.phaseSteps) << "index " << c.index << " v " << c.v;
        // An over-long cascade would run past the histories (the sanitizer build sees it).
        TestRandom random(TestSeed(4));
        StereoSignal buffer = StereoNoise(random, 64, 0.5f);
        ProcessInBlocks(f, buffer, buffer, 64);
    }
    CSteroidFilter f;
    f.SetParameter(CSteroidFilter::kParamFeedback, 1.f);
    EXPECT_EQ(f.m_fFeedback, 0.95f);
}

// Magnitude 0: the cascade of k fixed sections with feedback, against a
// double-precision cascade on the filter's own coefficients and gain (the
// table's coefficients are checked against the cookbook on their own). Each
// case keeps the loop gain below 1 at every frequency: Q 1 peaks at 1.155 per
// stage, Q 0.25 not at all.
TEST(SteroidFilter, CascadeWithFeedbackMatchesReference)
{
    struct Case {
        float stages, feedback, q;
        int count;
    };
    const Case cases[] = {
        {0.f, 0.f, 0.5f, 1}, {0.25f, 0.3f, 0.5f, 2}, {0.55f, 0.4f, 0.5f, 5}, {1.f, 1.f, 0.3f, 8}, {7.f, 0.3f, 0.3f, 8},
    };
    for (const Case& c : cases) {
        CSteroidFilter f;
        f.SetParameter(CSteroidFilter::kParamQ, c.q);
        f.SetParameter(CSteroidFilter::kParamStages, c.stages);
        f.SetParameter(CSteroidFilter::kParamFeedback, c.feedback);
        const StereoSignal in = Impulse(4096, 0.1f);
        const StereoSignal out = Process(f, in);
        for (int ch = 0; ch < 2; ++ch) {
            const _FilterTaps& taps = f.m_Sweep.m_taps[0];
            CookbookSection section;
            section.b0 = taps.b0, section.b1 = taps.b1, section.b2 = taps.b2, section.a1 = taps.a1, section.a2 = taps.a2;
            std::vector<CookbookSection> cascade(c.count, section);
            const double gain = f.m_fFeedback;
            EXPECT_NEAR(gain, 0.95 * c.feedback, 1e-7);
            double feedback = 0;
            for (std::size_t i = 0; i < in.size(); ++i) {
                double x = in.ch[ch][i] + feedback;
                for (CookbookSection& section : cascade)
                    x = section.Step(x);
                feedback = x * gain;
                ASSERT_NEAR(out.ch[ch][i], x, kTolSample)
                    << "stages " << c.count << " feedback " << c.feedback << " ch " << ch << " sample " << i;
            }
        }
    }
}

// A first stage driven past ±50 gives 0 and restarts from rest; the stages
// after it receive 0, so a loud impulse into a +40 dB high shelf vanishes.
TEST(SteroidFilter, RunawayStageRestartsFromRest)
{
    CSteroidFilter f;
    f.SetParameter(CSteroidFilter::kParamFilter, 0.9f);  // high shelf
    f.SetParameter(CSteroidFilter::kParamGain, 1.f);     // +40 dB
    const StereoSignal loud = Process(f, Impulse(256, 1.f));
    for (int ch = 0; ch < 2; ++ch)
        for (float y : loud.ch[ch])
            ASSERT_EQ(y, 0.f) << "ch " << ch;

    CSteroidFilter fresh;
    fresh.SetParameter(CSteroidFilter::kParamFilter, 0.9f);
    fresh.SetParameter(CSteroidFilter::kParamGain, 1.f);
    const StereoSignal quiet = Impulse(256, 0.001f);
    const StereoSignal after = Process(f, quiet), expected = Process(fresh, quiet);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < quiet.size(); ++i)
            ASSERT_EQ(after.ch[ch][i], expected.ch[ch][i]) << "ch " << ch << " sample " << i;
}

// Mix 0 passes the input, while the cascade runs on: back at Mix 1 the output
// is that of a filter that was wet all along.
TEST(SteroidFilter, DryMixKeepsTheCascadeRunning)
{
    SeededRandom random(12);
    const StereoSignal in = StereoNoise(random, 4000, 0.3f);
    StereoSignal head(2000), tail(2000);
    for (int ch = 0; ch < 2; ++ch) {
        std::copy(in.ch[ch].begin(), in.ch[ch].begin() + 2000, head.ch[ch].begin());
        std::copy(in.ch[ch].begin() + 2000, in.ch[ch].end(), tail.ch[ch].begin());
    }
    CSteroidFilter wet;
    SetSweeping(wet);
    Process(wet, head);
    const StereoSignal expected = Process(wet, tail);

    CSteroidFilter f;
    SetSweeping(f);
    f.SetParameter(CSteroidFilter::kParamMix, 0.f);
    const StereoSignal dry = Process(f, head);
    f.SetParameter(CSteroidFilter::kParamMix, 1.f);
    const StereoSignal resumed = Process(f, tail);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < head.size(); ++i) {
            ASSERT_EQ(dry.ch[ch][i], head.ch[ch][i]) << "Mix 0, ch " << ch << " sample " << i;
            ASSERT_EQ(resumed.ch[ch][i], expected.ch[ch][i]) << "Mix 1 again, ch " << ch << " sample " << i;
        }
}
