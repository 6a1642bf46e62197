/*
 * A swept biquad effect in which each channel feeds its input, plus a fraction of its previous
 * output, through a cascade of identical stages. The shared sweep table supplies the coefficients
 * for each sample, and a wet/dry mix follows. ActivatePreset turns the stored values into sweep
 * rate, second-channel phase offset, mix, feedback and stage count, then rebuilds the table.
 * ProcessBlock and Reset run in the same region, so a block never sees half-updated fields.
 */
#include "steroidfilter.h"

#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

// The phase runs over half the table: 8 entries of 22.5 degrees.
constexpr int32_t kMaxPhaseSteps = CSweptBiQuadTable::kEntries / 2;

const char* const kNames[CSteroidFilter::kParamCount] = {"Filter", "Frequency", "Q",     "Gain",   "LFO",     "Rate",
                                                         "Magnitude", "Phase",  "Stages", "Feedback", "Mix"};
const char* const kLabels[CSteroidFilter::kParamCount] = {"",   "Hz", "", "dB", "", "Hz",
                                                          "dB", "Degrees", "", "", "Wet / Dry"};
// Phase 0.5 gives 4 table steps, which is 90 degrees; Feedback 0.3 becomes a gain of 0.285; Mix 1
// is fully wet.
const float kDefaults[CSteroidFilter::kParamCount] = {0.f, 0.6f, 0.5f, 0.5f, 0.f, 0.5f, 0.f, 0.5f, 0.25f, 0.3f, 1.f};

// (int)(v·0.9999·8 + 1) in double, held to the stages there are.
int32_t MapStages(float v)
{
    // v = 1 gives 8.9992 and v = 0.25 gives 2.9998, which truncate to 8 and 2 before the clamp;
    // the 0.9999 keeps v = 1 from reaching 9.
    return TruncClamp(static_cast<double>(v) * 0.9999 * 8.0 + 1.0, 1, CSteroidFilter::kMaxStages);
}

}  // namespace

CSteroidFilter::CSteroidFilter()
    : m_state{}, m_fFeedbackSample{}, m_fWet(1.f), m_fDry(0.f), m_fFeedback(0.f), m_lStages(1)
{
    m_Preset.Init(kParamCount);
    for (int32_t i = 0; i < kParamCount; ++i)
        m_Preset.SetParameter(i, kDefaults[i]);
    // ActivatePreset derives the working fields from the defaults; Reset then starts the sweep and
    // clears histories and feedback.
    ActivatePreset();
    Reset();
}

CSteroidFilter::~CSteroidFilter() = default;

CFilter* CSteroidFilter::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CSteroidFilter::Create()
{
    return new CSteroidFilter;
}

void CSteroidFilter::GetEffectName(char* out)
{
    std::strcpy(out, "Steroid Filter");
}

int32_t CSteroidFilter::GetUniqueID()
{
    return FourCharCode("TWsf");
}

int32_t CSteroidFilter::GetParameterCount()
{
    return kParamCount;
}

void CSteroidFilter::GetParameterLabel(int32_t index, char* out)
{
    std::strcpy(out, index >= 0 && index < kParamCount ? kLabels[index] : "");
}

void CSteroidFilter::GetParameterName(int32_t index, char* out)
{
    if (index >= 0 && index < kParamCount)
        std::strcpy(out, kNames[index]);
}

void CSteroidFilter::GetParameterDisplay(int32_t index, char* out)
{
    if (GetSweptParameterDisplay(index, out))
        return;
    const float v = GetParameter(index);
    const double d = static_cast<double>(v);
    switch (index) {
    case kParamPhase:
        // The display shows v·180, while processing truncates v·8 to whole 22.5-degree steps: 0.55
        // shows 99.00 but runs at 4 steps, 90 degrees.
        FormatText(out, "%.2f", d * 180.0);
        break;
    case kParamStages:
        FormatText(out, "%d", MapStages(v));  // the count in use
        break;
    case kParamFeedback:
        FormatText(out, "%.2f", d);
        break;
    case kParamMix:
        // 0 shows −100, 0.5 shows 0 and 1 shows 100.
        FormatText(out, "%d", TruncClamp((v - 0.5f) * 200.f, INT32_MIN, INT32_MAX));
        break;
    default:
        break;
    }
}

bool CSteroidFilter::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    SweepBlock(in, out, samples, add, m_fWet, m_fDry, [this](int32_t ch, const _FilterTaps& taps, float x) {
        // Input plus feedback through the cascade, every stage with the same
        // coefficients and its own history; the dry part is the input alone.
        float y = x + m_fFeedbackSample[ch];
        for (int32_t k = 0; k < m_lStages; ++k)
            y = SectionStep(taps, m_state[ch][k], y);
        // This is added to the channel's next input; the loop gain stays at most 0.95 for values
        // up to 1.
        m_fFeedbackSample[ch] = y * m_fFeedback;
        return y;
    });
    return true;
}

int32_t CSteroidFilter::Reset()
{
    // Under the region: a host's reset must not clear histories mid-block.
    CRegionLock lock(m_Region);
    m_Sweep.ResetSweep();
    for (int32_t ch = 0; ch < CSweptBiQuadTable::kSweepChannels; ++ch) {
        for (_FilterState& state : m_state[ch])
            state = _FilterState{0.f, 0.f, 0.f, 0.f};
        m_fFeedbackSample[ch] = 0.f;
    }
    return 1;
}

void CSteroidFilter::Delete()
{
    delete this;
}

void CSteroidFilter::ActivatePreset()
{
    CRegionLock lock(m_Region);
    m_Sweep.SetRate(GetParameter(kParamRate), m_fSampleRate);
    // Channel ch reads ch·m_lPhaseSteps entries ahead, and 8 entries are half the cycle, so the
    // offset spans 0 to 180 degrees.
    m_Sweep.m_lPhaseSteps = TruncClamp(GetParameter(kParamPhase) * 8.f, 0, kMaxPhaseSteps);
    m_fWet = GetParameter(kParamMix);
    m_fDry = 1.f - m_fWet;
    m_fFeedback = static_cast<float>(static_cast<double>(GetParameter(kParamFeedback)) * 0.95);
    m_lStages = MapStages(GetParameter(kParamStages));
    CalcLFO();
}
