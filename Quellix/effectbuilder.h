// Helpers for the effect constructors: each effect writes its maps, controls
// and presets as tables and applies them with these, in the container's own
// operations (GetParamMap, AllocateParameter, SetControlName, GetControlParam,
// AddPreset, SetPresetParameter).
#pragma once

#include <cstdint>

#include "filterwrap.h"

// One parameter map as the definition gives it.
struct MapSetting {
    int32_t node;     // installed filter
    int32_t param;    // parameter of that filter
    float min;        // filter value at control value 0
    float max;        // filter value at control value 1
    float value;      // fixed value when no control drives the map
    int32_t control;  // driving control, −1 for a fixed map
};

// One control: name, label, default value, display type and driven maps.
struct ControlSetting {
    const char* name;
    const char* label;
    float value;
    int32_t displayType;  // kDisplay… or the control's map entry whose filter text is shown
    int32_t mapCount;
    int32_t maps[kMapsPerControl];
};

// One factory preset: a name and one value per control.
struct PresetSetting {
    const char* name;
    float values[4];
};

// Rewrites maps first … first + count − 1 in order.
inline void RewriteMaps(CFilterWrap& effect, int32_t first, const MapSetting* settings, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        CParamMap* map = effect.GetParamMap(first + i);
        map->m_lFilter = settings[i].node;
        map->m_lParam = settings[i].param;
        map->m_fMin = settings[i].min;
        map->m_fMax = settings[i].max;
        map->m_fValue = settings[i].value;
        map->m_lControl = settings[i].control;
    }
}

// Allocates, names and fills one control per setting, in order.
inline void AddControls(CFilterWrap& effect, const ControlSetting* settings, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t c = effect.AllocateParameter();
        effect.SetControlName(c, settings[i].name, settings[i].label);
        CControlParam* control = effect.GetControlParam(c);
        control->m_fValue = settings[i].value;
        control->m_lDisplayType = settings[i].displayType;
        control->m_lMapCount = settings[i].mapCount;
        for (int32_t k = 0; k < settings[i].mapCount; ++k)
            control->m_lMaps[k] = settings[i].maps[k];
    }
}

// Adds the presets in order, each with `controls` values.
inline void AddPresets(CFilterWrap& effect, const PresetSetting* settings, int32_t count, int32_t controls)
{
    for (int32_t i = 0; i < count; ++i) {
        const int32_t p = effect.AddPreset(settings[i].name);
        for (int32_t c = 0; c < controls; ++c)
            effect.SetPresetParameter(p, c, settings[i].values[c]);
    }
}

// Sets a prototype's parameters 0 … count − 1.
inline void SetParameters(CFilter& filter, const float* values, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        filter.SetParameter(i, values[i]);
}

template <typename T, int32_t N>
constexpr int32_t CountOf(const T (&)[N])
{
    return N;
}
