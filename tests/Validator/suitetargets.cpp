// The effect types of SuitePlugin as validator targets, driven through the
// plug-in's C entries as an AudioSuite host drives them: controls through
// the library's map, blocks through connected buffers.
//
// What AudioSuite hosts lack is made of what they have: a preset is its
// parameter values set through the host controls (the values come from the
// effect itself), a reset moves the process's rate away and back so the
// process resets the effect on its next blocks, and suspend and resume do
// nothing.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "effectfacts.h"
#include "hostsim.h"
#include "plugintarget.h"
#include "suitehost.h"

#ifndef SUITE_PLUGIN_BUNDLE
#define SUITE_PLUGIN_BUNDLE ""
#endif

namespace {

// SuitePlugin, opened once for the test program.
const CSuiteHost& Host()
{
    static CSuiteHost host;
    if (!host.IsLoaded()) {
        std::string error;
        if (!host.Load(SUITE_PLUGIN_BUNDLE, &error))
            throw std::runtime_error(error);
    }
    return host;
}

using PresetTable = std::vector<std::vector<float>>;

class CSuiteTarget : public CReplacingTarget {
public:
    CSuiteTarget(int32_t typeID, PresetTable presets)
        : CReplacingTarget(HostSim::kCapacity),
          m_lType(Host().FindType(typeID)),
          m_Process(Host()),
          m_Presets(std::move(presets))
    {
        Open(44100);
    }

    int32_t Presets() override { return static_cast<int32_t>(m_Presets.size()); }
    int32_t Parameters() override { return m_Process.ParameterCount(); }
    void SetUp(int32_t preset, uint32_t rate, uint32_t) override
    {
        Open(static_cast<int32_t>(rate));
        SelectPreset(preset);
    }
    void SelectPreset(int32_t preset) override
    {
        const std::vector<float>& values = m_Presets[static_cast<size_t>(preset)];
        for (size_t i = 0; i < values.size(); ++i)
            m_Process.SetParameter(static_cast<int32_t>(i), values[i]);
    }
    void SetParameter(int32_t index, float value) override { m_Process.SetParameter(index, value); }
    float GetParameter(int32_t index) override { return m_Process.GetParameter(index); }
    void Texts(int32_t index, char* display, char* name, char* label) override
    {
        const DigiControlInfo info = m_Process.ControlInfo(index + 2);
        std::snprintf(display, 64, "%s", info.valueText);
        std::snprintf(name, 64, "%s", info.name);
        std::snprintf(label, 64, "%s", info.unit);
    }
    void SetSampleRate(uint32_t rate) override
    {
        m_lRate = static_cast<int32_t>(rate);
        m_Process.SetSampleRate(m_lRate);
    }
    void Render(float** in, float** out, int32_t channels, uint32_t samples) override
    {
        m_Process.Render(in, out, channels, static_cast<int32_t>(samples));
    }
    // The library's rate away and back: the process resets the effect on the
    // empty block and again on the next one. The connections keep their
    // rate, so the effect's rate does not change.
    void Reset() override
    {
        m_Process.Call(kDigiSetSampleRate, 0, m_lRate + 1);
        float* scratch[2] = {m_Scratch[0].data(), m_Scratch[1].data()};
        m_Process.Render(scratch, scratch, 2, 0);
        m_Process.Call(kDigiSetSampleRate, 0, m_lRate);
    }
    void Suspend() override {}
    void Resume() override {}
    bool NeedsTwoInputs() override { return false; }  // the mono road takes one
    std::unique_ptr<ISavedState> SaveState() override
    {
        std::vector<uint8_t> chunk = m_Process.GetChunk();
        return chunk.empty() ? nullptr : std::unique_ptr<ISavedState>(new CChunk{std::move(chunk)});
    }
    bool RestoreState(const ISavedState& state) override
    {
        return m_Process.SetChunk(static_cast<const CChunk&>(state).m_Bytes) == 0;
    }

private:
    // The settings chunk 'elck', as a host keeps it.
    struct CChunk : ISavedState {
        explicit CChunk(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
        std::vector<uint8_t> m_Bytes;
    };

    void Open(int32_t rate)
    {
        std::string error;
        if (!m_Process.Open(m_lType, 2, rate, &error))
            throw std::runtime_error(error);
        m_lRate = rate;
        m_Process.SetSampleRate(rate);
    }

    int32_t m_lType;
    CSuiteProcess m_Process;
    PresetTable m_Presets;
    int32_t m_lRate = 44100;
};

// The parameter values of each of the effect's presets.
PresetTable PresetValues(const EffectFacts& facts)
{
    const std::unique_ptr<CFilterWrap> effect(facts.make());
    PresetTable presets;
    for (int32_t p = 0; p < effect->m_lPresetCount; ++p) {
        presets.emplace_back();
        for (int32_t i = 0; i < effect->GetParameterCount(); ++i)
            presets.back().push_back(effect->GetPresetParameterIndexed(p, i));
    }
    return presets;
}

}  // namespace

std::vector<TargetEntry> SuiteTargets()
{
    std::vector<TargetEntry> targets;
    for (const EffectFacts& facts : Effects())
        targets.push_back({std::string("Suite") + facts.key,
                           [&facts] {
                               return std::unique_ptr<IPluginTarget>(new CSuiteTarget(facts.Id(), PresetValues(facts)));
                           },
                           facts.hasTail});
    return targets;
}
