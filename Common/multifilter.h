// CMultiFilter: one biquad section per channel whose frequency a low-frequency
// wave sweeps, with a wet/dry mix ('TWmf', "Multi Filter").
//
// Parameters (normalised 0 to 1):
//   0 "Filter"     response type = (int)(v·8) (FilterType), default 0 (low pass)
//   1 "Frequency"  f0 = 10^(v·log10(2398.8) + 1) Hz at wave value 0; default 0.6
//   2 "Q"          4 / 2^((0.7 − v)·10), 0.03125 to 32; default 0.5 (Q 1)
//   3 "Gain"       v·80 − 40 dB (peaking and shelves); default 0.5
//   4 "LFO"        wave shape Sine, Triangle, Saw, Square, Random; default Sine
//   5 "Rate"       10^(3v) / 50 Hz, 0.02 to 20; default 0.5 (0.632 Hz)
//   6 "Magnitude"  scale of the wave: f0·8^(w·v); default 0 (no sweep)
//   7 "Phase"      right channel's lead, (int)(v·16) entries of 22.5°; default 0.5
//   8 "Mix"        wet gain v, dry gain 1 − v; default 1 (fully wet)
// Values out of range follow the same laws; counts and offsets are held to
// their ranges.
//
// A null input or output pointer ends the channel loop for the rest of the
// block: with the left pair missing nothing is processed. Processing may be in
// place. The section flushes zero, subnormal and non-finite results to 0 and
// clears a history that runs beyond ±50.
//
// The table, its operations (CalcLFO, CalcFilter, CalcTaps, GetFilterChoice,
// GetLFOChoice, Filter), the texts of parameters 0 to 6 and the sample loop
// are those the steroid filter shares (sweptfilter.h).
//
// Threads: ActivatePreset, ProcessBlock and Reset take the filter's region;
// the texts take none. ProcessBlock and Reset never allocate.
#pragma once

#include <cstdint>

#include "biquadsection.h"
#include "sweptfilter.h"

using MFilterType = FilterType;

class CMultiFilter : public CSweptFilter {
public:
    // Parameters after those shared with the steroid filter (sweptfilter.h).
    enum : int32_t { kParamPhase = kParamMagnitude + 1, kParamMix, kParamCount };

    CMultiFilter();
    ~CMultiFilter() override;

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

    _FilterState m_state[CSweptBiQuadTable::kSweepChannels];  // history per channel
    float m_fWet;  // gain of the filtered signal
    float m_fDry;  // gain of the input
};
