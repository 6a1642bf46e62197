// TWBaseUnit<T>: one effect class T (a CFilterWrap subclass) as an Audio Unit
// effect.
//
// The unit creates and owns one T. Control i of the effect is global
// parameter i (values 0 to 1); the effect's presets are the factory presets;
// the parameter-string property (33) answers with the effect's display texts.
// Latency 0.02 s, tail 0.5 s, version 0x10003, channels {1, 1} and {2, 2}.
// The SDK keeps its own copy of every parameter value; the unit brings it and
// the effect into step at construction, on a factory preset, on every
// parameter set and after a restored state.
//
// Rendering (ProcessBufferLists) hands at most two channels to the effect's
// ProcessBlock, in place or not, replacing the output; a mono stream into a
// stereo-only effect is processed as a pair whose second channel is a copy
// in a scratch buffer. Only Initialize allocates, and a mono block larger
// than any before grows the scratch buffer.
//
// Threads: render calls on the host's render thread; parameter, preset and
// property calls on others, kept apart from a block in progress by the
// effect's regions. Initialize, Cleanup and Reset must not overlap a render
// call (the scratch buffer has no lock).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "AUEffectBase.h"
#include "hostrate.h"

template <class T>
class TWBaseUnit : public AUEffectBase {
public:
    explicit TWBaseUnit(ComponentInstance instance);
    ~TWBaseUnit() override;

    UInt32 Version() override { return kVersion; }
    OSStatus Initialize() override;
    void Cleanup() override;
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, Boolean& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                          AudioUnitParameterValue value, UInt32 bufferOffsetInFrames) override;
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                              AudioUnitParameterInfo& outInfo) override;
    OSStatus GetPresets(CFArrayRef* outData) const override;
    OSStatus NewFactoryPresetSet(const AUPreset& preset) override;
    OSStatus RestoreState(CFPropertyListRef inData) override;
    Float64 GetLatency() override { return kLatencySeconds; }
    Float64 GetTailTime() override { return kTailSeconds; }
    bool SupportsTail() override { return true; }
    UInt32 SupportedNumChannels(const AUChannelInfo** outInfo) override;
    OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags, const AudioBufferList& inBuffer,
                                AudioBufferList& outBuffer, UInt32 inFramesToProcess) override;

    T* m_pEffect;
    AUPreset* m_pFactoryPresets;
    AudioBuffer m_ScratchBuffer;

    static constexpr UInt32 kVersion = 0x10003;  // 1.0.3
    static constexpr Float64 kLatencySeconds = 0.02;
    static constexpr Float64 kTailSeconds = 0.5;
    static constexpr uint32_t kBlockSize = 1024;       // frames announced to the effect
    static constexpr UInt32 kScratchBytes = 4096;       // the scratch after Initialize
    static constexpr size_t kDisplaySize = 60;          // a parameter's display text
    static constexpr size_t kPresetNameSize = 25;       // a preset's name

private:
    UInt32 ParameterCount() { return static_cast<UInt32>(m_pEffect->GetParameterCount()); }
    // Frees the presets with their names and the effect; the destructor's
    // work, also done when construction fails half way.
    void ReleaseOwned();
    void FreeScratch();
};

template <class T>
TWBaseUnit<T>::TWBaseUnit(ComponentInstance instance)
    : AUEffectBase(instance, true), m_pEffect(new T), m_pFactoryPresets(nullptr), m_ScratchBuffer{0, 0, nullptr}
{
    try {
        // Creates parameters 0 to count − 1 with the controls' values.
        for (UInt32 i = 0; i < ParameterCount(); ++i)
            if (const CControlParam* control = m_pEffect->GetControlParam(static_cast<int32_t>(i)))
                Globals()->SetParameter(i, control->m_fValue);

        const int32_t presets = m_pEffect->m_lPresetCount;
        if (presets > 0) {
            m_pFactoryPresets = new AUPreset[static_cast<size_t>(presets)]();
            for (int32_t i = 0; i < presets; ++i) {
                char name[kPresetNameSize] = {};
                m_pEffect->GetPresetNameIndexed(i, name);
                m_pFactoryPresets[i] = AUPreset{i, CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8)};
            }
            // Preset 0's values replace the controls' values set above.
            NewFactoryPresetSet(m_pFactoryPresets[0]);
        }
    } catch (...) {
        ReleaseOwned();
        throw;
    }
}

template <class T>
TWBaseUnit<T>::~TWBaseUnit()
{
    ReleaseOwned();
}

template <class T>
void TWBaseUnit<T>::ReleaseOwned()
{
    if (m_pFactoryPresets != nullptr) {
        for (int32_t i = 0; i < m_pEffect->m_lPresetCount; ++i)
            if (m_pFactoryPresets[i].presetName != nullptr)
                CFRelease(m_pFactoryPresets[i].presetName);
        delete[] m_pFactoryPresets;
        m_pFactoryPresets = nullptr;
    }
    delete m_pEffect;
    m_pEffect = nullptr;
}

