// The six effects as validator targets, driven through IAudioEffect and the
// container operations the adapters use.
#include <cstring>

#include "cleaner.h"
#include "dynamicnoise.h"
#include "fftnoise.h"
#include "gate.h"
#include "gleam.h"
#include "humstripper.h"
#include "plugintarget.h"

namespace {

class CEffectTarget : public IPluginTarget {
public:
    explicit CEffectTarget(CFilterWrap* effect) : m_pEffect(effect) {}
    ~CEffectTarget() override { m_pEffect->Delete(); }

    int32_t Presets() override { return m_pEffect->m_lPresetCount; }
    int32_t Parameters() override { return m_pEffect->GetParameterCount(); }
    void SetUp(int32_t preset, uint32_t rate, uint32_t blockSize) override
    {
        m_pEffect->SetPreset(preset);
        m_pEffect->Reset();
        m_pEffect->SetChannels(2);
        m_pEffect->SetSampleRate(rate);
        m_pEffect->SetBlockSize(blockSize);
    }
    void SelectPreset(int32_t preset) override { m_pEffect->SetPreset(preset); }
    void SetParameter(int32_t index, float value) override { m_pEffect->SetParameter(index, value); }
    float GetParameter(int32_t index) override { return m_pEffect->GetParameter(index); }
    void Texts(int32_t index, char* display, char* name, char* label) override
    {
        m_pEffect->GetParameterDisplay(index, display);
        m_pEffect->GetParameterName(index, name);
        m_pEffect->GetParameterLabel(index, label);
    }
    void SetSampleRate(uint32_t rate) override { m_pEffect->SetSampleRate(rate); }
    void Process(float** in, float** out, uint32_t samples, bool add) override
    {
        m_pEffect->ProcessBlock(in, out, samples, add);
    }
    void Reset() override { m_pEffect->Reset(); }
    void Suspend() override { m_pEffect->StopProcess(); }
    void Resume() override { m_pEffect->StartProcess(); }
    bool NeedsTwoInputs() override { return m_pEffect->IsOnlyStereo(); }

private:
    CFilterWrap* m_pEffect;
};

template <class Effect>
TargetEntry Entry(const char* name, bool hasTail)
{
    return {name, [] { return std::unique_ptr<IPluginTarget>(new CEffectTarget(new Effect)); }, hasTail};
}

}  // namespace

std::vector<TargetEntry> EffectTargets()
{
    return {
        Entry<CFFTNoise>("NoiseThinner", false),
        Entry<CGate>("AutoHush", false),
        Entry<CDynamicNoise>("NoiseDimmer", false),
        Entry<CHumStripper>("HumStripper", false),
        // A tone-remover section rings on for long: "Remove Noise" leaves a
        // +5.6 dB peak 0.02 octaves wide at 45 Hz, which decays with a 0.7 s
        // time constant (about -79 dBFS 3 s after a loud passage, exact
        // silence after some 40 s).
        Entry<CCleaner>("Cleaner", true),
        Entry<CGleam>("Gleam", true),  // reverb
    };
}
