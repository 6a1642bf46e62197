/*
 * Implements the echo stage and CEcho, plus the helpers in echo that both echo filters share.
 * ActivatePreset turns the working preset into gains and sample delays through GainsOf and
 * InitUnits, and each unit's Init fixes its line length and gains. ProcessBlock then runs
 * ProcessUnits, which feeds every sample of each present channel through unit A and unit B and
 * mixes their sum with the dry signal. The sample rate in force at ActivatePreset fixes the
 * delays, and the operations that touch the units hold the filter's region.
 */
#include "echo.h"

#include <cmath>
#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"
#include "twassert.h"

CEchoUnit::CEchoUnit()
    : m_lChannels(0),
      m_fWet(0.f),
      m_fFeedback(0.f),
      m_fDamping(0.f),
      m_fDampingFeedback(0.f),
      m_fState{0.f, 0.f},
      m_bEnabled(false)
{
}

CEchoUnit::~CEchoUnit() {}

void CEchoUnit::Init(int32_t lChannels, float fDelay, float fWet, float fFeedback, float fDamping)
{
    TW_ASSERT(lChannels <= MAX_CHANNELS);
    // A disabled unit keeps its lengths, gains and storage.
    if (!(fDelay > 0.0001 && std::isfinite(fDelay) && lChannels > 0)) {
        m_bEnabled = false;
        return;
    }
    m_lChannels = lChannels;
    m_fDamping = fDamping;
    m_fDampingFeedback = 1.f - fDamping;
    // The delay is truncated and clamped to 0 … INT32_MAX − 1 before the cast, so a huge finite
    // delay still fits; a delay of 4800.7 samples gives a line of 4801.
    const uint32_t length = static_cast<uint32_t>(TruncClamp(fDelay, 0, INT32_MAX - 1)) + 1;
    for (int32_t ch = 0; ch < lChannels; ++ch)
        m_delay[ch].SetDelayLength(length);
    m_fWet = fWet;
    m_bEnabled = true;
    m_fFeedback = fFeedback;
}

float CEchoUnit::ProcessSample(int32_t lChannel, float fInput)
{
    if (!m_bEnabled)
        return 0.f;
    // Damp the returning echo; a runaway or broken value stops here, and so
    // does a subnormal tail, which rounding would otherwise keep circulating.
    float echo = m_fDamping * m_delay[lChannel].GetLastSample() + m_fDampingFeedback * m_fState[lChannel];
    // Negated like the test in Init, so a NaN echo fails it and is zeroed.
    if (!(echo > -1000.f && echo < 1000.f))
        echo = 0.f;
    echo = GuardFloat(echo);
    m_fState[lChannel] = echo;
    // Into the other channel's line, so the next pass comes back crosswise.
    m_delay[(lChannel + 1) % m_lChannels].PutSample(m_fFeedback * echo + fInput);
    return m_fWet * echo;
}

void CEchoUnit::StartProcess()
{
    for (int32_t ch = 0; ch < m_lChannels; ++ch) {
        m_delay[ch].StartProcess();
        // The damping state is cleared with the lines, so the first echo of a started stream does
        // not mix in a value left from before.
        m_fState[ch] = 0.f;
    }
}

void CEchoUnit::StopProcess()
{
    for (int32_t ch = 0; ch < m_lChannels; ++ch)
        m_delay[ch].StopProcess();
}

void CEchoUnit::Reset()
{
    for (int32_t ch = 0; ch < m_lChannels; ++ch) {
        m_delay[ch].Clear();
        m_fState[ch] = 0.f;
    }
}

