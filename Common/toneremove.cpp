#include "toneremove.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "fourcc.h"
#include "numguard.h"
#include "regionlock.h"
#include "textformat.h"
#include "vectorfloat.h"
#include "vectorpath.h"

namespace {

const char* const kNames[CToneRemove::kParamCount] = {"Frequency", "Width", "Cut", "Harmonics"};

constexpr double kTwoPi = 6.283185307179586;
constexpr double kHalfLn2 = 0.34657359027997264;  // ln 2 / 2, octaves to the cookbook's bandwidth term
constexpr float kWidthScale = 1.4142135f;          // BW = (v·√2)² octaves, 0 to 2
constexpr float kCutPerHarmonic = 0.94f;           // each harmonic's cut shrinks by this factor
constexpr float kSectionBound = 100.f;             // a runaway section's output bound

float Bandwidth(float v)
{
    const float scaled = v * kWidthScale;
    return scaled * scaled;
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

// The cascade pipelined across samples. At step t section s works on sample
// t − s, taking what section s − 1 gave one step earlier, so the sections of
// one step do not wait for each other and share vector lanes: vector v holds
// sections 4v to 4v + 3, in lanes 0 to 3 for the first channel and 4 to 7
// for the second. Each lane runs the section's arithmetic in its order. The
// first count − 1 steps fill the pipeline and the last count − 1 drain it;
// there lanes without a sample of this block keep their histories.
namespace {

struct CLanes {
    V8f b0, b1, b2, a1, a2;  // taps, alike in both halves
    V8f x1, x2, y1, y2;      // histories
    V8i section;             // section of each lane
};

// value where mask is set, else 0.
inline void KeepWhere(V8f& value, const V8i& mask)
{
    value = (V8f)((V8i)value & mask);
}

// The bits of a float as an integer, at compile time.
constexpr int32_t FloatBits(float value)
{
    return __builtin_bit_cast(int32_t, value);
}

// target = value where mask is set.
inline void SetWhere(V8f& target, const V8i& mask, const V8f& value)
{
    target = (V8f)((mask & (V8i)value) | (~mask & (V8i)target));
}

// One step of every section: input carries the new samples in lanes 3 and 7.
// Vectors run from the last down, so each reads its predecessor's outputs of
// the step before.
//
// A section has no input guard. Its output is flushed to 0 when zero,
// subnormal, infinite or NaN; one beyond ±100 comes out as 0 and clears x1
// and y1 before the shift, so the section goes on from x1 = x and zeros
// elsewhere. Two outputs in a row below the ring floor end the ringing
// (toneremove.h says why).
template <int kVectors, bool kMasked>
__attribute__((always_inline)) inline void PipelineStep(CLanes* lanes, const V8f& input, int32_t step,
                                                        int32_t samples, int32_t count)
{
    // Sizes |v| as the bits of the float without its sign, and limits as
    // bits: for sizes the integer order is the float order, and NaN lies
    // above infinity.
    constexpr int32_t kMin = FloatBits(FLT_MIN), kMax = FloatBits(FLT_MAX);
    constexpr int32_t kRing = FloatBits(CToneRemove::kRingFloor);
    for (int v = kVectors - 1; v >= 0; --v) {
        CLanes& l = lanes[v];
        const V8f& before = v == 0 ? input : lanes[v - 1].y1;
        const V8f x = TW_SHUFFLE8(l.y1, before, 11, 0, 1, 2, 15, 4, 5, 6);
        V8f y = l.b0 * x + l.b1 * l.x1 + l.b2 * l.x2 - l.a1 * l.y1 - l.a2 * l.y2;
        // Zero, subnormal, infinite or NaN: 0.
        const V8i size = (V8i)y & 0x7fffffff;
        KeepWhere(y, (size >= kMin) & (size <= kMax));
        // Died away: y and y1 to 0.
        const V8i alive = (((V8i)y & 0x7fffffff) >= kRing) | (((V8i)l.y1 & 0x7fffffff) >= kRing);
        KeepWhere(y, alive);
        V8f y1 = l.y1;
        KeepWhere(y1, alive);
        // Runaway: y, x1 and y1 to 0.
        const V8i bounded = (y <= kSectionBound) & (y >= -kSectionBound);
        KeepWhere(y, bounded);
        KeepWhere(y1, bounded);
        V8f x1 = l.x1;
        KeepWhere(x1, bounded);
        if (kMasked) {
            const V8i lag = step - l.section;
            const V8i active = (lag >= 0) & (lag < samples) & (l.section < count);
            SetWhere(l.x2, active, x1);
            SetWhere(l.x1, active, x);
            SetWhere(l.y2, active, y1);
            SetWhere(l.y1, active, y);
        } else {
            l.x2 = x1;
            l.x1 = x;
            l.y2 = y1;
            l.y1 = y;
        }
    }
}

// Runs n samples of up to two channels (a null source feeds silence and its
// target is not written) through the count sections of taps and histories.
template <int kVectors>
__attribute__((always_inline)) inline void RunPipeline(const _FilterTaps* taps, _FilterState* const* histories,
                                                       const float* const* sources, float* const* targets,
                                                       int32_t n, int32_t count, bool add)
{
    CLanes lanes[kVectors];
    for (int v = 0; v < kVectors; ++v) {
        CLanes& l = lanes[v];
        for (int lane = 0; lane < 8; ++lane) {
            const int32_t section = 4 * v + lane % 4;
            const int half = lane / 4;
            const bool used = section < count;
            // Unused lanes run on zero taps and zero history and go nowhere.
            const _FilterTaps t = used ? taps[section] : _FilterTaps{};
            const _FilterState h = used && histories[half] != nullptr ? histories[half][section] : _FilterState{};
            l.b0[lane] = t.b0;
            l.b1[lane] = t.b1;
            l.b2[lane] = t.b2;
            l.a1[lane] = t.a1;
            l.a2[lane] = t.a2;
            l.x1[lane] = h.x1;
            l.x2[lane] = h.x2;
            l.y1[lane] = h.y1;
            l.y2[lane] = h.y2;
            l.section[lane] = section;
        }
    }

    const int32_t last = count - 1;
    const int v = last / 4, j = last % 4;
    auto step = [&](int32_t t, auto masked) __attribute__((always_inline)) {
        V8f input = {};
        if (t < n) {
            input[3] = sources[0] != nullptr ? sources[0][t] : 0.f;
            input[7] = sources[1] != nullptr ? sources[1][t] : 0.f;
        }
        PipelineStep<kVectors, decltype(masked)::value>(lanes, input, t, n, count);
        const int32_t at = t - last;
        if (at < 0)
            return;
        for (int half = 0; half < 2; ++half) {
            float* target = targets[half];
            if (target != nullptr) {
                const float y = lanes[v].y1[4 * half + j];
                target[at] = add ? target[at] + y : y;
            }
        }
    };
    using Masked = std::true_type;
    using Steady = std::false_type;
    const int32_t steadyFrom = last < n ? last : n;
    int32_t t = 0;
    for (; t < steadyFrom; ++t)
        step(t, Masked());
    for (; t < n; ++t)
        step(t, Steady());
    for (; t < n + last; ++t)
        step(t, Masked());

    for (int half = 0; half < 2; ++half) {
        if (histories[half] == nullptr)
            continue;
        for (int32_t section = 0; section < count; ++section) {
            const CLanes& l = lanes[section / 4];
            const int lane = 4 * half + section % 4;
            histories[half][section] = _FilterState{l.x1[lane], l.x2[lane], l.y1[lane], l.y2[lane]};
        }
    }
}

// RunPipeline with the number of vectors that the sections need, 1 to 5.
template <int kVectors = 1, typename... Arguments>
__attribute__((always_inline)) inline void RunPipelineFor(int vectors, const Arguments&... arguments)
{
    if constexpr (kVectors < (CToneRemove::kMaxSections + 3) / 4) {
        if (vectors > kVectors) {
            RunPipelineFor<kVectors + 1>(vectors, arguments...);
            return;
        }
    }
    RunPipeline<kVectors>(arguments...);
}

}  // namespace

bool CToneRemove::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // The channels that run, in the two halves of the lanes.
    int32_t channels[MAX_CHANNELS];
    const int32_t running = RunningChannels(in, out, channels);
    if (running == 0 || samples == 0)
        return true;
    const float* sources[2] = {nullptr, nullptr};
    float* targets[2] = {nullptr, nullptr};
    _FilterState* histories[2] = {nullptr, nullptr};
    for (int32_t half = 0; half < running; ++half) {
        const int32_t ch = channels[half];
        sources[half] = in[ch];
        targets[half] = out[ch];
        histories[half] = m_State[ch];
    }
    // Block sizes stay far below 2^31.
    const int32_t n = static_cast<int32_t>(samples);
    const int32_t count = m_lSectionCount;
    RunVectorPath([&]() TW_VECTOR_BODY {
        RunPipelineFor((count + 3) / 4, m_Taps, histories, sources, targets, n, count, add);
    });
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
