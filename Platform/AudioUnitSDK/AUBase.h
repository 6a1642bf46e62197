// AUBase: the base of an Audio Unit's object. It answers the Component
// Manager's calls through ComponentEntryDispatch, keeps the scopes and their
// elements (parameters and stream formats), runs the property machinery,
// the life cycle (Initialize only on an uninitialised unit, Cleanup on
// Uninitialize and before destruction) and the saved state.
//
// Elements: the global element 0 exists from the constructor, so a derived
// constructor may create parameters; input and output elements (44100 Hz, 2
// channels, canonical float) are made by PostConstructor.
//
// Parameters are created by the unit itself (AUElement::SetParameter) while
// it is constructed; a host can change values but not create parameters.
// Values are atomic: a host thread may write one while another reads it.
//
// Threads: Render runs on the host's render thread; property, parameter and
// preset calls come on others. Initialize, Uninitialize, Reset and stream
// format changes must not overlap a render call of the same unit. The
// present preset is guarded by a lock of its own (never taken on the render
// path).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "AudioUnitProperties.h"

class AUElement {
public:
    explicit AUElement(const AudioStreamBasicDescription& format);

    bool HasParameter(AudioUnitParameterID id) const;
    // 0 for a parameter that does not exist.
    AudioUnitParameterValue GetParameter(AudioUnitParameterID id) const;
    // Sets a parameter, creating it when it does not exist yet (only while
    // the unit is constructed: creation is not safe against readers).
    void SetParameter(AudioUnitParameterID id, AudioUnitParameterValue value);
    // Sets an existing parameter; false when there is none with this id.
    bool SetExistingParameter(AudioUnitParameterID id, AudioUnitParameterValue value);
    // The parameter ids in ascending order.
    std::vector<AudioUnitParameterID> ParameterIDs() const;
    UInt32 ParameterCount() const { return static_cast<UInt32>(m_Parameters.size()); }

    const AudioStreamBasicDescription& GetStreamFormat() const { return m_Format; }
    void SetStreamFormat(const AudioStreamBasicDescription& format) { m_Format = format; }
    UInt32 NumberChannels() const { return m_Format.mChannelsPerFrame; }

private:
    std::map<AudioUnitParameterID, std::atomic<AudioUnitParameterValue>> m_Parameters;
    AudioStreamBasicDescription m_Format;
};

class AUBase {
public:
    // A unit with one global element and, after PostConstructor, the given
    // numbers of input and output elements.
    AUBase(ComponentInstance instance, UInt32 numInputElements, UInt32 numOutputElements);
    virtual ~AUBase();

    AUBase(const AUBase&) = delete;
    AUBase& operator=(const AUBase&) = delete;

    // Called once after construction: creates the input and output elements.
    virtual void PostConstructor();
    // Called once before deletion: Cleanup when the unit is initialised.
    virtual void PreDestructor();

    // Answers one Component Manager call for the unit stored in the
    // instance. The close selector runs PreDestructor and deletes the unit.
    // An unknown selector gives badComponentSelector. Exceptions are the
    // caller's to catch.
    static ComponentResult ComponentEntryDispatch(ComponentParameters* params, AUBase* unit);

