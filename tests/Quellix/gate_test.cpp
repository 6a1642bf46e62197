#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "allocationcounter.h"
#include "effectdefinition.h"
#include "fourcc.h"
#include "gate.h"
#include "noisegate.h"

namespace {

const std::vector<MapRow> kMaps = {
    {0, 0, 0.f, 1.f, 0.8f, 0},           // Threshold from "Min Level"
    {0, 1, 0.005f, 0.03f, 0.02f, 1},     // Attack from "Decay"
    {0, 2, 0.015f, 0.175f, 0.04f, 1},    // Release from "Decay"
};

const std::vector<PresetRow> kPresets = {
    {"Conversation", {0.74f, 0.195f}},
    {"Minimal", {0.665f, 0.39f}},
    {"Extreme", {0.91f, 0.35f}},
};

CFilter* Gate(CGate& effect)
{
    return effect.GetFilterNode(0)->m_pFilter;
}

}  // namespace

TEST(AutoHush, Identity)
{
    CGate effect;
    char text[32];
    effect.GetEffectName(text);
    EXPECT_STREQ(text, "Tarnwell Auto Hush");
    EXPECT_EQ(effect.GetUniqueID(), FourCharCode("twgt"));
    EXPECT_FALSE(effect.IsOnlyStereo());
    ASSERT_EQ(effect.m_lFilterCount, 1);
    EXPECT_EQ(effect.GetFilterNode(0)->m_lChannel, 0);
    Gate(effect)->GetEffectName(text);
    EXPECT_STREQ(text, "Noise Gate");
}

TEST(AutoHush, MapsAndControls)
{
    CGate effect;
    ExpectMaps(effect, kMaps);
    ExpectControls(effect, {
                               {"Min Level", "dB", 0.74f, 0, {0}},
                               {"Decay", "ms", 0.195f, 1, {1, 2}},
                           });
}

TEST(AutoHush, PresetsDriveTheGate)
{
    CGate effect;
    ExpectPresetsDriveFilters(effect, kMaps, kPresets);

    effect.SetPreset(0);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(0), 0.74f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(1), 0.009875f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(2), 0.0462f);
}

TEST(AutoHush, DecayEndsDriveAttackAndRelease)
{
    CGate effect;
    effect.SetPreset(0);
    effect.SetParameter(1, 0.f);
    EXPECT_EQ(Gate(effect)->GetParameter(1), 0.005f);
    EXPECT_EQ(Gate(effect)->GetParameter(2), 0.015f);
    effect.SetParameter(1, 1.f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(1), 0.03f);
    EXPECT_FLOAT_EQ(Gate(effect)->GetParameter(2), 0.175f);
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

TEST(AutoHush, SteadyBlocksDoNotAllocate)
{
    CGate effect;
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
