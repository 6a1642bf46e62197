#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "allocationcounter.h"
#include "cookbookreference.h"
#include "fourcc.h"
#include "multifilter.h"
#include "sweptfiltertesting.h"

namespace {

enum { kFilter, kFrequency, kQ, kGain, kLFO, kRate, kMagnitude, kPhase, kMix };

constexpr float kSine = 0.1f, kSaw = 0.5f, kSquare = 0.7f, kRandom = 0.9f;
constexpr double kTolSample = 1e-5;  // float section against the double reference, absolute

// A filter that sweeps audibly: full Magnitude at a fast rate.
void SetSweeping(CMultiFilter& f, float lfo = kSine)
{
    f.SetParameter(kLFO, lfo);
    f.SetParameter(kMagnitude, 1.f);
    f.SetParameter(kRate, 0.9f);
    f.SetParameter(kPhase, 0.3f);
}

}  // namespace

TEST(MultiFilter, IdentityNamesAndLabels)
{
    CMultiFilter f;
    char text[32];
    f.GetEffectName(text);
    EXPECT_STREQ(text, "Multi Filter");
    EXPECT_EQ(f.GetUniqueID(), FourCharCode("TWmf"));
    EXPECT_EQ(f.GetParameterCount(), 9);

    const char* names[] = {"Filter", "Frequency", "Q", "Gain", "LFO", "Rate", "Magnitude", "Phase", "Mix"};
    const char* labels[] = {"", "Hz", "", "dB", "", "Hz", "dB", "Degrees", "Wet / Dry"};
    for (int i = 0; i < 9; ++i) {
        std::strcpy(text, "x");
        f.GetParameterName(i, text);
        EXPECT_STREQ(text, names[i]) << "index " << i;
        std::strcpy(text, "x");
        f.GetParameterLabel(i, text);
        EXPECT_STREQ(text, labels[i]) << "index " << i;
    }
    for (const int32_t outside : {9, -1}) {
        std::strcpy(text, "keep");
        f.GetParameterName(outside, text);
        EXPECT_STREQ(text, "keep") << "name " << outside;
        f.GetParameterDisplay(outside, text);
        EXPECT_STREQ(text, "keep") << "display " << outside;
        f.GetParameterLabel(outside, text);
        EXPECT_STREQ(text, "") << "label " << outside;
    }
}

TEST(MultiFilter, DisplayTexts)
{
    CMultiFilter f;
    const char* defaults[] = {"Low P", "1066", "1.00", "0.00", "Sine", "0.63", "0.00", "180.00", "100"};
    char text[32];
    for (int i = 0; i < 9; ++i) {
        f.GetParameterDisplay(i, text);
        EXPECT_STREQ(text, defaults[i]) << "default of " << i;
    }
    struct Case {
        int index;
        float v;
        const char* text;
    };
    const Case cases[] = {
        {kFilter, 0.125f, "Low P"},   {kFilter, 0.5f, "Notch"},   {kFrequency, 0.f, "10"},
        {kFrequency, 1.f, "24000"},   {kQ, 0.f, "0.03"},           {kQ, 1.f, "32.00"},
        {kGain, 1.f, "40.00"},        {kGain, 0.f, "-40.00"},      {kLFO, 0.7f, "Square"},
        {kLFO, 1.f, "Random"},        {kRate, 0.f, "0.02"},        {kRate, 1.f, "20.00"},
        {kMagnitude, 1.f, "100.00"},  {kPhase, 1.f, "360.00"},     {kMix, 0.5f, "0"},
        {kMix, 0.f, "-100"},          {kMix, 0.7f, "39"},  // (0.7f − 0.5f)·200 is 39.99…, truncated
    };
    for (const Case& c : cases) {
        f.SetParameter(c.index, c.v);
        f.GetParameterDisplay(c.index, text);
        EXPECT_STREQ(text, c.text) << "index " << c.index << " v " << c.v;
    }
}

