#include "humstripper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sinegain.h"
#include "toneremove.h"

namespace {

constexpr double kPreset0Fundamental = 59.93;  // Hz: Frequency 0.230119 through the tone remover's law

CToneRemove& ToneRemover(CHumStripper& effect)
{
    return *static_cast<CToneRemove*>(effect.GetFilterNode(0)->m_pFilter);
}

std::string Display(CFilterWrap& effect, int32_t index)
{
    char text[32] = "untouched";
    effect.GetParameterDisplay(index, text);
    return text;
}

// The fundamental of a tone-remover Frequency value, in double.
double Fundamental(double v)
{
    return std::pow(10.0, v * std::log10(2394.0151) + 1.0);
}

SineMeasurement Slow(double rate)
{
    SineMeasurement m;
    m.sampleRate = rate;
    m.settleSeconds = 3.0;
    m.measureSeconds = 2.0;
    return m;
}

}  // namespace

TEST(HumStripper, PresetsGiveTheDocumentedFilterSettings)
{
    constexpr float kSixDigits = 1e-6f;
    CHumStripper effect;
    effect.SetPreset(0);
    CToneRemove& tone = ToneRemover(effect);
    const float preset0[] = {0.230119f, 0.227091f, 0.0745f, 0.605756f};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_NEAR(tone.GetParameter(i), preset0[i], kSixDigits) << "parameter " << i;
    EXPECT_NEAR(Fundamental(tone.GetParameter(CToneRemove::kParamFrequency)), kPreset0Fundamental, 0.01);

    effect.SetPreset(1);
    EXPECT_NEAR(tone.GetParameter(CToneRemove::kParamFrequency), 0.206671f, kSixDigits);
    EXPECT_NEAR(Fundamental(tone.GetParameter(CToneRemove::kParamFrequency)), 49.9, 0.05);
}

TEST(HumStripper, DisplayTexts)
{
    CHumStripper effect;
    effect.SetPreset(0);
    EXPECT_EQ(Display(effect, 2), "76");
    // Frequency and Strength show the tone remover's own texts: the
    // fundamental on the round law, 10^(0.230119·log10(2400) + 1) = 59.959 Hz
    // (it runs at 59.93 Hz), and the cut in dB, 0.0745·80 − 40.
    EXPECT_EQ(Display(effect, 0), "60.0");
    EXPECT_EQ(Display(effect, 1), "-34.0");
    EXPECT_EQ(Display(effect, 3), "");
}

TEST(HumStripper, Preset0RemovesSixtyHertzAndKeepsTheRest)
{
    CHumStripper effect;
    effect.SetPreset(0);
    effect.Reset();
    effect.SetChannels(2);
    effect.SetSampleRate(48000);
    effect.SetBlockSize(512);
    EXPECT_LT(SineGainDb(effect, kPreset0Fundamental, Slow(48000)), -30.0);
    effect.Reset();
    EXPECT_GT(SineGainDb(effect, 5000.0, Slow(48000)), -0.1);
    effect.Reset();
    EXPECT_GT(SineGainDb(effect, 5000.0, Slow(48000), 1), -0.1) << "right channel";
}

// The container re-activates its filters when the rate changes, so the order
// of preset selection and rate does not matter.
TEST(HumStripper, RateBeforeOrAfterThePresetNotchesTheSameFrequency)
{
    CHumStripper presetFirst, rateFirst;
    presetFirst.SetPreset(0);
    presetFirst.SetSampleRate(44100);
    rateFirst.SetSampleRate(44100);
    rateFirst.SetPreset(0);
    const CToneRemove& a = ToneRemover(presetFirst);
    const CToneRemove& b = ToneRemover(rateFirst);
    ASSERT_EQ(a.m_lSectionCount, b.m_lSectionCount);
    for (int32_t i = 0; i < a.m_lSectionCount; ++i) {
        EXPECT_EQ(a.m_Taps[i].a1, b.m_Taps[i].a1) << "section " << i;
        EXPECT_EQ(a.m_Taps[i].b0, b.m_Taps[i].b0) << "section " << i;
    }
    presetFirst.Reset();
    EXPECT_LT(SineGainDb(presetFirst, kPreset0Fundamental, Slow(44100)), -30.0);
}
