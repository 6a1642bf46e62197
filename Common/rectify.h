// CRectify: full-wave rectifier. Each channel's doubled magnitude 2|x| minus
// its running mean over the last 200 samples (the offset rectification
// creates) is mixed with the dry signal: "Rectify" v gives v wet, 1 − v dry.
//
// The mean is a running float sum per channel over a 200-sample history; the
// write position is shared and advances every sample, processed or not. A
// non-finite input sample counts as 0 (wet and dry), so one bad sample cannot
// poison the sum; should the sum itself overflow, that channel's history
// starts again from silence.
//
// A channel with a missing input or output is skipped and keeps its history.
// Processing may be in place. ProcessBlock, Reset and ActivatePreset hold the
// filter's region; nothing here allocates after construction.
#pragma once

#include "filter.h"

enum : int32_t { kRectifyHistory = 200 };  // samples in the running mean

class CRectify : public CFilter {
public:
    enum : int32_t { kParamRectify, kParamCount };  // parameters

    CRectify();
    ~CRectify() override;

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

    float m_fHistory[MAX_CHANNELS][kRectifyHistory];  // H: last doubled magnitudes
    float m_fSum[MAX_CHANNELS];                       // S: sum of each history
    int32_t m_lPos;                                   // p: shared write position
    float m_fWet;                                     // M
    float m_fDry;                                     // D
};
