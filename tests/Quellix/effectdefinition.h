// Checks shared by the effect-definition tests: an effect's maps, controls
// and presets against tables written out from its definition, and the filter
// parameters each preset produces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "filterwrap.h"

struct MapRow {
    int32_t filter;
    int32_t param;
    float min;
    float max;
    float value;
    int32_t control;
};

struct ControlRow {
    const char* name;
    const char* label;
    float value;
    int32_t displayType;
    std::vector<int32_t> maps;
};

struct PresetRow {
    const char* name;
    std::vector<float> controls;
};

inline void ExpectMaps(CFilterWrap& effect, const std::vector<MapRow>& rows)
{
    ASSERT_EQ(effect.m_lParamCount, static_cast<int32_t>(rows.size()));
    for (int32_t i = 0; i < effect.m_lParamCount; ++i) {
        const CParamMap& map = *effect.GetParamMap(i);
        const MapRow& row = rows[i];
        EXPECT_EQ(map.m_lFilter, row.filter) << "map " << i;
        EXPECT_EQ(map.m_lParam, row.param) << "map " << i;
        EXPECT_EQ(map.m_fMin, row.min) << "map " << i;
        EXPECT_EQ(map.m_fMax, row.max) << "map " << i;
        EXPECT_EQ(map.m_fValue, row.value) << "map " << i;
        EXPECT_EQ(map.m_lControl, row.control) << "map " << i;
    }
}

inline void ExpectControls(CFilterWrap& effect, const std::vector<ControlRow>& rows)
{
    ASSERT_EQ(effect.GetParameterCount(), static_cast<int32_t>(rows.size()));
    for (int32_t c = 0; c < effect.GetParameterCount(); ++c) {
        const CControlParam& control = *effect.GetControlParam(c);
        const ControlRow& row = rows[c];
        char text[32];
        effect.GetParameterName(c, text);
        EXPECT_STREQ(text, row.name) << "control " << c;
        effect.GetParameterLabel(c, text);
        EXPECT_STREQ(text, row.label) << "control " << c;
        EXPECT_EQ(control.m_fValue, row.value) << "control " << c;
        EXPECT_EQ(control.m_lDisplayType, row.displayType) << "control " << c;
        EXPECT_EQ(std::vector<int32_t>(control.m_lMaps, control.m_lMaps + control.m_lMapCount), row.maps)
            << "control " << c;
    }
}

// For every preset, every filter parameter that a map reaches holds the map's
// fixed value or m_fMin + (m_fMax − m_fMin)·v of its control, in single
// precision, with the maps and presets taken from the tables. Fixed maps are
// applied before controls, and controls in order, so a parameter reached by
// several maps holds the last writer's value.
inline void ExpectPresetsDriveFilters(CFilterWrap& effect, const std::vector<MapRow>& maps,
                                      const std::vector<PresetRow>& presets)
{
    ASSERT_EQ(effect.m_lPresetCount, static_cast<int32_t>(presets.size()));
    for (int32_t p = 0; p < effect.m_lPresetCount; ++p) {
        char name[32];
        ASSERT_EQ(effect.GetPresetNameIndexed(p, name), 1);
        EXPECT_STREQ(name, presets[p].name);
        effect.SetPreset(p);
        for (size_t c = 0; c < presets[p].controls.size(); ++c)
            EXPECT_EQ(effect.GetParameter(static_cast<int32_t>(c)), presets[p].controls[c]) << name;
        std::map<std::pair<int32_t, int32_t>, float> expected;
        for (const MapRow& map : maps)
            if (map.control < 0)
                expected[{map.filter, map.param}] = map.value;
        for (size_t c = 0; c < presets[p].controls.size(); ++c) {
            const float v = presets[p].controls[c];
            const CControlParam& control = *effect.GetControlParam(static_cast<int32_t>(c));
            for (int32_t k = 0; k < control.m_lMapCount; ++k) {
                const MapRow& map = maps[control.m_lMaps[k]];
                expected[{map.filter, map.param}] = map.min + (map.max - map.min) * v;
            }
        }
        for (const auto& [key, value] : expected) {
            CFilter* filter = effect.GetFilterNode(key.first)->m_pFilter;
            EXPECT_EQ(filter->GetParameter(key.second), value)
                << name << ", filter " << key.first << ", parameter " << key.second;
        }
    }
}

// Set up as the host adapters do, at 48 kHz, stereo, 512-sample blocks.
inline void SetUpLikeAnAdapter(CFilterWrap& effect, int32_t preset = 0)
{
    effect.SetPreset(preset);
    effect.Reset();
    effect.SetChannels(2);
    effect.SetSampleRate(48000);
    effect.SetBlockSize(512);
}
