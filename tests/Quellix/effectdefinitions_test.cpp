// The six effects against tables written out from their definitions:
// identity, chain, maps, controls, presets, what each preset sends to every
// filter parameter, and that steady blocks allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "allocationcounter.h"
#include "effectdefinition.h"
#include "effectfacts.h"

namespace {

// One row of the table that every test in this suite checks a built effect against; each test case
// gets its own copy through the test parameter.
struct EffectDefinition {
    // Gives the display name, the test-name key, the unique ID, the parameter and program counts
    // and the factory that builds the effect.
    const EffectFacts* facts;  // identity and sizes
    // Compared with IsOnlyStereo(); only Gleam sets it.
    bool onlyStereo;
    // Must match the container's node count and, node by node, each node filter's GetEffectName
    // text.
    std::vector<const char*> filters;  // effect names of the nodes, in order
    // One row per filter parameter the container sets: node index, parameter index, two ends, a
    // value, then the control that drives it or −1 for none. A driven value runs from the first
    // end to the second, for example AutoHush Attack is 0.005 + (0.03 − 0.005)·0.195 = 0.009875.
    // The second end may be lower, as in HumStripper's Cut, so the mapping falls as the control
    // rises. The row count must equal m_lParamCount.
    std::vector<MapRow> maps;
    // One row per host control. Its last field lists positions in maps, so reordering or inserting
    // map rows means renumbering these lists, for example AutoHush "Decay" {1, 2} names the Attack
    // and Release rows.
    std::vector<ControlRow> controls;
    // Each preset gives one value per control, in the order of controls.
    std::vector<PresetRow> presets;
};

// Builds the table afresh on each call. FindEffect looks each effect up by name, so a name it does
// not know leaves a facts pointer that the tests then dereference.
std::vector<EffectDefinition> Definitions()
{
    // Order here is the order of the instantiated test cases.
    std::vector<EffectDefinition> effects;
    // A single node driven by a single control, with no fixed rows.
    effects.push_back({FindEffect("NoiseThinner"),
                       false,
                       {"NoiseReduction"},
                       {
                           {0, 0, 0.f, 1.f, 0.5f, 0},  // Noise Reduction from "Strength"
                       },
                       {
                           {"Strength", "", 0.418f, -3, {0}},
                       },
                       {
                           {"Moderate", {0.418f}},
                           {"Just a Touch", {0.082f}},
                           {"Overboard", {0.94f}},
                       }});
    // Both Attack and Release follow "Decay", so one control moves two gate parameters at once.
    effects.push_back({FindEffect("AutoHush"),
                       false,
                       {"Noise Gate"},
                       {
                           {0, 0, 0.f, 1.f, 0.8f, 0},         // Threshold from "Min Level"
                           {0, 1, 0.005f, 0.03f, 0.02f, 1},   // Attack from "Decay"
                           {0, 2, 0.015f, 0.175f, 0.04f, 1},  // Release from "Decay"
                       },
                       {
                           {"Min Level", "dB", 0.74f, 0, {0}},
                           {"Decay", "ms", 0.195f, 1, {1, 2}},
                       },
                       {
                           {"Conversation", {0.74f, 0.195f}},
                           {"Minimal", {0.665f, 0.39f}},
                           {"Extreme", {0.91f, 0.35f}},
                       }});
    // Eight of the ten compander rows carry −1 and only the two expansion rows follow a control.
    effects.push_back({FindEffect("NoiseDimmer"),
                       false,
                       {"Compander"},
                       {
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
                       },
                       {
                           {"Threshold", "dB", 0.59f, 0, {4}},
                           {"Fade", "", 0.335f, -3, {3}},
                       },
                       {
                           {"Moderate", {0.59f, 0.335f}},
                           {"Stronger", {0.76f, 0.42f}},
                           {"Noise Gate", {0.725f, 1.f}},
                       }});
    // "Strength" drives both Width and Cut, and "Hum Distortion" drives Harmonics.
    effects.push_back({FindEffect("HumStripper"),
                       false,
                       {"Tone Remover"},
                       {
                           {0, 0, 0.1781f, 0.2589f, 0.23f, 0},  // Frequency
                           {0, 1, 0.022f, 0.263f, 0.08f, 1},    // Width
                           {0, 2, 0.5f, 0.f, 0.5f, 1},          // Cut
                           {0, 3, 0.f, 0.796f, 0.482f, 2},      // Harmonics
                       },
                       {
                           {"Frequency", "Hz", 0.6438f, 0, {0}},
                           {"Strength", "dB", 0.851f, 1, {1, 2}},
                           {"Hum Distortion", "", 0.761f, -3, {3}},
                       },
                       {
                           {"Remove 60 Hz", {0.6438f, 0.851f, 0.761f}},
                           {"Remove 50 Hz", {0.3536f, 0.873f, 0.769f}},
                       }});
    // Three nodes. "Noise Reduction" reaches four rows across the first two nodes, map positions
    // 0, 1, 4 and 9. The fourth tone-remover parameter appears in two rows, one driven and one
    // fixed, and both count toward m_lParamCount.
    effects.push_back({FindEffect("Cleaner"),
                       false,
                       {"NoiseReduction", "Compander", "Tone Remover"},
                       {
                           {0, 0, 0.f, 0.569f, 0.219f, 0},      // Noise Reduction
                           {1, 0, 0.5f, 0.438f, 0.5f, 0},       // Pre Gain
                           {1, 1, 0.f, 1.f, 0.942f, -1},        // Compress
                           {1, 2, 0.f, 1.f, 0.971f, -1},        // compression Threshold
                           {1, 3, 0.f, 0.27f, 0.365f, 0},       // Expand
                           {1, 4, 0.f, 1.f, 0.664f, -1},        // expansion Threshold
                           {1, 5, 0.f, 1.f, 0.02f, -1},         // Attack
                           {1, 6, 0.f, 1.f, 0.04f, -1},         // Release
                           {1, 7, 0.f, 1.f, 0.5f, -1},          // Smoothing
                           {1, 8, 0.5f, 0.708f, 0.5f, 0},       // Post Gain
                           {2, 0, 0.1932f, 0.2589f, 0.1f, 1},   // tone Frequency, in the compander's Delay map
                           {2, 1, 0.102f, 0.073f, 0.036f, 2},   // Width
                           {2, 2, 0.575f, 0.f, 0.5f, 2},        // Cut
                           {2, 3, 0.f, 0.708f, 0.5f, 3},        // Harmonics
                           {2, 3, 0.f, 1.f, 0.3221f, -1},       // Harmonics, as installed
                       },
                       {
                           {"Noise Reduction", "", 0.507f, -3, {0, 1, 4, 9}},
                           {"Hum Frequency", "Hz", 0.679f, 0, {10}},
                           {"Hum Cut", "dB", 0.41f, 1, {11, 12}},
                           {"Hum Harmonics", "", 0.455f, -3, {13}},
                       },
                       {
                           {"Remove Noise", {1.f, 0.f, 0.f, 0.f}},
                           {"Remove 60 Hz Hum", {0.f, 0.56f, 0.5f, 0.134f}},
                           {"Remove 50 Hz Hum", {0.f, 0.209f, 0.679f, 0.127f}},
                           {"Hum & Noise Begone!", {0.507f, 0.567f, 0.41f, 0.455f}},
                       }});
    // Five nodes and 31 map rows. Control 1 reaches only the second compander, positions 16 and
    // 17, and control 3 reaches every driven reverb row, 26 to 30.
    effects.push_back({FindEffect("Gleam"),
                       true,
                       {"NoiseReduction", "Compander", "BiQuad Filter", "Compander", "Reverb"},
                       {
                           {0, 0, 0.f, 0.569f, 0.219f, 0},
                           {1, 0, 0.5f, 0.438f, 0.5f, 0},
                           {1, 1, 0.f, 1.f, 0.942f, -1},
                           {1, 2, 0.f, 1.f, 0.971f, -1},
                           {1, 3, 0.f, 0.27f, 0.365f, 0},
                           {1, 4, 0.f, 1.f, 0.664f, -1},
                           {1, 5, 0.f, 1.f, 0.02f, -1},
                           {1, 6, 0.f, 1.f, 0.04f, -1},
                           {1, 7, 0.f, 1.f, 0.5f, -1},
                           {1, 8, 0.5f, 0.657f, 0.5f, 0},
                           {1, 9, 0.f, 1.f, 0.f, -1},
                           {2, 0, 0.f, 1.f, 0.949f, -1},
                           {2, 1, 0.825f, 0.708f, 0.803f, 2},
                           {2, 2, 0.f, 1.f, 0.5f, -1},
                           {2, 3, 0.425f, 0.8f, 0.569f, 2},
                           {3, 0, 0.f, 1.f, 0.5f, -1},
                           {3, 1, 0.f, 0.905f, 0.423f, 1},
                           {3, 2, 0.891f, 0.774f, 0.803f, 1},
                           {3, 3, 0.f, 1.f, 0.f, -1},
                           {3, 4, 0.f, 1.f, 0.4f, -1},
                           {3, 5, 0.f, 1.f, 0.02f, -1},
                           {3, 6, 0.f, 1.f, 0.04f, -1},
                           {3, 7, 0.f, 1.f, 0.5f, -1},
                           {3, 8, 0.f, 1.f, 0.5f, -1},
                           {3, 9, 0.f, 1.f, 0.f, -1},
                           {4, 0, 0.f, 1.f, 0.f, -1},
                           {4, 1, 0.19f, 0.416f, 0.292f, 3},
                           {4, 2, 0.591f, 0.978f, 1.f, 3},
                           {4, 3, 0.306f, 1.f, 1.f, 3},
                           {4, 4, 0.f, 1.f, 0.431f, 3},
                           {4, 5, 1.f, 0.642f, 0.942f, 3},
                       },
                       {
                           {"Noise Reduction", "", 0.522f, -3, {0, 1, 4, 9}},
                           {"Compression", "", 0.53f, 0, {16, 17}},
                           {"Brightness", "", 0.925f, -3, {12, 14}},
                           {"Ambience", "", 0.515f, -3, {26, 27, 28, 29, 30}},
                       },
                       {
                           {"Remove Noise", {0.896f, 0.642f, 0.5f, 0.112f}},
                           {"Add Ambience", {0.179f, 0.634f, 0.313f, 0.91f}},
                           {"Flatten", {0.366f, 0.963f, 0.104f, 0.396f}},
                           {"Overall Improvement", {0.478f, 0.47f, 0.455f, 0.463f}},
                           {"Brighten", {0.522f, 0.53f, 0.925f, 0.515f}},
                       }});
    return effects;
}

// The effect is freed through its own Delete() rather than by the default delete, so each
// EffectPtr ends with that call.
struct Deleter {
    void operator()(CFilterWrap* effect) const { effect->Delete(); }
};
using EffectPtr = std::unique_ptr<CFilterWrap, Deleter>;

// Names each instantiated case by the facts key, so the keys must differ between effects and be
// usable as test-name suffixes.
std::string EffectName(const testing::TestParamInfo<EffectDefinition>& info)
{
    return info.param.facts->key;
}

class EffectDefinitionTest : public testing::TestWithParam<EffectDefinition> {
protected:
    // Each call builds a fresh effect through the facts factory, so the tests share no state.
    EffectPtr Make() const { return EffectPtr(GetParam().facts->make()); }
};

}  // namespace

