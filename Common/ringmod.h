// CRingMod: multiplies each channel by 1 + D·sin φ, where φ is the phase of a
// sine running from 10 Hz ("Frequency" 0) on a logarithmic scale to just
// below half the sample rate (1), and D the square of "Amount".
//
// The phase is shared by both channels, advanced before use and kept within
// [0, 2π), so the modulation stays exact however long the filter runs. The
// sample rate reaches the oscillator at the next ActivatePreset.
//
// A channel with a missing input or output is skipped while the phase still
// advances. Processing may be in place. ProcessBlock, Reset and
// ActivatePreset hold the filter's region; nothing here allocates after
// construction.
#pragma once

#include "filter.h"

class CRingMod : public CFilter {
public:
    enum : int32_t { kParamFrequency, kParamAmount, kParamCount };  // parameters

    CRingMod();
    ~CRingMod() override;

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

    float m_fDepth;      // D
    double m_dPhase;     // φ, radians, in [0, 2π)
    double m_dIncrement; // Δ, radians per sample
};
