#include "AUEffectBase.h"

#include <algorithm>
#include <cstring>

AUEffectBase::AUEffectBase(ComponentInstance instance, bool inProcessesInPlace)
    : AUBase(instance, 1, 1), m_bProcessesInPlace(inProcessesInPlace), m_bBypass(false)
{
}

OSStatus AUEffectBase::Initialize()
{
    const UInt32 inputs = Input(0)->NumberChannels();
    const UInt32 outputs = Output(0)->NumberChannels();
    const AUChannelInfo* table = nullptr;
    const UInt32 count = SupportedNumChannels(&table);
    if (count == 0)
        return inputs == outputs ? OSStatus{noErr} : OSStatus{kAudioUnitErr_FormatNotSupported};
    for (UInt32 i = 0; i < count; ++i)
        if (static_cast<UInt32>(table[i].inChannels) == inputs && static_cast<UInt32>(table[i].outChannels) == outputs)
            return noErr;
    return kAudioUnitErr_FormatNotSupported;
}

OSStatus AUEffectBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                       UInt32& outDataSize, Boolean& outWritable)
{
    if (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing) {
        if (scope != kAudioUnitScope_Global)
            return kAudioUnitErr_InvalidScope;
        outDataSize = sizeof(UInt32);
        outWritable = true;
        return noErr;
    }
    return AUBase::GetPropertyInfo(id, scope, element, outDataSize, outWritable);
}

OSStatus AUEffectBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   void* outData)
{
    if (id == kAudioUnitProperty_BypassEffect) {
        *static_cast<UInt32*>(outData) = IsBypassEffect() ? 1 : 0;
        return noErr;
    }
    if (id == kAudioUnitProperty_InPlaceProcessing) {
        *static_cast<UInt32*>(outData) = ProcessesInPlace() ? 1 : 0;
        return noErr;
    }
    return AUBase::GetProperty(id, scope, element, outData);
}

OSStatus AUEffectBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                   const void* inData, UInt32 inDataSize)
{
    if (id == kAudioUnitProperty_BypassEffect || id == kAudioUnitProperty_InPlaceProcessing) {
        if (inDataSize < sizeof(UInt32))
            return kAudioUnitErr_InvalidPropertyValue;
        const bool on = *static_cast<const UInt32*>(inData) != 0;
        if (id == kAudioUnitProperty_BypassEffect)
            SetBypassEffect(on);
        else
            SetProcessesInPlace(on);
        return noErr;
    }
    return AUBase::SetProperty(id, scope, element, inData, inDataSize);
}

// One slice: the input is pulled into the buffers it will be processed in,
// then handed on with the output list.
//
// In place (and as many input as output channels), the working buffers are
// the host's output buffers, or the unit's own where the host gave none;
// the input is pulled into them, and input the callback supplied from
// buffers of its own is copied in. Otherwise the input is pulled into the
// unit's input buffers (or wherever the callback points them) and the output
// goes to the host's buffers or the unit's own.
OSStatus AUEffectBase::Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                              UInt32 inNumberFrames, AudioBufferList& ioData)
{
    const AURenderCallbackStruct callback = InputCallback();
    if (callback.inputProc == nullptr)
        return kAudioUnitErr_NoConnection;

    const UInt32 inputs = Input(0)->NumberChannels();
    const UInt32 outputs = ioData.mNumberBuffers;
    const UInt32 bytes = inNumberFrames * static_cast<UInt32>(sizeof(Float32));
    const bool inPlace = ProcessesInPlace() && inputs == outputs;

    for (UInt32 i = 0; i < outputs; ++i) {
        AudioBuffer& buffer = ioData.mBuffers[i];
        if (buffer.mData == nullptr) {
            buffer.mData = inPlace ? OwnInputChannel(i) : OwnOutputChannel(i);
            buffer.mDataByteSize = bytes;
        }
        buffer.mNumberChannels = 1;
    }

    AudioBufferList& input = InputBufferList();
    input.mNumberBuffers = inputs;
    for (UInt32 i = 0; i < inputs; ++i)
        input.mBuffers[i] = AudioBuffer{1, bytes, inPlace ? ioData.mBuffers[i].mData : OwnInputChannel(i)};

    AudioUnitRenderActionFlags inputFlags = 0;
    if (const OSStatus result = callback.inputProc(callback.inputProcRefCon, &inputFlags, &inTimeStamp, 0,
                                                   inNumberFrames, &input))
        return result;
    // The callback may point the buffers elsewhere, but it may not change
    // how many there are.
    if (input.mNumberBuffers != inputs)
        return paramErr;
    for (UInt32 i = 0; i < inputs; ++i)
        if (input.mBuffers[i].mData == nullptr)
            return paramErr;
    if (inPlace) {
        for (UInt32 i = 0; i < inputs; ++i) {
            AudioBuffer& pulled = input.mBuffers[i];
            void* working = ioData.mBuffers[i].mData;
            if (pulled.mData == working)
                continue;
            const UInt32 copied = std::min(pulled.mDataByteSize, bytes);
            std::memmove(working, pulled.mData, copied);
            std::memset(static_cast<char*>(working) + copied, 0, bytes - copied);
            pulled = AudioBuffer{1, bytes, working};
        }
    }
    ioActionFlags |= inputFlags & kAudioUnitRenderAction_OutputIsSilence;

    if (IsBypassEffect()) {
        for (UInt32 i = 0; i < std::min(inputs, outputs); ++i) {
            const AudioBuffer& from = input.mBuffers[i];
            AudioBuffer& to = ioData.mBuffers[i];
            if (from.mData != to.mData)
                std::memmove(to.mData, from.mData, std::min({from.mDataByteSize, to.mDataByteSize, bytes}));
        }
        return noErr;
    }
    return ProcessBufferLists(ioActionFlags, input, ioData, inNumberFrames);
}
