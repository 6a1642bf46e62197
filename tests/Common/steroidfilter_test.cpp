#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "allocationcounter.h"
#include "cookbookreference.h"
#include "fourcc.h"
#include "steroidfilter.h"
#include "sweptfiltertesting.h"

namespace {

enum { kFilter, kFrequency, kQ, kGain, kLFO, kRate, kMagnitude, kPhase, kStages, kFeedback, kMix };

constexpr float kSine = 0.1f, kRandom = 0.9f;
constexpr double kTolSample = 1e-5;  // float cascade against the double reference, absolute

// The worst case: eight stages swept at full Magnitude, strong feedback.
void SetSweeping(CSteroidFilter& f, float lfo = kSine)
{
    f.SetParameter(kLFO, lfo);
    f.SetParameter(kMagnitude, 1.f);
    f.SetParameter(kRate, 0.9f);
    f.SetParameter(kStages, 1.f);
    f.SetParameter(kFeedback, 0.8f);
}

}  // namespace

TEST(SteroidFilter, IdentityNamesAndLabels)
{
    CSteroidFilter f;
    char text[32];
    f.GetEffectName(text);
    EXPECT_STREQ(text, "Steroid Filter");
    EXPECT_EQ(f.GetUniqueID(), FourCharCode("TWsf"));
    EXPECT_EQ(f.GetParameterCount(), 11);

    const char* names[] = {"Filter", "Frequency", "Q",      "Gain",     "LFO", "Rate",
                           "Magnitude", "Phase", "Stages", "Feedback", "Mix"};
    const char* labels[] = {"", "Hz", "", "dB", "", "Hz", "dB", "Degrees", "", "", "Wet / Dry"};
    for (int i = 0; i < 11; ++i) {
        std::strcpy(text, "x");
        f.GetParameterName(i, text);
        EXPECT_STREQ(text, names[i]) << "index " << i;
        std::strcpy(text, "x");
        f.GetParameterLabel(i, text);
        EXPECT_STREQ(text, labels[i]) << "index " << i;
    }
    for (const int32_t outside : {11, -1}) {
        std::strcpy(text, "keep");
        f.GetParameterName(outside, text);
        EXPECT_STREQ(text, "keep") << "name " << outside;
        f.GetParameterDisplay(outside, text);
        EXPECT_STREQ(text, "keep") << "display " << outside;
        f.GetParameterLabel(outside, text);
        EXPECT_STREQ(text, "") << "label " << outside;
    }
}

