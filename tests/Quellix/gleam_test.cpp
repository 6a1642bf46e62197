/*
 * Checks that Gleam's presets reach the parameters of its five chained filters, through the
 * NoiseReduction, two Compander, BiQuad and Reverb nodes named in the definition table, and the
 * texts Gleam shows for its four controls. Node reads a filter straight from the container and
 * Display reads Gleam's own text for a control. The expected numbers follow the map rows, for
 * example Remove Noise sets node 0 to 0.569·0.896 = 0.509824.
 */
#include "gleam.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "biquad.h"
#include "compander.h"
#include "noisereduction.h"
#include "reverb.h"

namespace {

// Used where the expected values are given to four digits; the exact products differ from them by
// less than 1e-4, for example 0.569·0.522 = 0.297018 against 0.297.
constexpr float kFourDigits = 1e-4f;  // the definitions give these settings to four digits
// Used where the expected values are the full single-precision products of map end and preset
// value.
constexpr float kSixDigits = 1e-6f;

CFilter* Node(CGleam& effect, int32_t node)
{
    return effect.GetFilterNode(node)->m_pFilter;
}

// The buffer starts as "untouched" so that a call which writes nothing shows up as a mismatch
// instead of an empty string.
std::string Display(CFilterWrap& effect, int32_t index)
{
    char text[32] = "untouched";
    effect.GetParameterDisplay(index, text);
    return text;
}

}  // namespace

TEST(Gleam, BrightenGivesThePrototypeSettings)
{
    CGleam effect;
    // Brighten, preset 4, whose control values equal the controls' third fields.
    effect.SetPreset(4);
    const struct {
        int32_t node;
        std::vector<float> values;
    } prototypes[] = {
        {0, {0.297f}},
        {1, {0.4676f, 0.942f, 0.971f, 0.1409f, 0.664f, 0.02f, 0.04f, 0.5f, 0.582f, 0.f}},
        {2, {0.949f, 0.7168f, 0.5f, 0.7719f}},
        {3, {0.5f, 0.4797f, 0.829f, 0.f, 0.4f, 0.02f, 0.04f, 0.5f, 0.5f, 0.f}},
        {4, {0.f, 0.3064f, 0.7903f, 0.6634f, 0.515f, 0.8156f}},
    };
    for (const auto& p : prototypes)
        for (size_t i = 0; i < p.values.size(); ++i)
            EXPECT_NEAR(Node(effect, p.node)->GetParameter(static_cast<int32_t>(i)), p.values[i], kFourDigits)
                << "node " << p.node << ", parameter " << i;
}

TEST(Gleam, RemoveNoiseSettings)
{
    CGleam effect;
    // Remove Noise sets control 1 to 0.642, so node 3 Compress becomes 0.905·0.642 = 0.58101.
    effect.SetPreset(0);
    const struct {
        int32_t node, param;
        float value;
    } expected[] = {
        {0, CNoiseReduction::kParamStrength, 0.509824f},
        {1, CCompander::kParamPreGain, 0.444448f},
        {1, CCompander::kParamExpand, 0.24192f},
        {1, CCompander::kParamPostGain, 0.640672f},
        {3, CCompander::kParamCompress, 0.58101f},
        {3, CCompander::kParamCompressThreshold, 0.815886f},
        {2, CBiQuadFilter::kParamFrequency, 0.7665f},
        {2, CBiQuadFilter::kParamGain, 0.6125f},
        {4, CReverb::kParamRoomSize, 0.215312f},
        {4, CReverb::kParamDamping, 0.634344f},
        {4, CReverb::kParamWidth, 0.383728f},
        {4, CReverb::kParamWet, 0.112f},
        {4, CReverb::kParamDry, 0.959904f},
    };
    for (const auto& e : expected)
        EXPECT_NEAR(Node(effect, e.node)->GetParameter(e.param), e.value, kSixDigits)
            << "node " << e.node << ", parameter " << e.param;
}

TEST(Gleam, DisplayTexts)
{
    CGleam effect;
    // Add Ambience sets Ambience to 0.91, which shows as "91".
    effect.SetPreset(1);
    EXPECT_EQ(Display(effect, 3), "91");
    char expected[32] = "";
    Node(effect, 3)->GetParameterDisplay(CCompander::kParamCompress, expected);
    // Control 1 drives only the second compander, node 3, so its text is that filter's Compress
    // text; the next line checks that this text is not empty.
    EXPECT_EQ(Display(effect, 1), expected) << "the second compander's Compress text";
    EXPECT_NE(Display(effect, 1), "");
    for (int32_t c = 0; c < 4; ++c) {
        // Starts as "x" so that a call leaving the buffer alone fails, since every control's label
        // is the empty string.
        char label[32] = "x";
        effect.GetParameterLabel(c, label);
        EXPECT_STREQ(label, "") << "control " << c;
    }
}