TEST(MultiFilter, ParametersReachTheSweep)
{
    struct Case {
        int index;
        float v;
        int32_t phaseSteps;
        float wet;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {kPhase, 0.5f, 8, 1.f},  {kPhase, 1.f, 16, 1.f}, {kPhase, 0.f, 0, 1.f},
        {kPhase, 3.f, 16, 1.f},  {kPhase, -1.f, 0, 1.f}, {kPhase, nan, 0, 1.f},  // held to 0 … 16 entries
        {kMix, 0.25f, 8, 0.25f},
    };
    for (const Case& c : cases) {
        CMultiFilter f;
        f.SetParameter(c.index, c.v);
        EXPECT_EQ(f.m_Sweep.m_lPhaseSteps, c.phaseSteps) << "index " << c.index << " v " << c.v;
        EXPECT_EQ(f.m_fWet, c.wet) << "index " << c.index << " v " << c.v;
        EXPECT_EQ(f.m_fDry, 1.f - c.wet) << "index " << c.index << " v " << c.v;
    }
    // The default rate at 44100 Hz: 0.632 Hz, 0.000229 entries per sample,
    // taking effect at the next ActivatePreset.
    CMultiFilter f;
    f.SetSampleRate(44100);
    EXPECT_NEAR(f.m_Sweep.m_dStep, 0.632455 * 16 / 48000, 1e-9);
    f.ActivatePreset();
    EXPECT_NEAR(f.m_Sweep.m_dStep, 0.632455 * 16 / 44100, 1e-9);
}

// Magnitude 0 is a fixed low pass at f0 (about 1066.6 Hz) with Q 1, whatever
// the shape and rate.
TEST(MultiFilter, MagnitudeZeroIsAFixedSection)
{
    struct Case {
        const char* name;
        float lfo, rate;
    };
    const Case cases[] = {{"Sine", kSine, 1.f}, {"Square", kSquare, 1.f}, {"Saw", kSaw, 0.5f}, {"Random", kRandom, 1.f}};
    for (const Case& c : cases) {
        CMultiFilter f;
        f.SetParameter(kLFO, c.lfo);
        f.SetParameter(kRate, c.rate);
        const StereoSignal in = Impulse(4096, 0.5f);
        const StereoSignal out = Process(f, in);
        for (int ch = 0; ch < 2; ++ch) {
            CookbookSection ref = MakeCookbookSection(0, SweptF0(0.6), 1, 0, 48000);
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_NEAR(out.ch[ch][i], ref.Step(in.ch[ch][i]), kTolSample) << c.name << " ch " << ch << " sample " << i;
        }
    }
}

TEST(MultiFilter, MixBlendsWetAndDry)
{
    const StereoSignal in = Noise(3000, 0.5f, 11);
    CMultiFilter wet;
    SetSweeping(wet);
    const StereoSignal wetOut = Process(wet, in);

    CMultiFilter dry;
    SetSweeping(dry);
    dry.SetParameter(kMix, 0.f);
    const StereoSignal dryOut = Process(dry, in);

    CMultiFilter half;
    SetSweeping(half);
    half.SetParameter(kMix, 0.5f);
    const StereoSignal halfOut = Process(half, in);
    for (int ch = 0; ch < 2; ++ch) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            ASSERT_EQ(dryOut.ch[ch][i], in.ch[ch][i]) << "Mix 0, ch " << ch << " sample " << i;
            ASSERT_NEAR(halfOut.ch[ch][i], 0.5 * wetOut.ch[ch][i] + 0.5 * in.ch[ch][i], 1e-6)
                << "Mix 0.5, ch " << ch << " sample " << i;
        }
    }
}

