#include "lfo.h"

#include <cmath>
#include <cstdlib>

#include "twassert.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kQuarterCycle = 1.5707963267948966;  // π/2 radians

}  // namespace

CLFO::CLFO()
    : m_dDepth(0.0),
      m_dDepthVariation(0.0),
      m_dRate(0.0),
      m_dRateVariation(0.0),
      m_dPhaseOffset(0.0),
      m_lChannels(0),
      m_dPhase{0.0, 0.0},
      m_dCurRate{0.0, 0.0},
      m_dCurDepth{0.0, 0.0},
      m_bNewCycle{false, false},
      m_fOutput{0.f, 0.f}
{
}

CLFO::~CLFO() {}

double CLFO::CalcRate()
{
    const int u = std::rand() % 1000;
    return (1.0 - m_dRateVariation * u / 1000.0) * m_dRate;
}

double CLFO::CalcDepth()
{
    const int u = std::rand() % 1000;
    return (1.0 - m_dDepthVariation * u / 1000.0) * m_dDepth;
}

void CLFO::Increment()
{
    for (int32_t ch = 0; ch < m_lChannels; ++ch) {
        const double phase = m_dPhase[ch];
        if (phase >= kTwoPi) {
            // Top of the cycle, where the cosine peaks: a new increment.
            m_dPhase[ch] = phase - kTwoPi;
            m_dCurRate[ch] = ch == 0 ? CalcRate() : m_dCurRate[ch - 1];
            m_bNewCycle[ch] = true;
        } else if (m_bNewCycle[ch] && phase > kQuarterCycle) {
            // Just past the quarter cycle, where the cosine is near zero: a
            // new depth changes the output least.
            m_bNewCycle[ch] = false;
            m_dCurDepth[ch] = ch == 0 ? CalcDepth() : m_dCurDepth[ch - 1];
        }
        m_dPhase[ch] += m_dCurRate[ch];
        m_fOutput[ch] = static_cast<float>(std::cos(m_dPhase[ch]) * m_dCurDepth[ch]);
    }
}

void CLFO::Reset()
{
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch)
        m_dPhase[ch] = -ch * m_dPhaseOffset;
}

// Channel 1 and up take channel 0's draws, so all channels wander together;
// a channel behind channel 0 starts with a negative phase and only rises.
// Two draws per call, the depth first.
void CLFO::Init(int32_t lChannels, double dDepth, double dDepthVariation, double dRate,
                double dRateVariation, double dPhaseOffset, double dSampleRate, bool bRestart)
{
    TW_ASSERT(lChannels <= MAX_CHANNELS);
    const bool restart = bRestart && lChannels != m_lChannels;

    const double oldOffset = m_dPhaseOffset;
    m_lChannels = lChannels;
    m_dRate = dRate * kTwoPi / dSampleRate;
    m_dPhaseOffset = dPhaseOffset * kTwoPi;
    m_dDepth = dDepth;
    m_dDepthVariation = dDepthVariation;
    m_dRateVariation = dRateVariation;

    for (int32_t ch = 0; ch < lChannels; ++ch) {
        if (restart)
            m_dPhase[ch] = -ch * m_dPhaseOffset;
        if (ch == 0) {
            m_dCurDepth[0] = CalcDepth();
            m_dCurRate[0] = CalcRate();
            m_bNewCycle[0] = true;
        } else {
            // A NaN offset compares as changed.
            if (!(m_dPhaseOffset == oldOffset))
                m_dPhase[ch] = m_dPhase[0] - ch * m_dPhaseOffset;
            m_dCurDepth[ch] = m_dCurDepth[0];
            m_dCurRate[ch] = m_dCurRate[0];
            m_bNewCycle[ch] = false;
        }
    }
    Increment();
}
