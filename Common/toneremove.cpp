#include "toneremove.h"

#include <cmath>
#include <cstring>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

enum : int32_t {
    kParamFrequency = 0,
    kParamWidth = 1,
    kParamCut = 2,
    kParamHarmonics = 3,
    kParamCount = 4,
};

const char* const kNames[kParamCount] = {"Frequency", "Width", "Cut", "Harmonics"};

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfLn2 = 0.34657359027997264;  // ln 2 / 2, octaves to the cookbook's bandwidth term
constexpr float kWidthScale = 1.4142135f;          // BW = (v·√2)² octaves, 0 to 2
constexpr float kCutPerHarmonic = 0.94f;           // each harmonic's cut shrinks by this factor
constexpr float kSectionBound = 100.f;             // a runaway section's output bound
constexpr float kRingFloor = 1e-30f;               // about -600 dBFS: a section this quiet has died away

float Bandwidth(float v)
{
    const float scaled = v * kWidthScale;
    return scaled * scaled;
}

// One section without an input guard: a flushed output beyond ±100 comes out
// as 0 and clears x1 and y1 before the shift, so the section goes on from
// x1 = x and zeros elsewhere.
//
// Two outputs in a row below kRingFloor end the ringing. A narrow low section
// (poles within 2e-3 of the unit circle at 60 Hz) otherwise never dies: the
// subnormal output flushed to 0 at each zero crossing re-excites it, about
// 130 times over, so it rings on near 1e-36 and the next section computes on
// subnormal operands for as long as the silence lasts.
inline float ToneStep(const _FilterTaps& t, _FilterState& h, float x)
{
    float y = t.b0 * x + t.b1 * h.x1 + t.b2 * h.x2 - t.a1 * h.y1 - t.a2 * h.y2;
    y = GuardFloat(y);
    if (std::fabs(y) < kRingFloor && std::fabs(h.y1) < kRingFloor) {
        y = 0.f;
        h.y1 = 0.f;
    }
    if (y > kSectionBound || y < -kSectionBound) {
        y = 0.f;
        h.x1 = 0.f;
        h.y1 = 0.f;
    }
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    h.y1 = y;
    return y;
}

}  // namespace

CToneRemove::CToneRemove() : m_Taps{}, m_State{}, m_lSectionCount(1)
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamFrequency, 0.1f);
    m_Preset.SetParameter(kParamWidth, 0.1f);
    m_Preset.SetParameter(kParamCut, 0.5f);
    m_Preset.SetParameter(kParamHarmonics, 0.5f);
    ActivatePreset();
}

CToneRemove::~CToneRemove() = default;

CFilter* CToneRemove::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CToneRemove::Create()
{
    return new CToneRemove;
}

void CToneRemove::GetEffectName(char* out)
{
    std::strcpy(out, "Tone Remover");
}

int32_t CToneRemove::GetUniqueID()
{
    return FourCharCode("TWtr");
}

int32_t CToneRemove::GetParameterCount()
{
    return kParamCount;
}

void CToneRemove::GetParameterLabel(int32_t index, char* out)
{
    const char* label = "";
    if (index == kParamFrequency)
        label = "Hz";
    else if (index == kParamCut)
        label = "dB";
    std::strcpy(out, label);
}

void CToneRemove::GetParameterName(int32_t index, char* out)
{
    if (index >= 0 && index < kParamCount)
        std::strcpy(out, kNames[index]);
}

void CToneRemove::GetParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    switch (index) {
    case kParamFrequency:
        FormatText(out, "%.1f", MapFrequency(v, kFrequencyTopShown));
        break;
    case kParamWidth:
        FormatText(out, "%.3f", Bandwidth(v));
        break;
    case kParamCut:
        FormatText(out, "%.1f", v * 80.f - 40.f);
        break;
    case kParamHarmonics:
        FormatText(out, "%d", TruncClamp(v * 19.f, INT32_MIN, INT32_MAX - 1) + 1);
        break;
    default:
        break;
    }
}

bool CToneRemove::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    const int32_t count = m_lSectionCount;
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        const float* source = in[ch];
        float* target = out[ch];
        if (source == nullptr || target == nullptr)
            continue;
        _FilterState* state = m_State[ch];
        for (uint32_t s = 0; s < samples; ++s) {
            // Read before written: in == out is allowed.
            float x = source[s];
            for (int32_t i = 0; i < count; ++i)
                x = ToneStep(m_Taps[i], state[i], x);
            target[s] = add ? target[s] + x : x;
        }
    }
    return true;
}

int32_t CToneRemove::Reset()
{
    // Under the region: a host's reset must not clear histories mid-block.
    CRegionLock lock(m_Region);
    for (auto& channel : m_State)
        for (_FilterState& state : channel)
            state = _FilterState{0.f, 0.f, 0.f, 0.f};
    return 1;
}

void CToneRemove::Delete()
{
    delete this;
}

void CToneRemove::ActivatePreset()
{
    CRegionLock lock(m_Region);
    float cut = GetParameter(kParamCut) * 80.f - 40.f;
    const float f0 = MapFrequency(GetParameter(kParamFrequency), kFrequencyTop);
    // The count indexes the section arrays: held to 1 … kMaxSections whatever
    // value a host stored.
    int32_t count = TruncClamp(GetParameter(kParamHarmonics) * 19.f + 1.f, 1, kMaxSections);
    const float bw = Bandwidth(GetParameter(kParamWidth));

    // Nyquist lowered by BW/12 of the sample rate.
    const float rate = m_fSampleRate;
    const float limit = rate * bw / -12.f + rate * 0.5f;

    for (int32_t h = 1; h <= count; ++h) {
        float fh = static_cast<float>(h) * f0;
        if (h > 1 && fh >= limit) {
            count = h - 1;
            break;
        }
        if (fh >= limit)
            fh = limit;  // the fundamental always gets its section
        cut = cut * kCutPerHarmonic;

        const double A = std::pow(10.0, static_cast<double>(cut) / 40.0);
        const double w = kTwoPi * static_cast<double>(fh) / static_cast<double>(rate);
        const double sinW = std::sin(w);
        const double alpha = sinW * std::sinh(kHalfLn2 * static_cast<double>(bw) * w / sinW);
        CalcSectionTaps(&m_Taps[h - 1], kPeakingEQ, w, alpha, A, 0.0);
    }
    m_lSectionCount = count;
}