template <class T>
void TWBaseUnit<T>::FreeScratch()
{
    delete[] static_cast<unsigned char*>(m_ScratchBuffer.mData);
    m_ScratchBuffer = AudioBuffer{0, 0, nullptr};
}

template <class T>
OSStatus TWBaseUnit<T>::Initialize()
{
    const OSStatus result = AUEffectBase::Initialize();
    if (result != noErr)
        return result;

    m_pEffect->Reset();
    m_pEffect->SetChannels(GetNumberOfChannels());
    m_pEffect->SetSampleRate(RateToHertz(GetSampleRate()));
    m_pEffect->SetBlockSize(kBlockSize);

    // Without its scratch the unit stays uninitialised.
    unsigned char* scratch = new (std::nothrow) unsigned char[kScratchBytes]();
    if (scratch == nullptr)
        return memFullErr;
    FreeScratch();
    m_ScratchBuffer = AudioBuffer{1, kScratchBytes, scratch};
    return noErr;
}

template <class T>
void TWBaseUnit<T>::Cleanup()
{
    FreeScratch();
    m_pEffect->Reset();
    AUEffectBase::Cleanup();
}

template <class T>
OSStatus TWBaseUnit<T>::Reset(AudioUnitScope scope, AudioUnitElement element)
{
    if (m_ScratchBuffer.mData != nullptr && m_ScratchBuffer.mDataByteSize > 0)
        std::memset(m_ScratchBuffer.mData, 0, m_ScratchBuffer.mDataByteSize);
    m_pEffect->Reset();
    return AUEffectBase::Reset(scope, element);
}

template <class T>
OSStatus TWBaseUnit<T>::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                        UInt32& outDataSize, Boolean& outWritable)
{
    if (id == kAudioUnitProperty_ParameterStringFromValue && scope == kAudioUnitScope_Global) {
        outDataSize = sizeof(AudioUnitParameterStringFromValue);
        outWritable = false;
        return noErr;
    }
    return AUEffectBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

// The display text of a parameter at a value is the effect's own: the value
// is set for the time of the display call and the old one put back, leaving
// the SDK's stored value alone.
template <class T>
OSStatus TWBaseUnit<T>::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                    void* outData)
{
    if (id != kAudioUnitProperty_ParameterStringFromValue || scope != kAudioUnitScope_Global)
        return AUEffectBase::GetProperty(id, scope, element, outData);

    AudioUnitParameterStringFromValue& query = *static_cast<AudioUnitParameterStringFromValue*>(outData);
    if (query.inParamID >= ParameterCount())
        return kAudioUnitErr_InvalidParameter;
    const int32_t index = static_cast<int32_t>(query.inParamID);
    char text[kDisplaySize] = {};
    if (query.inValue != nullptr) {
        const float old = m_pEffect->GetParameter(index);
        m_pEffect->SetParameter(index, *query.inValue);
        m_pEffect->GetParameterDisplay(index, text);
        m_pEffect->SetParameter(index, old);
    } else {
        m_pEffect->GetParameterDisplay(index, text);
    }
    query.outString = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
    return noErr;
}

// The effect takes the value first, whatever the scope and element (it keeps
// only ids below its control count); the SDK then stores it or reports the
// element missing.
template <class T>
OSStatus TWBaseUnit<T>::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                     AudioUnitParameterValue value, UInt32 bufferOffsetInFrames)
{
    if (m_pEffect != nullptr)
        m_pEffect->SetParameter(static_cast<int32_t>(id), value);
    return AUBase::SetParameter(id, scope, element, value, bufferOffsetInFrames);
}

template <class T>
OSStatus TWBaseUnit<T>::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id,
                                         AudioUnitParameterInfo& outInfo)
{
    if (scope != kAudioUnitScope_Global)
        return AUBase::GetParameterInfo(scope, id, outInfo);
    if (id >= ParameterCount()) {
        std::printf("Error: filter parameter id out of range!\n");
        return AUBase::GetParameterInfo(scope, id, outInfo);
    }
    const CControlParam* control = m_pEffect->GetControlParam(static_cast<int32_t>(id));
    if (control == nullptr) {
        std::printf("Error: filter parameter cannot be retrieved!\n");
        return AUBase::GetParameterInfo(scope, id, outInfo);
    }

    outInfo.cfNameString = CFStringCreateWithCString(nullptr, control->m_szName, kCFStringEncodingUTF8);
    outInfo.flags |= kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease;
    std::strncpy(outInfo.name, control->m_szName, sizeof outInfo.name - 1);
    outInfo.name[sizeof outInfo.name - 1] = '\0';
    outInfo.minValue = 0.f;
    outInfo.maxValue = 1.f;
    outInfo.defaultValue = control->m_fValue;  // follows the current preset
    outInfo.unit = kAudioUnitParameterUnit_CustomUnit;
    outInfo.unitName = CFStringCreateWithCString(nullptr, control->m_szLabel, kCFStringEncodingUTF8);
    outInfo.flags |= kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
                     kAudioUnitParameterFlag_ValuesHaveStrings;
    return noErr;
}

