#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "noisegate.h"
#include "persamplegate.h"
#include "testsignals.h"
#include "threadtesting.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr float kThreshold = 0.1f;  // the default −20 dB, rounded to float

// A gate at the given rate, reset, as the container sets one up.
void Prepare(CNoiseGate& gate, uint32_t rate = kRate)
{
    gate.SetSampleRate(rate);
    gate.ActivatePreset();
    gate.Reset();
}

std::vector<float> ProcessMono(CNoiseGate& gate, const std::vector<float>& input)
{
    std::vector<float> left = input;
    float* io[2] = {left.data(), nullptr};
    gate.ProcessBlock(io, io, static_cast<uint32_t>(left.size()), false);
    return left;
}

}  // namespace

// Identity, names and labels: the library-filter suite (libfilters_test.cpp).
TEST(NoiseGate, DefaultTexts)
{
    CNoiseGate gate;
    const char* const displays[] = {"-20", "2.00", "40"};
    for (int32_t i = 0; i < 3; ++i) {
        char text[32] = "untouched";
        gate.GetParameterDisplay(i, text);
        EXPECT_STREQ(text, displays[i]) << i;
    }
}

// Displays truncate toward zero in single precision: 0.8 shows −20 although
// 0.8·100 − 100 in double precision is just above −20.
TEST(NoiseGate, DisplaysTruncateInSinglePrecision)
{
    struct Case {
        int32_t index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {CNoiseGate::kParamThreshold, 0.8f, "-20"},  {CNoiseGate::kParamThreshold, 0.74f, "-26"},
        {CNoiseGate::kParamThreshold, 0.555f, "-44"}, {CNoiseGate::kParamThreshold, 1.f, "0"},
        {CNoiseGate::kParamThreshold, 0.f, "-100"},  {CNoiseGate::kParamAttack, 0.0099f, "0.99"},
        {CNoiseGate::kParamAttack, 0.f, "0.00"},     {CNoiseGate::kParamRelease, 0.0462f, "46"},
        {CNoiseGate::kParamRelease, 0.175f, "175"},  {CNoiseGate::kParamRelease, 0.0399f, "39"},
    };
    for (const Case& c : cases) {
        CNoiseGate gate;
        gate.SetParameter(c.index, c.value);
        char text[32] = {};
        gate.GetParameterDisplay(c.index, text);
        EXPECT_STREQ(text, c.text) << "parameter " << c.index << " at " << c.value;
    }
}

// Defaults at 48 kHz: t = 0.1, opening 1/1008 per sample (1009 samples when
// accumulated in float), release 1/19680 per sample (19675 samples).
TEST(NoiseGate, OpensAndReleasesOverTheDefaultRamps)
{
    CNoiseGate gate;
    Prepare(gate);
    EXPECT_EQ(gate.m_fThreshold, kThreshold);

    std::vector<float> input(60000, 0.05f);
    std::fill(input.begin(), input.begin() + 30000, 0.5f);
    const std::vector<float> output = ProcessMono(gate, input);

    EXPECT_EQ(output[0], 0.f) << "the triggering sample leaves with the closed gain";
    size_t firstFull = 0;
    while (firstFull < output.size() && output[firstFull] != 0.5f)
        ++firstFull;
    EXPECT_EQ(firstFull, 1009u);
    for (size_t s = 1; s < firstFull; ++s)
        ASSERT_GT(output[s], output[s - 1]) << "opening ramp rises at " << s;
    for (size_t s = firstFull; s < 30000; ++s)
        ASSERT_EQ(output[s], 0.5f) << "held open at " << s;

    size_t lastNonZero = 0;
    for (size_t s = 0; s < output.size(); ++s)
        if (output[s] != 0.f)
            lastNonZero = s;
    EXPECT_EQ(lastNonZero, 49674u);
    EXPECT_EQ(output[30000], 0.05f) << "release starts right after the last loud sample";
    EXPECT_EQ(gate.m_lGateState, CNoiseGate::kClosed);
}

TEST(NoiseGate, TriggersExactlyAtPlusOrMinusThreshold)
{
    struct Case {
        const char* name;
        float sample;
        bool opens;
    };
    const Case cases[] = {
        {"+t", kThreshold, true},
        {"-t", -kThreshold, true},
        {"just below +t", std::nextafter(kThreshold, 0.f), false},
        {"just above -t", std::nextafter(-kThreshold, 0.f), false},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), false},
        {"+inf", std::numeric_limits<float>::infinity(), true},
    };
    for (const Case& c : cases) {
        CNoiseGate gate;
        Prepare(gate);
        // The probe 0.01 never triggers; it passes only once the gate opened.
        const std::vector<float> output = ProcessMono(gate, {c.sample, 0.01f, 0.01f});
        EXPECT_EQ(output[2] != 0.f, c.opens) << c.name;
    }
}

