// The echo unit and CEcho, the stereo ping-pong echo with delays in seconds.
//
// CEchoUnit is one echo stage: two delay lines written crosswise, so that the
// echoes of each channel come back on the other, with a one-pole damping
// filter and a feedback gain in the loop. A damped echo of magnitude 1000 or
// more, subnormal, or not a number, is replaced by 0 before it is stored, fed
// back or returned, so neither a runaway nor a decayed tail keeps circulating. A delay of 0.0001 samples or less, or one that is not finite,
// disables the unit: it then returns 0 and keeps its lines untouched. No lock;
// its filter serialises every call.
//
// CEcho runs two units in parallel ("Delay A", "Delay B": 0 to 1 s, "Off" at
// 0) mixed with the dry signal. Delays beyond the parameter range are capped
// at kMaxEchoSeconds. Line storage exists from StartProcess to StopProcess
// for the units enabled at StartProcess; a unit first enabled in between
// stays silent until the next StartProcess. The sample rate reaches the
// delays at the next ActivatePreset.
//
// Processing may be in place; a channel with a missing input or output is
// skipped. ProcessBlock, Reset, StartProcess, StopProcess and ActivatePreset
// hold the filter's region. ProcessBlock and Reset never allocate;
// StartProcess and a delay change while processing do.
#pragma once

#include "delayunit.h"
#include "filter.h"

class CEchoUnit : public CSource {
public:
    CEchoUnit();
    ~CEchoUnit();

    // Delay in samples (line length trunc(delay) + 1), wet gain W, feedback
    // B, damping coefficient K. More than MAX_CHANNELS is a broken invariant.
    void Init(int32_t lChannels, float fDelay, float fWet, float fFeedback, float fDamping);
    // One sample of one channel; returns the wet echo.
    float ProcessSample(int32_t lChannel, float fInput);
    void StartProcess();
    void StopProcess();
    void Reset();

    CDelayUnit m_delay[MAX_CHANNELS];  // line ch is read by channel ch
    int32_t m_lChannels;
    float m_fWet;       // W
    float m_fFeedback;  // B
    float m_fDamping;   // K
    float m_fDampingFeedback;  // 1 − K
    float m_fState[MAX_CHANNELS];  // last damped echo per channel
    bool m_bEnabled;
};

// What the two echo filters share: parameter layout, texts and gains.
namespace echo {

enum : int32_t { kParamDelayA, kParamDelayB, kParamFeedback, kParamDamping, kParamMix, kParamCount };

constexpr float kMaxSeconds = 8.f;  // longest line, whatever a host or tempo asks

struct Gains {
    float wet;       // W, the "Mix" value
    float dry;       // 1 − W
    float feedback;  // B
    float damping;   // K
};

// Sizes the working preset to the five parameters and writes their defaults.
void InitPreset(CFilterPreset& preset);
Gains GainsOf(const CFilterPreset& preset);
// A finite delay held to kMaxSeconds; a non-finite one is passed on, and
// disables the unit it reaches.
float CappedDelay(float samples, float sampleRate);
// Sets up both units for two channels, unit A first, with the delays in
// samples (each capped) and the gains.
void InitUnits(CEchoUnit& a, CEchoUnit& b, const Gains& gains, float delayA, float delayB, float sampleRate);
void ParameterName(int32_t index, char* out);
// Display of every parameter but a delay that is not 0, which each filter
// shows in its own unit: for that one it writes nothing and returns false.
// A delay of 0 shows "Off"; an index out of range writes nothing.
bool ParameterDisplay(int32_t index, float v, char* out);
// Mixes both units into the dry signal, channel 0 before channel 1 per sample.
void ProcessUnits(CEchoUnit& a, CEchoUnit& b, float dry, float** in, float** out, uint32_t samples, bool add);

}  // namespace echo

class CEcho : public CFilter {
public:
    CEcho();
    ~CEcho() override;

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

    CEchoUnit m_unitA;
    CEchoUnit m_unitB;
    float m_fWet;
    float m_fDry;
};
