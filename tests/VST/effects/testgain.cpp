/*
 * Gives the test effect its one gain filter and wraps it in a container effect. CGainFilter keeps
 * one parameter, and ActivatePreset turns it into m_fGain under the region lock. ProcessBlock
 * takes the same lock, so a block never sees the gain change partway through. CTestGain passes a
 * local filter to InstallFilter, adds a second control named Rate, builds three presets and
 * selects the first. Reset counts its calls before deferring to CFilterWrap.
 */
#include "testgain.h"

#include <cstring>

#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

#if TEST_GAIN_VARIANT == 2
// Variant 2 gets its own id, name and sign, so both builds can be loaded in one process.
static constexpr int32_t kId = FourCharCode("tsg2");
static constexpr const char* kName = "Test Gain Inverted";
static constexpr float kSign = -1.f;
#else
static constexpr int32_t kId = FourCharCode("tsg1");
static constexpr const char* kName = "Test Gain";
static constexpr float kSign = 1.f;
#endif

CGainFilter::CGainFilter() : m_fGain(1.f)
{
    m_Preset.Init(1);
    m_Preset.SetParameter(0, 0.5f);
    // Parameter 0 starts at 0.5, so the gain starts at 2 · 0.5 = 1.
    ActivatePreset();
}

CFilter* CGainFilter::Create()
{
    return new CGainFilter;
}

CFilter* CGainFilter::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

void CGainFilter::GetParameterName(int32_t index, char* out)
{
    std::strcpy(out, index == 0 ? "Gain" : "");
}

void CGainFilter::GetParameterLabel(int32_t index, char* out)
{
    std::strcpy(out, index == 0 ? "%" : "");
}

void CGainFilter::ActivatePreset()
{
    CRegionLock lock(m_Region);
    // Parameter 0.25 gives a gain of 0.5, and parameter 0 gives silence.
    m_fGain = 2.f * m_Preset.GetParameter(0);
}

bool CGainFilter::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        if (in[ch] == nullptr || out[ch] == nullptr)
            continue;
        // In replacing mode the old output is dropped; in add mode the product is summed onto it.
        for (uint32_t i = 0; i < samples; ++i)
            out[ch][i] = (add ? out[ch][i] : 0.f) + m_fGain * in[ch][i];
    }
    return true;
}

CTestGain::CTestGain() : m_lResets(0)
{
    m_lUniqueID = kId;
    CopyText(m_szEffectName, kName, kEffectNameSize);
    CGainFilter gain;
    InstallFilter(&gain, true, 0);
    m_Maps[0].m_fMax = kSign;
    m_Controls[0].m_lDisplayType = kDisplayPercent;

    const int32_t rate = AllocateParameter();
    SetControlName(rate, "Rate", "Hz");
    m_Controls[rate].m_lDisplayType = kDisplayFrequency;

    SetPresetCount(3);
    // Each preset holds one value per control, gain first; Rate is 1 in all three.
    const float unity[] = {0.5f, 1.f}, quiet[] = {0.25f, 1.f}, silent[] = {0.f, 1.f};
    CreatePreset(0, "Unity", unity);
    CreatePreset(1, "Quiet", quiet);
    CreatePreset(2, "Silent", silent);
    SetPreset(0);
}

int32_t CTestGain::Reset()
{
    ++m_lResets;
    return CFilterWrap::Reset();
}
