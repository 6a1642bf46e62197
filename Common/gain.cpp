/*
 * Scales every sample by one factor derived from the single gain parameter. ActivatePreset
 * recomputes m_fFactor from the preset under the filter's region, and ProcessBlock reads it under
 * the same region through MapChannels, so a block never sees a half-updated factor.
 */
#include "gain.h"

#include <cmath>
#include <cstring>

#include "channelmap.h"
#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

CGain::CGain() : m_fFactor(1.f)
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamGain, 0.5f);
    // The default 0.5 gives exponent 0 and a factor of 1.
    ActivatePreset();
}

CGain::~CGain() {}

CFilter* CGain::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CGain::Create()
{
    return new CGain;
}

void CGain::GetEffectName(char* out)
{
    std::strcpy(out, "Gain");
}

int32_t CGain::GetUniqueID()
{
    return FourCharCode("TWgn");
}

int32_t CGain::GetParameterCount()
{
    return kParamCount;
}

void CGain::GetParameterLabel(int32_t index, char* out)
{
    if (index == kParamGain)
        std::strcpy(out, "dB");
}

void CGain::GetParameterDisplay(int32_t index, char* out)
{
    if (index == kParamGain)
        FormatText(out, "%.2f", 40.f * GetParameter(kParamGain) - 20.f);
}

void CGain::GetParameterName(int32_t index, char* out)
{
    if (index == kParamGain)
        std::strcpy(out, "Gain");
}

bool CGain::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    MapChannels(in, out, samples, add, [this](float x) { return x * m_fFactor; });
    return true;
}

int32_t CGain::Reset()
{
    return 1;
}

void CGain::Delete()
{
    delete this;
}

void CGain::ActivatePreset()
{
    CRegionLock lock(m_Region);
    // Exponent 2·(g − 0.5): g = 1 gives factor 10 (+20 dB), g = 0 gives 0.1 (−20 dB).
    const float exponent = (m_Preset.GetParameter(kParamGain) - 0.5f) * 2.f;
    m_fFactor = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}
