/*
 * Generates smoothed white noise into every present output. ActivatePreset turns Signal and Filter
 * into an amplitude and the two coefficients of a one-pole low-pass. ProcessBlock draws from rand,
 * filters each draw with that channel's held state and scales the result. The states in m_fState
 * carry across blocks until Reset zeroes them.
 */
#include "noise.h"

#include <cstdlib>
#include <cstring>

#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

// The 12 low bits of a draw spread over −1 to +1 in 4095 steps.
constexpr int kDrawMask = 4095;
// A draw of 0 maps to −1 and a draw of 4095 maps to 4095·2/4095 − 1 = +1.
constexpr float kDrawStep = 2.f / 4095.f;

}  // namespace

CNoise::CNoise() : m_fAmplitude(0.f), m_fInput(1.f), m_fFeedback(0.f), m_fState{0.f, 0.f}
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamSignal, 0.5f);
    m_Preset.SetParameter(kParamFilter, 0.1f);
    ActivatePreset();
}

CNoise::~CNoise() {}

CFilter* CNoise::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CNoise::Create()
{
    return new CNoise;
}

void CNoise::GetEffectName(char* out)
{
    std::strcpy(out, "Noise");
}

int32_t CNoise::GetUniqueID()
{
    return FourCharCode("TWnz");
}

int32_t CNoise::GetParameterCount()
{
    return kParamCount;
}

void CNoise::GetParameterLabel(int32_t index, char* out)
{
    if (index == kParamSignal)
        std::strcpy(out, "dB");
}

void CNoise::GetParameterDisplay(int32_t index, char* out)
{
    if (index == kParamSignal)
        FormatLevel(out, GetParameter(kParamSignal));
    else if (index == kParamFilter)
        FormatText(out, "%.1f", 100.f * GetParameter(kParamFilter));
}

void CNoise::GetParameterName(int32_t index, char* out)
{
    if (index == kParamSignal)
        std::strcpy(out, "Signal");
    else if (index == kParamFilter)
        std::strcpy(out, "Filter");
}

bool CNoise::ProcessBlock(float**, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        float* y = out[ch];
        if (y == nullptr)
            continue;
        float z = m_fState[ch];
        for (uint32_t i = 0; i < samples; ++i) {
            const float white = static_cast<float>(std::rand() & kDrawMask) * kDrawStep - 1.f;
            // The coefficients a = k² and b = 1 − k² sum to 1, so a constant input would settle at
            // that same value.
            z = white * m_fInput + m_fFeedback * z;
            const float v = m_fAmplitude * z;
            y[i] = add ? y[i] + v : v;
        }
        m_fState[ch] = z;
    }
    return true;
}

int32_t CNoise::Reset()
{
    CRegionLock lock(m_Region);
    m_fState[0] = 0.f;
    m_fState[1] = 0.f;
    return 1;
}

void CNoise::Delete()
{
    delete this;
}

void CNoise::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float s = m_Preset.GetParameter(kParamSignal);
    const float f = m_Preset.GetParameter(kParamFilter);
    // With the default Filter of 0.1, k = 1 − 0.099 = 0.901, a ≈ 0.8118 and b ≈ 0.1882; at Filter
    // 1, k = 0.01, a = 0.0001 and b = 0.9999.
    const float k = 1.f - 0.99f * f;
    // Dividing by k raises the level as smoothing grows: Signal 0.5 with k = 0.901 gives 0.25 /
    // 0.901 ≈ 0.277, and with k = 0.01 it gives 25.
    m_fAmplitude = s * s / k;
    m_fInput = k * k;
    m_fFeedback = 1.f - k * k;
}
