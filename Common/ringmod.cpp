#include "ringmod.h"

#include <cmath>
#include <cstring>

#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// 10 Hz at q = 0 rising on a log scale to rate / divisor · 10 at q = 1; the
// oscillator divides by 20.01 and so stays just below half the rate, the
// display by 20 and so reads half the rate.
float FrequencyOf(float q, float sampleRate, float divisor)
{
    const float decades = sampleRate / divisor;
    const float exponent = static_cast<float>(q * std::log10(static_cast<double>(decades))) + 1.f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}

}  // namespace

CRingMod::CRingMod() : m_fDepth(0.f), m_dPhase(0.0), m_dIncrement(0.0)
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamFrequency, 0.2f);
    m_Preset.SetParameter(kParamAmount, 0.5f);
    ActivatePreset();
}

CRingMod::~CRingMod() {}

CFilter* CRingMod::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CRingMod::Create()
{
    return new CRingMod;
}

void CRingMod::GetEffectName(char* out)
{
    std::strcpy(out, "RingMod");
}

int32_t CRingMod::GetUniqueID()
{
    return FourCharCode("TWrm");
}

int32_t CRingMod::GetParameterCount()
{
    return kParamCount;
}

void CRingMod::GetParameterLabel(int32_t index, char* out)
{
    if (index == kParamFrequency)
        std::strcpy(out, "Hz");
    else if (index == kParamAmount)
        std::strcpy(out, "dB");
}

void CRingMod::GetParameterDisplay(int32_t index, char* out)
{
    if (index == kParamFrequency)
        FormatText(out, "%.2f", FrequencyOf(GetParameter(kParamFrequency), m_fSampleRate, 20.f));
    else if (index == kParamAmount)
        FormatLevel(out, GetParameter(kParamAmount));
}

void CRingMod::GetParameterName(int32_t index, char* out)
{
    if (index == kParamFrequency)
        std::strcpy(out, "Frequency");
    else if (index == kParamAmount)
        std::strcpy(out, "Amount");
}

bool CRingMod::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    for (uint32_t i = 0; i < samples; ++i) {
        // Advance first, then wrap: a float phase that grew without limit
        // would coarsen the sine after minutes.
        m_dPhase += m_dIncrement;
        if (m_dPhase >= kTwoPi)
            m_dPhase = std::fmod(m_dPhase, kTwoPi);
        // The sine of the phase rounded to float, in double.
        const double phase = static_cast<float>(m_dPhase);
        const double gain = std::sin(phase) * m_fDepth + 1.0;
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            if (in[ch] == nullptr || out[ch] == nullptr)
                continue;
            const float y = static_cast<float>(gain * in[ch][i]);
            out[ch][i] = add ? out[ch][i] + y : y;
        }
    }
    return true;
}

int32_t CRingMod::Reset()
{
    CRegionLock lock(m_Region);
    m_dPhase = 0.0;
    return 1;
}

void CRingMod::Delete()
{
    delete this;
}

void CRingMod::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float q = m_Preset.GetParameter(kParamFrequency);
    const float d = m_Preset.GetParameter(kParamAmount);
    m_fDepth = d * d;
    const float hertz = FrequencyOf(q, m_fSampleRate, 20.01f);
    m_dIncrement = hertz * kTwoPi / m_fSampleRate;
    // The wrap needs a finite, non-negative step (a zero rate gives none).
    if (!(m_dIncrement >= 0.0 && m_dIncrement < HUGE_VAL))
        m_dIncrement = 0.0;
}
