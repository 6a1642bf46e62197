#include "djecho.h"

#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

CDJEcho::CDJEcho() : m_fWet(0.f), m_fDry(1.f), m_dTempo(0.0)
{
    m_Preset.Init(echo::kParamCount);
    m_Preset.SetParameter(echo::kDelayA, 0.1f);
    m_Preset.SetParameter(echo::kDelayB, 0.f);
    m_Preset.SetParameter(echo::kFeedback, 0.4f);
    m_Preset.SetParameter(echo::kDamping, 0.5f);
    m_Preset.SetParameter(echo::kMix, 0.5f);
    ActivatePreset();
}

CDJEcho::~CDJEcho() {}

CFilter* CDJEcho::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CDJEcho::Create()
{
    return new CDJEcho;
}

void CDJEcho::GetEffectName(char* out)
{
    std::strcpy(out, "DJEcho");
}

int32_t CDJEcho::GetUniqueID()
{
    return FourCharCode("Tdec");
}

int32_t CDJEcho::GetParameterCount()
{
    return echo::kParamCount;
}

double CDJEcho::CurrentTempo() const
{
    return m_pdTempo != nullptr ? *m_pdTempo : 0.0;
}

// Four beats at the tempo (a NaN tempo counts as a tempo), else two seconds.
float CDJEcho::DelayOf(float v, double tempo) const
{
    if (tempo != 0.0)
        return static_cast<float>(v * 60.f * m_fSampleRate * 4.f / tempo);
    return 2.f * v * m_fSampleRate;
}

void CDJEcho::GetParameterLabel(int32_t index, char* out)
{
    if (static_cast<uint32_t>(index) <= echo::kDelayB)
        std::strcpy(out, CurrentTempo() != 0.0 ? "beats" : "ms");
    else
        out[0] = '\0';
}

void CDJEcho::GetParameterDisplay(int32_t index, char* out)
{
    if (static_cast<uint32_t>(index) >= echo::kParamCount)
        return;
    const float v = GetParameter(index);
    if (index > echo::kDelayB)
        echo::ParameterDisplay(index, v, out);
    else if (v == 0.f)
        std::strcpy(out, "Off");
    else if (CurrentTempo() != 0.0)
        FormatText(out, "%1.1f", 4.f * v + 0.05f);
    else
        FormatText(out, "%d", TruncClamp(2000.f * v, INT32_MIN, INT32_MAX));
}

void CDJEcho::GetParameterName(int32_t index, char* out)
{
    echo::ParameterName(index, out);
}

bool CDJEcho::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // A tempo that is not a number never equals the last one.
    if (!(CurrentTempo() == m_dTempo))
        ActivatePreset();
    echo::ProcessUnits(m_unitA, m_unitB, m_fDry, in, out, samples, add);
    return true;
}

int32_t CDJEcho::Reset()
{
    CRegionLock lock(m_Region);
    m_unitA.Reset();
    m_unitB.Reset();
    return 1;
}

void CDJEcho::StartProcess()
{
    CRegionLock lock(m_Region);
    m_unitA.StartProcess();
    m_unitB.StartProcess();
}

void CDJEcho::StopProcess()
{
    CRegionLock lock(m_Region);
    m_unitA.StopProcess();
    m_unitB.StopProcess();
}

void CDJEcho::Delete()
{
    delete this;
}

void CDJEcho::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const double tempo = CurrentTempo();
    m_dTempo = tempo;
    const echo::Gains gains = echo::GainsOf(m_Preset);
    m_fWet = gains.wet;
    m_fDry = gains.dry;
    const float delayA = DelayOf(m_Preset.GetParameter(echo::kDelayA), tempo);
    m_unitA.Init(MAX_CHANNELS, echo::CappedDelay(delayA, m_fSampleRate), gains.wet, gains.feedback, gains.damping);
    const float delayB = DelayOf(m_Preset.GetParameter(echo::kDelayB), tempo);
    m_unitB.Init(MAX_CHANNELS, echo::CappedDelay(delayB, m_fSampleRate), gains.wet, gains.feedback, gains.damping);
}
