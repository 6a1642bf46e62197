/*
 * Copies a gate's threshold and ramp steps, and starts closed at gain 0. The gain and state are
 * public so that callers can read them between calls, and Process walks the samples frame by
 * frame.
 */
#include "persamplegate.h"

CPerSampleGate::CPerSampleGate(const CNoiseGate& gate)
    : m_fGain(0.f),
      m_lGateState(CNoiseGate::kClosed),
      m_fThreshold(gate.m_fThreshold),
      m_fNegThreshold(gate.m_fNegThreshold),
      m_fAttackStep(gate.m_fAttackStep),
      m_fReleaseStep(gate.m_fReleaseStep)
{
}

void CPerSampleGate::Process(const float* const* in, float* const* out, int channels, size_t n, bool add)
{
    for (size_t i = 0; i < n; ++i) {
        for (int ch = 0; ch < channels; ++ch) {
            const float x = in[ch][i];
            // A crossing sets kOpening even while releasing, and every channel in the frame uses
            // the same gain because it only changes after this loop.
            if (x >= m_fThreshold || x <= m_fNegThreshold)
                m_lGateState = CNoiseGate::kOpening;
            out[ch][i] = add ? out[ch][i] + x * m_fGain : x * m_fGain;
        }
        // One ramp step per frame: with an attack step of 0.3 the gain goes 0.3, 0.6, 0.9, then
        // 1.2, which is held to 1. While closed the gain stays at 0.
        if (m_lGateState == CNoiseGate::kOpening) {
            m_fGain += m_fAttackStep;
            if (m_fGain >= 1.f) {
                m_fGain = 1.f;
                m_lGateState = CNoiseGate::kReleasing;
            }
        } else if (m_lGateState == CNoiseGate::kReleasing) {
            m_fGain -= m_fReleaseStep;
            if (m_fGain <= 0.f) {
                m_fGain = 0.f;
                m_lGateState = CNoiseGate::kClosed;
            }
        }
    }
}
