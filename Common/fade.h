// CFade: gain by the square of its one parameter, "Fade" (1 passes the signal
// unchanged, 0 silences it). Values outside 0 to 1 are used as given.
//
// Stateless; processing may be in place, a channel with a missing input or
// output is skipped. ProcessBlock and ActivatePreset hold the filter's
// region; nothing here allocates after construction.
#pragma once

#include "filter.h"

class CFade : public CFilter {
public:
    enum : int32_t { kParamFade, kParamCount };  // parameters

    CFade();
    ~CFade() override;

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

    float m_fFactor;  // F = f·f
};
