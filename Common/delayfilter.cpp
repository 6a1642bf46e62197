/*
 * Implements the cross delay: ActivatePreset turns the stored parameters into the wet and dry
 * gains and the two line lengths, and ProcessBlock reads each line's oldest sample before writing
 * the opposite channel's input into it. Line storage follows StartProcess and StopProcess. Every
 * entry point that touches the lines or gains holds m_Region, so a preset change cannot land in
 * the middle of a block.
 */
#include "delayfilter.h"

#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

// Bounds a line to 8 seconds of samples, e.g. 352800 at 44100 Hz, however large the parameter
// value.
constexpr float kMaxDelaySeconds = 8.f;  // cap for values a host sends beyond 1

const char* const kNames[CDelayFilter::kParamCount] = {"Delay Left", "Delay Right", "Mix"};

}  // namespace

CDelayFilter::CDelayFilter() : m_fWet(0.f), m_fDry(1.f)
{
    // Defaults are 10 ms left, 20 ms right and equal wet and dry; ActivatePreset sizes the lines
    // now, but storage waits for StartProcess.
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamDelayLeft, 0.1f);
    m_Preset.SetParameter(kParamDelayRight, 0.2f);
    m_Preset.SetParameter(kParamMix, 0.5f);
    ActivatePreset();
}

CDelayFilter::~CDelayFilter() {}

CFilter* CDelayFilter::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CDelayFilter::Create()
{
    return new CDelayFilter;
}

void CDelayFilter::GetEffectName(char* out)
{
    std::strcpy(out, "Delay");
}

int32_t CDelayFilter::GetUniqueID()
{
    return FourCharCode("TWdl");
}

int32_t CDelayFilter::GetParameterCount()
{
    return kParamCount;
}

void CDelayFilter::GetParameterLabel(int32_t index, char* out)
{
    // The unsigned cast sends negative indices past kParamDelayRight, so only the two delays get
    // "ms"; Mix and out-of-range indices get an empty label.
    std::strcpy(out, static_cast<uint32_t>(index) <= kParamDelayRight ? "ms" : "");
}

void CDelayFilter::GetParameterDisplay(int32_t index, char* out)
{
    if (static_cast<uint32_t>(index) >= kParamCount)
        return;
    const float v = GetParameter(index);
    // Mix shows −100 to 100 around the centre (v = 0.75 gives 50); delays show v·100 ms (0.1 gives
    // 10). TruncClamp keeps values beyond 0 to 1 from overflowing the conversion.
    if (index == kParamMix)
        FormatText(out, "%d", TruncClamp((v - 0.5f) * 200.f, INT32_MIN, INT32_MAX));
    else if (v == 0.f)
        std::strcpy(out, "Off");
    else
        FormatText(out, "%d", TruncClamp(100.f * v, INT32_MIN, INT32_MAX));
}

void CDelayFilter::GetParameterName(int32_t index, char* out)
{
    if (static_cast<uint32_t>(index) < kParamCount)
        std::strcpy(out, kNames[index]);
}

bool CDelayFilter::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // Each output needs the other channel's input.
    if (in[0] == nullptr || in[1] == nullptr)
        return true;
    for (uint32_t i = 0; i < samples; ++i) {
        // Both inputs first: in place, out[0][i] is in[0][i].
        const float x[MAX_CHANNELS] = {in[0][i], in[1][i]};
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            if (out[ch] == nullptr)
                continue;
            // The oldest sample is read before this tick's write, so the new input is never heard
            // in the same tick.
            const float delayed = m_lines[ch].GetLastSample();
            // Line ch stores the opposite input, so the left output carries the delayed right
            // input.
            m_lines[ch].PutSample(x[1 - ch]);
            const float y = delayed * m_fWet + x[ch] * m_fDry;
            // With add, the result is summed into what the output already holds instead of
            // replacing it.
            out[ch][i] = add ? out[ch][i] + y : y;
        }
    }
    return true;
}

int32_t CDelayFilter::Reset()
{
    CRegionLock lock(m_Region);
    for (CDelayUnit& line : m_lines)
        line.Clear();
    return 1;
}

void CDelayFilter::StartProcess()
{
    CRegionLock lock(m_Region);
    for (CDelayUnit& line : m_lines)
        line.StartProcess();
}

void CDelayFilter::StopProcess()
{
    CRegionLock lock(m_Region);
    for (CDelayUnit& line : m_lines)
        line.StopProcess();
}

void CDelayFilter::Delete()
{
    delete this;
}

void CDelayFilter::ActivatePreset()
{
    CRegionLock lock(m_Region);
    m_fWet = m_Preset.GetParameter(kParamMix);
    m_fDry = 1.f - m_fWet;
    // Line length trunc(v·R/10) + 1: the delayed part lags by at least one
    // sample ("Off" included).
    const int32_t cap = TruncClamp(kMaxDelaySeconds * m_fSampleRate, 0, INT32_MAX - 1);
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        // Parameter index ch is that channel's delay because kParamDelayLeft and kParamDelayRight
        // are 0 and 1; e.g. R = 44100 and v = 0.1 give 441 samples and a line of 442.
        const float samples = m_fSampleRate / 10.f * m_Preset.GetParameter(ch);
        m_lines[ch].SetDelayLength(static_cast<uint32_t>(TruncClamp(samples, 0, cap)) + 1);
    }
}
