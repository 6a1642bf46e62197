#include "compander.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

enum : int32_t {
    kPreGain,
    kCompress,
    kCompressThreshold,
    kExpand,
    kExpandThreshold,
    kAttack,
    kRelease,
    kSmoothing,
    kPostGain,
    kDelay,
    kParamCount
};

const float kDefaults[kParamCount] = {0.5f, 0.f, 0.8f, 0.f, 0.4f, 0.02f, 0.04f, 0.5f, 0.5f, 0.f};

const char* const kNames[kParamCount] = {"Pre Gain",  "Compress", "Threshold", "Expand",    "Threshold",
                                         "Attack",    "Release",  "Smoothing", "Post Gain", "Delay"};

// Smoothing (index 7) has no unit; its label is left unwritten.
const char* const kLabels[kParamCount] = {"dB", "Ratio", "dB", "Ratio", "dB", "ms", "ms", nullptr, "dB", "ms"};

constexpr double kLevelFloor = 0.001;    // −60 dB: the smallest level the curve sees
constexpr float kSoftLimitLevel = 20.f;  // linear; above it the level rises at 0.9
constexpr float kMakeUpShare = 0.8f;     // of the reduction compression applies to 0 dB
constexpr double kLookAheadSeconds = 0.02;

// Gain in dB and thresholds in dB from a normalised value, in single precision.
float GainDb(float v)
{
    return v * 48.f - 24.f;
}

float ThresholdDb(float v)
{
    return v * 100.f - 100.f;
}

// Displayed ratio 1/(1 − 0.9999·v), in double precision.
double DisplayRatio(float v)
{
    return 1.0 / (1.0 - 0.9999 * static_cast<double>(v));
}

// trunc(v·R·0.02) + 1 samples, v held to [0, 1] (NaN gives 0) because the
// value sizes memory and comes from a host or a saved session.
uint32_t LookAheadLength(float v, float sampleRate)
{
    const double samples = static_cast<double>(ClampUnit(v) * sampleRate) * kLookAheadSeconds;
    return static_cast<uint32_t>(TruncClamp(samples, 0, INT32_MAX - 1)) + 1;
}

}  // namespace

CCompander::CCompander()
    : m_fPreGain(0.f),
      m_fCompressThreshold(0.f),
      m_fExpandThreshold(0.f),
      m_fPostGain(0.f),
      m_fCompressSlope(1.f),
      m_fExpandFactor(1.f),
      m_fAttack(0.f),
      m_fRelease(0.f),
      m_fSmoothNew(1.f),
      m_fSmoothOld(0.f),
      m_fEnvelope{0.f, 0.f},
      m_fLevel{0.f, 0.f}
{
    m_Preset.Init(kParamCount);
    for (int32_t i = 0; i < kParamCount; ++i)
        m_Preset.SetParameter(i, kDefaults[i]);
    ActivatePreset();
}

CCompander::~CCompander() = default;

CFilter* CCompander::Clone()
{
    CCompander* clone = new CCompander;
    clone->Copy(this);
    return clone;
}

CFilter* CCompander::Create()
{
    return new CCompander;
}

void CCompander::GetEffectName(char* out)
{
    std::strcpy(out, "Compander");
}

int32_t CCompander::GetUniqueID()
{
    return FourCharCode("TWcp");
}

int32_t CCompander::GetParameterCount()
{
    return m_Preset.GetParameterCount();
}

void CCompander::GetParameterLabel(int32_t index, char* out)
{
    if (index >= 0 && index < kParamCount && kLabels[index] != nullptr)
        std::strcpy(out, kLabels[index]);
}

void CCompander::GetParameterName(int32_t index, char* out)
{
    if (index >= 0 && index < kParamCount)
        std::strcpy(out, kNames[index]);
}

void CCompander::GetParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    switch (index) {
    case kPreGain:
    case kPostGain:
        FormatText(out, "%.1f", GainDb(v));
        break;
    case kCompress:
        FormatText(out, "%.2f:1", DisplayRatio(v));
        break;
    case kExpand:
        FormatText(out, "1:%.2f", DisplayRatio(v));
        break;
    case kCompressThreshold:
    case kExpandThreshold:
        FormatText(out, "%d", TruncClamp(ThresholdDb(v), INT32_MIN, INT32_MAX));
        break;
    case kAttack:
        FormatText(out, "%.2f", v * 10.f);
        break;
    case kRelease:
        FormatText(out, "%.2f", v * 100.f);
        break;
    case kSmoothing:
        FormatText(out, "%.2f", v);
        break;
    case kDelay:
        FormatText(out, "%.1f", v * 20.f);
        break;
    default:
        break;
    }
}

