// CClip: input gain, hard clipping at full scale, output level.
//
// "Clip" 0 to 1 gives 0 to +60 dB of gain before the clip to [−1, +1];
// "Level" scales the clipped signal by its square. A new CClip has "Level" 0
// and so outputs silence until the level is raised. Values outside 0 to 1 are
// used as given.
//
// Stateless; processing may be in place, a channel with a missing input or
// output is skipped. ProcessBlock and ActivatePreset hold the filter's
// region; nothing here allocates after construction.
#pragma once

#include "filter.h"

class CClip : public CFilter {
public:
    enum : int32_t { kParamClip, kParamLevel, kParamCount };  // parameters

    CClip();
    ~CClip() override;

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

    float m_fGain;   // G: input gain before the clip
    float m_fLevel;  // L: output level after it
};
