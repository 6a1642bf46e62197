#include "gate.h"

#include "fourcc.h"
#include "noisegate.h"
#include "textformat.h"

namespace {

struct MapSetting {
    float min;
    float max;
    float value;
    int32_t control;
};

// Maps 0 to 2: the gate's threshold, attack and release.
const MapSetting kMaps[] = {
    {0.f, 1.f, 0.8f, 0},
    {0.005f, 0.03f, 0.02f, 1},
    {0.015f, 0.175f, 0.04f, 1},
};

struct PresetSetting {
    const char* name;
    float minLevel;
    float decay;
};

const PresetSetting kPresets[] = {
    {"Conversation", 0.74f, 0.195f},
    {"Minimal", 0.665f, 0.39f},
    {"Extreme", 0.91f, 0.35f},
};

}  // namespace

CGate::CGate()
{
    CopyText(m_szEffectName, "Tarnwell Auto Hush", kEffectNameSize);
    m_lUniqueID = FourCharCode("twgt");

    // One noise gate in branch 0, without automatic controls.
    CNoiseGate prototype;
    prototype.SetParameter(0, 0.74f);
    prototype.SetParameter(1, 0.0099f);
    prototype.SetParameter(2, 0.0462f);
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

    const int32_t minLevel = AllocateParameter();
    SetControlName(minLevel, "Min Level", "dB");
    CControlParam* control = GetControlParam(minLevel);
    control->m_fValue = 0.74f;
    control->m_lDisplayType = 0;  // the gate's threshold display (map 0)
    control->m_lMapCount = 1;
    control->m_lMaps[0] = 0;

    const int32_t decay = AllocateParameter();
    SetControlName(decay, "Decay", "ms");
    control = GetControlParam(decay);
    control->m_fValue = 0.195f;
    control->m_lDisplayType = 1;  // the gate's release display (map 2)
    control->m_lMapCount = 2;
    control->m_lMaps[0] = 1;
    control->m_lMaps[1] = 2;

    for (const PresetSetting& preset : kPresets) {
        const int32_t index = AddPreset(preset.name);
        SetPresetParameter(index, minLevel, preset.minLevel);
        SetPresetParameter(index, decay, preset.decay);
    }
}

CGate::~CGate() = default;
