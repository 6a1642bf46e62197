#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "allocationcounter.h"
#include "dynamicnoise.h"
#include "effectdefinition.h"
#include "fourcc.h"

namespace {

constexpr double kTolDb = 0.01;

const std::vector<MapRow> kMaps = {
    {0, 0, 0.465f, 0.555f, 0.52f, -1},   // Pre Gain
    {0, 1, 0.f, 1.f, 0.f, -1},           // Compress
    {0, 2, 0.f, 1.f, 1.f, -1},           // compression Threshold
    {0, 3, 0.f, 1.f, 0.805f, 1},         // Expand from "Fade"
    {0, 4, 0.52f, 1.f, 0.785f, 0},       // expansion Threshold from "Threshold"
    {0, 5, 0.f, 1.f, 0.03f, -1},         // Attack
    {0, 6, 0.095f, 0.265f, 0.235f, -1},  // Release
    {0, 7, 0.52f, 0.59f, 0.635f, -1},    // Smoothing
    {0, 8, 0.5f, 1.f, 0.505f, -1},       // Post Gain
    {0, 9, 0.f, 1.f, 0.f, -1},           // Delay, as installed
};

const std::vector<PresetRow> kPresets = {
    {"Moderate", {0.59f, 0.335f}},
    {"Stronger", {0.76f, 0.42f}},
    {"Noise Gate", {0.725f, 1.f}},
};

CFilter* Compander(CDynamicNoise& effect)
{
    return effect.GetFilterNode(0)->m_pFilter;
}

}  // namespace

TEST(NoiseDimmer, Identity)
{
    CDynamicNoise effect;
    char text[32];
    effect.GetEffectName(text);
    EXPECT_STREQ(text, "Tarnwell Noise Dimmer");
    EXPECT_EQ(effect.GetUniqueID(), FourCharCode("twdn"));
    EXPECT_FALSE(effect.IsOnlyStereo());
    ASSERT_EQ(effect.m_lFilterCount, 1);
    EXPECT_EQ(effect.GetFilterNode(0)->m_lChannel, 0);
    Compander(effect)->GetEffectName(text);
    EXPECT_STREQ(text, "Compander");
}

TEST(NoiseDimmer, MapsAndControls)
{
    CDynamicNoise effect;
    ExpectMaps(effect, kMaps);
    ExpectControls(effect, {
                               {"Threshold", "dB", 0.59f, 0, {4}},
                               {"Fade", "", 0.335f, -3, {3}},
                           });
}

TEST(NoiseDimmer, PresetsDriveTheCompander)
{
    CDynamicNoise effect;
    ExpectPresetsDriveFilters(effect, kMaps, kPresets);

    effect.SetPreset(0);
    EXPECT_FLOAT_EQ(Compander(effect)->GetParameter(4), 0.8032f);
    EXPECT_EQ(Compander(effect)->GetParameter(3), 0.335f);
    effect.SetPreset(2);
    EXPECT_EQ(Compander(effect)->GetParameter(3), 1.f);
    EXPECT_FLOAT_EQ(Compander(effect)->GetParameter(4), 0.868f);
}

TEST(NoiseDimmer, ThresholdEndsDriveTheExpansionThreshold)
{
    CDynamicNoise effect;
    effect.SetPreset(0);
    effect.SetParameter(0, 0.f);
    EXPECT_EQ(Compander(effect)->GetParameter(4), 0.52f);
    effect.SetParameter(0, 1.f);
    EXPECT_FLOAT_EQ(Compander(effect)->GetParameter(4), 1.f);
}

// "Threshold" shows the compander's expansion threshold in dB, truncated in
// single precision; "Fade" shows percent.
TEST(NoiseDimmer, DisplayTexts)
{
    struct Case {
        int32_t preset;
        const char* threshold;
        const char* fade;
    };
    const Case cases[] = {{0, "-19", "33"}, {1, "-11", "42"}, {2, "-13", "100"}};
    CDynamicNoise effect;
    for (const Case& c : cases) {
        effect.SetPreset(c.preset);
        char text[32];
        effect.GetParameterDisplay(0, text);
        EXPECT_STREQ(text, c.threshold) << "preset " << c.preset;
        effect.GetParameterDisplay(1, text);
        EXPECT_STREQ(text, c.fade) << "preset " << c.preset;
    }
}

// "Moderate": pre-gain +0.96 dB, post-gain +0.24 dB, no compression, and
// expansion by 1/(1 − 0.999·0.335) below −19.68 dB. A loud level passes with
// the two gains; a quiet one is faded down.
TEST(NoiseDimmer, FadesQuietLevelsDown)
{
    const double preGain = 0.52 * 48.0 - 24.0, postGain = 0.505 * 48.0 - 24.0;
    const double factor = 1.0 / (1.0 - 0.999 * 0.335), threshold = 0.8032 * 100.0 - 100.0;
    for (float level : {0.5f, 0.01f}) {
        CDynamicNoise effect;
        SetUpLikeAnAdapter(effect);
        std::vector<float> left(512), right(512);
        float* io[2] = {left.data(), right.data()};
        for (int block = 0; block < 100; ++block) {
            std::fill(left.begin(), left.end(), level);
            std::fill(right.begin(), right.end(), -level);
            effect.ProcessBlock(io, io, 512, false);
        }
        const double inDb = 20.0 * std::log10(level);
        const double x = inDb + preGain;
        const double y = x < threshold ? x * factor + threshold * (1.0 - factor) : x;
        const double expectedDb = y + postGain;
        EXPECT_NEAR(20.0 * std::log10(left[511]), expectedDb, kTolDb) << "level " << level;
        EXPECT_NEAR(20.0 * std::log10(-right[511]), expectedDb, kTolDb) << "level " << level;
    }
}

TEST(NoiseDimmer, SteadyBlocksDoNotAllocate)
{
    CDynamicNoise effect;
    SetUpLikeAnAdapter(effect);
    std::vector<float> left(512, 0.3f), right(512, -0.3f), outLeft(512), outRight(512);
    float* io[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    effect.ProcessBlock(io, io, 512, false);
    AllocationCounter counter;
    for (int block = 0; block < 4; ++block) {
        effect.ProcessBlock(io, io, 512, false);
        effect.ProcessBlock(io, out, 512, true);
    }
    EXPECT_EQ(counter.Count(), 0);
}
