#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "compander.h"
#include "persamplecompander.h"
#include "testsignals.h"
#include "threadtesting.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr double kTolRelative = 1e-5;  // dB round trip of the static curve in float
constexpr double kTolDb = 0.001;       // settled level against the double reference

// Sets parameters on a compander at the given rate, then starts and resets it
// as the container does.
struct Setting {
    int32_t index;
    float value;
};

void Prepare(CCompander& compander, std::initializer_list<Setting> settings, uint32_t rate = kRate)
{
    compander.SetSampleRate(rate);
    for (const Setting& s : settings)
        compander.SetParameter(s.index, s.value);
    compander.ActivatePreset();
    compander.StartProcess();
    compander.Reset();
}

std::vector<float> ProcessMono(CCompander& compander, const std::vector<float>& input)
{
    std::vector<float> output(input.size());
    float* in[2] = {const_cast<float*>(input.data()), nullptr};
    float* out[2] = {output.data(), nullptr};
    compander.ProcessBlock(in, out, static_cast<uint32_t>(input.size()), false);
    return output;
}

// The static curve in double precision, as gain in dB for a level in dB.
struct Curve {
    double preGain = 0.0, slope = 1.0, compressThreshold = -20.0, expandFactor = 1.0;
    double expandThreshold = -60.0, postGain = 0.0;

    static Curve From(std::initializer_list<Setting> settings)
    {
        double v[10] = {0.5, 0, 0.8, 0, 0.4, 0.02, 0.04, 0.5, 0.5, 0};
        for (const Setting& s : settings)
            v[s.index] = s.value;
        Curve c;
        c.preGain = v[CCompander::kParamPreGain] * 48.0 - 24.0;
        c.slope = 1.0 - v[CCompander::kParamCompress];
        const float compress = v[CCompander::kParamCompressThreshold], expand = v[CCompander::kParamExpandThreshold];
        c.compressThreshold = std::max(compress, expand) * 100.0 - 100.0;
        c.expandFactor = 1.0 / (1.0 - 0.999 * v[CCompander::kParamExpand]);
        c.expandThreshold = v[CCompander::kParamExpandThreshold] * 100.0 - 100.0;
        c.postGain = v[CCompander::kParamPostGain] * 48.0 - 24.0;
        return c;
    }

    double GainDb(double levelDb) const
    {
        const double x = levelDb + preGain;
        double y = x;
        if (x > compressThreshold)
            y = x * slope + (1.0 - slope) * compressThreshold;
        else if (x < expandThreshold)
            y = x * expandFactor + expandThreshold * (1.0 - expandFactor);
        const double makeUp = compressThreshold * (1.0 - slope) * -0.8;
        return y + makeUp + postGain - levelDb;
    }
};

}  // namespace

// Ratios are shown from 0.9999 in double precision, thresholds truncated
// toward zero in single precision (0.8 shows −20, 0.3 shows −70, where double
// precision would give −19 and −69).
TEST(Compander, DisplayTexts)
{
    struct Case {
        int32_t index;
        float value;
        const char* text;
    };
    const Case cases[] = {
        {CCompander::kParamPreGain, 0.5f, "0.0"},            {CCompander::kParamPreGain, 0.52f, "1.0"},
        {CCompander::kParamPreGain, 0.f, "-24.0"},           {CCompander::kParamCompress, 0.f, "1.00:1"},
        {CCompander::kParamCompress, 0.5f, "2.00:1"},        {CCompander::kParamCompress, 1.f, "10000.00:1"},
        {CCompander::kParamCompressThreshold, 0.8f, "-20"},  {CCompander::kParamCompressThreshold, 1.f, "0"},
        {CCompander::kParamExpand, 1.f, "1:10000.00"},       {CCompander::kParamExpand, 0.335f, "1:1.50"},
        {CCompander::kParamExpandThreshold, 0.3f, "-70"},    {CCompander::kParamExpandThreshold, 0.575f, "-42"},
        {CCompander::kParamExpandThreshold, 0.8032f, "-19"}, {CCompander::kParamAttack, 0.02f, "0.20"},
        {CCompander::kParamRelease, 0.04f, "4.00"},          {CCompander::kParamRelease, 0.235f, "23.50"},
        {CCompander::kParamSmoothing, 0.5f, "0.50"},         {CCompander::kParamPostGain, 0.505f, "0.2"},
        {CCompander::kParamDelay, 1.f, "20.0"},              {CCompander::kParamDelay, 0.f, "0.0"},
    };
    for (const Case& c : cases) {
        CCompander compander;
        compander.SetParameter(c.index, c.value);
        char text[32] = {};
        compander.GetParameterDisplay(c.index, text);
        EXPECT_STREQ(text, c.text) << "parameter " << c.index << " at " << c.value;
    }
}

