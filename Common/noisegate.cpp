/*
 * Gates all running channels with one shared gain. ActivatePreset turns the threshold in dB into a
 * linear level and the attack and release times into per-sample ramp steps. ProcessBlock works in
 * chunks of 128 samples: it marks the samples where any channel reaches the threshold, ramps the
 * gain through the opening, releasing and closed states, then scales each channel. m_fGain and
 * m_lGateState persist across blocks until Reset closes the gate. The steps depend on
 * m_fSampleRate, so Init sets the rate before ActivatePreset.
 */
#include "noisegate.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

// Threshold 0.8 is −20 dB; attack 0.02 and release 0.04 feed the ramp steps in ActivatePreset.
const float kDefaults[CNoiseGate::kParamCount] = {0.8f, 0.02f, 0.04f};
const char* const kNames[CNoiseGate::kParamCount] = {"Threshold", "Attack", "Release"};
const char* const kLabels[CNoiseGate::kParamCount] = {"dB", "ms", "ms"};

constexpr float kMinRamp = 0.001f;       // s, added to every ramp time
constexpr float kReleaseScale = 10.f;    // a release lasts ten times its value in seconds

float ThresholdDb(float v)
{
    // A value of 0 gives −100 dB, 0.8 gives −20 dB and 1 gives 0 dB.
    return v * 100.f - 100.f;
}

}  // namespace

CNoiseGate::CNoiseGate()
    : m_fAttackStep(0.f),
      m_fReleaseStep(0.f),
      m_fThreshold(0.f),
      m_fNegThreshold(0.f),
      m_lGateState(kClosed),
      m_fGain(0.f)
{
    m_Preset.Init(kParamCount);
    for (int32_t i = 0; i < kParamCount; ++i)
        m_Preset.SetParameter(i, kDefaults[i]);
    ActivatePreset();
}

CNoiseGate::~CNoiseGate() = default;

CFilter* CNoiseGate::Clone()
{
    CNoiseGate* clone = new CNoiseGate;
    clone->Copy(this);
    return clone;
}

CFilter* CNoiseGate::Create()
{
    return new CNoiseGate;
}

void CNoiseGate::GetEffectName(char* out)
{
    std::strcpy(out, "Noise Gate");
}

int32_t CNoiseGate::GetUniqueID()
{
    return FourCharCode("TWng");
}

int32_t CNoiseGate::GetParameterCount()
{
    // The preset's count, which the constructor set to kParamCount.
    return m_Preset.GetParameterCount();
}

void CNoiseGate::GetParameterLabel(int32_t index, char* out)
{
    if (index >= 0 && index < kParamCount)
        std::strcpy(out, kLabels[index]);
}

void CNoiseGate::GetParameterName(int32_t index, char* out)
{
    if (index >= 0 && index < kParamCount)
        std::strcpy(out, kNames[index]);
}

void CNoiseGate::GetParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    switch (index) {
    case kParamThreshold:
        FormatText(out, "%d", TruncClamp(ThresholdDb(v), INT32_MIN, INT32_MAX));
        break;
    case kParamAttack:
        // Shown as v·100, so the default 0.02 shows 2.00.
        FormatText(out, "%.2f", v * 100.f);
        break;
    case kParamRelease:
        // Shown as v·1000, so the default 0.04 shows 40.
        FormatText(out, "%d", TruncClamp(v * 1000.f, INT32_MIN, INT32_MAX));
        break;
    default:
        break;
    }
}

