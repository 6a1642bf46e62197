// CBiQuadFilter: one second-order section per channel with one of eight
// cookbook responses ('TWbq', "BiQuad Filter").
//
// Parameters (normalised 0 to 1):
//   0 "Filter"     type = integer part of (v·8)·0.999 (FilterType), default 0
//   1 "Frequency"  10^(v·log10(2394.0151) + 1) Hz, 10 to about 23940 Hz, held
//                  below sr / 2.01; default 0.6 (1065.3 Hz)
//   2 "Q"          4 / 2^((0.7 − v)·10), 0.03125 to 32; default 0.5 (Q 1)
//   3 "Gain"       v·80 − 40 dB; default 0.5 (0 dB); peaking and shelves only
// Values out of range are mapped by the same laws: a type outside 0 to 7 runs
// the high shelf and shows "???".
//
// Both channels share the taps; each has its own history. An infinite or NaN
// input counts as silence, a zero, subnormal, infinite or NaN result becomes
// 0, and a result beyond ±50 clears the channel's history. Processing may be
// in place; a channel whose input or output pointer is null is skipped and
// its history kept.
//
// Threads: ActivatePreset, ProcessBlock and Reset take the filter's region;
// the texts take none. Taps change only in ActivatePreset, with the sample rate
// in force then. ProcessBlock and Reset never allocate.
#pragma once

#include <cstdint>

#include "biquadsection.h"
#include "filter.h"

class CBiQuadFilter : public CFilter {
public:
    // Parameters, normalised 0 to 1 (the laws above).
    enum : int32_t { kParamFilter, kParamFrequency, kParamQ, kParamGain, kParamCount };

    CBiQuadFilter();
    ~CBiQuadFilter() override;

    CFilter* Clone() override;
    CFilter* Create() override;
    void GetEffectName(char* out) override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    void GetParameterLabel(int32_t index, char* out) override;
    void GetParameterDisplay(int32_t index, char* out) override;
    void GetParameterName(int32_t index, char* out) override;
    bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) override;
    int32_t Reset() override;
    void Delete() override;
    void ActivatePreset() override;
    int32_t SetBlockSize(uint32_t samples) override;

    // The choice text of the current Filter value.
    void GetFilterChoice(char* out);

    // Sets Filter, Frequency, Q and Gain as normalised values and activates
    // them. The type is stored in the middle of its band, (type + 0.5) / 8,
    // so that it reads back as the same type; the second argument is unused.
    void Init(FilterType type, float unused, float frequency, float q, float gain);

    // One step for one input sample: an infinite or NaN input becomes 0, then
    // the guarded section step.
    static float Filter(_FilterTaps* taps, _FilterState* state, float x);

    _FilterTaps m_Taps;                  // shared by both channels
    _FilterState m_State[MAX_CHANNELS];  // left, right
};
