// CChorus: each channel mixed with up to four delayed copies of itself (the
// "Layers"), each read from its own one-second delay line at a delay that a
// randomly wandering low-frequency oscillator sweeps, with feedback into the
// line. Every layer gets the same settings; they differ through their
// oscillators' independent draws from the process-wide rand.
//
// "Layers" maps to 1 to 4 (values outside 0 to 1 are held to that range);
// the other parameters are used as given. The sample rate reaches the lines
// and the oscillators at the next ActivatePreset. Line storage exists from
// StartProcess to StopProcess for the layers in use at those calls; a layer
// taken into use in between stays silent until the next StartProcess. Before
// StartProcess the output is the dry part alone.
//
// Processing may be in place; a channel with a missing input or output is
// skipped while the oscillators still step both. ProcessBlock, Reset,
// StartProcess, StopProcess and ActivatePreset hold the filter's region, so
// storage is never freed or cleared under a block. ProcessBlock and Reset
// never allocate; StartProcess and a rate change while processing do.
#pragma once

#include "delayunit.h"
#include "filter.h"
#include "lfo.h"

// One layer: a delay line per channel swept by one oscillator. No lock; the
// chorus serialises every call.
class CChorusUnit : public CSource {
public:
    CChorusUnit();
    ~CChorusUnit();

    // Delays and depth in samples, rate in hertz, offset in cycles. Sizes
    // each line to one second. More than MAX_CHANNELS is a broken invariant.
    void Init(int32_t lChannels, float fDelay, float fDepth, float fDepthVariation, float fRate,
              float fRateVariation, float fPhaseOffset, float fSampleRate, float fLevel, float fFeedback,
              bool bRestart);
    void Reset();
    void StartProcess();
    void StopProcess();
    // Steps the oscillator once, for both channels.
    void Increment();
    // One sample of one channel: returns the layer's delayed, levelled output
    // and writes the input plus feedback into the line.
    float ProcessSample(int32_t lChannel, float fInput);

    CDelayUnit m_delay[MAX_CHANNELS];
    CLFO m_lfo;
    int32_t m_lChannels;
    double m_dDelay;  // base delay, samples
    float m_fLevel;
    float m_fFeedback;
};

enum : int32_t { kChorusLayers = 4 };

class CChorus : public CFilter {
public:
    // Parameters, normalised 0 to 1.
    enum : int32_t {
        kParamLayers,      // "Layers": 1 to kChorusLayers
        kParamDelay,       // "Delay": v·100 ms
        kParamFeedback,    // "Feedback": (v − 0.5)·1.99
        kParamLfoRate,     // "LFO Rate": 0.01 to 10 Hz on a log scale
        kParamLfoDepth,    // "LFO Depth": v·10 ms
        kParamRateRand,    // "Rate Rand"
        kParamDepthRand,   // "Depth Rand"
        kParamPhaseDelay,  // "Phase Delay": v·360°
        kParamMix,         // "Mix": wet v, dry 1 − v
        kParamCount
    };

    CChorus();
    ~CChorus() override;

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

    CChorusUnit m_units[kChorusLayers];
    int32_t m_lLayers;  // layers in use, 1 to kChorusLayers
    float m_fWet;
    float m_fDry;
};