bool CNoiseGate::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    int32_t channels[MAX_CHANNELS];
    // The loops below use only the first running entries of channels, as indexes into both in and
    // out.
    const int32_t running = RunningChannels(in, out, channels);

    // A chunk at a time: which samples trigger, then the gain sample by
    // sample, then the gated samples. Choices are made by selection, not by
    // branches: on noise near the threshold the triggers follow no pattern.
    constexpr uint32_t kChunk = 128;
    int32_t trigger[kChunk];
    float gain[kChunk];
    const float threshold = m_fThreshold, negThreshold = m_fNegThreshold;
    const float attack = m_fAttackStep, release = m_fReleaseStep;
    for (uint32_t start = 0; start < samples; start += kChunk) {
        const uint32_t count = samples - start < kChunk ? samples - start : kChunk;
        // Cleared for each chunk because every channel ORs its hits into the same flags.
        for (uint32_t s = 0; s < count; ++s)
            trigger[s] = 0;
        for (int32_t c = 0; c < running; ++c) {
            const float* x = in[channels[c]] + start;
            for (uint32_t s = 0; s < count; ++s)
                trigger[s] |= (x[s] >= threshold) | (x[s] <= negThreshold);  // NaN never triggers
        }

        // The gain each sample leaves with is the one from before its update;
        // then one ramp for both channels.
        float g = m_fGain;
        int32_t state = m_lGateState;
        for (uint32_t s = 0; s < count; ++s) {
            // A hit forces opening even in mid-release, so the attack resumes upward from the
            // current gain, not from 0.
            state = trigger[s] ? static_cast<int32_t>(kOpening) : state;
            gain[s] = g;
            // At 44100 Hz the default attack step is 1/(0.021·44100) ≈ 0.00108: from 0 the gain
            // reaches 1 after about 926 samples, and the state turns to releasing. The release
            // step is 1/(10·44100·0.041) ≈ 5.5e-5, about 18081 samples down to 0, where the state
            // turns to closed. When closed, the gain holds.
            const float up = g + attack, down = g - release;
            const bool opened = state == kOpening && up >= 1.f;
            const bool closed = state == kReleasing && down <= 0.f;
            g = state == kOpening ? (opened ? 1.f : up) : state == kReleasing ? (closed ? 0.f : down) : g;
            state = opened ? static_cast<int32_t>(kReleasing) : closed ? static_cast<int32_t>(kClosed) : state;
        }
        // Stored after each chunk so that the next chunk and the next block carry on with the same
        // ramp.
        m_fGain = g;
        m_lGateState = state;

        for (int32_t c = 0; c < running; ++c) {
            const float* x = in[channels[c]] + start;
            float* y = out[channels[c]] + start;
            if (add)
                for (uint32_t s = 0; s < count; ++s)
                    y[s] += x[s] * gain[s];
            else
                for (uint32_t s = 0; s < count; ++s)
                    y[s] = x[s] * gain[s];
        }
    }
    return true;
}

int32_t CNoiseGate::Reset()
{
    CRegionLock lock(m_Region);
    m_lGateState = kClosed;
    m_fGain = 0.f;
    return 1;
}

void CNoiseGate::Delete()
{
    delete this;
}

void CNoiseGate::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float rate = m_fSampleRate;
    m_fAttackStep = 1.f / ((m_Preset.GetParameter(kParamAttack) + kMinRamp) * rate);
    m_fReleaseStep = 1.f / (kReleaseScale * rate * (m_Preset.GetParameter(kParamRelease) + kMinRamp));
    const float exponent = ThresholdDb(m_Preset.GetParameter(kParamThreshold)) / 20.f;
    // The default −20 dB gives 10^−1 = 0.1 as the linear threshold.
    m_fThreshold = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
    // Kept negated so that samples at or below −0.1 trigger as well as those at or above 0.1.
    m_fNegThreshold = -m_fThreshold;
}

void CNoiseGate::Init(unsigned int sampleRate, float attack, float release, float threshold)
{
    // The rate is set first because ActivatePreset reads m_fSampleRate for both ramp steps.
    SetSampleRate(sampleRate);
    m_Preset.SetParameter(kParamAttack, attack);
    m_Preset.SetParameter(kParamRelease, release);
    m_Preset.SetParameter(kParamThreshold, threshold);
    ActivatePreset();
}
