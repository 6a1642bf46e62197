// CSweptFilter: the part that the multi filter and the steroid filter share
// on top of CFilter. It is no filter of its own (no identity, parameters or
// processing); each subclass keeps its name, id, parameter table,
// ActivatePreset, Reset and ProcessBlock.
//
// What it holds: the swept biquad table (CSweptBiQuadTable), the six table
// operations on the filter's own parameters and sample rate, the texts of the
// parameters that both filters have at the same indexes (0 "Filter",
// 1 "Frequency", 2 "Q", 3 "Gain", 4 "LFO", 5 "Rate", 6 "Magnitude"), and the
// per-sample sweep of a block with its channel rule and wet/dry mix.
//
// Threads: CalcLFO and CalcFilter run inside the subclass's ActivatePreset,
// SweepBlock inside its ProcessBlock, both in the filter's region; nothing
// here takes a lock itself. The texts take none. Nothing here allocates.
#pragma once

#include <cstdint>

#include "biquadsection.h"
#include "filter.h"
#include "sweptbiquadtable.h"

class CSweptFilter : public CFilter {
public:
    // Indexes of the parameters both filters have; each filter's own follow.
    enum : int32_t {
        kParamFilter = 0,
        kParamFrequency = 1,
        kParamQ = 2,
        kParamGain = 3,
        kParamLFO = 4,
        kParamRate = 5,
        kParamMagnitude = 6,
    };

    ~CSweptFilter() override;

    // Wave values from LFO and Magnitude, then CalcFilter.
    void CalcLFO();
    // Every entry's frequency and coefficients from Filter, Frequency, Q and
    // Gain, at the sample rate in force.
    void CalcFilter();
    // Coefficients of one entry for the frequency it holds.
    void CalcTaps(_FilterTaps* entry, FilterType type, float q, float gainDb);
    // Choice texts of the current Filter and LFO values.
    void GetFilterChoice(char* out);
    void GetLFOChoice(char* out);
    // One guarded biquad step.
    static float Filter(_FilterTaps* taps, _FilterState* state, float x);

    CSweptBiQuadTable m_Sweep;  // table and sweep

protected:
    CSweptFilter();

    // The display of parameters 0 to 6, which read alike in both filters.
    // Any other index writes nothing and returns false.
    bool GetSweptParameterDisplay(int32_t index, char* out);

    // The sample loop of both filters. Per sample: the sweep advances once;
    // then each channel takes its coefficients, stages(ch, taps, x) filters
    // its input x, and the output is y·wet + x·dry, replacing the output
    // sample or added to it. A missing input or output pointer ends the
    // channel loop for the rest of the block (without the left pair nothing
    // is processed). Each input sample is read before its output is written,
    // so in == out is allowed. The caller holds the filter's region.
    template <typename Stages>
    void SweepBlock(float** in, float** out, uint32_t samples, bool add, float wet, float dry, Stages stages)
    {
        int32_t limit = CSweptBiQuadTable::kSweepChannels;
        for (uint32_t i = 0; i < samples; ++i) {
            m_Sweep.Advance(limit);
            for (int32_t ch = 0; ch < limit; ++ch) {
                if (in[ch] == nullptr || out[ch] == nullptr) {
                    limit = ch;
                    break;
                }
                const float x = in[ch][i];
                const float y = stages(ch, m_Sweep.TakeTaps(ch), x);
                const float mixed = y * wet + x * dry;
                out[ch][i] = add ? mixed + out[ch][i] : mixed;
            }
        }
    }
};
