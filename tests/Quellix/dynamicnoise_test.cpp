#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compander.h"
#include "dynamicnoise.h"
#include "effectdefinition.h"

namespace {

constexpr double kTolDb = 0.01;

CFilter* Compander(CDynamicNoise& effect)
{
    return effect.GetFilterNode(0)->m_pFilter;
}

}  // namespace

// Identity, chain, maps, controls, presets and allocation: the effect-definition
// table (effectdefinitions_test.cpp). "Moderate" sets the expansion threshold
// to 0.52 + 0.48·0.59 = 0.8032 and Expand to its Fade, "Noise Gate" to
// 0.52 + 0.48·0.725 = 0.868 and Expand 1.
TEST(NoiseDimmer, PresetsSetTheCompander)
{
    CDynamicNoise effect;
    effect.SetPreset(0);
    EXPECT_FLOAT_EQ(Compander(effect)->GetParameter(CCompander::kParamExpandThreshold), 0.8032f);
    EXPECT_EQ(Compander(effect)->GetParameter(CCompander::kParamExpand), 0.335f);
    effect.SetPreset(2);
    EXPECT_EQ(Compander(effect)->GetParameter(CCompander::kParamExpand), 1.f);
    EXPECT_FLOAT_EQ(Compander(effect)->GetParameter(CCompander::kParamExpandThreshold), 0.868f);
}

TEST(NoiseDimmer, ThresholdEndsDriveTheExpansionThreshold)
{
    CDynamicNoise effect;
    effect.SetPreset(0);
    effect.SetParameter(0, 0.f);
    EXPECT_EQ(Compander(effect)->GetParameter(CCompander::kParamExpandThreshold), 0.52f);
    effect.SetParameter(0, 1.f);
    EXPECT_FLOAT_EQ(Compander(effect)->GetParameter(CCompander::kParamExpandThreshold), 1.f);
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

// "Moderate": pre-gain 0.52·48 − 24 = +0.96 dB, post-gain 0.505·48 − 24 =
// +0.24 dB, no compression, and expansion by Ke = 1/(1 − 0.999·0.335) =
// 1.503002 below Te = 0.8032·100 − 100 = −19.68 dB. A loud level passes with
// the two gains; a quiet one is faded down.
TEST(NoiseDimmer, FadesQuietLevelsDown)
{
    struct Case {
        float level;
        double outputDb;
    };
    const Case cases[] = {
        {0.5f, -6.0206 + 0.96 + 0.24},
        // −40 + 0.96 = −39.04 dB, 19.36 dB below Te: −19.68 − 19.36·1.503002 + 0.24.
        {0.01f, -48.5381},
    };
    for (const Case& c : cases) {
        CDynamicNoise effect;
        SetUpLikeAnAdapter(effect);
        std::vector<float> left(512), right(512);
        float* io[2] = {left.data(), right.data()};
        for (int block = 0; block < 100; ++block) {
            std::fill(left.begin(), left.end(), c.level);
            std::fill(right.begin(), right.end(), -c.level);
            effect.ProcessBlock(io, io, 512, false);
        }
        EXPECT_NEAR(20.0 * std::log10(left[511]), c.outputDb, kTolDb) << "level " << c.level;
        EXPECT_NEAR(20.0 * std::log10(-right[511]), c.outputDb, kTolDb) << "level " << c.level;
    }
}