// Checks identity and sizes before any preset or processing.
TEST_P(EffectDefinitionTest, IdentityChainAndSizes)
{
    const EffectDefinition& def = GetParam();
    EffectPtr effect = Make();
    // 64 bytes is the room given to GetEffectName for both the effect's name and each node's name.
    char text[64];
    effect->GetEffectName(text);
    EXPECT_STREQ(text, def.facts->name);
    EXPECT_EQ(effect->GetUniqueID(), def.facts->Id());
    EXPECT_EQ(effect->IsOnlyStereo(), def.onlyStereo);
    // The control table, the facts record and the effect must all agree on the parameter count;
    // the map table is checked against m_lParamCount instead, so controls and map rows are counted
    // apart.
    EXPECT_EQ(effect->GetParameterCount(), static_cast<int32_t>(def.controls.size()));
    EXPECT_EQ(effect->GetParameterCount(), def.facts->parameters);
    EXPECT_EQ(effect->m_lParamCount, static_cast<int32_t>(def.maps.size()));
    EXPECT_EQ(effect->m_lPresetCount, static_cast<int32_t>(def.presets.size()));
    EXPECT_EQ(effect->m_lPresetCount, def.facts->programs);
    // ASSERT rather than EXPECT, because the loop below indexes def.filters by the effect's own
    // count and must not run past the table.
    ASSERT_EQ(effect->m_lFilterCount, static_cast<int32_t>(def.filters.size()));
    for (int32_t i = 0; i < effect->m_lFilterCount; ++i) {
        const CFilterNode* node = effect->GetFilterNode(i);
        // Every node is expected on channel 0.
        EXPECT_EQ(node->m_lChannel, 0) << "node " << i;
        node->m_pFilter->GetEffectName(text);
        EXPECT_STREQ(text, def.filters[i]) << "node " << i;
    }
}

