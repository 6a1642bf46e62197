#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "chorus.h"
#include "stereoblock.h"

namespace {

constexpr unsigned kRandSeed = 31337;

TEST(Chorus, DefaultsAt48kHz)
{
    std::srand(kRandSeed);
    CChorus chorus;
    EXPECT_EQ(chorus.m_lLayers, 2);
    EXPECT_FLOAT_EQ(chorus.m_fDry, 0.205f);
    const CChorusUnit& unit = chorus.m_units[0];
    EXPECT_DOUBLE_EQ(unit.m_dDelay, 2184.0);
    EXPECT_DOUBLE_EQ(unit.m_lfo.m_dDepth, 444.0);
    EXPECT_NEAR(unit.m_fFeedback, 0.16915, 1e-6);
    EXPECT_NEAR(unit.m_fLevel, 0.795 / std::sqrt(2.0), 1e-6);
    EXPECT_NEAR(unit.m_lfo.m_dRate * 48000 / 6.283185307179586, 0.2754, 1e-4);
    EXPECT_EQ(unit.m_delay[0].m_dwLength, 48000u);
}

// Counts from the "Layers" parameter stay within the four layers, whatever
// value a host sends.
TEST(Chorus, LayersAreHeldToTheFourUnits)
{
    struct Case {
        float value;
        int32_t layers;
    };
    const Case cases[] = {{0.f, 1}, {0.25f, 1}, {0.26f, 2}, {0.415f, 2}, {0.76f, 4}, {1.f, 4},
                          {7.f, 4}, {1e30f, 4}, {-3.f, 1}, {NAN, 1}};
    for (const Case& c : cases) {
        CChorus chorus;
        chorus.SetParameter(CChorus::kParamLayers, c.value);
        EXPECT_EQ(chorus.m_lLayers, c.layers) << "Layers " << c.value;
        chorus.StartProcess();
        SeededRandom random(kRandSeed);
        StereoBlock io = NoiseBlock(random, 64);
        chorus.ProcessBlock(io.Ptrs(), io.Ptrs(), 64, false);
        chorus.StopProcess();
    }
}

TEST(Chorus, MixZeroIsIdentityAndBeforeStartOnlyTheDryPartSounds)
{
    SeededRandom random(kRandSeed);
    const StereoBlock input = NoiseBlock(random, 4000);
    CChorus identity;
    identity.SetParameter(CChorus::kParamMix, 0.f);
    identity.StartProcess();
    const StereoBlock same = ProcessInBlocks(identity, input, 512);
    EXPECT_EQ(same.left, input.left);
    EXPECT_EQ(same.right, input.right);
    // The layers still fill their lines at level 0.
    EXPECT_NE(identity.m_units[0].m_delay[0].m_dwWritePos, 0u);

    CChorus unstarted;  // defaults: dry gain 0.205
    const StereoBlock dry = ProcessInBlocks(unstarted, input, 512);
    for (size_t i = 0; i < input.Size(); ++i)
        ASSERT_EQ(dry.left[i], input.left[i] * unstarted.m_fDry) << i;
    EXPECT_FLOAT_EQ(unstarted.m_fDry, 0.205f);
}

// Without sweep or feedback, one layer is a pure delay of base − 1 samples
// and n identical layers sum to √n times it; full feedback returns the
// echo every base − 1 samples scaled by 0.995.
TEST(Chorus, UnsweptLayersAreADelayWithFeedback)
{
    constexpr double kTol = 1e-4;
    struct Case {
        float layers;
        float feedbackValue;
        double gain;        // of the first echo: n layers at level 1/√n
        double feedback;    // each further echo relative to the one before
    };
    const Case cases[] = {{0.f, 0.5f, 1.0, 0.0}, {1.f, 0.5f, 2.0, 0.0}, {0.f, 1.f, 1.0, 0.995}};
    for (const Case& c : cases) {
        CChorus chorus;
        chorus.SetParameter(CChorus::kParamLayers, c.layers);
        chorus.SetParameter(CChorus::kParamDelay, 0.01f);  // 48 samples
        chorus.SetParameter(CChorus::kParamLfoDepth, 0.f);
        chorus.SetParameter(CChorus::kParamFeedback, c.feedbackValue);
        chorus.SetParameter(CChorus::kParamMix, 1.f);
        chorus.StartProcess();
        StereoBlock input(200), output(200);
        input.left[0] = 1.f;
        input.right[3] = 1.f;
        chorus.ProcessBlock(input.Ptrs(), output.Ptrs(), 200, false);
        // Echo k (from 1) of an impulse at `at`, every 47 samples.
        auto expected = [&](size_t i, size_t at) {
            if (i < at + 47 || (i - at) % 47 != 0)
                return 0.0;
            return c.gain * std::pow(c.feedback, static_cast<double>((i - at) / 47 - 1));
        };
        for (size_t i = 0; i < 200; ++i) {
            ASSERT_NEAR(output.left[i], expected(i, 0), kTol) << "layers " << c.layers << " sample " << i;
            ASSERT_NEAR(output.right[i], expected(i, 3), kTol) << "layers " << c.layers << " sample " << i;
        }
    }
}

// A ramp through a swept layer: linear interpolation is exact on a ramp, so
// each output sample tells the delay read, base + depth·cos(phase) − 1
// samples, with the phase stepping by the rate before each sample and the
// right channel half a cycle behind.
TEST(Chorus, SweepFollowsTheOscillator)
{
    constexpr double kTolSamples = 0.01;
    constexpr double kStep = 1.0 / 4096;  // ramp slope, exact in float
    CChorus chorus;
    chorus.SetParameter(CChorus::kParamLayers, 0.f);
    chorus.SetParameter(CChorus::kParamDelay, 0.02f);      // 96 samples
    chorus.SetParameter(CChorus::kParamLfoDepth, 0.05f);   // 24 samples
    chorus.SetParameter(CChorus::kParamLfoRate, 0.9f);     // about 5 Hz
    chorus.SetParameter(CChorus::kParamRateRand, 0.f);
    chorus.SetParameter(CChorus::kParamDepthRand, 0.f);
    chorus.SetParameter(CChorus::kParamFeedback, 0.5f);
    chorus.SetParameter(CChorus::kParamMix, 1.f);
    chorus.StartProcess();

    const CLFO& lfo = chorus.m_units[0].m_lfo;
    const double phase0[2] = {lfo.m_dPhase[0], lfo.m_dPhase[1]};
    const double step = lfo.m_dRate;
    constexpr size_t kSamples = 20000;  // about two cycles
    StereoBlock input(kSamples);
    for (size_t i = 0; i < kSamples; ++i)
        input.left[i] = input.right[i] = static_cast<float>(i * kStep);
    const StereoBlock output = ProcessInBlocks(chorus, input, 333);
    for (size_t n = 200; n < kSamples; ++n)
        for (int ch = 0; ch < 2; ++ch) {
            // Channel 0 wraps its phase by 2π; the cosine does not mind.
            const double phase = phase0[ch] + (n + 1) * step;
            const double delay = 96.0 + 24.0 * std::cos(phase);
            const double read = n - output.Channel(ch)[n] / kStep;  // samples back
            ASSERT_NEAR(read, delay - 1.0, kTolSamples) << "channel " << ch << " sample " << n;
        }
}

TEST(Chorus, ResetClearsLinesAndRestartsThePhases)
{
    CChorus chorus;
    chorus.StartProcess();
    SeededRandom random(kRandSeed);
    StereoBlock io = NoiseBlock(random, 3000);
    chorus.ProcessBlock(io.Ptrs(), io.Ptrs(), 3000, false);
    EXPECT_EQ(chorus.Reset(), 1);
    for (const CChorusUnit& unit : chorus.m_units) {
        EXPECT_EQ(unit.m_lfo.m_dPhase[0], 0.0);
        EXPECT_DOUBLE_EQ(unit.m_lfo.m_dPhase[1], unit.m_lfo.m_lChannels ? -3.141592653589793 : 0.0);
    }
    const CDelayUnit& line = chorus.m_units[1].m_delay[1];
    for (uint32_t i = 0; i <= line.m_dwLength; ++i)
        ASSERT_EQ(line.m_pLine[i], 0.f) << i;
}

TEST(ChorusDeathTest, MoreThanTwoChannelsIsFatal)
{
    CChorusUnit unit;
    EXPECT_DEATH(unit.Init(3, 10.f, 1.f, 0.f, 1.f, 0.f, 0.f, 48000.f, 1.f, 0.f, false), "lChannels <= MAX_CHANNELS");
}

}  // namespace
