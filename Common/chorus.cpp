/*
 * Runs up to four chorus layers, each a CChorusUnit pairing one oscillator with a delay line per
 * channel. ActivatePreset turns the normalised parameters into samples, hertz and gains and
 * re-initialises every layer in use. ProcessBlock then steps each active layer's oscillator once
 * per sample and, for each channel with both buffers, sums the layers' delayed outputs onto the
 * dry input. The filter-level calls take the region lock and pass Reset, StartProcess and
 * StopProcess down to the units.
 */
#include "chorus.h"

#include <cmath>
#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"
#include "twassert.h"

namespace {

// Longest line a layer gets: one second at rates up to about 1 MHz.
constexpr int32_t kMaxLineSamples = 1 << 20;

}  // namespace

CChorusUnit::CChorusUnit() : m_lChannels(0), m_dDelay(0.0), m_fLevel(0.f), m_fFeedback(0.f) {}

CChorusUnit::~CChorusUnit() {}

void CChorusUnit::Init(int32_t lChannels, float fDelay, float fDepth, float fDepthVariation, float fRate,
                       float fRateVariation, float fPhaseOffset, float fSampleRate, float fLevel,
                       float fFeedback, bool bRestart)
{
    TW_ASSERT(lChannels <= MAX_CHANNELS);
    m_lChannels = lChannels;
    m_lfo.Init(lChannels, fDepth, fDepthVariation, fRate, fRateVariation, fPhaseOffset, fSampleRate, bRestart);
    // One second of audio per line; a line holds at least one sample.
    const uint32_t length = static_cast<uint32_t>(TruncClamp(fSampleRate, 1, kMaxLineSamples));
    for (int32_t ch = 0; ch < lChannels; ++ch)
        m_delay[ch].SetDelayLength(length);
    m_dDelay = fDelay;
    m_fLevel = fLevel;
    m_fFeedback = fFeedback;
}

void CChorusUnit::Reset()
{
    for (int32_t ch = 0; ch < m_lChannels; ++ch)
        m_delay[ch].Clear();
    m_lfo.Reset();
}

void CChorusUnit::StartProcess()
{
    for (int32_t ch = 0; ch < m_lChannels; ++ch)
        m_delay[ch].StartProcess();
}

void CChorusUnit::StopProcess()
{
    for (int32_t ch = 0; ch < m_lChannels; ++ch)
        m_delay[ch].StopProcess();
}

void CChorusUnit::Increment()
{
    m_lfo.Increment();
}

float CChorusUnit::ProcessSample(int32_t lChannel, float fInput)
{
    // Read at the swept delay, then write the input with feedback.
    const float delay = static_cast<float>(m_lfo.m_fOutput[lChannel] + m_dDelay);
    const float delayed = m_delay[lChannel].GetSample(delay);
    // The value read this sample is fed back, so the line recirculates its own output.
    // ActivatePreset keeps the factor within ±0.995 for parameters 0 to 1, so the loop decays.
    m_delay[lChannel].PutSample(delayed * m_fFeedback + fInput);
    return delayed * m_fLevel;
}

namespace {

struct ParamText {
    const char* name;
    const char* label;
};

// Indexed by the parameter enum, so the entries must follow its order.
const ParamText kTexts[CChorus::kParamCount] = {
    {"Layers", ""},     {"Delay", "ms"},     {"Feedback", ""},          {"LFO Rate", "hz"}, {"LFO Depth", "ms"},
    {"Rate Rand", ""},  {"Depth Rand", ""},  {"Phase Delay", "degrees"}, {"Mix", ""},
};

// 0.01 Hz at 0 to 10 Hz at 1, on a log scale.
float LfoRate(float v)
{
    // 10^(3v)/100: v = 0 gives 0.01 Hz, 0.5 about 0.32 Hz, and 1 gives 10 Hz.
    return static_cast<float>(std::pow(10.0, static_cast<double>(v * 3.f)) / 100.0);
}

}  // namespace

CChorus::CChorus() : m_lLayers(1), m_fWet(0.f), m_fDry(1.f)
{
    m_Preset.Init(kParamCount);
    // Layers 0.415 gives trunc(1 + 0.415·0.999·4) = 2 layers; Mix 0.795 gives wet 0.795 and dry
    // 0.205.
    const float defaults[kParamCount] = {0.415f, 0.455f, 0.585f, 0.48f, 0.925f, 0.82f, 0.79f, 0.5f, 0.795f};
    for (int32_t i = 0; i < kParamCount; ++i)
        m_Preset.SetParameter(i, defaults[i]);
    ActivatePreset();
}

CChorus::~CChorus() {}

CFilter* CChorus::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CChorus::Create()
{
    return new CChorus;
}

void CChorus::GetEffectName(char* out)
{
    std::strcpy(out, "Chorus");
}

int32_t CChorus::GetUniqueID()
{
    return FourCharCode("TWch");
}

int32_t CChorus::GetParameterCount()
{
    return kParamCount;
}

