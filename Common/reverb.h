// CReverb: the reverb model behind six normalised parameters ('TWrv',
// "Reverb").
//
// The model, about 100 kB of delay memory, exists only between StartProcess
// and StopProcess (or destruction); a new one starts silent. Without a model
// ProcessBlock writes nothing and parameters wait in the working preset.
// Processing may be in place; channel handling is the model's (a null right
// pointer falls back to the left one, see revmodel). The sample rate is not
// used: the delays are counted in samples.
//
// Threads: StartProcess, StopProcess, ActivatePreset, ProcessBlock and Reset
// take the filter's region; the texts take none. Only StartProcess allocates;
// ProcessBlock and Reset never do.
#pragma once

#include <cstdint>

#include "filter.h"

class revmodel;

class CReverb : public CFilter {
public:
    // Parameters, 0 to 1.
    enum : int32_t {
        kParamMode,      // "Mode": freeze at 0.5 and above; default 0
        kParamRoomSize,  // "Room size": model room size, shown as v·0.28 + 0.7; default 0.5
        kParamDamping,   // "Damping": model damping, shown in percent; default 0.5
        kParamWidth,     // "Width": stereo width, shown in percent; default 1
        kParamWet,       // "Wet level": linear wet factor; default 0.44
        kParamDry,       // "Dry level": linear dry factor; default 0.95
        kParamCount
    };

    CReverb();
    ~CReverb() override;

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

    revmodel* m_pModel;  // owned; null outside processing
};