TEST_P(EffectDefinitionTest, MapsAndControls)
{
    EffectPtr effect = Make();
    // ExpectMaps and ExpectControls compare the effect's stored rows field by field with the
    // tables.
    ExpectMaps(*effect, GetParam().maps);
    ExpectControls(*effect, GetParam().controls);
}

// Every preset of every effect against the mapping formula in single
// precision, for every filter parameter a map reaches.
TEST_P(EffectDefinitionTest, EveryPresetSendsTheMappedValueToEveryParameter)
{
    EffectPtr effect = Make();
    // Each preset is set in turn, and every map row's target is compared with the value the row's
    // formula gives from that preset.
    ExpectPresetsDriveFilters(*effect, GetParam().maps, GetParam().presets);
}

// Steady blocks, a reset and a parameter change, all of which a host may do
// on its audio thread, allocate nothing.
TEST_P(EffectDefinitionTest, SteadyBlocksResetsAndParameterChangesAllocateNothing)
{
    // The effect is set up in the order a host would use: preset, reset, channel count, rate,
    // block size.
    EffectPtr effect = Make();
    effect->SetPreset(0);
    effect->Reset();
    effect->SetChannels(2);
    effect->SetSampleRate(48000);
    effect->SetBlockSize(512);
    // The 512-sample buffers match the announced block size, so no block in the loop is longer
    // than announced.
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    for (size_t i = 0; i < left.size(); ++i) {
        // A sine of half amplitude on the left and its negation on the right, so both channels
        // carry signal.
        left[i] = static_cast<float>(std::sin(i * 0.1) * 0.5);
        right[i] = -left[i];
    }
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    // Kept outside the counter's lifetime so that any allocation on the first block is not
    // counted.
    effect->ProcessBlock(in, out, 512, false);  // the first block may start the filters
    // Only allocations after this point count.
    AllocationCounter counter;
    // Each of the 8 rounds runs separate buffers, in place and with the boolean flag set, then a
    // reset and a parameter change.
    for (int i = 0; i < 8; ++i) {
        effect->ProcessBlock(in, out, 512, false);
        effect->ProcessBlock(in, in, 512, false);  // in place, as the Audio Unit adapter calls
        effect->ProcessBlock(in, out, 512, true);
        effect->Reset();
        // The modulo cycles through the controls, for example 0, 1, 0, 1… for AutoHush's two;
        // NoiseThinner's single control takes every change.
        effect->SetParameter(i % effect->GetParameterCount(), 0.7f);
    }
    EXPECT_EQ(counter.Count(), 0);
}

// One case per table row, named by EffectName.
INSTANTIATE_TEST_SUITE_P(Effects, EffectDefinitionTest, testing::ValuesIn(Definitions()), EffectName);
