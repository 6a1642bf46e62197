/*
 * Runs one swept biquad section per channel on top of CSweptFilter. ActivatePreset turns the
 * parameters into the sweep rate, the right channel's phase offset and the wet and dry gains, then
 * calls CalcLFO. ProcessBlock hands the block to SweepBlock with a step that runs SectionStep on
 * that channel's history. The two histories in m_state are the only per-channel state kept here;
 * Reset zeroes them and resets the sweep.
 */
#include "multifilter.h"

#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

const char* const kNames[CMultiFilter::kParamCount] = {"Filter", "Frequency", "Q",     "Gain", "LFO",
                                                       "Rate",   "Magnitude", "Phase", "Mix"};
const char* const kLabels[CMultiFilter::kParamCount] = {"", "Hz", "", "dB", "", "Hz", "dB", "Degrees", "Wet / Dry"};
// Defaults in parameter order; Mix 1 starts the filter with wet gain 1 and dry gain 0.
const float kDefaults[CMultiFilter::kParamCount] = {0.f, 0.6f, 0.5f, 0.5f, 0.f, 0.5f, 0.f, 0.5f, 1.f};

}  // namespace

// ActivatePreset then sets wet and dry from the Mix default, and Reset clears the histories and
// the sweep position.
CMultiFilter::CMultiFilter() : m_state{}, m_fWet(1.f), m_fDry(0.f)
{
    m_Preset.Init(kParamCount);
    for (int32_t i = 0; i < kParamCount; ++i)
        m_Preset.SetParameter(i, kDefaults[i]);
    ActivatePreset();
    Reset();
}

CMultiFilter::~CMultiFilter() = default;

CFilter* CMultiFilter::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CMultiFilter::Create()
{
    return new CMultiFilter;
}

void CMultiFilter::GetEffectName(char* out)
{
    std::strcpy(out, "Multi Filter");
}

int32_t CMultiFilter::GetUniqueID()
{
    return FourCharCode("TWmf");
}

int32_t CMultiFilter::GetParameterCount()
{
    return kParamCount;
}

void CMultiFilter::GetParameterLabel(int32_t index, char* out)
{
    std::strcpy(out, index >= 0 && index < kParamCount ? kLabels[index] : "");
}

void CMultiFilter::GetParameterName(int32_t index, char* out)
{
    if (index >= 0 && index < kParamCount)
        std::strcpy(out, kNames[index]);
}

void CMultiFilter::GetParameterDisplay(int32_t index, char* out)
{
    if (GetSweptParameterDisplay(index, out))
        return;
    const float v = GetParameter(index);
    switch (index) {
    case kParamPhase:
        // The phase in degrees: 0.5 shows 180.00.
        FormatText(out, "%.2f", static_cast<double>(v) * 360.0);
        break;
    case kParamMix:
        // Mix 0 shows −100, 0.5 shows 0 and 1 shows 100.
        FormatText(out, "%d", TruncClamp((v - 0.5f) * 200.f, INT32_MIN, INT32_MAX));
        break;
    default:
        break;
    }
}

bool CMultiFilter::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // Histories in locals for the block: the output stores cannot alias them,
    // so they stay in registers.
    _FilterState state[CSweptBiQuadTable::kSweepChannels] = {m_state[0], m_state[1]};
    // The lambda captures only the local copies, so channel ch advances its own history and no
    // other.
    SweepBlock(in, out, samples, add, m_fWet, m_fDry,
               [&state](int32_t ch, const _FilterTaps& taps, float x) { return SectionStep(taps, state[ch], x); });
    // Copied back after the block so that the next block continues each section from where this
    // one stopped.
    m_state[0] = state[0];
    m_state[1] = state[1];
    return true;
}

int32_t CMultiFilter::Reset()
{
    // Under the region: a host's reset must not move the sweep mid-block.
    CRegionLock lock(m_Region);
    m_Sweep.ResetSweep();
    for (_FilterState& state : m_state)
        state = _FilterState{0.f, 0.f, 0.f, 0.f};
    return 1;
}

void CMultiFilter::Delete()
{
    delete this;
}

void CMultiFilter::ActivatePreset()
{
    CRegionLock lock(m_Region);
    m_Sweep.SetRate(GetParameter(kParamRate), m_fSampleRate);
    // Phase 0.5 gives 8 steps; the count is clamped to 0 through kEntries.
    m_Sweep.m_lPhaseSteps = TruncClamp(GetParameter(kParamPhase) * 16.f, 0, CSweptBiQuadTable::kEntries);
    m_fWet = GetParameter(kParamMix);
    m_fDry = 1.f - m_fWet;
    CalcLFO();
}