// A new array of pointers to the unit's own records; answers noErr also when
// asked only whether there are presets.
template <class T>
OSStatus TWBaseUnit<T>::GetPresets(CFArrayRef* outData) const
{
    if (outData == nullptr)
        return noErr;
    const int32_t presets = m_pEffect->m_lPresetCount;
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, presets, nullptr);
    for (int32_t i = 0; i < presets && m_pFactoryPresets != nullptr; ++i)
        CFArrayAppendValue(array, &m_pFactoryPresets[i]);
    *outData = array;
    return noErr;
}

template <class T>
OSStatus TWBaseUnit<T>::NewFactoryPresetSet(const AUPreset& preset)
{
    const SInt32 n = preset.presetNumber;
    if (n < 0 || n >= m_pEffect->m_lPresetCount || m_pFactoryPresets == nullptr)
        return kAudioUnitErr_InvalidPropertyValue;
    m_pEffect->SetPreset(n);
    for (UInt32 i = 0; i < ParameterCount(); ++i)
        Globals()->SetParameter(i, m_pEffect->GetParameter(static_cast<int32_t>(i)));
    SetAFactoryPresetAsCurrent(m_pFactoryPresets[n]);
    return noErr;
}

// A restored state sets the SDK's values; the effect takes them here, in id
// order (not through a factory preset, which would undo the user's edits).
template <class T>
OSStatus TWBaseUnit<T>::RestoreState(CFPropertyListRef inData)
{
    const OSStatus result = AUEffectBase::RestoreState(inData);
    if (result != noErr)
        return result;
    for (UInt32 i = 0; i < ParameterCount(); ++i) {
        const AudioUnitParameterValue value = Globals()->GetParameter(i);
        if (std::isfinite(value))
            m_pEffect->SetParameter(static_cast<int32_t>(i), value);
    }
    return noErr;
}

template <class T>
UInt32 TWBaseUnit<T>::SupportedNumChannels(const AUChannelInfo** outInfo)
{
    static const AUChannelInfo kChannels[] = {{1, 1}, {2, 2}};
    if (outInfo != nullptr)
        *outInfo = kChannels;
    return 2;
}

// One slice: at most two channels, each no longer than its buffers hold.
template <class T>
OSStatus TWBaseUnit<T>::ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags,
                                           const AudioBufferList& inBuffer, AudioBufferList& outBuffer,
                                           UInt32 inFramesToProcess)
{
    constexpr UInt32 kSampleBytes = sizeof(Float32);
    const UInt32 channels =
        std::min({GetNumberOfChannels(), UInt32{2}, inBuffer.mNumberBuffers, outBuffer.mNumberBuffers});
    float* in[2] = {nullptr, nullptr};
    float* out[2] = {nullptr, nullptr};
    UInt32 frames = inFramesToProcess;
    for (UInt32 i = 0; i < channels; ++i) {
        in[i] = static_cast<float*>(inBuffer.mBuffers[i].mData);
        out[i] = static_cast<float*>(outBuffer.mBuffers[i].mData);
        frames = std::min({frames, inBuffer.mBuffers[i].mDataByteSize / kSampleBytes,
                           outBuffer.mBuffers[i].mDataByteSize / kSampleBytes});
    }

    if (channels == 1 && m_pEffect->IsOnlyStereo()) {
        // The second channel of the pair: a copy of the first, processed in
        // place in the scratch buffer and dropped.
        const AudioBuffer& mono = inBuffer.mBuffers[0];
        if (m_ScratchBuffer.mDataByteSize < mono.mDataByteSize) {
            if (unsigned char* grown = new (std::nothrow) unsigned char[mono.mDataByteSize]) {
                FreeScratch();
                m_ScratchBuffer = AudioBuffer{mono.mNumberChannels, mono.mDataByteSize, grown};
            }
        }
        // Should the scratch not grow, only what it holds is processed.
        const UInt32 copied = std::min(mono.mDataByteSize, m_ScratchBuffer.mDataByteSize);
        frames = std::min(frames, copied / kSampleBytes);
        if (copied > 0)
            std::memcpy(m_ScratchBuffer.mData, mono.mData, copied);
        in[1] = out[1] = static_cast<float*>(m_ScratchBuffer.mData);
        m_pEffect->SetChannels(2);
    } else {
        m_pEffect->SetChannels(channels);
    }

    m_pEffect->ProcessBlock(in, out, frames, false);
    ioActionFlags &= ~kAudioUnitRenderAction_OutputIsSilence;
    return noErr;
}