// With the defaults the curve is the identity everywhere, soft limit above 20
// included, and the line of one sample does not delay.
TEST(Compander, DefaultsAreTheIdentity)
{
    SeededRandom random;
    std::vector<float> input = Noise(random, 20000, 1.f);
    for (size_t s = 5000; s < 5100; ++s)
        input[s] *= 40.f;  // drives the level above 20

    CCompander compander;
    Prepare(compander, {});
    const std::vector<float> output = ProcessMono(compander, input);
    for (size_t s = 0; s < input.size(); ++s)
        ASSERT_NEAR(output[s], input[s], kTolRelative * std::fabs(input[s])) << "sample " << s;
}

// A constant input settles where the double-precision curve puts it, and on
// the level worked out by hand from the design's curve (outputDb): with the
// defaults Tc = −20 dB and Te = −60 dB, and with Compress at 1 every level
// above Tc ends at Tc + 16 dB of make-up (80 % of 20 dB).
TEST(Compander, ConstantInputSettlesOnTheStaticCurve)
{
    struct Case {
        const char* name;
        std::initializer_list<Setting> settings;
        float input;
        double outputDb;
    };
    const Case cases[] = {
        {"hard limit 0.2", {{CCompander::kParamCompress, 1.f}}, 0.2f, -4.0},
        {"hard limit 0.5", {{CCompander::kParamCompress, 1.f}}, 0.5f, -4.0},
        {"hard limit 0.9", {{CCompander::kParamCompress, 1.f}}, 0.9f, -4.0},
        // −26.0206 dB lies between Te and Tc: passed, plus the make-up.
        {"make-up below threshold", {{CCompander::kParamCompress, 1.f}}, 0.05f, -26.0206 + 16.0},
        // Kc = 0.5: −6.0206·0.5 + 0.5·(−20) = −13.0103, make-up 0.8·20·0.5 = 8.
        {"ratio 2", {{CCompander::kParamCompress, 0.5f}}, 0.5f, -5.0103},
        // Te = −40, Ke = 1/(1 − 0.999·0.5) = 1.998002: −40 + (−46.0206 + 40)·1.998002.
        {"expansion 2", {{CCompander::kParamExpand, 0.5f}, {CCompander::kParamExpandThreshold, 0.6f}}, 0.005f,
         -52.0292},
        // −40 dB + 12 dB, between the thresholds.
        {"pre-gain +12", {{CCompander::kParamPreGain, 0.75f}}, 0.01f, -28.0},
        // −10.4576 dB lies above Tc, but with Compress 0 (Kc = 1) it passes; then −12.
        {"post-gain -12", {{CCompander::kParamPostGain, 0.25f}}, 0.3f, -22.4576},
    };
    constexpr double kTolHandDb = 0.001;  // the hand values are rounded to 0.0001 dB
    for (const Case& c : cases) {
        CCompander compander;
        Prepare(compander, c.settings);
        const std::vector<float> output = ProcessMono(compander, std::vector<float>(48000, c.input));
        const double measuredDb = 20.0 * std::log10(output.back());
        const double curveDb = 20.0 * std::log10(c.input) + Curve::From(c.settings).GainDb(20.0 * std::log10(c.input));
        EXPECT_NEAR(measuredDb, curveDb, kTolDb) << c.name;
        EXPECT_NEAR(measuredDb, c.outputDb, kTolHandDb) << c.name;
    }
}

