// CCompander: per-channel dynamics with look-ahead, effect name "Compander",
// unique id 'TWcp'.
//
// Each channel has a peak follower (separate attack and release), a one-pole
// smoothing stage and a static gain curve in decibels: compression with slope
// Kc above one threshold, expansion with factor Ke below another, pre- and
// post-gain, and a fixed make-up of 80 % of the reduction compression applies
// to a 0 dB input. The level comes from the undelayed input and the gain is
// applied to the input delayed by the look-ahead line, so the gain moves
// before the sound that causes it. The two channels share nothing.
//
// Processing may be in place; a channel whose input or output is null is
// skipped. Rate changes take effect at the next ActivatePreset.
//
// Processing runs in chunks of 128 samples: the followers sample by sample,
// then the curve over the chunk's levels with block forms of log10 and pow
// that give the library's own floats (decibels.h), so the samples are those
// of the curve taken sample by sample with Transform. Plain form:
// CPerSampleCompander (tests/PlainForms/persamplecompander.h).
//
// Threads: ActivatePreset, ProcessBlock, Reset, StartProcess and StopProcess
// hold the filter's region. StartProcess and ActivatePreset (a change of the
// look-ahead) allocate; ProcessBlock and Reset never do.
#pragma once

#include <cstdint>

#include "delayunit.h"
#include "filter.h"

class CCompander : public CFilter {
public:
    // Parameters, normalised 0 to 1 (v). The defaults are the identity.
    enum : int32_t {
        kParamPreGain,            // v·48 − 24 dB
        kParamCompress,           // Kc = 1 − v
        kParamCompressThreshold,  // v·100 − 100 dB, raised to kParamExpandThreshold when below it
        kParamExpand,             // Ke = 1/(1 − 0.999·v)
        kParamExpandThreshold,    // v·100 − 100 dB
        kParamAttack,             // v·10 ms
        kParamRelease,            // v·100 ms
        kParamSmoothing,          // 0.99·v
        kParamPostGain,           // v·48 − 24 dB
        kParamDelay,              // look-ahead v·20 ms (v held to [0, 1], as it sizes memory)
        kParamCount
    };

    CCompander();
    ~CCompander() override;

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

    // The static curve: output level for a linear input level.
    float Transform(float level);
    // Stores the parameters of these names (pre-gain, smoothing and
    // look-ahead keep theirs) and activates them.
    int32_t Init(float attack, float release, float compress, float expand, float compressThreshold,
                 float expandThreshold, float postGain);

    float m_fPreGain;            // dB
    float m_fCompressThreshold;  // dB
    float m_fExpandThreshold;    // dB
    float m_fPostGain;           // dB
    float m_fCompressSlope;      // Kc
    float m_fExpandFactor;       // Ke
    float m_fAttack;             // follower coefficient while rising
    float m_fRelease;            // follower coefficient while falling
    float m_fSmoothNew;          // a = 1 − b
    float m_fSmoothOld;          // b
    float m_fEnvelope[MAX_CHANNELS];
    float m_fLevel[MAX_CHANNELS];
    CDelayUnit m_Delay[MAX_CHANNELS];

private:
    struct CCurve;
    enum : uint32_t { kChunk = 128 };  // samples per pass of the followers and the curve
    enum { kLevel, kDelayed, kGain, kWorkArrays };

    template <int32_t kCount>
    void Follow(float** in, const int32_t* channels, uint32_t start, uint32_t count);
    void CurveGains(const float* levels, float* gains, int32_t count) const;

    // Per channel: the levels, the delayed input and the gains of one chunk.
    float m_fWork[MAX_CHANNELS][kWorkArrays][kChunk];
};
