// CNoUIProcessAS: an AudioSuite process around one effect, made by the
// factory of its effect type. It owns the effect shell, which owns the
// effect, and renders the blocks the host connects (RenderBlock).
//
// Rendering: a stereo road when inputs and outputs 0 and 1 are connected, a
// mono road when input and output 0 are; bypass copies the input, otherwise
// the outputs are cleared and the effect adds into them (a buffer that is
// both input and output goes through the effect's in-place path instead).
// The effect is reset when the process's sample rate changes between blocks;
// input 0's rate reaches the shell on blocks that are not bypassed. Counts:
// the outputs get the count rendered, the inputs 0. A negative count counts
// as 0; stereo inputs of unequal counts, missing buffers or connections
// render nothing (result 0). Runs on the processing thread; allocates nothing
// for blocks of up to 512 frames.
#pragma once

#include <cstdint>

#include "effectprocessas.h"
#include "nouiprocess.h"

class CNoUIProcessAS : public CNoUIProcess, public CEffectProcessAS {
public:
    // Takes ownership of the effect.
    explicit CNoUIProcessAS(CFilterWrap* effect);
    ~CNoUIProcessAS() override;

    int32_t RenderBlock(bool bypass) override;
    CFilterWrap* GetEffect();

private:
    int32_t RenderStereo(bool bypass, CConnection* in0, CConnection* in1, CConnection* out0, CConnection* out1);
    int32_t RenderMono(bool bypass, CConnection* in0, CConnection* out0);
    // Hands a rate that differs from the last one handed over to the shell;
    // a rate that is not a number counts as unchanged.
    void FollowShellRate(float rate);

    float m_fShellRate;  // NaN until the first rendered block hands one over
    int32_t m_lLastRate;  // kNoBlockYet until the first block
};