TEST(NoiseGate, BelowThresholdStaysMutedAfterReset)
{
    CNoiseGate gate;
    Prepare(gate);
    std::vector<float> input(10000);
    for (size_t s = 0; s < input.size(); ++s)
        input[s] = (s % 2 ? 0.099f : -0.099f);
    for (float y : ProcessMono(gate, input))
        ASSERT_EQ(y, 0.f);

    // Open it, then reset: closed again.
    ProcessMono(gate, std::vector<float>(2000, 0.5f));
    gate.Reset();
    for (float y : ProcessMono(gate, input))
        ASSERT_EQ(y, 0.f);
}

// A loud left channel opens the gate for a quiet right channel: one gain.
// Amplitudes are powers of two, so each output divided by its input is the
// gain exactly.
TEST(NoiseGate, OneGainForBothChannels)
{
    CNoiseGate gate;
    Prepare(gate);
    const uint32_t n = 3000;
    std::vector<float> left(n, 0.0625f), right(n, 0.0625f), outLeft(n), outRight(n);
    std::fill(left.begin(), left.begin() + 1500, 0.5f);  // only the left reaches t
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    gate.ProcessBlock(in, out, n, false);

    EXPECT_EQ(outRight[1200], 0.0625f) << "the right channel passes at full gain";
    EXPECT_GT(outRight[2999], 0.f) << "and releases with the left";
    for (uint32_t s = 0; s < n; ++s)
        ASSERT_EQ(outLeft[s] / left[s], outRight[s] / right[s]) << "sample " << s;
}

// The fast gate, a chunk at a time, equals its plain form sample for sample:
// noise wandering about the threshold (the state
// switching at random), silence long enough to close, NaN, two channels and
// one, replacing and adding, in blocks shorter and longer than a chunk.
TEST(NoiseGate, ChunkedGateGivesThePerSampleSamples)
{
    SeededRandom random;
    const size_t n = 6000;
    std::vector<float> left = Noise(random, n, 0.15f), right = Noise(random, n, 0.12f);
    std::fill(left.begin() + 2000, left.begin() + 4500, 0.f);
    std::fill(right.begin() + 2000, right.begin() + 4500, 0.f);
    left[1000] = std::numeric_limits<float>::quiet_NaN();
    const uint32_t blocks[] = {1, 100, 128, 129, 6000};
    for (uint32_t block : blocks) {
        for (int layout = 0; layout < 3; ++layout) {  // stereo, left only, stereo adding
            const bool stereo = layout != 1, add = layout == 2;
            CNoiseGate gate;
            gate.SetParameter(CNoiseGate::kParamAttack, 0.001f);  // fast attack and release, many switches
            gate.SetParameter(CNoiseGate::kParamRelease, 0.0005f);
            Prepare(gate);

            std::vector<float> expect[2] = {std::vector<float>(n, 0.25f), std::vector<float>(n, 0.25f)};
            CPerSampleGate plain(gate);
            const float* const plainIn[2] = {left.data(), right.data()};
            float* const plainOut[2] = {expect[0].data(), expect[1].data()};
            plain.Process(plainIn, plainOut, stereo ? 2 : 1, n, add);

            std::vector<float> output[2] = {std::vector<float>(n, 0.25f), std::vector<float>(n, 0.25f)};
            for (size_t at = 0; at < n; at += block) {
                const uint32_t m = static_cast<uint32_t>(std::min<size_t>(block, n - at));
                float* in[2] = {left.data() + at, stereo ? right.data() + at : nullptr};
                float* out[2] = {output[0].data() + at, stereo ? output[1].data() + at : nullptr};
                gate.ProcessBlock(in, out, m, add);
            }
            for (int ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < n; ++i) {
                    const bool bothNaN = std::isnan(expect[ch][i]) && std::isnan(output[ch][i]);
                    ASSERT_TRUE(bothNaN || output[ch][i] == expect[ch][i])
                        << "layout " << layout << ", blocks of " << block << ", channel " << ch << ", sample " << i;
                }
            EXPECT_EQ(gate.m_fGain, plain.m_fGain);
            EXPECT_EQ(gate.m_lGateState, plain.m_lGateState);
        }
    }
}

// Reset comes from a control thread; it must wait for the block that holds
// the gate's region.
TEST(NoiseGateThreads, ResetWaitsForTheRegion)
{
    CNoiseGate gate;
    Prepare(gate);
    ExpectWaitsForRegion(gate, [&] { gate.Reset(); }, "Reset");
}