void CChorus::GetParameterLabel(int32_t index, char* out)
{
    // The unsigned cast makes negative indices fail the bound too. An out-of-range index gets an
    // empty label, while GetParameterName leaves out untouched.
    std::strcpy(out, static_cast<uint32_t>(index) < kParamCount ? kTexts[index].label : "");
}

void CChorus::GetParameterName(int32_t index, char* out)
{
    if (static_cast<uint32_t>(index) < kParamCount)
        std::strcpy(out, kTexts[index].name);
}

void CChorus::GetParameterDisplay(int32_t index, char* out)
{
    if (static_cast<uint32_t>(index) >= kParamCount)
        return;
    const float v = GetParameter(index);
    switch (index) {
    case kParamLayers:
        // Same law as ActivatePreset but in double, so v = 0.415 shows 2; the INT32_MAX − 1 bound
        // keeps the added 1 from overflowing.
        FormatText(out, "%d", TruncClamp(v * 0.999 * 4.0, INT32_MIN, INT32_MAX - 1) + 1);
        break;
    case kParamDelay:
        // Milliseconds cut to four characters: 45.5, 5.00, 100.
        FormatText(out, "%.2f", static_cast<double>(v) * 100.0);
        out[4] = '\0';
        break;
    case kParamFeedback:
        // Shows −100 to +100 for 0 to 1, while the applied factor is (v − 0.5)·1.99.
        FormatText(out, "%.1f", (v - 0.5f) * 200.0);
        break;
    case kParamLfoRate:
        FormatText(out, "%.2f", LfoRate(v));
        break;
    case kParamLfoDepth:
        FormatText(out, "%.2f", v * 10.0);
        break;
    case kParamRateRand:
    case kParamDepthRand:
        FormatText(out, "%.2f", v * 100.0);
        break;
    case kParamPhaseDelay:
        FormatText(out, "%.1f", v * 360.0);
        break;
    case kParamMix:
        // Truncated toward zero: v = 0.75 shows 50, and 0.5 shows 0.
        FormatText(out, "%d", TruncClamp((v - 0.5f) * 200.f, INT32_MIN, INT32_MAX));
        break;
    }
}

bool CChorus::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    for (uint32_t s = 0; s < samples; ++s) {
        // Every layer's oscillator steps once per sample, before any channel.
        for (int32_t i = 0; i < m_lLayers; ++i)
            m_units[i].Increment();
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            // A skipped channel still had the oscillators stepped above, so both channels stay in
            // step.
            if (in[ch] == nullptr || out[ch] == nullptr)
                continue;
            const float x = in[ch][s];
            float wet = 0.f;
            for (int32_t i = 0; i < m_lLayers; ++i)
                wet += m_units[i].ProcessSample(ch, x);
            // The wet sum is not scaled here; each layer's level already carries the mix and the
            // 1/√layers share.
            const float y = x * m_fDry + wet;
            out[ch][s] = add ? out[ch][s] + y : y;
        }
    }
    return true;
}

int32_t CChorus::Reset()
{
    CRegionLock lock(m_Region);
    // Every unit is reset, not only the layers in use.
    for (CChorusUnit& unit : m_units)
        unit.Reset();
    return 1;
}

void CChorus::StartProcess()
{
    CRegionLock lock(m_Region);
    for (int32_t i = 0; i < m_lLayers; ++i)
        m_units[i].StartProcess();
}

void CChorus::StopProcess()
{
    CRegionLock lock(m_Region);
    for (int32_t i = 0; i < m_lLayers; ++i)
        m_units[i].StopProcess();
}

void CChorus::Delete()
{
    delete this;
}

void CChorus::ActivatePreset()
{
    CRegionLock lock(m_Region);
    float p[kParamCount];
    for (int32_t i = 0; i < kParamCount; ++i)
        p[i] = m_Preset.GetParameter(i);
    const float sampleRate = m_fSampleRate;

    const float rate = LfoRate(p[kParamLfoRate]);
    // Depth in samples is v·sr/100, so 0.925 at 44100 Hz is 407.925 samples, the 9.25 ms the
    // display shows.
    const float depth = p[kParamLfoDepth] * sampleRate / 100.f;
    const float feedback = (p[kParamFeedback] - 0.5f) * 1.99f;
    m_fWet = p[kParamMix];
    m_fDry = 1.f - p[kParamMix];
    // Held to the layers there are, whatever value a host sends.
    m_lLayers = TruncClamp(1.f + (p[kParamLayers] * 0.999f) * 4.f, 1, kChorusLayers);
    // Never below the depth, so the swept delay (base ± depth) stays >= 0.
    const float delay = std::fmax(depth, p[kParamDelay] * sampleRate / 10.f);

    // Level is wet/√layers: 2 layers at wet 0.795 give about 0.562 each.
    const float level = static_cast<float>(m_fWet / std::sqrt(static_cast<double>(m_lLayers)));
    // Both channels' lines are sized whatever a block brings, with bRestart false; units beyond
    // the layer count keep their earlier settings.
    for (int32_t i = 0; i < m_lLayers; ++i)
        m_units[i].Init(MAX_CHANNELS, delay, depth, p[kParamDepthRand], rate, p[kParamRateRand], p[kParamPhaseDelay],
                        sampleRate, level, feedback, false);
}
