/*
 * Tests the multi filter, a single filter section whose frequency is swept by an LFO. Identity,
 * parameter names, labels and displays come from a case table that is handed to the shared
 * swept-filter suites. The remaining tests read the sweep state and the mix state directly after
 * SetParameter. They also compare the output with a double-precision cookbook section and check
 * how Mix blends the filtered and unfiltered signal.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "cookbookreference.h"
#include "fourcc.h"
#include "multifilter.h"
#include "sweptfiltertesting.h"

namespace {

// Values of the LFO parameter, one for each shape; the case table below shows that 0.7 and 1
// display as Square and Random.
constexpr float kSine = 0.1f, kSaw = 0.5f, kSquare = 0.7f, kRandom = 0.9f;
constexpr double kTolSample = 1e-5;  // float section against the double reference, absolute

// A filter that sweeps audibly: full Magnitude at a fast rate.
void SetSweeping(CFilter& f, float lfo = kSine)
{
    f.SetParameter(CMultiFilter::kParamLFO, lfo);
    f.SetParameter(CMultiFilter::kParamMagnitude, 1.f);
    f.SetParameter(CMultiFilter::kParamRate, 0.9f);
    f.SetParameter(CMultiFilter::kParamPhase, 0.3f);
}

// Gives the shared suites the effect name, its four-character ID, a factory, the sweeping setup,
// the parameter names and labels, the default displays, and pairs of value and expected display.
SweptFilterCase MultiFilterCase()
{
    return {
        "Multi Filter",
        FourCharCode("TWmf"),
        [] { return new CMultiFilter; },
        SetSweeping,
        {"Filter", "Frequency", "Q", "Gain", "LFO", "Rate", "Magnitude", "Phase", "Mix"},
        {"", "Hz", "", "dB", "", "Hz", "dB", "Degrees", "Wet / Dry"},
        {"Low P", "1066", "1.00", "0.00", "Sine", "0.63", "0.00", "180.00", "100"},
        {
            {CMultiFilter::kParamFilter, 0.125f, "Low P"},  {CMultiFilter::kParamFilter, 0.5f, "Notch"},
            {CMultiFilter::kParamFrequency, 0.f, "10"},     {CMultiFilter::kParamFrequency, 1.f, "24000"},
            {CMultiFilter::kParamQ, 0.f, "0.03"},           {CMultiFilter::kParamQ, 1.f, "32.00"},
            {CMultiFilter::kParamGain, 1.f, "40.00"},       {CMultiFilter::kParamGain, 0.f, "-40.00"},
            {CMultiFilter::kParamLFO, 0.7f, "Square"},      {CMultiFilter::kParamLFO, 1.f, "Random"},
            {CMultiFilter::kParamRate, 0.f, "0.02"},        {CMultiFilter::kParamRate, 1.f, "20.00"},
            {CMultiFilter::kParamMagnitude, 1.f, "100.00"}, {CMultiFilter::kParamPhase, 1.f, "360.00"},
            {CMultiFilter::kParamMix, 0.5f, "0"},           {CMultiFilter::kParamMix, 0.f, "-100"},
            {CMultiFilter::kParamMix, 0.7f, "39"},  // (0.7f − 0.5f)·200 is 39.99…, truncated
        },
        0.5f,
        CMultiFilter::kParamMagnitude,
    };
}

}  // namespace

// The same case runs both the single-threaded suite and the threaded one.
INSTANTIATE_TEST_SUITE_P(MultiFilter, SweptFilter, testing::Values(MultiFilterCase()));
INSTANTIATE_TEST_SUITE_P(MultiFilter, SweptFilterThreads, testing::Values(MultiFilterCase()));

TEST(MultiFilter, ParametersReachTheSweep)
{
    struct Case {
        int index;
        float v;
        int32_t phaseSteps;
        float wet;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Phase maps 0 … 1 onto 0 … 16 table entries, so 0.5 gives 8. Mix 0.25 leaves the phase at its
    // default of 8 and splits the output into wet 0.25 and dry 0.75.
    const Case cases[] = {
        {CMultiFilter::kParamPhase, 0.5f, 8, 1.f},  {CMultiFilter::kParamPhase, 1.f, 16, 1.f},
        {CMultiFilter::kParamPhase, 0.f, 0, 1.f},   {CMultiFilter::kParamPhase, 3.f, 16, 1.f},
        // held to 0 … 16 entries
        {CMultiFilter::kParamPhase, -1.f, 0, 1.f},  {CMultiFilter::kParamPhase, nan, 0, 1.f},
        {CMultiFilter::kParamMix, 0.25f, 8, 0.25f},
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
    // A new sample rate only takes effect at ActivatePreset, so the step keeps its 48 kHz value
    // until then: 16 entries per cycle at 0.632455 Hz is 0.632455·16/48000 ≈ 0.000211 per sample,
    // and 0.000229 at 44100 Hz.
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
    // Each shape is run at a high rate, so any leftover sweep would show up in the comparison.
    const Case cases[] = {{"Sine", kSine, 1.f}, {"Square", kSquare, 1.f}, {"Saw", kSaw, 0.5f}, {"Random", kRandom, 1.f}};
    for (const Case& c : cases) {
        CMultiFilter f;
        f.SetParameter(CMultiFilter::kParamLFO, c.lfo);
        f.SetParameter(CMultiFilter::kParamRate, c.rate);
        const StereoSignal in = Impulse(4096, 0.5f);
        const StereoSignal out = Process(f, in);
        for (int ch = 0; ch < 2; ++ch) {
            // A fresh reference for each channel, so each one starts from zero state, just as each
            // channel of the filter does.
            CookbookSection ref = MakeCookbookSection(0, SweptF0(0.6), 1, 0, 48000);
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_NEAR(out.ch[ch][i], ref.Step(in.ch[ch][i]), kTolSample) << c.name << " ch " << ch << " sample " << i;
        }
    }
}

TEST(MultiFilter, MixBlendsWetAndDry)
{
    // All three filters get the same noise and the same sweep, so they differ only in Mix.
    SeededRandom random(11);
    const StereoSignal in = StereoNoise(random, 3000, 0.5f);
    CMultiFilter wet;
    SetSweeping(wet);
    const StereoSignal wetOut = Process(wet, in);

    CMultiFilter dry;
    SetSweeping(dry);
    dry.SetParameter(CMultiFilter::kParamMix, 0.f);
    const StereoSignal dryOut = Process(dry, in);

    CMultiFilter half;
    SetSweeping(half);
    half.SetParameter(CMultiFilter::kParamMix, 0.5f);
    const StereoSignal halfOut = Process(half, in);
    for (int ch = 0; ch < 2; ++ch) {
        for (std::size_t i = 0; i < in.size(); ++i) {
            // Mix 0 must hand back the input bit for bit, and Mix 0.5 the mean of the fully wet
            // output and the input.
            ASSERT_EQ(dryOut.ch[ch][i], in.ch[ch][i]) << "Mix 0, ch " << ch << " sample " << i;
            ASSERT_NEAR(halfOut.ch[ch][i], 0.5 * wetOut.ch[ch][i] + 0.5 * in.ch[ch][i], 1e-6)
                << "Mix 0.5, ch " << ch << " sample " << i;
        }
    }
}
