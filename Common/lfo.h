// CLFO: the chorus's low-frequency oscillator, one cosine per channel.
//
// Rate and depth are drawn anew from the process-wide rand once per cycle,
// each between (1 − 0.999·variation) and 1 times its base: the increment at
// the top of channel 0's cycle, the depth just after its quarter cycle. Each
// further channel runs m_dPhaseOffset behind the one before and takes over
// channel 0's draws instead of drawing its own. The oscillator never seeds
// rand.
//
// A plain object without lock: the owner serialises Init, Increment and
// Reset and reads m_fOutput[ch] after each Increment. Nothing allocates; each
// step costs one double cosine per channel. The owner supplies a positive
// sample rate and variations from 0 to 1; nothing else is validated.
#pragma once

#include <cstdint>

#include "filter.h"
#include "source.h"

class CLFO : public CSource {
public:
    CLFO();
    ~CLFO();

    // Draws for channel 0: base × (1 − variation × (rand() mod 1000) / 1000).
    double CalcRate();
    double CalcDepth();

    // (Re)configures: depth in the owner's unit, rate in hertz, offset between
    // channels in cycles. The phases restart only when bRestart is set and
    // the channel count changes; a changed offset re-aligns channels 1 and up
    // behind channel 0. Draws channel 0's depth and rate, then steps once.
    // More than MAX_CHANNELS channels is a broken invariant.
    void Init(int32_t lChannels, double dDepth, double dDepthVariation, double dRate,
              double dRateVariation, double dPhaseOffset, double dSampleRate, bool bRestart);
    // Advances every channel in use by one sample and writes m_fOutput.
    void Increment();
    // Puts both phase slots back to their start; nothing else changes.
    void Reset();

    double m_dDepth;
    double m_dDepthVariation;
    double m_dRate;  // radians per sample
    double m_dRateVariation;
    double m_dPhaseOffset;  // radians each channel lags the one before
    int32_t m_lChannels;
    double m_dPhase[MAX_CHANNELS];
    double m_dCurRate[MAX_CHANNELS];
    double m_dCurDepth[MAX_CHANNELS];
    bool m_bNewCycle[MAX_CHANNELS];
    float m_fOutput[MAX_CHANNELS];
};
