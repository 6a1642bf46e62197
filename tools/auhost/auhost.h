// A small host for the Audio Unit components of a bundle, shared by the
// tests, the renderer, the demo, the validator and the benchmarks.
//
// CUnitBundle loads a bundle (CFBundle: Info.plist, then the code through
// dlopen with local symbols) and lists its components from the Info.plist's
// "AudioComponents": type, subtype, manufacturer (four-character texts),
// name and the name of the entry ("factoryFunction"). CUnitInstance is one
// open instance of a component, reached only through its entry, with typed
// helpers for the calls a host makes: stream formats, initialisation,
// parameters, presets, display texts, saved state and rendering with an
// input callback that feeds the host's buffers. The bundle must outlive its
// instances.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AudioUnitProperties.h"
#include "channelblocks.h"

struct CUnitComponent {
    ComponentDescription description;
    std::string name;
    std::string factory;
    ComponentRoutineProcPtr entry;
};

class CUnitBundle {
public:
    CUnitBundle();
    ~CUnitBundle();

    CUnitBundle(const CUnitBundle&) = delete;
    CUnitBundle& operator=(const CUnitBundle&) = delete;

    // False with a message when the bundle or its code cannot be opened, the
    // Info.plist lists no component or a listed entry is missing.
    bool Load(const std::string& path, std::string* error);
    bool IsLoaded() const { return m_pBundle != nullptr; }
    const std::string& Path() const { return m_Path; }
    const std::vector<CUnitComponent>& Components() const { return m_Components; }
    // The component with this subtype, or null.
    const CUnitComponent* Find(OSType subtype) const;
    // A function the bundle exports, or null.
    void* Function(const char* name) const;

private:
    CFBundleRef m_pBundle;
    std::string m_Path;
    std::vector<CUnitComponent> m_Components;
};

// The bundle at path, loaded once in this process and shared by its callers;
// null with a message when it does not load.
std::shared_ptr<CUnitBundle> SharedUnitBundle(const std::string& path, std::string* error);

// A parameter as GetParameterInfo gives it, its strings copied out.
struct CUnitParameter {
    std::string name;      // the record's 52-byte name
    std::string cfName;    // cfNameString
    std::string unitName;
    AudioUnitParameterUnit unit;
    float minValue;
    float maxValue;
    float defaultValue;
    AudioUnitParameterOptions flags;
};

class CUnitInstance {
public:
    CUnitInstance();
    ~CUnitInstance();

    CUnitInstance(const CUnitInstance&) = delete;
    CUnitInstance& operator=(const CUnitInstance&) = delete;

    // Opens a new instance of the component (closing one this object held)
    // and connects its input to this host. False with the status in *status.
    bool Open(const CUnitComponent& component, OSStatus* status = nullptr);
    void Close();
    bool IsOpen() const { return m_Record.storage != nullptr; }
    AudioUnit Unit() { return &m_Record; }

    // Input and output element 0 in the canonical format.
    OSStatus SetStreamFormat(AudioUnitScope scope, Float64 rate, UInt32 channels);
    OSStatus SetStreamFormats(Float64 rate, UInt32 channels);
    OSStatus SetMaxFramesPerSlice(UInt32 frames);
    OSStatus SetInPlace(bool inPlace);
    OSStatus SetBypass(bool bypass);
    OSStatus Initialize() { return AudioUnitInitialize(Unit()); }
    OSStatus Uninitialize() { return AudioUnitUninitialize(Unit()); }
    OSStatus Reset() { return AudioUnitReset(Unit(), kAudioUnitScope_Global, 0); }
    // Formats, maximum frames and initialisation in one.
    OSStatus Start(Float64 rate, UInt32 channels, UInt32 maxFrames = 0);

    template <class T>
    OSStatus Get(AudioUnitPropertyID id, T* value, AudioUnitScope scope = kAudioUnitScope_Global,
                 AudioUnitElement element = 0)
    {
        UInt32 size = sizeof(T);
        return AudioUnitGetProperty(Unit(), id, scope, element, value, &size);
    }
    template <class T>
    OSStatus Set(AudioUnitPropertyID id, const T& value, AudioUnitScope scope = kAudioUnitScope_Global,
                 AudioUnitElement element = 0)
    {
        return AudioUnitSetProperty(Unit(), id, scope, element, &value, sizeof(T));
    }

    std::vector<AudioUnitParameterID> ParameterList(AudioUnitScope scope = kAudioUnitScope_Global);
    OSStatus ParameterInfo(AudioUnitParameterID id, CUnitParameter* parameter,
                           AudioUnitScope scope = kAudioUnitScope_Global);
    float GetParameter(AudioUnitParameterID id);
    OSStatus SetParameter(AudioUnitParameterID id, float value, AudioUnitScope scope = kAudioUnitScope_Global,
                          AudioUnitElement element = 0);
    // The display text at a value, or at the current value for null; the
    // status in *status when given.
    std::string ParameterString(AudioUnitParameterID id, const float* value, OSStatus* status = nullptr);

    // The factory presets' numbers and names.
    std::vector<std::pair<SInt32, std::string>> FactoryPresets();
    OSStatus SetPreset(SInt32 number);
    // The present preset's number and name.
    std::pair<SInt32, std::string> PresentPreset();

    // A new dictionary the caller releases (null on failure), and back.
    CFPropertyListRef SaveState();
    OSStatus RestoreState(CFPropertyListRef state);

    // Renders frames of channels channels. The input callback copies in[c]
    // into the buffers it is given, or with SupplyInput(true) points them at
    // in[c]; out[c] are the output buffers (the same as in[c] for a host
    // working in place). *flags gets the action flags.
    OSStatus Render(const float* const* in, float* const* out, UInt32 channels, UInt32 frames,
                    AudioUnitRenderActionFlags* flags = nullptr);
    void SupplyInput(bool supply) { m_bSupplyInput = supply; }
    // The byte size the callback reports for its input buffers (0: frames × 4).
    void InputByteSize(UInt32 bytes) { m_dwInputBytes = bytes; }
    // Silence flag the callback sets on its input.
    void InputIsSilent(bool silent) { m_bInputSilent = silent; }

private:
    static OSStatus Input(void* refCon, AudioUnitRenderActionFlags* flags, const AudioTimeStamp* timeStamp,
                          UInt32 bus, UInt32 frames, AudioBufferList* data);

    ComponentInstanceRecord m_Record;
    const float* const* m_pInput;
    UInt32 m_dwInputChannels;
    bool m_bSupplyInput;
    bool m_bInputSilent;
    UInt32 m_dwInputBytes;
    Float64 m_dSampleTime;
};

// Text of a CFString (empty for null).
std::string UnitText(CFStringRef string);
// The four characters of a code and back ("twgl"); 0 for a text of another length.
std::string CodeText(OSType code);
OSType TextCode(const std::string& text);

// Runs interleaved audio (1 or 2 channels) through an initialised instance
// block by block, in buffers made once.
class CUnitBlockRenderer {
public:
    CUnitBlockRenderer(CUnitInstance& unit, int32_t channels, int32_t blockSize);
    // At most blockSize interleaved frames; the render call's status.
    OSStatus Render(const float* input, float* output, int32_t frames);

private:
    CUnitInstance& m_Unit;
    UInt32 m_dwChannels;
    CChannelBlocks m_Blocks;
};

// A whole signal through a CUnitBlockRenderer in blocks of blockSize frames.
std::vector<float> RenderInterleaved(CUnitInstance& unit, const std::vector<float>& input, int32_t channels,
                                     int32_t blockSize);
