/*
 * Runs a full-wave rectifier per channel: each doubled magnitude has its running mean over the
 * last kRectifyHistory magnitudes subtracted, and the result is mixed with the dry input.
 * ProcessBlock, Reset and ActivatePreset share the history, sums, position and mix factors under
 * the filter's region.
 */
#include "rectify.h"

#include <cmath>
#include <cstring>

#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

CRectify::CRectify() : m_fSum{0.f, 0.f}, m_lPos(0), m_fWet(0.f), m_fDry(1.f)
{
    // Zeroes history, sums and position first; ActivatePreset then turns the default 0.9 into wet
    // 0.9 and dry 0.1.
    Reset();
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamRectify, 0.9f);
    ActivatePreset();
}

CRectify::~CRectify() {}

CFilter* CRectify::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CRectify::Create()
{
    return new CRectify;
}

void CRectify::GetEffectName(char* out)
{
    std::strcpy(out, "Rectifier");
}

int32_t CRectify::GetUniqueID()
{
    return FourCharCode("TWrc");
}

int32_t CRectify::GetParameterCount()
{
    return kParamCount;
}

void CRectify::GetParameterLabel(int32_t index, char* out)
{
    if (index == kParamRectify)
        std::strcpy(out, "%");
}

void CRectify::GetParameterDisplay(int32_t index, char* out)
{
    if (index == kParamRectify)
        FormatText(out, "%.1f", 100.f * GetParameter(kParamRectify));
}

void CRectify::GetParameterName(int32_t index, char* out)
{
    if (index == kParamRectify)
        std::strcpy(out, "Rectify");
}

bool CRectify::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    for (uint32_t i = 0; i < samples; ++i) {
        // The position advances once per sample, before any channel, so both channels write the
        // same slot of their own history.
        if (++m_lPos >= kRectifyHistory)
            m_lPos = 0;
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            if (in[ch] == nullptr || out[ch] == nullptr)
                continue;
            float x = in[ch][i];
            float r = 2.f * std::fabs(x);
            if (!std::isfinite(r)) {
                // x is zeroed as well, so a bad input leaves nothing in the dry term either.
                x = 0.f;
                r = 0.f;
            }
            // Running sum: the new magnitude in, the one 200 samples old out.
            float& oldest = m_fHistory[ch][m_lPos];
            float& sum = m_fSum[ch];
            sum = r + sum - oldest;
            oldest = r;
            if (!std::isfinite(sum)) {
                // The magnitude just stored is cleared too.
                std::memset(m_fHistory[ch], 0, sizeof m_fHistory[ch]);
                sum = 0.f;
            }
            // Magnitude less its mean, mixed with the dry input.
            const float y = (sum / -200.f + r) * m_fWet + x * m_fDry;
            // With a steady input of 0.5, r = 1 and a full history gives sum = 200, so the wet
            // part is 200/−200 + 1 = 0 and only x·m_fDry remains.
            out[ch][i] = add ? out[ch][i] + y : y;
        }
    }
    return true;
}

int32_t CRectify::Reset()
{
    CRegionLock lock(m_Region);
    std::memset(m_fHistory, 0, sizeof m_fHistory);
    m_fSum[0] = 0.f;
    m_fSum[1] = 0.f;
    m_lPos = 0;
    return 1;
}

void CRectify::Delete()
{
    delete this;
}

void CRectify::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float v = m_Preset.GetParameter(kParamRectify);
    // The two factors always add to 1.
    m_fWet = v;
    m_fDry = 1.f - v;
}
