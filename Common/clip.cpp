/*
 * ActivatePreset converts "Clip" to a linear gain of 10^(3v) and "Level" to its square under the
 * region lock. ProcessBlock, under the same lock, maps every sample through gain, hard clip and
 * level by way of MapChannels.
 */
#include "clip.h"

#include <cmath>
#include <cstring>

#include "channelmap.h"
#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

CClip::CClip() : m_fGain(1.f), m_fLevel(0.f)
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamClip, 0.f);
    ActivatePreset();
}

CClip::~CClip() {}

CFilter* CClip::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CClip::Create()
{
    return new CClip;
}

void CClip::GetEffectName(char* out)
{
    std::strcpy(out, "Clip");
}

int32_t CClip::GetUniqueID()
{
    return FourCharCode("TWcl");
}

int32_t CClip::GetParameterCount()
{
    return kParamCount;
}

void CClip::GetParameterLabel(int32_t index, char* out)
{
    if (static_cast<uint32_t>(index) < kParamCount)
        std::strcpy(out, "dB");
}

void CClip::GetParameterDisplay(int32_t index, char* out)
{
    // The value is read before the index is checked, and only the two known indices write out;
    // Clip 0.5 shows 30.00.
    const float v = GetParameter(index);
    if (index == kParamClip)
        FormatText(out, "%.2f", 60.f * v);
    else if (index == kParamLevel)
        FormatLevel(out, v);
}

void CClip::GetParameterName(int32_t index, char* out)
{
    if (index == kParamClip)
        std::strcpy(out, "Clip");
    else if (index == kParamLevel)
        std::strcpy(out, "Level");
}

bool CClip::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    MapChannels(in, out, samples, add, [this](float x) {
        // Gain, clip to full scale, level.
        float v = x * m_fGain;
        // A NaN fails both tests and passes through unclipped.
        if (v > 1.f)
            v = 1.f;
        else if (v < -1.f)
            v = -1.f;
        return v * m_fLevel;
    });
    return true;
}

int32_t CClip::Reset()
{
    // Nothing to clear: the filter keeps no history.
    return 1;
}

void CClip::Delete()
{
    delete this;
}

void CClip::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float u = m_Preset.GetParameter(kParamClip);
    const float l = m_Preset.GetParameter(kParamLevel);
    // 60v dB over 20 gives the power of ten: v = 0 is gain 1, v = 0.5 about 31.6, and v = 1 is
    // 1000.
    const float exponent = u * 60.f / 20.f;
    m_fGain = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
    // Level 0.5 gives 0.25.
    m_fLevel = l * l;
}
