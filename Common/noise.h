// CNoise: white noise from the process-wide rand, smoothed by a one-pole
// low-pass, into each output; the input is ignored.
//
// "Signal" sets the amplitude (its square), "Filter" the smoothing from none
// (0) to strong (1); the amplitude is raised as the smoothing lowers the
// level. Each draw uses the 12 low bits of rand, so an unsmoothed sample lies
// on a grid of 4096 evenly spaced values from −1 to +1. Channel 0 draws its
// whole block before channel 1, so the channels differ. rand is never seeded
// here.
//
// A missing output channel is skipped and keeps its filter state.
// ProcessBlock, Reset and ActivatePreset hold the filter's region; nothing
// here allocates after construction.
#pragma once

#include "filter.h"

class CNoise : public CFilter {
public:
    enum : int32_t { kParamSignal, kParamFilter, kParamCount };  // parameters

    CNoise();
    ~CNoise() override;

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

    float m_fAmplitude;        // A
    float m_fInput;            // a: input coefficient of the low-pass
    float m_fFeedback;         // b: its feedback coefficient
    float m_fState[MAX_CHANNELS];  // z: last filtered value per channel
};
