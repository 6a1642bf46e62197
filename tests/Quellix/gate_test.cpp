#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "effectdefinition.h"
#include "gate.h"
#include "noisegate.h"

namespace {

CFilter* Gate(CGate& effect)
{
    return effect.GetFilterNode(0)->m_pFilter;
}

}  // namespace

// Identity, chain, maps, controls, presets and allocation: the effect-definition
// table (effectdefinitions_test.cpp). "Conversation" sets the gate to −26 dB,
// an attack of 0.005 + 0.025·0.195 = 0.009875 and a release of
// 0.015 + 0.16·0.195 = 0.0462.
TEST(AutoHush, ConversationSetsTheGate)
{
    CGate effect;
    effect.SetPreset(0);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(CNoiseGate::kParamThreshold), 0.74f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(CNoiseGate::kParamAttack), 0.009875f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(CNoiseGate::kParamRelease), 0.0462f);
}

TEST(AutoHush, DecayEndsDriveAttackAndRelease)
{
    CGate effect;
    effect.SetPreset(0);
    effect.SetParameter(1, 0.f);
    EXPECT_EQ(Gate(effect)->GetParameter(CNoiseGate::kParamAttack), 0.005f);
    EXPECT_EQ(Gate(effect)->GetParameter(CNoiseGate::kParamRelease), 0.015f);
    effect.SetParameter(1, 1.f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(CNoiseGate::kParamAttack), 0.03f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(CNoiseGate::kParamRelease), 0.175f);
}

// "Min Level" shows the gate's threshold in dB, "Decay" its release in ms,
// both truncated toward zero in single precision.
TEST(AutoHush, DisplayTexts)
{
    struct Case {
        int32_t preset;
        const char* minLevel;
        const char* decay;
    };
    const Case cases[] = {{0, "-26", "46"}, {1, "-33", "77"}, {2, "-9", "70"}};
    CGate effect;
    for (const Case& c : cases) {
        effect.SetPreset(c.preset);
        char text[32];
        effect.GetParameterDisplay(0, text);
        EXPECT_STREQ(text, c.minLevel) << "preset " << c.preset;
        effect.GetParameterDisplay(1, text);
        EXPECT_STREQ(text, c.decay) << "preset " << c.preset;
    }
}

// "Conversation" gates at −26 dB: a tone below stays silent, one above opens
// to full gain.
TEST(AutoHush, MutesBelowMinLevelAndPassesAbove)
{
    CGate effect;
    SetUpLikeAnAdapter(effect);
    struct Case {
        float amplitude;
        bool passes;
    };
    for (const Case c : {Case{0.04f, false}, Case{0.06f, true}}) {
        effect.Reset();
        std::vector<float> left(512), right(512);
        float* io[2] = {left.data(), right.data()};
        float last = 0.f;
        for (int block = 0; block < 20; ++block) {
            for (size_t s = 0; s < left.size(); ++s)
                left[s] = right[s] = (s % 2 ? c.amplitude : -c.amplitude);
            effect.ProcessBlock(io, io, 512, false);
            last = right[511];
        }
        EXPECT_EQ(std::fabs(last), c.passes ? c.amplitude : 0.f) << "amplitude " << c.amplitude;
    }
}
