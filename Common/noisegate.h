// CNoiseGate: mutes quiet passages, effect name "Noise Gate", unique id 'TWng'.
//
// One gain, shared by both channels, ramps linearly up to 1 whenever a sample
// of either channel reaches the threshold (x >= t or x <= −t; NaN never
// triggers) and ramps linearly back to 0 once the input stays below it. There
// is no hold time: the release starts with the first sample after the last
// one at or above the threshold. Each sample leaves with the gain from before
// that sample's update, so the triggering sample of a closed gate is silent.
//
// Blocks run a chunk of samples at a time, the choices made by selection
// rather than branches; the samples are those of the gate run sample by
// sample. Plain form: CPerSampleGate (tests/PlainForms/persamplegate.h).
//
// Processing may be in place; a channel whose input or output is null is
// skipped. Threads: ActivatePreset, ProcessBlock and Reset hold the filter's
// region; nothing here allocates after construction.
#pragma once

#include <cstdint>

#include "filter.h"

class CNoiseGate : public CFilter {
public:
    // Parameters, normalised 0 to 1 (v). Rate changes take effect at the next
    // ActivatePreset.
    enum : int32_t {
        kParamThreshold,  // v·100 − 100 dB
        kParamAttack,     // a full opening lasts v + 0.001 s
        kParamRelease,    // a full closing lasts 10·(v + 0.001) s
        kParamCount
    };

    enum : int32_t { kClosed = 0, kOpening = 1, kReleasing = 2 };

    CNoiseGate();
    ~CNoiseGate() override;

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

    // Sets the rate as SetSampleRate does, stores the parameters of these
    // names and activates them.
    void Init(unsigned int sampleRate, float attack, float release, float threshold);

    float m_fAttackStep;   // gain increase per sample while opening
    float m_fReleaseStep;  // gain decrease per sample while releasing
    float m_fThreshold;    // t, linear
    float m_fNegThreshold; // −t
    int32_t m_lGateState;  // kClosed, kOpening or kReleasing
    float m_fGain;         // 0 to 1
};
