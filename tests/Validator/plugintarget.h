// What the validator drives: one instance of an effect, reached directly
// through its container or through a plug-in format.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// Settings as a format keeps them in a host's session.
class ISavedState {
public:
    virtual ~ISavedState() = default;
};

class IPluginTarget {
public:
    virtual ~IPluginTarget() = default;

    virtual int32_t Presets() = 0;
    virtual int32_t Parameters() = 0;
    // Set-up before the first block, in the order the adapters use.
    virtual void SetUp(int32_t preset, uint32_t rate, uint32_t blockSize) = 0;
    virtual void SelectPreset(int32_t preset) = 0;
    virtual void SetParameter(int32_t index, float value) = 0;
    virtual float GetParameter(int32_t index) = 0;
    // Display, name and label of a parameter, each into 64 bytes.
    virtual void Texts(int32_t index, char* display, char* name, char* label) = 0;
    virtual void SetSampleRate(uint32_t rate) = 0;
    virtual void Process(float** in, float** out, uint32_t samples, bool add) = 0;
    virtual void Reset() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    // Two inputs are always present: a mono stream is fed to both.
    virtual bool NeedsTwoInputs() = 0;
    // The settings saved as the format saves them (null when it saves none),
    // and such a saving restored into this instance.
    virtual std::unique_ptr<ISavedState> SaveState() { return nullptr; }
    virtual bool RestoreState(const ISavedState&) { return false; }
};

// A target whose format only renders by replacing: an adding block renders
// into scratch buffers of `capacity` samples and is added to the outputs.
class CReplacingTarget : public IPluginTarget {
public:
    void Process(float** in, float** out, uint32_t samples, bool add) final
    {
        const int32_t channels = in[1] != nullptr ? 2 : 1;
        if (!add) {
            Render(in, out, channels, samples);
            return;
        }
        float* scratch[2] = {m_Scratch[0].data(), m_Scratch[1].data()};
        Render(in, scratch, channels, samples);
        for (int32_t ch = 0; ch < channels; ++ch)
            for (uint32_t s = 0; s < samples; ++s)
                out[ch][s] += scratch[ch][s];
    }

protected:
    explicit CReplacingTarget(uint32_t capacity) : m_Scratch{std::vector<float>(capacity), std::vector<float>(capacity)}
    {
    }
    // One block of one or two channels, replacing the outputs.
    virtual void Render(float** in, float** out, int32_t channels, uint32_t samples) = 0;

    std::vector<float> m_Scratch[2];
};

struct TargetEntry {
    std::string name;
    std::function<std::unique_ptr<IPluginTarget>()> make;
    bool hasTail;  // keeps sounding long after the input falls silent (effectfacts.h)
    // Whether a control thread may reset it and change its rate while a
    // block renders; an Audio Unit host does both only between blocks.
    bool resetsWhileRendering = true;
};

// Test names and messages show the target's name.
inline void PrintTo(const TargetEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

// Every effect, driven directly.
std::vector<TargetEntry> EffectTargets();
// Every VST file of the build, driven through its binary interface.
std::vector<TargetEntry> VstTargets();
// Every effect type of SuitePlugin, driven through its C entries.
std::vector<TargetEntry> SuiteTargets();
// Every component of Quellix.component, driven through its entries.
std::vector<TargetEntry> UnitTargets();
