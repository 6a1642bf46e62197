// CPerSampleGate: the plain form of the noise gate (noisegate.h), one sample
// at a time on a gate's threshold and ramp steps: each sample of either
// channel at or beyond the threshold opens the gate, every channel's sample
// leaves with the gain from before the update, then the gain ramps up by the
// attack step to 1 or, once open, down by the release step to 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "noisegate.h"

class CPerSampleGate {
public:
    // The gate's threshold and steps, closed at gain 0.
    explicit CPerSampleGate(const CNoiseGate& gate);

    // n samples of the first `channels` channels (1 or 2), into out or
    // added to it.
    void Process(const float* const* in, float* const* out, int channels, size_t n, bool add);

    float m_fGain;
    int32_t m_lGateState;  // CNoiseGate::kClosed, kOpening or kReleasing

private:
    float m_fThreshold, m_fNegThreshold, m_fAttackStep, m_fReleaseStep;
};
