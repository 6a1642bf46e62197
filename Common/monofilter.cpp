/*
 * Folds the two inputs into one sum and writes it to both outputs, each scaled by its own gain.
 * ActivatePreset derives those gains from the Pan parameter and caches them in m_fGainLeft and
 * m_fGainRight. ProcessBlock only reads the cached pair, so a pan change reaches the audio once
 * ActivatePreset has run. Both take the region, so a block never sees one gain updated and the
 * other not.
 */
#include "monofilter.h"

#include <cmath>
#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

// The gain of a side through its level in dB, as the level controls do it:
// √0 gives −∞ dB and so exactly 0.
float PanGain(float share)
{
    // For a share of 0.25, √0.25 = 0.5, about −6.02 dB as a float, and 10^(−6.02/20) gives back
    // about 0.5.
    const float db = static_cast<float>(20.0 * std::log10(std::sqrt(static_cast<double>(share))));
    return static_cast<float>(std::pow(10.0, static_cast<double>(db / 20.f)));
}

}  // namespace

// The gains start at 0 and are set before the constructor ends; the default pan of 0.5 gives both
// sides √0.5, about 0.707.
CMonoFilter::CMonoFilter() : m_fGainLeft(0.f), m_fGainRight(0.f)
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamPan, 0.5f);
    ActivatePreset();
}

CMonoFilter::~CMonoFilter() {}

CFilter* CMonoFilter::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CMonoFilter::Create()
{
    return new CMonoFilter;
}

void CMonoFilter::GetEffectName(char* out)
{
    std::strcpy(out, "Mono");
}

int32_t CMonoFilter::GetUniqueID()
{
    return FourCharCode("TWmn");
}

int32_t CMonoFilter::GetParameterCount()
{
    return kParamCount;
}

void CMonoFilter::GetParameterLabel(int32_t, char* out)
{
    out[0] = '\0';
}

void CMonoFilter::GetParameterDisplay(int32_t index, char* out)
{
    if (index == kParamPan)
        FormatText(out, "%d", TruncClamp(GetParameter(kParamPan) * 180.9, INT32_MIN + 90, INT32_MAX) - 90);
}

void CMonoFilter::GetParameterName(int32_t index, char* out)
{
    if (index == kParamPan)
        std::strcpy(out, "Pan");
}

bool CMonoFilter::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // With any of the four channels missing, nothing is written and the outputs keep what they
    // held.
    if (in[0] == nullptr || in[1] == nullptr || out[0] == nullptr || out[1] == nullptr)
        return true;
    for (uint32_t i = 0; i < samples; ++i) {
        // The plain sum, not the average: two equal inputs of 1 give 2 before the pan gains.
        const float mono = in[0][i] + in[1][i];
        const float left = mono * m_fGainLeft;
        const float right = mono * m_fGainRight;
        out[0][i] = add ? out[0][i] + left : left;
        out[1][i] = add ? out[1][i] + right : right;
    }
    return true;
}

void CMonoFilter::Delete()
{
    delete this;
}

void CMonoFilter::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float p = m_Preset.GetParameter(kParamPan);
    m_fGainLeft = PanGain(1.f - p);
    m_fGainRight = PanGain(p);
}
