// The components of Quellix.component as validator targets, driven through
// their entries as an Audio Unit host drives them.
//
// An Audio Unit's channel count is fixed while it is initialised, so a host
// with mono and stereo material runs an instance per layout: the target keeps
// a stereo and a mono instance in step (presets, parameters, rate) and
// renders each block through the one of its layout. A rate change and
// suspend/resume are Uninitialize and Initialize, a reset is the unit's
// Reset, all between blocks. The slice size admits the validator's largest
// block.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "auhost.h"
#include "effectfacts.h"
#include "hostsim.h"
#include "plugintarget.h"
#include "unitbundle.h"

namespace {

class CUnitTarget : public CReplacingTarget {
public:
    explicit CUnitTarget(const char* subtype) : CReplacingTarget(HostSim::kCapacity)
    {
        const CUnitComponent& component = ThisBuildsUnitComponent(subtype);
        for (CUnitInstance& unit : m_Units)
            if (!unit.Open(component))
                throw std::runtime_error(std::string("cannot open ") + subtype);
        Start(44100);
    }

    int32_t Presets() override { return static_cast<int32_t>(m_Units[kStereo].FactoryPresets().size()); }
    int32_t Parameters() override { return static_cast<int32_t>(m_Units[kStereo].ParameterList().size()); }
    void SetUp(int32_t preset, uint32_t rate, uint32_t) override
    {
        SelectPreset(preset);
        Start(rate);
    }
    void SelectPreset(int32_t preset) override
    {
        for (CUnitInstance& unit : m_Units)
            unit.SetPreset(preset);
    }
    void SetParameter(int32_t index, float value) override
    {
        for (CUnitInstance& unit : m_Units)
            unit.SetParameter(static_cast<AudioUnitParameterID>(index), value);
    }
    float GetParameter(int32_t index) override
    {
        return m_Units[kStereo].GetParameter(static_cast<AudioUnitParameterID>(index));
    }
    void Texts(int32_t index, char* display, char* name, char* label) override
    {
        const AudioUnitParameterID id = static_cast<AudioUnitParameterID>(index);
        CUnitParameter parameter;
        m_Units[kStereo].ParameterInfo(id, &parameter);
        std::snprintf(display, 64, "%s", m_Units[kStereo].ParameterString(id, nullptr).c_str());
        std::snprintf(name, 64, "%s", parameter.name.c_str());
        std::snprintf(label, 64, "%s", parameter.unitName.c_str());
    }
    void SetSampleRate(uint32_t rate) override { Start(rate); }
    void Render(float** in, float** out, int32_t channels, uint32_t samples) override
    {
        CUnitInstance& unit = m_Units[channels == 2 ? kStereo : kMono];
        Check(unit.Render(in, out, static_cast<UInt32>(channels), samples));
    }
    void Reset() override
    {
        for (CUnitInstance& unit : m_Units)
            unit.Reset();
    }
    void Suspend() override
    {
        for (CUnitInstance& unit : m_Units)
            unit.Uninitialize();
    }
    void Resume() override
    {
        for (CUnitInstance& unit : m_Units)
            unit.Initialize();
    }
    bool NeedsTwoInputs() override { return false; }  // a mono stream is one channel
    std::unique_ptr<ISavedState> SaveState() override
    {
        CFPropertyListRef state = m_Units[kStereo].SaveState();
        return state != nullptr ? std::unique_ptr<ISavedState>(new CClassInfo(state)) : nullptr;
    }
    bool RestoreState(const ISavedState& state) override
    {
        const CFPropertyListRef info = static_cast<const CClassInfo&>(state).m_Info;
        bool restored = true;
        for (CUnitInstance& unit : m_Units)
            restored = unit.RestoreState(info) == noErr && restored;
        return restored;
    }

private:
    enum { kStereo, kMono };

    // The class-info dictionary, as a host keeps it.
    struct CClassInfo : ISavedState {
        explicit CClassInfo(CFPropertyListRef info) : m_Info(info) {}
        ~CClassInfo() override { CFRelease(m_Info); }
        CClassInfo(const CClassInfo&) = delete;
        CClassInfo& operator=(const CClassInfo&) = delete;
        CFPropertyListRef m_Info;
    };

    void Start(uint32_t rate)
    {
        for (UInt32 layout : {kStereo, kMono}) {
            CUnitInstance& unit = m_Units[layout];
            unit.Uninitialize();
            Check(unit.Start(rate, layout == kStereo ? 2 : 1, HostSim::kCapacity));
        }
    }
    static void Check(OSStatus status)
    {
        if (status != noErr)
            throw std::runtime_error("Audio Unit call failed with status " + std::to_string(status));
    }

    CUnitInstance m_Units[2];
};

}  // namespace

std::vector<TargetEntry> UnitTargets()
{
    std::vector<TargetEntry> targets;
    for (const EffectFacts& facts : Effects())
        targets.push_back({std::string("Unit") + facts.key,
                           [subtype = facts.id] { return std::unique_ptr<IPluginTarget>(new CUnitTarget(subtype)); },
                           facts.hasTail, /* resetsWhileRendering */ false});
    return targets;
}
