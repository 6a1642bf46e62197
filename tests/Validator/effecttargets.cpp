// The six effects as validator targets, driven through IAudioEffect and the
// container operations the adapters use.
#include <cstring>

#include "effectfacts.h"
#include "plugintarget.h"

namespace {

// Adapts one effect to IPluginTarget by forwarding each call to its CFilterWrap, which the target
// owns and releases through Delete in the destructor.
class CEffectTarget : public IPluginTarget {
public:
    explicit CEffectTarget(CFilterWrap* effect) : m_pEffect(effect) {}
    ~CEffectTarget() override { m_pEffect->Delete(); }

    int32_t Presets() override { return m_pEffect->m_lPresetCount; }
    int32_t Parameters() override { return m_pEffect->GetParameterCount(); }
    void SetUp(int32_t preset, uint32_t rate, uint32_t blockSize) override
    {
        // Keeps the set-up order IPluginTarget asks for: the preset is chosen first, then Reset,
        // then two channels, rate and block size.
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
        // The add flag goes straight to the effect, so an adding block is summed by the effect
        // itself rather than through scratch buffers as in CReplacingTarget.
        m_pEffect->ProcessBlock(in, out, samples, add);
    }
    void Reset() override { m_pEffect->Reset(); }
    void Suspend() override { m_pEffect->StopProcess(); }
    void Resume() override { m_pEffect->StartProcess(); }
    // A stereo-only effect asks for two inputs, so a mono stream is fed to both.
    bool NeedsTwoInputs() override { return m_pEffect->IsOnlyStereo(); }

private:
    CFilterWrap* m_pEffect;
};

}  // namespace

std::vector<TargetEntry> EffectTargets()
{
    std::vector<TargetEntry> targets;
    // Each factory captures the effect's make function by copy; resetsWhileRendering keeps its
    // default of true.
    for (const EffectFacts& facts : Effects())
        targets.push_back({facts.key,
                           [make = facts.make] { return std::unique_ptr<IPluginTarget>(new CEffectTarget(make())); },
                           facts.hasTail});
    return targets;
}
