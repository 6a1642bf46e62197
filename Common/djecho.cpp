/*
 * Runs the tempo-synced echo: two echo units, which ActivatePreset sets up with the preset's gains
 * and one delay each, derived from the preset and the host tempo read through m_pdTempo.
 * ProcessBlock compares that tempo with the one last used and re-derives everything when it
 * differs, so a tempo change applies from that block on. All unit calls hold m_Region.
 */
#include "djecho.h"

#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

CDJEcho::CDJEcho() : m_fWet(0.f), m_fDry(1.f), m_dTempo(0.0)
{
    echo::InitPreset(m_Preset);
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
    // Without a tempo source the tempo counts as 0, which selects the seconds scale.
    return m_pdTempo != nullptr ? *m_pdTempo : 0.0;
}

// Four beats at the tempo (a NaN tempo counts as a tempo), else two seconds.
float CDJEcho::DelayOf(float v, double tempo) const
{
    // With a tempo, v spans four beats of 60·R/tempo samples each: R = 44100, tempo 120, v = 0.5
    // gives 44100 samples, two beats. Without one, v spans two seconds, so v = 0.5 is also 44100
    // samples.
    if (tempo != 0.0)
        return static_cast<float>(v * 60.f * m_fSampleRate * 4.f / tempo);
    return 2.f * v * m_fSampleRate;
}

void CDJEcho::GetParameterLabel(int32_t index, char* out)
{
    // Only indices up to kParamDelayB get a unit, and it follows whether a tempo is present at
    // this moment.
    if (static_cast<uint32_t>(index) <= echo::kParamDelayB)
        std::strcpy(out, CurrentTempo() != 0.0 ? "beats" : "ms");
    else
        out[0] = '\0';
}

void CDJEcho::GetParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    // echo::ParameterDisplay writes the text and returns true for the indices it handles; the rest
    // are shown as delays.
    if (echo::ParameterDisplay(index, v, out))
        return;
    if (CurrentTempo() != 0.0)
        FormatText(out, "%1.1f", 4.f * v + 0.05f);  // beats
    else
        FormatText(out, "%d", TruncClamp(2000.f * v, INT32_MIN, INT32_MAX));  // milliseconds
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
    // Stored before the delays are derived, so ProcessBlock sees no change until the tempo moves
    // again.
    m_dTempo = tempo;
    const echo::Gains gains = echo::GainsOf(m_Preset);
    m_fWet = gains.wet;
    m_fDry = gains.dry;
    const float delayA = DelayOf(m_Preset.GetParameter(echo::kParamDelayA), tempo);
    const float delayB = DelayOf(m_Preset.GetParameter(echo::kParamDelayB), tempo);
    echo::InitUnits(m_unitA, m_unitB, gains, delayA, delayB, m_fSampleRate);
}
