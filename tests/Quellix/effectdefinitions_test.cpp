// Every effect against its definition table: identity, chain, maps, controls,
// presets, what each preset sends to every filter parameter, and that steady
// blocks allocate nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "allocationcounter.h"
#include "effectdefinitions.h"

namespace {

struct Deleter {
    void operator()(CFilterWrap* effect) const { effect->Delete(); }
};
using EffectPtr = std::unique_ptr<CFilterWrap, Deleter>;

std::string EffectName(const testing::TestParamInfo<EffectDefinition>& info)
{
    return info.param.name;
}

class EffectDefinitionTest : public testing::TestWithParam<EffectDefinition> {
protected:
    EffectPtr Make() const { return EffectPtr(GetParam().make()); }
};

}  // namespace

TEST_P(EffectDefinitionTest, IdentityChainAndSizes)
{
    const EffectDefinition& def = GetParam();
    EffectPtr effect = Make();
    char text[64];
    effect->GetEffectName(text);
    EXPECT_STREQ(text, def.effectName);
    EXPECT_EQ(effect->GetUniqueID(), def.uniqueId);
    EXPECT_EQ(effect->IsOnlyStereo(), def.onlyStereo);
    EXPECT_EQ(effect->GetParameterCount(), static_cast<int32_t>(def.controls.size()));
    EXPECT_EQ(effect->m_lParamCount, static_cast<int32_t>(def.maps.size()));
    EXPECT_EQ(effect->m_lPresetCount, static_cast<int32_t>(def.presets.size()));
    ASSERT_EQ(effect->m_lFilterCount, static_cast<int32_t>(def.filters.size()));
    for (int32_t i = 0; i < effect->m_lFilterCount; ++i) {
        const CFilterNode* node = effect->GetFilterNode(i);
        EXPECT_EQ(node->m_lChannel, 0) << "node " << i;
        node->m_pFilter->GetEffectName(text);
        EXPECT_STREQ(text, def.filters[i]) << "node " << i;
    }
}

TEST_P(EffectDefinitionTest, MapsControlsAndPresets)
{
    const EffectDefinition& def = GetParam();
    EffectPtr effect = Make();
    for (size_t i = 0; i < def.maps.size(); ++i) {
        const MapRow& row = def.maps[i];
        const CParamMap* map = effect->GetParamMap(static_cast<int32_t>(i));
        EXPECT_EQ(map->m_lFilter, row.node) << "map " << i;
        EXPECT_EQ(map->m_lParam, row.param) << "map " << i;
        EXPECT_EQ(map->m_fMin, row.min) << "map " << i;
        EXPECT_EQ(map->m_fMax, row.max) << "map " << i;
        EXPECT_EQ(map->m_fValue, row.value) << "map " << i;
        EXPECT_EQ(map->m_lControl < 0 ? -1 : map->m_lControl, row.control) << "map " << i;
    }
    char text[64];
    for (size_t c = 0; c < def.controls.size(); ++c) {
        const ControlRow& row = def.controls[c];
        const CControlParam* control = effect->GetControlParam(static_cast<int32_t>(c));
        EXPECT_STREQ(control->m_szName, row.name) << "control " << c;
        EXPECT_STREQ(control->m_szLabel, row.label) << "control " << c;
        EXPECT_EQ(control->m_fValue, row.value) << "control " << c;
        EXPECT_EQ(control->m_lDisplayType, row.displayType) << "control " << c;
        ASSERT_EQ(control->m_lMapCount, static_cast<int32_t>(row.maps.size())) << "control " << c;
        for (size_t k = 0; k < row.maps.size(); ++k)
            EXPECT_EQ(control->m_lMaps[k], row.maps[k]) << "control " << c << ", entry " << k;
        effect->GetParameterName(static_cast<int32_t>(c), text);
        EXPECT_STREQ(text, row.name);
        effect->GetParameterLabel(static_cast<int32_t>(c), text);
        EXPECT_STREQ(text, row.label);
    }
    for (size_t p = 0; p < def.presets.size(); ++p) {
        ASSERT_EQ(effect->GetPresetNameIndexed(static_cast<int32_t>(p), text), 1);
        EXPECT_STREQ(text, def.presets[p].name) << "preset " << p;
        for (size_t c = 0; c < def.controls.size(); ++c)
            EXPECT_EQ(effect->GetPresetParameterIndexed(static_cast<int32_t>(p), static_cast<int32_t>(c)),
                      def.presets[p].values[c])
                << "preset " << p << ", control " << c;
    }
}

// Each filter parameter that a map reaches holds, after each preset, the
// mapping formula in single precision: m_fMin + (m_fMax − m_fMin)·v for the
// control's value v, or the fixed value; fixed maps are applied first, so a
// parameter that a control also drives ends at the control's value.
TEST_P(EffectDefinitionTest, EveryPresetSendsTheMappedValueToEveryParameter)
{
    const EffectDefinition& def = GetParam();
    EffectPtr effect = Make();
    for (size_t p = 0; p < def.presets.size(); ++p) {
        effect->SetPreset(static_cast<int32_t>(p));
        std::map<std::pair<int32_t, int32_t>, float> expected;
        for (const MapRow& row : def.maps)
            if (row.control < 0)
                expected[{row.node, row.param}] = row.value;
        for (size_t c = 0; c < def.controls.size(); ++c) {
            const float v = def.presets[p].values[c];
            for (int32_t m : def.controls[c].maps) {
                const MapRow& row = def.maps[m];
                expected[{row.node, row.param}] = row.min + (row.max - row.min) * v;
            }
        }
        for (const auto& [key, value] : expected) {
            CFilter* filter = effect->GetFilterNode(key.first)->m_pFilter;
            EXPECT_EQ(filter->GetParameter(key.second), value)
                << def.name << ", preset " << p << ", node " << key.first << ", parameter " << key.second;
        }
    }
}

TEST_P(EffectDefinitionTest, SteadyBlocksAllocateNothing)
{
    EffectPtr effect = Make();
    effect->SetPreset(0);
    effect->Reset();
    effect->SetChannels(2);
    effect->SetSampleRate(48000);
    effect->SetBlockSize(512);
    std::vector<float> left(512), right(512), outLeft(512), outRight(512);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<float>(std::sin(i * 0.1) * 0.5);
        right[i] = -left[i];
    }
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    effect->ProcessBlock(in, out, 512, false);  // the first block may start the filters
    AllocationCounter counter;
    for (int i = 0; i < 8; ++i) {
        effect->ProcessBlock(in, out, 512, false);
        effect->ProcessBlock(in, in, 512, false);  // in place, as the Audio Unit adapter calls
        effect->ProcessBlock(in, out, 512, true);
    }
    EXPECT_EQ(counter.Count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, EffectDefinitionTest, testing::ValuesIn(EffectDefinitions()), EffectName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EffectDefinitionTest);