TEST(SteroidFilter, DisplayTexts)
{
    CSteroidFilter f;
    const char* defaults[] = {"Low P", "1066", "1.00", "0.00", "Sine", "0.63", "0.00", "90.00", "2", "0.30", "100"};
    char text[32];
    for (int i = 0; i < 11; ++i) {
        f.GetParameterDisplay(i, text);
        EXPECT_STREQ(text, defaults[i]) << "default of " << i;
    }
    struct Case {
        int index;
        float v;
        const char* text;
    };
    const Case cases[] = {
        {kFilter, 0.9f, "High Sh"},  {kFrequency, 1.f, "24000"}, {kQ, 0.7f, "4.00"},    {kGain, 0.25f, "-20.00"},
        {kLFO, 0.5f, "Saw"},         {kRate, 1.f, "20.00"},      {kMagnitude, 0.5f, "50.00"},
        {kPhase, 1.f, "180.00"},     {kStages, 0.f, "1"},        {kStages, 1.f, "8"},
        {kStages, 5.f, "8"},         {kStages, -1.f, "1"},       {kFeedback, 1.f, "1.00"},
        {kMix, 0.5f, "0"},           {kMix, 0.f, "-100"},
    };
    for (const Case& c : cases) {
        f.SetParameter(c.index, c.v);
        f.GetParameterDisplay(c.index, text);
        EXPECT_STREQ(text, c.text) << "index " << c.index << " v " << c.v;
    }
}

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
        {kStages, 0.f, 1, 4},   {kStages, 0.25f, 2, 4},  {kStages, 1.f, 8, 4}, {kStages, 5.f, 8, 4},
        {kStages, -3.f, 1, 4},  {kStages, nan, 1, 4},    {kPhase, 0.f, 2, 0},  {kPhase, 1.f, 2, 8},
        {kPhase, 40.f, 2, 8},   {kPhase, -2.f, 2, 0},
    };
    for (const Case& c : cases) {
        CSteroidFilter f;
        f.SetParameter(c.index, c.v);
        EXPECT_EQ(f.m_lStages, c.stages) << "index " << c.index << " v " << c.v;
        EXPECT_EQ(f.m_Sweep.m_lPhaseSteps, c.phaseSteps) << "index " << c.index << " v " << c.v;
        // An over-long cascade would run past the histories (the sanitizer build sees it).
        StereoSignal buffer = Noise(64, 0.5f, 4);
        ProcessInBlocks(f, buffer, buffer, 64);
    }
    CSteroidFilter f;
    f.SetParameter(kFeedback, 1.f);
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
        f.SetParameter(kQ, c.q);
        f.SetParameter(kStages, c.stages);
        f.SetParameter(kFeedback, c.feedback);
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
    f.SetParameter(kFilter, 0.9f);  // high shelf
    f.SetParameter(kGain, 1.f);     // +40 dB
    const StereoSignal loud = Process(f, Impulse(256, 1.f));
    for (int ch = 0; ch < 2; ++ch)
        for (float y : loud.ch[ch])
            ASSERT_EQ(y, 0.f) << "ch " << ch;

    CSteroidFilter fresh;
    fresh.SetParameter(kFilter, 0.9f);
    fresh.SetParameter(kGain, 1.f);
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
    const StereoSignal in = Noise(4000, 0.3f, 12);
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
    f.SetParameter(kMix, 0.f);
    const StereoSignal dry = Process(f, head);
    f.SetParameter(kMix, 1.f);
    const StereoSignal resumed = Process(f, tail);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < head.size(); ++i) {
            ASSERT_EQ(dry.ch[ch][i], head.ch[ch][i]) << "Mix 0, ch " << ch << " sample " << i;
            ASSERT_EQ(resumed.ch[ch][i], expected.ch[ch][i]) << "Mix 1 again, ch " << ch << " sample " << i;
        }
}

// In place, in other blocks, and adding onto the output: the same samples.
TEST(SteroidFilter, InPlaceBlocksAndAddGiveTheSameSamples)
{
    for (const float lfo : {kSine, kRandom}) {
        const StereoSignal in = Noise(5000, 0.3f, 15);
        std::srand(9);
        CSteroidFilter reference;
        SetSweeping(reference, lfo);
        reference.SetParameter(kMix, 0.6f);
        const StereoSignal expected = Process(reference, in, 512);

        std::srand(9);
        CSteroidFilter inPlace;
        SetSweeping(inPlace, lfo);
        inPlace.SetParameter(kMix, 0.6f);
        StereoSignal buffer = in;
        ProcessInBlocks(inPlace, buffer, buffer, 77);

        std::srand(9);
        CSteroidFilter adding;
        SetSweeping(adding, lfo);
        adding.SetParameter(kMix, 0.6f);
        const StereoSignal prior = Noise(in.size(), 0.25f, 16);
        StereoSignal sum = prior;
        ProcessInBlocks(adding, in, sum, 512, true);

        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t i = 0; i < in.size(); ++i) {
                ASSERT_EQ(buffer.ch[ch][i], expected.ch[ch][i]) << "lfo " << lfo << " in place, ch " << ch << " sample " << i;
                ASSERT_EQ(sum.ch[ch][i], prior.ch[ch][i] + expected.ch[ch][i])
                    << "lfo " << lfo << " add, ch " << ch << " sample " << i;
            }
    }
}

