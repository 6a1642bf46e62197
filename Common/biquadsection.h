// One second-order recursive section: its coefficient and history records,
// the response types, the normalised parameter laws and the guarded step.
// Shared by the biquad filter, the tone remover and the swept filters.
#pragma once

#include <cmath>
#include <cstdint>

#include "numguard.h"

// Coefficients of one section, b0 to a2 already divided by a0. The first two
// fields belong to a swept filter's table entry; a fixed section keeps them 0.
struct _FilterTaps {
    float fModulation;  // wave value of a swept table entry
    float fFrequency;   // hertz of a swept table entry
    float b0;
    float b1;
    float b2;
    float a1;
    float a2;
};

// History of one section in one channel.
struct _FilterState {
    float x1;  // previous input
    float x2;  // input before that
    float y1;  // previous output
    float y2;  // output before that
};

// Response types, numbered as the Filter parameter maps to them. Any number
// outside 0 to 6 (negative ones included) takes the high-shelf formulas.
enum FilterType : int32_t {
    kLowPass = 0,
    kHighPass = 1,
    kBandPass = 2,  // constant 0 dB peak gain
    kNotch = 3,
    kAllPass = 4,
    kPeakingEQ = 5,
    kLowShelf = 6,
    kHighShelf = 7,
};

// Top of the frequency law, 10 Hz · kFrequencyTop at v = 1: the single-
// precision value of 2394.0151 used in processing, and the round 2400 that the
// displays use (v = 1 runs at about 23940 Hz but shows 24000).
constexpr double kFrequencyTop = 2394.01513671875;
constexpr double kFrequencyTopShown = 2400.0;

// 10^(v·log10(top) + 1): the product in double rounded to float, 1 added in
// float, the power in double rounded to float.
inline float MapFrequency(float v, double top)
{
    const float exponent = static_cast<float>(static_cast<double>(v) * std::log10(top)) + 1.f;
    return static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
}

// Type = integer part of (v·8)·0.999 in float: v = k/8 still selects k − 1,
// type k starts just above k/7.992. A host value out of range gives a number
// outside 0 to 7 (high shelf, shown "???"); NaN gives the lowest.
inline int32_t MapFilterType(float v)
{
    const float scaled = (v * 8.f) * 0.999f;
    return TruncClamp(scaled, INT32_MIN, INT32_MAX);
}

// The exponent of the Q law, (0.7 − v)·10, in float.
inline float QExponent(float v)
{
    return (0.7f - v) * 10.f;
}

// Q = 4 / 2^((0.7 − v)·10): 0.03125 at 0, 1 at 0.5, 32 at 1. The bracket and
// product in float, power and quotient in double, the result rounded to float.
inline float MapQ(float v)
{
    return static_cast<float>(4.0 / std::pow(2.0, static_cast<double>(QExponent(v))));
}

// Gain in dB = v·80 − 40 in float: −40 to +40, 0 at 0.5.
inline float MapGainDb(float v)
{
    return v * 80.f - 40.f;
}

// Display of a Frequency value by the round law: "%d" of the truncated
// 10^(v·log10(2400) + 1), with no sample-rate limit. So 1 shows 24000 while
// the section runs at about 23940 Hz (a swept filter's at about 23988 Hz).
void FormatFrequencyText(char* out, float v);

// Display of a Q value: "%.2f" of 4 / 2^((0.7 − v)·10), the quotient in
// double and not rounded to float.
void FormatQText(char* out, float v);

// The choice text of a type number: "Low Pass" … "High Shelf", "???" outside.
const char* FilterTypeText(int32_t type);

// Cookbook coefficients of one section, in double, divided by a0 and stored as
// float into b0 … a2; the first two fields are left as they are. The caller
// forms w0 = 2π·f/sr, alpha and the shelves' 2·√A·alpha in its own order of
// operations; A = 10^(gain/40). Types above 6, and negative ones (compared
// unsigned), take the high shelf.
void CalcSectionTaps(_FilterTaps* taps, int32_t type, double w0, double alpha, double A, double shelf);

// Outputs beyond this bound count as a runaway section.
constexpr float kSectionBound = 50.f;

// One step of a section, in float, with no guard on the input: y = b0·x +
// b1·x1 + b2·x2 − a1·y1 − a2·y2 in this order; a zero, subnormal, infinite or
// NaN y becomes 0; a y beyond ±50 clears the whole history, x and y before the
// shift, so the step returns 0 and the section starts again from silence.
inline float SectionStep(const _FilterTaps& taps, _FilterState& state, float x)
{
    float y = taps.b0 * x + taps.b1 * state.x1 + taps.b2 * state.x2 - taps.a1 * state.y1 - taps.a2 * state.y2;
    y = GuardFloat(y);
    if (y > kSectionBound || y < -kSectionBound) {
        state = _FilterState{0.f, 0.f, 0.f, 0.f};
        x = 0.f;
        y = 0.f;
    }
    state.x2 = state.x1;
    state.x1 = x;
    state.y2 = state.y1;
    state.y1 = y;
    return y;
}