namespace echo {

void InitPreset(CFilterPreset& preset)
{
    preset.Init(kParamCount);
    preset.SetParameter(kParamDelayA, 0.1f);
    // A delay of 0 leaves unit B disabled, which shows as "Off".
    preset.SetParameter(kParamDelayB, 0.f);
    preset.SetParameter(kParamFeedback, 0.4f);
    preset.SetParameter(kParamDamping, 0.5f);
    preset.SetParameter(kParamMix, 0.5f);
}

Gains GainsOf(const CFilterPreset& preset)
{
    Gains gains;
    // Feedback 0 to 1 maps to about −0.995 to 0.995, and 0.5 gives none; the default 0.4 gives
    // −0.199, a feedback of inverted sign.
    gains.feedback = (preset.GetParameter(kParamFeedback) - 0.5f) * 1.99f;
    // Damping d gives K = (1 − 0.99·d)². With d = 0, K = 1 and the echo is taken straight from the
    // line. The default 0.5 gives K ≈ 0.255, so each echo is about a quarter line sample and three
    // quarters the channel's last echo.
    const float m = 1.f - 0.99f * preset.GetParameter(kParamDamping);
    gains.damping = m * m;
    gains.wet = preset.GetParameter(kParamMix);
    gains.dry = 1.f - gains.wet;
    return gains;
}

float CappedDelay(float samples, float sampleRate)
{
    // At 48000 Hz the cap is 384000 samples.
    const float cap = kMaxSeconds * sampleRate;
    return std::isfinite(samples) && samples > cap ? cap : samples;
}

void InitUnits(CEchoUnit& a, CEchoUnit& b, const Gains& gains, float delayA, float delayB, float sampleRate)
{
    a.Init(MAX_CHANNELS, CappedDelay(delayA, sampleRate), gains.wet, gains.feedback, gains.damping);
    b.Init(MAX_CHANNELS, CappedDelay(delayB, sampleRate), gains.wet, gains.feedback, gains.damping);
}

void ParameterName(int32_t index, char* out)
{
    static const char* const kNames[kParamCount] = {"Delay A", "Delay B", "Feedback", "Damping", "Mix"};
    // The unsigned cast makes a negative index fail the same bound check as one that is too large.
    if (static_cast<uint32_t>(index) < kParamCount)
        std::strcpy(out, kNames[index]);
}

bool ParameterDisplay(int32_t index, float v, char* out)
{
    switch (index) {
    case kParamDelayA:
    case kParamDelayB:
        if (v != 0.f)
            return false;
        std::strcpy(out, "Off");
        break;
    case kParamFeedback:
        // Feedback shows as a percentage around the centre: 0.4 gives "-20.0".
        FormatText(out, "%.1f", (v - 0.5f) * 200.f);
        break;
    case kParamDamping:
        FormatText(out, "%.1f", 100.f * v);
        break;
    case kParamMix:
        // Mix 0.5 shows "0", 1 shows "100" and 0 shows "-100".
        FormatText(out, "%d", TruncClamp((v - 0.5f) * 200.f, INT32_MIN, INT32_MAX));
        break;
    default:
        break;
    }
    return true;
}

void ProcessUnits(CEchoUnit& a, CEchoUnit& b, float dry, float** in, float** out, uint32_t samples, bool add)
{
    for (uint32_t i = 0; i < samples; ++i) {
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            if (in[ch] == nullptr || out[ch] == nullptr)
                continue;
            const float x = in[ch][i];
            // Both units read the same input and their echoes add; each unit already applied the
            // wet gain W given to it in Init.
            const float wet = a.ProcessSample(ch, x) + b.ProcessSample(ch, x);
            // The dry gain 1 − W weights the direct signal, so with Mix 0.5 both paths are halved.
            const float y = x * dry + wet;
            // With add set, the result is summed onto what out already holds instead of replacing
            // it.
            out[ch][i] = add ? out[ch][i] + y : y;
        }
    }
}

}  // namespace echo

CEcho::CEcho() : m_fWet(0.f), m_fDry(1.f)
{
    // The base constructor has set 48000 Hz, so the default Delay A of 0.1 starts as 4800 samples
    // until the preset is activated again at another rate.
    echo::InitPreset(m_Preset);
    ActivatePreset();
}

CEcho::~CEcho() {}

CFilter* CEcho::Clone()
{
    CFilter* clone = Create();
    // Copy takes the rate, channels, block size and working preset and activates them, so the
    // clone's units are set up before it is returned.
    clone->Copy(this);
    return clone;
}

CFilter* CEcho::Create()
{
    return new CEcho;
}

void CEcho::GetEffectName(char* out)
{
    std::strcpy(out, "Echo");
}

int32_t CEcho::GetUniqueID()
{
    return FourCharCode("TWec");
}

int32_t CEcho::GetParameterCount()
{
    return echo::kParamCount;
}

void CEcho::GetParameterLabel(int32_t index, char* out)
{
    // The cast sends a negative index past kParamDelayB, so only Delay A and Delay B get "ms".
    std::strcpy(out, static_cast<uint32_t>(index) <= echo::kParamDelayB ? "ms" : "");
}

void CEcho::GetParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    if (!echo::ParameterDisplay(index, v, out))
        FormatText(out, "%d", TruncClamp(1000.f * v, INT32_MIN, INT32_MAX));  // milliseconds
}

void CEcho::GetParameterName(int32_t index, char* out)
{
    echo::ParameterName(index, out);
}

bool CEcho::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    // The region keeps ActivatePreset from re-initialising the units in the middle of a block.
    CRegionLock lock(m_Region);
    echo::ProcessUnits(m_unitA, m_unitB, m_fDry, in, out, samples, add);
    return true;
}

int32_t CEcho::Reset()
{
    CRegionLock lock(m_Region);
    m_unitA.Reset();
    m_unitB.Reset();
    return 1;
}

void CEcho::StartProcess()
{
    CRegionLock lock(m_Region);
    m_unitA.StartProcess();
    m_unitB.StartProcess();
}

void CEcho::StopProcess()
{
    CRegionLock lock(m_Region);
    m_unitA.StopProcess();
    m_unitB.StopProcess();
}

void CEcho::Delete()
{
    delete this;
}

void CEcho::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const echo::Gains gains = echo::GainsOf(m_Preset);
    // Only the dry gain is used by ProcessBlock; the wet gain reaches the units through InitUnits.
    m_fWet = gains.wet;
    m_fDry = gains.dry;
    // Delays in seconds: v·R samples.
    const float delayA = m_Preset.GetParameter(echo::kParamDelayA) * m_fSampleRate;
    const float delayB = m_Preset.GetParameter(echo::kParamDelayB) * m_fSampleRate;
    echo::InitUnits(m_unitA, m_unitB, gains, delayA, delayB, m_fSampleRate);
}
