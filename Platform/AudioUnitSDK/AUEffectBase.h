// AUEffectBase: an Audio Unit effect with one input and one output element.
//
// Initialize checks the stream formats' channel counts against
// SupportedNumChannels. Render pulls the input through the host's render
// callback and hands input and output buffer lists to ProcessBufferLists:
// when processing in place (the constructor's choice, or the host's through
// kAudioUnitProperty_InPlaceProcessing) the input is pulled into the output
// buffers and both lists name the same samples. While bypassed the input is
// copied to the output and ProcessBufferLists is not called. The input's
// silence flag reaches ProcessBufferLists in the action flags.
//
// Render allocates nothing: the unit's own buffers are made by Initialize
// for the maximum frames per slice.
#pragma once

#include "AUBase.h"

class AUEffectBase : public AUBase {
public:
    AUEffectBase(ComponentInstance instance, bool inProcessesInPlace = true);

    OSStatus Initialize() override;

    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                             UInt32& outDataSize, Boolean& outWritable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                         void* outData) override;
    OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* inData,
                         UInt32 inDataSize) override;

    OSStatus Render(AudioUnitRenderActionFlags& ioActionFlags, const AudioTimeStamp& inTimeStamp,
                    UInt32 inNumberFrames, AudioBufferList& ioData) override;

    // The effect's processing of one slice. The lists hold one buffer per
    // channel of the input and output streams.
    virtual OSStatus ProcessBufferLists(AudioUnitRenderActionFlags& ioActionFlags, const AudioBufferList& inBuffer,
                                        AudioBufferList& outBuffer, UInt32 inFramesToProcess) = 0;

    // Channels and rate of output element 0's stream format.
    UInt32 GetNumberOfChannels() { return Output(0)->NumberChannels(); }
    Float64 GetSampleRate() { return Output(0)->GetStreamFormat().mSampleRate; }

    bool ProcessesInPlace() const { return m_bProcessesInPlace.load(std::memory_order_relaxed); }
    void SetProcessesInPlace(bool inPlace) { m_bProcessesInPlace.store(inPlace, std::memory_order_relaxed); }
    bool IsBypassEffect() const { return m_bBypass.load(std::memory_order_relaxed); }
    void SetBypassEffect(bool bypass) { m_bBypass.store(bypass, std::memory_order_relaxed); }

private:
    std::atomic<bool> m_bProcessesInPlace;
    std::atomic<bool> m_bBypass;
};