TEST(SteroidFilter, MissingChannelPointers)
{
    struct Case {
        const char* name;
        int missingChannel;
        bool missingInput;
    };
    const Case cases[] = {{"left input", 0, true}, {"left output", 0, false}, {"right input", 1, true}, {"right output", 1, false}};
    const StereoSignal in = Noise(256, 0.3f, 19);
    CSteroidFilter stereo;
    SetSweeping(stereo);
    const StereoSignal expected = Process(stereo, in);
    for (const Case& c : cases) {
        CSteroidFilter f;
        SetSweeping(f);
        StereoSignal out(in.size(), 7.f);
        float* inputs[2] = {const_cast<float*>(in.ch[0].data()), const_cast<float*>(in.ch[1].data())};
        float* outputs[2] = {out.ch[0].data(), out.ch[1].data()};
        (c.missingInput ? inputs : outputs)[c.missingChannel] = nullptr;
        EXPECT_TRUE(f.ProcessBlock(inputs, outputs, static_cast<uint32_t>(in.size()), false));
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (c.missingChannel == 1)
                ASSERT_EQ(out.ch[0][i], expected.ch[0][i]) << c.name << " sample " << i;
            else
                ASSERT_EQ(out.ch[0][i], 7.f) << c.name << " sample " << i;
            ASSERT_EQ(out.ch[1][i], 7.f) << c.name << " sample " << i;
        }
    }
}

// Reset clears histories and feedback and draws one target per channel from
// the continuing rand sequence: with the same draws the output repeats.
TEST(SteroidFilter, ResetStartsAgainWithNewDraws)
{
    const unsigned seed = 31337u;
    std::srand(seed);
    int draws[4];
    for (int& d : draws)
        d = std::rand() % 16;
    std::srand(seed);
    CSteroidFilter f;  // draws 0 and 1
    EXPECT_EQ(f.m_Sweep.m_lToEntry[0], draws[0]) << "seed " << seed;
    EXPECT_EQ(f.m_Sweep.m_lToEntry[1], draws[1]) << "seed " << seed;
    f.Reset();
    EXPECT_EQ(f.m_Sweep.m_lToEntry[0], draws[2]) << "seed " << seed;
    EXPECT_EQ(f.m_Sweep.m_lToEntry[1], draws[3]) << "seed " << seed;

    SetSweeping(f, kRandom);
    const StereoSignal in = Noise(3000, 0.3f, 23);
    std::srand(seed);
    f.Reset();
    const StereoSignal first = Process(f, in);
    std::srand(seed);
    f.Reset();
    const StereoSignal second = Process(f, in);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(second.ch[ch][i], first.ch[ch][i]) << "seed " << seed << " ch " << ch << " sample " << i;
}

TEST(SteroidFilter, SteadyBlocksAndResetAllocateNothing)
{
    for (const float lfo : {kSine, kRandom}) {
        CSteroidFilter f;
        SetSweeping(f, lfo);
        StereoSignal buffer = Noise(512, 0.3f, 2);
        ProcessInBlocks(f, buffer, buffer, 512);
        AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
            ProcessInBlocks(f, buffer, buffer, 512);
        f.Reset();
        EXPECT_EQ(counter.Count(), 0) << "lfo " << lfo;
    }
}

TEST(SteroidFilter, ResetAndBlocksExcludeEachOther)
{
    CSteroidFilter f;
    SetSweeping(f);
    ExpectWaitsForRegion(f, [&] { f.Reset(); }, "Reset");
    RunResetsAgainstBlocks(f, kStages, 500);
}

TEST(SteroidFilter, CloneTakesOverTheParameters)
{
    CSteroidFilter f;
    SetSweeping(f);
    f.SetSampleRate(96000);
    f.ActivatePreset();  // the rate reaches the table here, as in the clone's Copy
    CFilter* clone = f.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetUniqueID(), FourCharCode("TWsf"));
    EXPECT_EQ(clone->m_dwSampleRate, 96000u);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(clone->GetParameter(i), f.GetParameter(i)) << "parameter " << i;
    const StereoSignal in = Noise(1000, 0.3f, 8);
    f.Reset();
    clone->Reset();
    const StereoSignal a = Process(f, in), b = Process(*clone, in);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(b.ch[ch][i], a.ch[ch][i]) << "ch " << ch << " sample " << i;
    clone->Delete();
}
