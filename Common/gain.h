// CGain: gain from −20 dB to +20 dB, "Gain" 0.5 being exactly 0 dB. Values
// outside 0 to 1 are used as given.
//
// Stateless; processing may be in place, a channel with a missing input or
// output is skipped. ProcessBlock and ActivatePreset hold the filter's
// region; nothing here allocates after construction.
#pragma once

#include "filter.h"

class CGain : public CFilter {
public:
    enum : int32_t { kParamGain, kParamCount };  // parameters

    CGain();
    ~CGain() override;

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

    float m_fFactor;  // K = 10^(2·(g − 0.5))
};