// In place, in other blocks, and adding onto the output: the same samples.
TEST(MultiFilter, InPlaceBlocksAndAddGiveTheSameSamples)
{
    for (const float lfo : {kSine, kRandom}) {
        const StereoSignal in = Noise(5000, 0.5f, 5);
        std::srand(3);
        CMultiFilter reference;
        SetSweeping(reference, lfo);
        const StereoSignal expected = Process(reference, in, 512);

        std::srand(3);
        CMultiFilter inPlace;
        SetSweeping(inPlace, lfo);
        StereoSignal buffer = in;
        ProcessInBlocks(inPlace, buffer, buffer, 37);

        std::srand(3);
        CMultiFilter adding;
        SetSweeping(adding, lfo);
        const StereoSignal prior = Noise(in.size(), 0.25f, 6);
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

// A missing pointer ends the channel loop: without the left pair nothing is
// processed; without the right pair the left is processed as in stereo.
TEST(MultiFilter, MissingChannelPointers)
{
    struct Case {
        const char* name;
        int missingChannel;
        bool missingInput;
    };
    const Case cases[] = {{"left input", 0, true}, {"left output", 0, false}, {"right input", 1, true}, {"right output", 1, false}};
    const StereoSignal in = Noise(256, 0.5f, 9);
    CMultiFilter stereo;
    SetSweeping(stereo);
    const StereoSignal expected = Process(stereo, in);
    for (const Case& c : cases) {
        CMultiFilter f;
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

// Each reset draws one target per channel from the continuing rand sequence.
TEST(MultiFilter, ResetDrawsOneTargetPerChannel)
{
    const unsigned seed = 4242u;
    std::srand(seed);
    int draws[6];
    for (int& d : draws)
        d = std::rand() % 16;
    std::srand(seed);
    CMultiFilter f;  // the constructor resets: draws 0 and 1
    SetSweeping(f, kRandom);
    for (int reset = 0; reset < 3; ++reset) {
        if (reset > 0)
            f.Reset();
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(f.m_Sweep.m_lFromEntry[ch], 0) << "seed " << seed << " reset " << reset;
            EXPECT_EQ(f.m_Sweep.m_lToEntry[ch], draws[2 * reset + ch]) << "seed " << seed << " reset " << reset;
        }
        StereoSignal buffer = Noise(100, 0.5f, 1);
        ProcessInBlocks(f, buffer, buffer, 100);  // too short to retarget at the default rate
    }
}

TEST(MultiFilter, ResetGivesTheSameOutputAgain)
{
    const StereoSignal in = Noise(2000, 0.5f, 21);
    CMultiFilter f;
    SetSweeping(f);
    const StereoSignal first = Process(f, in);
    f.Reset();
    const StereoSignal second = Process(f, in);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(second.ch[ch][i], first.ch[ch][i]) << "ch " << ch << " sample " << i;
}

TEST(MultiFilter, SteadyBlocksAndResetAllocateNothing)
{
    for (const float lfo : {kSine, kRandom}) {
        CMultiFilter f;
        SetSweeping(f, lfo);
        StereoSignal buffer = Noise(512, 0.5f, 2);
        ProcessInBlocks(f, buffer, buffer, 512);
        AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
            ProcessInBlocks(f, buffer, buffer, 512);
        f.Reset();
        EXPECT_EQ(counter.Count(), 0) << "lfo " << lfo;
    }
}

TEST(MultiFilter, ResetAndBlocksExcludeEachOther)
{
    CMultiFilter f;
    SetSweeping(f);
    ExpectWaitsForRegion(f, [&] { f.Reset(); }, "Reset");
    RunResetsAgainstBlocks(f, kMagnitude, 500);
}

TEST(MultiFilter, CloneTakesOverTheParameters)
{
    CMultiFilter f;
    SetSweeping(f);
    f.SetSampleRate(44100);
    f.SetParameter(kFrequency, 0.4f);
    CFilter* clone = f.Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetUniqueID(), FourCharCode("TWmf"));
    EXPECT_EQ(clone->m_dwSampleRate, 44100u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(clone->GetParameter(i), f.GetParameter(i)) << "parameter " << i;
    const StereoSignal in = Noise(1000, 0.5f, 8);
    f.Reset();
    clone->Reset();  // same draws are not needed: the shape is Sine
    const StereoSignal a = Process(f, in), b = Process(*clone, in);
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(b.ch[ch][i], a.ch[ch][i]) << "ch " << ch << " sample " << i;
    clone->Delete();
}