// Steps 1 to 5: level in dB, pre-gain, compression above Tc or expansion
// below Te, make-up and post-gain, back to linear.
float CCompander::Transform(float level)
{
    const float db = std::fabs(static_cast<double>(level)) > 0.00001
                         ? static_cast<float>(20.0 * std::log10(static_cast<double>(level)))
                         : -100.f;
    const float x = db + m_fPreGain;
    float y;
    if (x > m_fCompressThreshold)
        y = x * m_fCompressSlope + (1.f - m_fCompressSlope) * m_fCompressThreshold;
    else if (x < m_fExpandThreshold)
        y = x * m_fExpandFactor + m_fExpandThreshold - m_fExpandThreshold * m_fExpandFactor;
    else
        y = x;
    const float makeUp = m_fCompressThreshold * (1.f - m_fCompressSlope) * -kMakeUpShare;
    const float o = y + makeUp + m_fPostGain;
    return static_cast<float>(std::pow(10.0, static_cast<double>(o / 20.f)));
}

bool CCompander::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // Unusable follower state (never reset, or driven off by a bad input)
    // restarts from silence.
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch)
        m_fEnvelope[ch] = GuardFloat(m_fEnvelope[ch]);

    for (uint32_t s = 0; s < samples; ++s) {
        for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
            if (in[ch] == nullptr || out[ch] == nullptr)
                continue;
            const float x = in[ch][s];
            const float r = std::fabs(x);

            // Look-ahead: the gain found now is applied to the delayed input.
            m_Delay[ch].PutSample(x);
            const float delayed = m_Delay[ch].GetLastSample();

            // Peak follower, then smoothing.
            const float e = m_fEnvelope[ch];
            const float follow = r >= e ? e + (r - e) * m_fAttack : e + (r - e) * m_fRelease;
            float level = follow * m_fSmoothNew + m_fSmoothOld * m_fLevel[ch];
            if (!std::isfinite(level))
                level = 0.f;
            m_fLevel[ch] = level;

            // Floor at −60 dB; above 20 the level rises at 0.9 only.
            if (static_cast<double>(level) < kLevelFloor)
                level = static_cast<float>(kLevelFloor);
            if (level > kSoftLimitLevel)
                level = (level - kSoftLimitLevel) * 0.9f + kSoftLimitLevel;

            const float y = (Transform(level) / level) * delayed;
            m_fEnvelope[ch] = level;
            out[ch][s] = add ? out[ch][s] + y : y;
        }
    }
    return true;
}

int32_t CCompander::Reset()
{
    CRegionLock lock(m_Region);
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        m_Delay[ch].Clear();
        m_fEnvelope[ch] = 0.f;
        m_fLevel[ch] = 0.f;
    }
    return 1;
}

void CCompander::StartProcess()
{
    CRegionLock lock(m_Region);
    for (CDelayUnit& delay : m_Delay)
        delay.StartProcess();
}

void CCompander::StopProcess()
{
    CRegionLock lock(m_Region);
    for (CDelayUnit& delay : m_Delay)
        delay.StopProcess();
}

void CCompander::Delete()
{
    delete this;
}

void CCompander::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const float rate = m_fSampleRate;
    m_fCompressSlope = 1.f - m_Preset.GetParameter(kCompress);
    // The compression threshold is never below the expansion threshold.
    if (m_Preset.GetParameter(kExpandThreshold) > m_Preset.GetParameter(kCompressThreshold))
        m_Preset.SetParameter(kCompressThreshold, m_Preset.GetParameter(kExpandThreshold));
    m_fCompressThreshold = ThresholdDb(m_Preset.GetParameter(kCompressThreshold));
    m_fExpandFactor = 1.f / (1.f - 0.999f * m_Preset.GetParameter(kExpand));
    m_fExpandThreshold = ThresholdDb(m_Preset.GetParameter(kExpandThreshold));
    m_fAttack = 10.f / (std::max(0.0001f, m_Preset.GetParameter(kAttack)) * rate);
    m_fRelease = 1.f / (std::max(0.001f, m_Preset.GetParameter(kRelease)) * rate);
    m_fPostGain = GainDb(m_Preset.GetParameter(kPostGain));
    m_fPreGain = GainDb(m_Preset.GetParameter(kPreGain));
    m_fSmoothOld = 0.99f * m_Preset.GetParameter(kSmoothing);
    m_fSmoothNew = 1.f - m_fSmoothOld;
    const uint32_t length = LookAheadLength(m_Preset.GetParameter(kDelay), rate);
    for (CDelayUnit& delay : m_Delay)
        delay.SetDelayLength(length);
}

int32_t CCompander::Init(float attack, float release, float compress, float expand, float compressThreshold,
                         float expandThreshold, float postGain)
{
    m_Preset.SetParameter(kAttack, attack);
    m_Preset.SetParameter(kRelease, release);
    m_Preset.SetParameter(kCompress, compress);
    m_Preset.SetParameter(kExpand, expand);
    m_Preset.SetParameter(kCompressThreshold, compressThreshold);
    m_Preset.SetParameter(kExpandThreshold, expandThreshold);
    m_Preset.SetParameter(kPostGain, postGain);
    ActivatePreset();
    return 1;
}
