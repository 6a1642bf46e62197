// CMonoFilter: folds a stereo block to mono (left + right) and pans the sum
// between the outputs with equal-power gains √(1 − p) and √p.
//
// Needs both inputs and both outputs; a mono block is left untouched. Both
// inputs of a sample are read before either output is written, so processing
// may be in place. ProcessBlock and ActivatePreset hold the filter's region;
// nothing here allocates after construction.
#pragma once

#include "filter.h"

class CMonoFilter : public CFilter {
public:
    enum : int32_t { kParamPan, kParamCount };  // parameters

    CMonoFilter();
    ~CMonoFilter() override;

    CFilter* Clone() override;
    CFilter* Create() override;
    void GetEffectName(char* out) override;
    int32_t GetUniqueID() override;
    int32_t GetParameterCount() override;
    void GetParameterLabel(int32_t index, char* out) override;
    void GetParameterDisplay(int32_t index, char* out) override;
    void GetParameterName(int32_t index, char* out) override;
    bool ProcessBlock(float** in, float** out, uint32_t samples, bool add) override;
    void Delete() override;
    void ActivatePreset() override;

    float m_fGainLeft;   // GL
    float m_fGainRight;  // GR
};
