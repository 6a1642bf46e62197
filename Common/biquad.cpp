/*
 * Implements the biquad effect. The constructor fills the preset with the defaults and activates
 * it. ActivatePreset turns the four normalised values into one set of taps under the region, and
 * ProcessBlock runs each running channel's history through those taps. The text methods read the
 * same values through the shared mapping laws but take no lock.
 */
#include "biquad.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "fourcc.h"
#include "regionlock.h"
#include "textformat.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLimitDivisor = 2.01;  // frequencies are held below sr / 2.01

const char* const kNames[CBiQuadFilter::kParamCount] = {"Filter", "Frequency", "Q", "Gain"};

}  // namespace

CBiQuadFilter::CBiQuadFilter() : m_Taps{}, m_State{}
{
    m_Preset.Init(kParamCount);
    m_Preset.SetParameter(kParamFilter, 0.f);
    m_Preset.SetParameter(kParamFrequency, 0.6f);
    m_Preset.SetParameter(kParamQ, 0.5f);
    m_Preset.SetParameter(kParamGain, 0.5f);
    ActivatePreset();
}

CBiQuadFilter::~CBiQuadFilter() = default;

// A fresh filter from Create, then Copy from this one.
CFilter* CBiQuadFilter::Clone()
{
    CFilter* clone = Create();
    clone->Copy(this);
    return clone;
}

CFilter* CBiQuadFilter::Create()
{
    return new CBiQuadFilter;
}

void CBiQuadFilter::GetEffectName(char* out)
{
    std::strcpy(out, "BiQuad Filter");
}

int32_t CBiQuadFilter::GetUniqueID()
{
    return FourCharCode("TWbq");
}

int32_t CBiQuadFilter::GetParameterCount()
{
    return kParamCount;
}

void CBiQuadFilter::GetParameterLabel(int32_t index, char* out)
{
    const char* label = "";
    if (index == kParamFrequency)
        label = "Hz";
    else if (index == kParamGain)
        label = "dB";
    std::strcpy(out, label);
}

void CBiQuadFilter::GetParameterName(int32_t index, char* out)
{
    // An index outside 0 to 3 leaves out untouched.
    if (index >= 0 && index < kParamCount)
        std::strcpy(out, kNames[index]);
}

void CBiQuadFilter::GetFilterChoice(char* out)
{
    std::strcpy(out, FilterTypeText(MapFilterType(GetParameter(kParamFilter))));
}

void CBiQuadFilter::GetParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    switch (index) {
    case kParamFilter:
        GetFilterChoice(out);
        break;
    case kParamFrequency:
        FormatFrequencyText(out, v);  // 1 shows 24000, 0.6 shows 1066
        break;
    case kParamQ:
        FormatQText(out, v);
        break;
    case kParamGain:
        // Gain shows in dB: 0.5 gives 0.0 and 1 gives 40.0.
        FormatText(out, "%.1f", static_cast<double>(v * 80.f) - 40.0);
        break;
    default:
        break;
    }
}

bool CBiQuadFilter::ProcessBlock(float** in, float** out, uint32_t samples, bool add)
{
    CRegionLock lock(m_Region);
    // The channels that run, side by side: their recursions are independent,
    // so the processor overlaps them. Local copies of taps and histories: the
    // output stores cannot alias them, so the sections stay in registers.
    int32_t channels[MAX_CHANNELS];
    const int32_t running = RunningChannels(in, out, channels);
    // With no channel to run, every history stays as it is.
    if (running == 0)
        return true;
    _FilterTaps taps = m_Taps;
    // With one running channel, channels[1] is not set, so the second slot copies channel 0
    // instead; that slot is never run or written back.
    _FilterState state[MAX_CHANNELS] = {m_State[channels[0]], m_State[channels[running > 1 ? 1 : 0]]};
    // Each sample is read before it is written, so in == out is allowed.
    auto run = [&](auto count, auto adding) {
        for (uint32_t i = 0; i < samples; ++i) {
            for (int32_t c = 0; c < decltype(count)::value; ++c) {
                const float y = Filter(&taps, &state[c], in[channels[c]][i]);
                float& target = out[channels[c]][i];
                target = decltype(adding)::value ? target + y : y;
            }
        }
    };
    using One = std::integral_constant<int32_t, 1>;
    using Two = std::integral_constant<int32_t, 2>;
    // The channel count and the add flag become compile-time constants, so each of the four
    // variants gets its own inner loop with no branch per sample.
    if (running == 2)
        add ? run(Two(), std::true_type()) : run(Two(), std::false_type());
    else
        add ? run(One(), std::true_type()) : run(One(), std::false_type());
    // Only the running channels get their history back, so a skipped channel keeps its own.
    for (int32_t c = 0; c < running; ++c)
        m_State[channels[c]] = state[c];
    return true;
}

int32_t CBiQuadFilter::Reset()
{
    // Under the region: a host's reset must not clear a history mid-block.
    CRegionLock lock(m_Region);
    // Clears every channel's history, running or not; the taps stay.
    for (_FilterState& state : m_State)
        state = _FilterState{0.f, 0.f, 0.f, 0.f};
    return 1;
}

void CBiQuadFilter::Delete()
{
    delete this;
}

void CBiQuadFilter::ActivatePreset()
{
    CRegionLock lock(m_Region);
    const double gainDb = MapGainDb(GetParameter(kParamGain));
    // A is the square root of the linear gain: 0 dB gives A = 1, which makes peaking and both
    // shelves flat.
    const double A = std::pow(10.0, gainDb / 40.0);
    float frequency = MapFrequency(GetParameter(kParamFrequency), kFrequencyTop);
    const int32_t type = MapFilterType(GetParameter(kParamFilter));
    const float q = MapQ(GetParameter(kParamQ));

    const double sr = static_cast<double>(m_fSampleRate);
    // At 44100 Hz the limit is 44100 / 2.01, about 21940 Hz, so the top of the Frequency range is
    // held there and w0 stays below π.
    if (static_cast<double>(frequency) > sr / kLimitDivisor)
        frequency = static_cast<float>(sr / kLimitDivisor);

    const double w0 = kTwoPi * static_cast<double>(frequency) / sr;
    const double sinW0 = std::sin(w0);
    // Alpha is sin(w0) / (2q). Q 1 at 1065.3 Hz and 48000 Hz gives w0 about 0.1394 and alpha about
    // 0.0695.
    const double alpha = sinW0 / static_cast<double>(2.f * q);
    const double shelf = (std::sqrt(A) / static_cast<double>(q)) * sinW0;  // 2·√A·alpha
    CalcSectionTaps(&m_Taps, type, w0, alpha, A, shelf);
}

int32_t CBiQuadFilter::SetBlockSize(uint32_t samples)
{
    CFilter::SetBlockSize(samples);
    return 1;
}

void CBiQuadFilter::Init(FilterType type, float, float frequency, float q, float gain)
{
    // Type 5 is stored as 0.6875, which reads back as the integer part of 5.5 · 0.999, still 5.
    m_Preset.SetParameter(kParamFilter, (static_cast<float>(type) + 0.5f) / 8.f);
    m_Preset.SetParameter(kParamFrequency, frequency);
    m_Preset.SetParameter(kParamQ, q);
    m_Preset.SetParameter(kParamGain, gain);
    ActivatePreset();
}

float CBiQuadFilter::Filter(_FilterTaps* taps, _FilterState* state, float x)
{
    // Replaced before the step, so a non-finite input never enters the history.
    if (!std::isfinite(x))
        x = 0.f;
    return SectionStep(*taps, *state, x);
}
