#include "dynamicnoise.h"

#include "compander.h"
#include "fourcc.h"
#include "textformat.h"

namespace {

struct MapSetting {
    float min;
    float max;
    float value;
    int32_t control;
};

// Maps 0 to 8 for the compander's parameters 0 to 8; map 9 ("Delay") keeps
// what InstallFilter made of it. A fixed map (control −1) applies its value
// only.
const MapSetting kMaps[] = {
    {0.465f, 0.555f, 0.52f, -1},  // Pre Gain
    {0.f, 1.f, 0.f, -1},          // Compress
    {0.f, 1.f, 1.f, -1},          // compression Threshold
    {0.f, 1.f, 0.805f, 1},        // Expand, from "Fade"
    {0.52f, 1.f, 0.785f, 0},      // expansion Threshold, from "Threshold"
    {0.f, 1.f, 0.03f, -1},        // Attack
    {0.095f, 0.265f, 0.235f, -1}, // Release
    {0.52f, 0.59f, 0.635f, -1},   // Smoothing
    {0.5f, 1.f, 0.505f, -1},      // Post Gain
};

// The prototype's parameters 0 to 8; "Delay" keeps the compander's default.
const float kPrototype[] = {0.52f, 0.f, 1.f, 0.335f, 0.8032f, 0.03f, 0.235f, 0.635f, 0.505f};

struct PresetSetting {
    const char* name;
    float threshold;
    float fade;
};

const PresetSetting kPresets[] = {
    {"Moderate", 0.59f, 0.335f},
    {"Stronger", 0.76f, 0.42f},
    {"Noise Gate", 0.725f, 1.f},
};

}  // namespace

CDynamicNoise::CDynamicNoise()
{
    CopyText(m_szEffectName, "Tarnwell Noise Dimmer", kEffectNameSize);
    m_lUniqueID = FourCharCode("twdn");

    // One compander in branch 0, without automatic controls.
    CCompander prototype;
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kPrototype) / sizeof(kPrototype[0])); ++i)
        prototype.SetParameter(i, kPrototype[i]);
    InstallFilter(&prototype, false, 0);

    for (int32_t i = 0; i < static_cast<int32_t>(sizeof(kMaps) / sizeof(kMaps[0])); ++i) {
        CParamMap* map = GetParamMap(i);
        map->m_lFilter = 0;
        map->m_lParam = i;
        map->m_fMin = kMaps[i].min;
        map->m_fMax = kMaps[i].max;
        map->m_fValue = kMaps[i].value;
        map->m_lControl = kMaps[i].control;
    }

    const int32_t threshold = AllocateParameter();
    SetControlName(threshold, "Threshold", "dB");
    CControlParam* control = GetControlParam(threshold);
    control->m_fValue = 0.59f;
    control->m_lDisplayType = 0;  // the compander's expansion-threshold display (map 4)
    control->m_lMapCount = 1;
    control->m_lMaps[0] = 4;

    const int32_t fade = AllocateParameter();
    SetControlName(fade, "Fade", "");
    control = GetControlParam(fade);
    control->m_fValue = 0.335f;
    control->m_lDisplayType = kDisplayPercent;
    control->m_lMapCount = 1;
    control->m_lMaps[0] = 3;

    for (const PresetSetting& preset : kPresets) {
        const int32_t index = AddPreset(preset.name);
        SetPresetParameter(index, threshold, preset.threshold);
        SetPresetParameter(index, fade, preset.fade);
    }
}

CDynamicNoise::~CDynamicNoise() = default;
