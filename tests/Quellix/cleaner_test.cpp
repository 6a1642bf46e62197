#include "cleaner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "compander.h"
#include "noisereduction.h"
#include "toneremove.h"

namespace {

constexpr float kFourDigits = 1e-4f;  // the definitions give these settings to four digits
constexpr float kSixDigits = 1e-6f;

CFilter* Node(CCleaner& effect, int32_t node)
{
    return effect.GetFilterNode(node)->m_pFilter;
}

std::string Display(CFilterWrap& effect, int32_t index)
{
    char text[32] = "untouched";
    effect.GetParameterDisplay(index, text);
    return text;
}

double Fundamental(double v)
{
    return std::pow(10.0, v * std::log10(2394.0151) + 1.0);
}

}  // namespace

// "Hum & Noise Begone!" sets the controls' defaults except Hum Frequency,
// which the preset table gives as 0.567 where the control's default is
// 0.679: the preset's value holds, so the tone remover runs at about 59.7 Hz
// instead of the prototype's 0.2378 (about 63.5 Hz).
TEST(Cleaner, Preset3GivesThePrototypeSettingsButItsOwnHumFrequency)
{
    CCleaner effect;
    effect.SetPreset(3);
    EXPECT_NEAR(Node(effect, 0)->GetParameter(CNoiseReduction::kParamStrength), 0.2885f, kFourDigits);
    const float compander[] = {0.4686f, 0.942f, 0.971f, 0.1369f, 0.664f, 0.02f, 0.04f, 0.5f, 0.6055f, 0.f};
    for (int32_t i = 0; i < 10; ++i)
        EXPECT_NEAR(Node(effect, 1)->GetParameter(i), compander[i], kFourDigits) << "compander parameter " << i;
    const float tone[] = {0.1932f + 0.0657f * 0.567f, 0.0901f, 0.3392f, 0.3221f};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Node(effect, 2)->GetParameter(i), tone[i], kFourDigits) << "tone parameter " << i;
    EXPECT_EQ(Node(effect, 1)->GetParameter(CCompander::kParamDelay), 0.f) << "Delay keeps its default";
    EXPECT_EQ(Display(effect, 0), "50");
}

TEST(Cleaner, RemoveNoiseSettings)
{
    CCleaner effect;
    effect.SetPreset(0);
    EXPECT_NEAR(Node(effect, 0)->GetParameter(CNoiseReduction::kParamStrength), 0.569f, kSixDigits);
    EXPECT_NEAR(Node(effect, 1)->GetParameter(CCompander::kParamPreGain), 0.438f, kSixDigits);
    EXPECT_NEAR(Node(effect, 1)->GetParameter(CCompander::kParamExpand), 0.27f, kSixDigits);
    EXPECT_NEAR(Node(effect, 1)->GetParameter(CCompander::kParamPostGain), 0.708f, kSixDigits);
    const float tone[] = {0.1932f, 0.102f, 0.575f, 0.f};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(Node(effect, 2)->GetParameter(i), tone[i], kSixDigits) << "tone parameter " << i;
    EXPECT_EQ(Display(effect, 0), "100");
}

TEST(Cleaner, HumPresetsSitOnTheMainsFrequencies)
{
    CCleaner effect;
    effect.SetPreset(1);
    EXPECT_NEAR(Fundamental(Node(effect, 2)->GetParameter(CToneRemove::kParamFrequency)), 59.9, 0.1);
    effect.SetPreset(2);
    EXPECT_NEAR(Fundamental(Node(effect, 2)->GetParameter(CToneRemove::kParamFrequency)), 50.0, 0.1);
    // Hum Frequency and Hum Cut show the tone remover's own texts. Preset 1
    // sets Frequency 0.1932 + 0.0657·0.56 = 0.229992, shown on the round law
    // as 10^(0.229992·log10(2400) + 1) = 59.899 Hz, and Cut 0.575·(1 − 0.5) =
    // 0.2875, that is 0.2875·80 − 40 = −17 dB; preset 2 Frequency
    // 0.1932 + 0.0657·0.209 = 0.206931 (50.06 Hz) and Cut 0.575·(1 − 0.679) =
    // 0.184575 (−25.23 dB).
    const struct {
        int32_t preset;
        const char* frequency;
        const char* cut;
    } texts[] = {{1, "59.9", "-17.0"}, {2, "50.1", "-25.2"}};
    for (const auto& t : texts) {
        effect.SetPreset(t.preset);
        EXPECT_EQ(Display(effect, 1), t.frequency) << "preset " << t.preset;
        EXPECT_EQ(Display(effect, 2), t.cut) << "preset " << t.preset;
    }
}