// The look-ahead line holds trunc(v·R·0.02) + 1 samples; the output is the
// input delayed by two samples fewer.
TEST(Compander, LookAheadDelaysAnImpulse)
{
    struct Case {
        uint32_t rate;
        float delay;
        size_t expected;
    };
    const Case cases[] = {{48000, 1.f, 959}, {44100, 1.f, 881}, {48000, 0.5f, 479}, {48000, 0.f, 0}};
    for (const Case& c : cases) {
        CCompander compander;
        Prepare(compander, {{CCompander::kParamDelay, c.delay}}, c.rate);
        std::vector<float> input(2000, 0.f);
        input[0] = 0.5f;
        const std::vector<float> output = ProcessMono(compander, input);
        for (size_t s = 0; s < output.size(); ++s) {
            if (s == c.expected)
                EXPECT_NEAR(output[s], 0.5f, 0.5f * kTolRelative) << c.rate << " Hz, delay " << c.delay;
            else
                ASSERT_EQ(output[s], 0.f) << c.rate << " Hz, delay " << c.delay << ", sample " << s;
        }
    }
}

// The delay value sizes memory: out of range or not a number it is held to
// [0, 1], so a host cannot ask for a huge or undefined line.
TEST(Compander, DelayValueIsClampedBeforeSizing)
{
    struct Case {
        const char* name;
        float value;
        uint32_t length;
    };
    const Case cases[] = {
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 1},
        {"+inf", std::numeric_limits<float>::infinity(), 961},
        {"1e30", 1e30f, 961},
        {"-1", -1.f, 1},
        {"-inf", -std::numeric_limits<float>::infinity(), 1},
        {"1", 1.f, 961},
    };
    for (const Case& c : cases) {
        CCompander compander;
        Prepare(compander, {{CCompander::kParamDelay, c.value}});
        EXPECT_EQ(compander.m_Delay[0].m_dwLength, c.length) << c.name;
        EXPECT_EQ(compander.m_Delay[1].m_dwLength, c.length) << c.name;
        const std::vector<float> output = ProcessMono(compander, std::vector<float>(1000, 0.25f));
        EXPECT_NEAR(output.back(), 0.25f, 0.25f * kTolRelative) << c.name;
    }
}

TEST(Compander, CompressionThresholdNeverBelowExpansionThreshold)
{
    CCompander compander;
    compander.SetParameter(CCompander::kParamCompressThreshold, 0.3f);  // below the default 0.4
    EXPECT_EQ(compander.GetParameter(CCompander::kParamCompressThreshold), 0.4f);
    EXPECT_EQ(compander.m_fCompressThreshold, -60.f);

    compander.SetParameter(CCompander::kParamExpandThreshold, 0.9f);
    EXPECT_EQ(compander.GetParameter(CCompander::kParamCompressThreshold), 0.9f);
    char text[32] = {};
    compander.GetParameterDisplay(CCompander::kParamCompressThreshold, text);
    EXPECT_STREQ(text, "-10");
}

// The channels share nothing: the left output of a stereo run is what a mono
// run of the left input gives, with a loud right channel beside it. (In place,
// partitions, add and allocation: the library-filter suite.)
TEST(Compander, ChannelsShareNothing)
{
    SeededRandom random;
    const uint32_t n = 6000;
    std::vector<float> left = Noise(random, n, 1.f), right = Noise(random, n, 0.9f);
    for (uint32_t s = 3000; s < n; ++s)
        left[s] *= 0.01f;
    const std::initializer_list<Setting> settings = {
        {CCompander::kParamCompress, 0.7f},
        {CCompander::kParamExpand, 0.6f},
        {CCompander::kParamExpandThreshold, 0.55f},
        {CCompander::kParamDelay, 0.25f},
    };

    CCompander stereo;
    Prepare(stereo, settings);
    std::vector<float> outLeft(n), outRight(n);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    stereo.ProcessBlock(in, out, n, false);

    CCompander mono;
    Prepare(mono, settings);
    EXPECT_EQ(ProcessMono(mono, left), outLeft);
}

