/*
 * Scales every sample by the square of the Fade parameter: ActivatePreset squares the value into
 * m_fFactor under the filter's region, and ProcessBlock multiplies each present channel by it
 * under the same region.
 */
#include "fade.h"

#include <cstring>

#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

CFade::CFade() : m_fFactor(1.f)
{
    m_Preset.Init(kParamCount);
    // A Fade of 1 gives a factor of 1, so a new filter passes audio unchanged.
    m_Preset.SetParameter(kParamFade, 1.f);
    ActivatePreset();
}

CFade::~CFade() {}

CFilter* CFade::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CFade::Create()
{
    return new CFade;
}

void CFade::GetEffectName(char* out)
{
    std::strcpy(out, "Fade");
}

int32_t CFade::GetUniqueID()
{
    return FourCharCode("TWfd");
}

int32_t CFade::GetParameterCount()
{
    return kParamCount;
}

void CFade::GetParameterLabel(int32_t index, char* out)
{
    if (index == kParamFade)
        std::strcpy(out, "dB");
}

void CFade::GetParameterDisplay(int32_t index, char* out)
{
    if (index == kParamFade)
        FormatLevel(out, GetParameter(kParamFade));
}

void CFade::GetParameterName(int32_t index, char* out)
{
    if (index == kParamFade)
        std::strcpy(out, "Fade");
}

bool CFade::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    for (uint32_t i = 0; i < samples; ++i) {
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            if (in[ch] == nullptr || out[ch] == nullptr)
                continue;
            const float y = in[ch][i] * m_fFactor;
            out[ch][i] = add ? out[ch][i] + y : y;
        }
    }
    return true;
}

int32_t CFade::Reset()
{
    // Nothing is held between samples, so there is nothing to clear.
    return 1;
}

void CFade::Delete()
{
    delete this;
}

void CFade::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float f = m_Preset.GetParameter(kParamFade);
    // Squaring makes the control finer near silence: f = 0.5 gives 0.25, and f = −0.5 gives 0.25
    // as well.
    m_fFactor = f * f;
}
