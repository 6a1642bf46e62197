#include "humstripper.h"

#include "fourcc.h"
#include "textformat.h"
#include "toneremove.h"

namespace {

struct MapSetting {
    float fMin, fMax, fValue;
    int32_t lControl;
};

struct ControlSetting {
    const char* name;
    const char* label;
    float fValue;
    int32_t lDisplayType;
    int32_t lMapCount;
    int32_t lMaps[2];
};

// Tone remover: Frequency, Width, Cut, Harmonics, as the controls' defaults
// give them.
const float kPrototype[4] = {0.2301f, 0.2271f, 0.0745f, 0.6058f};

const MapSetting kMaps[4] = {
    {0.1781f, 0.2589f, 0.23f, 0},  // Frequency: about 40 to 75 Hz
    {0.022f, 0.263f, 0.08f, 1},    // Width grows with Strength
    {0.5f, 0.f, 0.5f, 1},          // Cut: inverted, a deeper notch with Strength
    {0.f, 0.796f, 0.482f, 2},      // Harmonics
};

const ControlSetting kControls[3] = {
    {"Frequency", "Hz", 0.6438f, 0, 1, {0}},            // the tone remover's Frequency display
    {"Strength", "dB", 0.851f, 1, 2, {1, 2}},           // the tone remover's Cut display
    {"Hum Distortion", "", 0.761f, kDisplayPercent, 1, {3}},
};

const struct {
    const char* name;
    float values[3];
} kPresets[2] = {
    {"Remove 60 Hz", {0.6438f, 0.851f, 0.761f}},
    {"Remove 50 Hz", {0.3536f, 0.873f, 0.769f}},
};

}  // namespace

CHumStripper::CHumStripper()
{
    CopyText(m_szEffectName, "Tarnwell Hum Stripper", kEffectNameSize);
    m_lUniqueID = FourCharCode("twhs");

    CToneRemove prototype;
    for (int32_t i = 0; i < 4; ++i)
        prototype.SetParameter(i, kPrototype[i]);
    InstallFilter(&prototype, false, 0);
    for (int32_t i = 0; i < 4; ++i) {
        CParamMap* map = GetParamMap(i);
        map->m_lFilter = 0;
        map->m_lParam = i;
        map->m_fMin = kMaps[i].fMin;
        map->m_fMax = kMaps[i].fMax;
        map->m_fValue = kMaps[i].fValue;
        map->m_lControl = kMaps[i].lControl;
    }

    for (const ControlSetting& setting : kControls) {
        const int32_t c = AllocateParameter();
        SetControlName(c, setting.name, setting.label);
        CControlParam* control = GetControlParam(c);
        control->m_fValue = setting.fValue;
        control->m_lDisplayType = setting.lDisplayType;
        control->m_lMapCount = setting.lMapCount;
        for (int32_t k = 0; k < setting.lMapCount; ++k)
            control->m_lMaps[k] = setting.lMaps[k];
    }

    for (const auto& preset : kPresets) {
        const int32_t p = AddPreset(preset.name);
        for (int32_t c = 0; c < 3; ++c)
            SetPresetParameter(p, c, preset.values[c]);
    }
}

CHumStripper::~CHumStripper() = default;
