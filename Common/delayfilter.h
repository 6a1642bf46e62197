// CDelayFilter: a stereo cross delay of up to 100 ms per side with a dry/wet
// mix. The left output carries the right input delayed by "Delay Left", the
// right output the left input delayed by "Delay Right" (at least one sample
// each), each mixed with the channel's own dry input.
//
// Each channel needs both inputs: a block without the second input processes
// neither channel. Both inputs of a sample are read before any output is
// written, so processing in place gives the same result as separate buffers.
// Delay values outside 0 to 1 are held to 0 to 8 seconds. The sample rate
// reaches the lines at the next ActivatePreset.
//
// Line storage exists from StartProcess to StopProcess; before, only the dry
// part is heard. ProcessBlock, Reset, StartProcess, StopProcess and
// ActivatePreset hold the filter's region. ProcessBlock and Reset never
// allocate; StartProcess and a delay change while processing do.
#pragma once

#include "delayunit.h"
#include "filter.h"

class CDelayFilter : public CFilter {
public:
    enum : int32_t { kParamDelayLeft, kParamDelayRight, kParamMix, kParamCount };  // parameters

    CDelayFilter();
    ~CDelayFilter() override;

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
    void StartProcess() override;
    void StopProcess() override;
    void Delete() override;
    void ActivatePreset() override;

    CDelayUnit m_lines[MAX_CHANNELS];  // line ch feeds output ch from the other input
    float m_fWet;                      // M
    float m_fDry;                      // 1 − M
};
