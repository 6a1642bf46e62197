#include "fftnoise.h"

#include "fourcc.h"
#include "noisereduction.h"
#include "textformat.h"

CFFTNoise::CFFTNoise()
{
    CopyText(m_szEffectName, "Tarnwell Noise Thinner", kEffectNameSize);
    m_lUniqueID = FourCharCode("twnt");

    // One noise-reduction filter in branch 0, without automatic controls.
    CNoiseReduction prototype;
    prototype.SetParameter(0, 0.418f);
    InstallFilter(&prototype, false, 0);

    CParamMap* map = GetParamMap(0);
    map->m_lFilter = 0;
    map->m_lParam = 0;
    map->m_fMin = 0.f;
    map->m_fMax = 1.f;
    map->m_fValue = 0.5f;
    map->m_lControl = 0;

    const int32_t control = AllocateParameter();
    SetControlName(control, "Strength", "");
    CControlParam* strength = GetControlParam(control);
    strength->m_fValue = 0.418f;
    strength->m_lDisplayType = kDisplayPercent;
    strength->m_lMapCount = 1;
    strength->m_lMaps[0] = 0;

    SetPresetParameter(AddPreset("Moderate"), 0, 0.418f);
    SetPresetParameter(AddPreset("Just a Touch"), 0, 0.082f);
    SetPresetParameter(AddPreset("Overboard"), 0, 0.94f);
}

CFFTNoise::~CFFTNoise() = default;
