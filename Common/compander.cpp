#include "compander.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "decibels.h"
#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"
#include "vectorfloat.h"
#include "vectorpath.h"

namespace {

const float kDefaults[CCompander::kParamCount] = {0.5f, 0.f, 0.8f, 0.f, 0.4f, 0.02f, 0.04f, 0.5f, 0.5f, 0.f};

const char* const kNames[CCompander::kParamCount] = {"Pre Gain",  "Compress", "Threshold", "Expand",    "Threshold",
                                                     "Attack",    "Release",  "Smoothing", "Post Gain", "Delay"};

// Smoothing (index 7) has no unit; its label is left unwritten.
const char* const kLabels[CCompander::kParamCount] = {"dB", "Ratio", "dB", "Ratio", "dB",
                                                      "ms", "ms",    nullptr, "dB", "ms"};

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
    case kParamPreGain:
    case kParamPostGain:
        FormatText(out, "%.1f", GainDb(v));
        break;
    case kParamCompress:
        FormatText(out, "%.2f:1", DisplayRatio(v));
        break;
    case kParamExpand:
        FormatText(out, "1:%.2f", DisplayRatio(v));
        break;
    case kParamCompressThreshold:
    case kParamExpandThreshold:
        FormatText(out, "%d", TruncClamp(ThresholdDb(v), INT32_MIN, INT32_MAX));
        break;
    case kParamAttack:
        FormatText(out, "%.2f", v * 10.f);
        break;
    case kParamRelease:
        FormatText(out, "%.2f", v * 100.f);
        break;
    case kParamSmoothing:
        FormatText(out, "%.2f", v);
        break;
    case kParamDelay:
        FormatText(out, "%.1f", v * 20.f);
        break;
    default:
        break;
    }
}

// Steps 2 to 4 of the curve, with the compander's values in local copies
// (so a loop over a block keeps them in registers): pre-gain, compression
// above Tc or expansion below Te, make-up and post-gain.
struct CCompander::CCurve {
    float preGain, compressThreshold, expandThreshold, postGain, compressSlope, expandFactor;

    explicit CCurve(const CCompander& c)
        : preGain(c.m_fPreGain),
          compressThreshold(c.m_fCompressThreshold),
          expandThreshold(c.m_fExpandThreshold),
          postGain(c.m_fPostGain),
          compressSlope(c.m_fCompressSlope),
          expandFactor(c.m_fExpandFactor)
    {
    }

    // The output level in dB for a level in dB, of one float or of four
    // lanes (V4f): both ranges are worked out and one chosen per lane.
    template <typename Value>
    Value OutputDb(Value db) const
    {
        const Value x = db + preGain;
        const Value compressed = x * compressSlope + (1.f - compressSlope) * compressThreshold;
        const Value expanded = x * expandFactor + expandThreshold - expandThreshold * expandFactor;
        const Value y = x > compressThreshold ? compressed : x < expandThreshold ? expanded : x;
        const float makeUp = compressThreshold * (1.f - compressSlope) * -kMakeUpShare;
        return y + makeUp + postGain;
    }
};

// Steps 1 to 5: level in dB, the curve, back to linear.
float CCompander::Transform(float level)
{
    const float db = std::fabs(static_cast<double>(level)) > 0.00001 ? LevelDecibelsReference(level) : -100.f;
    return PowerOfTenReference(CCurve(*this).OutputDb(db) / 20.f);
}

// The curve's gains Transform(L)/L for a run of levels at or above the floor
// (so step 1 always takes the logarithm), a block at a time: the same floats
// as Transform, with the two library functions in their block forms.
void CCompander::CurveGains(const float* levels, float* gains, int32_t count) const
{
    LevelsToDecibels(levels, gains, count);
    // The curve and the count by value: stores into gains cannot change them.
    RunVectorPath([gains, count, curve = CCurve(*this)]() TW_VECTOR_BODY {
        int32_t k = 0;
        for (; k + 4 <= count; k += 4)
            StoreV4f(gains + k, curve.OutputDb(LoadV4f(gains + k)) / 20.f);
        for (; k < count; ++k)
            gains[k] = curve.OutputDb(gains[k]) / 20.f;
    });
    PowersOfTen(gains, gains, count);
    RunVectorPath([gains, levels, count]() TW_VECTOR_BODY {
        for (int32_t k = 0; k < count; ++k)
            gains[k] = gains[k] / levels[k];
    });
}

bool CCompander::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // Unusable follower state (never reset, or driven off by a bad input)
    // restarts from silence.
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch)
        m_fEnvelope[ch] = GuardFloat(m_fEnvelope[ch]);

    // The channels that run, side by side in the follower loop: their
    // recursions are independent, so the processor overlaps them.
    int32_t channels[MAX_CHANNELS];
    const int32_t running = RunningChannels(in, out, channels);

    // A chunk at a time: the followers sample by sample, then the curve over
    // the chunk's levels, then the gains applied.
    for (uint32_t start = 0; start < samples; start += kChunk) {
        const uint32_t count = samples - start < kChunk ? samples - start : kChunk;
        if (running == 2)
            Follow<2>(in, channels, start, count);
        else if (running == 1)
            Follow<1>(in, channels, start, count);
        for (int32_t i = 0; i < running; ++i) {
            const int32_t ch = channels[i];
            float* gain = m_fWork[ch][kGain];
            const float* delayed = m_fWork[ch][kDelayed];
            CurveGains(m_fWork[ch][kLevel], gain, static_cast<int32_t>(count));
            float* target = out[ch] + start;
            for (uint32_t s = 0; s < count; ++s) {
                const float y = gain[s] * delayed[s];
                target[s] = add ? target[s] + y : y;
            }
        }
    }
    return true;
}