// The fast compander, its curve a block at a time, equals its plain form bit
// for bit: settings across the ranges and beyond them (as a host may store them),
// inputs from −120 dBFS to far above full scale with silence, impulses and
// non-finite samples, in blocks that do and do not fill the filter's chunks.
TEST(Compander, BlockCurveGivesThePerSampleSamples)
{
    struct Case {
        const char* name;
        std::initializer_list<Setting> settings;
    };
    const Case cases[] = {
        {"defaults", {}},
        {"hard limit, look-ahead", {{CCompander::kParamCompress, 1.f}, {CCompander::kParamDelay, 0.1f}}},
        {"steep expansion",
         {{CCompander::kParamExpand, 1.f},
          {CCompander::kParamExpandThreshold, 0.7f},
          {CCompander::kParamCompressThreshold, 0.9f}}},
        {"Noise Dimmer",
         {{CCompander::kParamPreGain, 0.52f},
          {CCompander::kParamExpand, 0.335f},
          {CCompander::kParamExpandThreshold, 0.8032f},
          {CCompander::kParamCompressThreshold, 1.f},
          {CCompander::kParamAttack, 0.03f},
          {CCompander::kParamRelease, 0.235f},
          {CCompander::kParamSmoothing, 0.635f},
          {CCompander::kParamPostGain, 0.505f}}},
        {"gains at the ends",
         {{CCompander::kParamPreGain, 1.f},
          {CCompander::kParamPostGain, 0.f},
          {CCompander::kParamCompress, 0.3f},
          {CCompander::kParamSmoothing, 1.f}}},
        {"out of range",
         {{CCompander::kParamPreGain, 3.f},
          {CCompander::kParamExpand, 1.5f},
          {CCompander::kParamPostGain, -2.f},
          {CCompander::kParamAttack, -1.f},
          {CCompander::kParamRelease, 40.f}}},
        {"not a number", {{CCompander::kParamExpand, std::numeric_limits<float>::quiet_NaN()}}},
    };
    SeededRandom random;
    std::vector<float> input;
    for (float peak : {1e-6f, 0.001f, 0.1f, 1.f, 50.f, 3e4f, 1e30f}) {
        const std::vector<float> burst = Noise(random, 1500, peak);
        input.insert(input.end(), burst.begin(), burst.end());
        input.insert(input.end(), 700, 0.f);
    }
    input[9000] = 1e38f;
    input[9100] = std::numeric_limits<float>::infinity();
    input[9200] = std::numeric_limits<float>::quiet_NaN();
    const uint32_t blocks[] = {1, 127, 128, 129, 4097};

    for (const Case& c : cases) {
        CCompander compander;
        Prepare(compander, c.settings);
        const size_t lookAhead = std::max<uint32_t>(compander.m_Delay[0].m_dwLength, 2) - 2;
        const std::vector<float> expected = CPerSampleCompander(compander).Process(input, lookAhead);
        for (uint32_t block : blocks) {
            compander.Reset();
            std::vector<float> output(input.size());
            for (size_t at = 0; at < input.size(); at += block) {
                const uint32_t n = static_cast<uint32_t>(std::min<size_t>(block, input.size() - at));
                float* in[2] = {input.data() + at, nullptr};
                float* out[2] = {output.data() + at, nullptr};
                compander.ProcessBlock(in, out, n, false);
            }
            for (size_t s = 0; s < input.size(); ++s) {
                if (std::isnan(expected[s]))
                    ASSERT_TRUE(std::isnan(output[s])) << c.name << ", blocks of " << block << ", sample " << s;
                else
                    ASSERT_EQ(output[s], expected[s]) << c.name << ", blocks of " << block << ", sample " << s;
            }
        }
    }
}

// StopProcess frees the line that ProcessBlock reads, so it, StartProcess and
// Reset wait for the filter's region.
TEST(CompanderThreads, ProcessingStateCallsWaitForTheRegion)
{
    struct Case {
        const char* name;
        std::function<void(CCompander&)> call;
    };
    const Case cases[] = {
        {"Reset", [](CCompander& c) { c.Reset(); }},
        {"StartProcess", [](CCompander& c) { c.StartProcess(); }},
        {"StopProcess", [](CCompander& c) { c.StopProcess(); }},
    };
    for (const Case& c : cases) {
        CCompander compander;
        Prepare(compander, {{CCompander::kParamDelay, 0.5f}});
        ExpectWaitsForRegion(compander, [&] { c.call(compander); }, c.name);
    }
}