    virtual UInt32 Version() { return 0; }
    virtual OSStatus Initialize() { return noErr; }
    virtual void Cleanup() {}
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element);

    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     UInt32& outDataSize, Boolean& outWritable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* inData, UInt32 inDataSize);

    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue& outValue);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  AudioUnitParameterValue value, UInt32 bufferOffsetInFrames);
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                      AudioUnitParameterInfo& outInfo);

    // A new array of AUPreset pointers for a host (outData null: whether
    // there are factory presets).
    virtual OSStatus GetPresets(CFArrayRef* outData) const;
    // Makes a factory preset current; the host's choice of a preset with a
    // non-negative number.
    virtual OSStatus NewFactoryPresetSet(const AUPreset& preset);

    // The state as a new dictionary (AUState.cpp) and back. A state that is
    // not this component's, or malformed, changes nothing.
    virtual OSStatus SaveState(CFPropertyListRef* outData);
    virtual OSStatus RestoreState(CFPropertyListRef inData);

    virtual Float64 GetLatency() { return 0.0; }
    virtual Float64 GetTailTime() { return 0.0; }
    virtual bool SupportsTail() { return false; }
    // The channel configurations; 0 when any equal input and output counts do.
    virtual UInt32 SupportedNumChannels(const AUChannelInfo** outInfo);

    // Renders inNumberFrames into ioData for output bus 0 (ioData checked by
    // the dispatch: one buffer per output channel, each null or long enough).
    virtual OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                            UInt32 inNumberFrames, AudioBufferList& ioData);

    bool IsInitialized() const { return m_bInitialized.load(std::memory_order_acquire); }
    ComponentInstance GetComponentInstance() const { return m_pInstance; }
    ComponentDescription GetComponentDescription() const;
    UInt32 GetMaxFramesPerSlice() const { return m_dwMaxFramesPerSlice; }

    AUElement* Globals() { return m_Globals.get(); }
    // Null when the scope has no such element.
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    AUElement* Input(AudioUnitElement element) { return GetElement(kAudioUnitScope_Input, element); }
    AUElement* Output(AudioUnitElement element) { return GetElement(kAudioUnitScope_Output, element); }

    // The present preset: a factory preset (number ≥ 0) or a user's settings
    // (negative), with its name retained by the unit.
    void SetAFactoryPresetAsCurrent(const AUPreset& preset);
    // A copy whose name the caller releases.
    AUPreset CopyCurrentPreset() const;

    // The render input of element 0, as set by the host.
    const AURenderCallbackStruct& InputCallback() const { return m_InputCallback; }

    // The default maximum number of frames a render call may ask for.
    static constexpr UInt32 kDefaultMaxFramesPerSlice = 4096;

protected:
    // The unit's own sample memory, one buffer of the maximum frame count per
    // channel, for input pulled without in-place buffers and for outputs the
    // host leaves to the unit. Made by Initialize, kept until Uninitialize.
    float* OwnInputChannel(UInt32 channel) { return m_InputSamples.data() + channel * m_dwMaxFramesPerSlice; }
    float* OwnOutputChannel(UInt32 channel) { return m_OutputSamples.data() + channel * m_dwMaxFramesPerSlice; }
    // A list of as many buffers as the input element has channels.
    AudioBufferList& InputBufferList() { return *reinterpret_cast<AudioBufferList*>(m_InputList.data()); }

private:
    OSStatus DoInitialize();
    void DoCleanup();
    OSStatus DoRender(AudioUnitRenderActionFlags* ioActionFlags, const AudioTimeStamp* inTimeStamp,
                      UInt32 inOutputBusNumber, UInt32 inNumberFrames, AudioBufferList* ioData);
    OSStatus DispatchGetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 void* outData, UInt32* ioDataSize);
    OSStatus DispatchSetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* inData, UInt32 inDataSize);
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element,
                                const AudioStreamBasicDescription& format);
    // noErr when the scope exists and holds the element.
    OSStatus CheckElement(AudioUnitScope scope, AudioUnitElement element);

    // The properties AUBase answers, one entry each: GetPropertyInfo,
    // GetProperty and SetProperty all read the entry (AUBase.cpp).
    struct Property;
    static const Property* FindProperty(AudioUnitPropertyID id);

    ComponentInstance m_pInstance;
    UInt32 m_dwInputElements;
    UInt32 m_dwOutputElements;
    std::unique_ptr<AUElement> m_Globals;
    std::vector<std::unique_ptr<AUElement>> m_Inputs;
    std::vector<std::unique_ptr<AUElement>> m_Outputs;
    std::atomic<bool> m_bInitialized;
    UInt32 m_dwMaxFramesPerSlice;
    AURenderCallbackStruct m_InputCallback;

    std::vector<float> m_InputSamples;
    std::vector<float> m_OutputSamples;
    std::vector<unsigned char> m_InputList;

    mutable std::mutex m_PresetLock;
    AUPreset m_CurrentPreset;
};