// The followers of kCount channels over one chunk: the delayed input, then
// the level of each sample, into the work arrays. The state and coefficients are
// kept in locals over the chunk, where the stores into the work arrays and
// the delay lines cannot reach them.
template <int32_t kCount>
void CCompander::Follow(float** in, const int32_t* channels, uint32_t start, uint32_t count)
{
    const float attack = m_fAttack, release = m_fRelease;
    const float smoothNew = m_fSmoothNew, smoothOld = m_fSmoothOld;
    const float* source[kCount];
    float* level[kCount];
    float* delayed[kCount];
    CDelayUnit* line[kCount];
    float envelope[kCount], smoothed[kCount];
    for (int32_t i = 0; i < kCount; ++i) {
        const int32_t ch = channels[i];
        source[i] = in[ch] + start;
        level[i] = m_fWork[ch][kLevel];
        delayed[i] = m_fWork[ch][kDelayed];
        line[i] = &m_Delay[ch];
        envelope[i] = m_fEnvelope[ch];
        smoothed[i] = m_fLevel[ch];
    }
    // Look-ahead: the gain found now is applied to the delayed input.
    for (int32_t i = 0; i < kCount; ++i) {
        for (uint32_t s = 0; s < count; ++s) {
            line[i]->PutSample(source[i][s]);
            delayed[i][s] = line[i]->GetLastSample();
        }
    }
    for (uint32_t s = 0; s < count; ++s) {
        for (int32_t i = 0; i < kCount; ++i) {
            const float r = std::fabs(source[i][s]);

            // Peak follower (attack while rising, release otherwise, a NaN
            // input included), then smoothing.
            const float e = envelope[i];
            const float step = r >= e ? attack : release;
            const float follow = e + (r - e) * step;
            float l = follow * smoothNew + smoothOld * smoothed[i];
            l = std::isfinite(l) ? l : 0.f;
            smoothed[i] = l;

            // Floor at −60 dB; above 20 the level rises at 0.9 only.
            l = static_cast<double>(l) < kLevelFloor ? static_cast<float>(kLevelFloor) : l;
            l = l > kSoftLimitLevel ? (l - kSoftLimitLevel) * 0.9f + kSoftLimitLevel : l;
            level[i][s] = l;
            envelope[i] = l;
        }
    }
    for (int32_t i = 0; i < kCount; ++i) {
        m_fEnvelope[channels[i]] = envelope[i];
        m_fLevel[channels[i]] = smoothed[i];
    }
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
    m_fCompressSlope = 1.f - m_Preset.GetParameter(kParamCompress);
    // The compression threshold is never below the expansion threshold.
    if (m_Preset.GetParameter(kParamExpandThreshold) > m_Preset.GetParameter(kParamCompressThreshold))
        m_Preset.SetParameter(kParamCompressThreshold, m_Preset.GetParameter(kParamExpandThreshold));
    m_fCompressThreshold = ThresholdDb(m_Preset.GetParameter(kParamCompressThreshold));
    m_fExpandFactor = 1.f / (1.f - 0.999f * m_Preset.GetParameter(kParamExpand));
    m_fExpandThreshold = ThresholdDb(m_Preset.GetParameter(kParamExpandThreshold));
    m_fAttack = 10.f / (std::max(0.0001f, m_Preset.GetParameter(kParamAttack)) * rate);
    m_fRelease = 1.f / (std::max(0.001f, m_Preset.GetParameter(kParamRelease)) * rate);
    m_fPostGain = GainDb(m_Preset.GetParameter(kParamPostGain));
    m_fPreGain = GainDb(m_Preset.GetParameter(kParamPreGain));
    m_fSmoothOld = 0.99f * m_Preset.GetParameter(kParamSmoothing);
    m_fSmoothNew = 1.f - m_fSmoothOld;
    const uint32_t length = LookAheadLength(m_Preset.GetParameter(kParamDelay), rate);
    for (CDelayUnit& delay : m_Delay)
        delay.SetDelayLength(length);
}

int32_t CCompander::Init(float attack, float release, float compress, float expand, float compressThreshold,
                         float expandThreshold, float postGain)
{
    m_Preset.SetParameter(kParamAttack, attack);
    m_Preset.SetParameter(kParamRelease, release);
    m_Preset.SetParameter(kParamCompress, compress);
    m_Preset.SetParameter(kParamExpand, expand);
    m_Preset.SetParameter(kParamCompressThreshold, compressThreshold);
    m_Preset.SetParameter(kParamExpandThreshold, expandThreshold);
    m_Preset.SetParameter(kParamPostGain, postGain);
    ActivatePreset();
    return 1;
}
