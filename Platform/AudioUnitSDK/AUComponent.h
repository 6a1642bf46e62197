// Audio Unit calls: the unit type, scopes, status codes, selectors and the
// calls a host makes on an open unit. Each call packs its arguments into a
// ComponentParameters block and calls the unit's entry, as the Component
// Manager does on the Mac.
#pragma once

#include <cstring>
#include <type_traits>

#include "Components.h"
#include "CoreAudioTypes.h"

// An AudioUnit is only the component instance, so every wrapper below reaches the unit through
// that instance's entry function and its storage pointer.
typedef ComponentInstance AudioUnit;
typedef UInt32 AudioUnitPropertyID;
typedef UInt32 AudioUnitScope;
typedef UInt32 AudioUnitElement;
typedef UInt32 AudioUnitParameterID;
typedef Float32 AudioUnitParameterValue;
typedef UInt32 AudioUnitRenderActionFlags;

enum : OSType {
    kAudioUnitType_Effect = 0x61756678,  // 'aufx'
};

enum : AudioUnitScope {
    kAudioUnitScope_Global = 0,
    kAudioUnitScope_Input = 1,
    kAudioUnitScope_Output = 2,
};

// These are bit masks combined with OR: the effect's Render copies only OutputIsSilence from the
// flags its input callback returns into the caller's flags.
enum : AudioUnitRenderActionFlags {
    kAudioUnitRenderAction_PreRender = 1u << 2,
    kAudioUnitRenderAction_PostRender = 1u << 3,
    kAudioUnitRenderAction_OutputIsSilence = 1u << 4,
};

// These negative codes travel back to the host unchanged as the ComponentResult of CallComponent.
enum : OSStatus {
    kAudioUnitErr_InvalidProperty = -10879,
    kAudioUnitErr_InvalidParameter = -10878,
    kAudioUnitErr_InvalidElement = -10877,
    kAudioUnitErr_NoConnection = -10876,
    kAudioUnitErr_FailedInitialization = -10875,
    kAudioUnitErr_TooManyFramesToProcess = -10874,
    kAudioUnitErr_FormatNotSupported = -10868,
    kAudioUnitErr_Uninitialized = -10867,
    kAudioUnitErr_InvalidScope = -10866,
    kAudioUnitErr_PropertyNotWritable = -10865,
    kAudioUnitErr_InvalidPropertyValue = -10851,
    kAudioUnitErr_Initialized = -10849,
};

// Each value is written into the block's what field, and the unit's entry dispatch picks its
// method from it; a selector missing from the dispatch gets badComponentSelector.
enum : SInt16 {
    kAudioUnitInitializeSelect = 1,
    kAudioUnitUninitializeSelect = 2,
    kAudioUnitGetPropertyInfoSelect = 3,
    kAudioUnitGetPropertySelect = 4,
    kAudioUnitSetPropertySelect = 5,
    kAudioUnitGetParameterSelect = 6,
    kAudioUnitSetParameterSelect = 7,
    kAudioUnitResetSelect = 9,
    kAudioUnitRenderSelect = 14,
};

// A call's argument as the pointer-sized integer the block holds, and back.
template <class T>
inline intptr_t ComponentArgument(T value)
{
    // A pointer travels as its address. A Float32 travels as its raw bit pattern, zero-extended,
    // so 1.0f is not sent as the integer 1. ComponentArgumentAs reverses each case.
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<intptr_t>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        static_assert(sizeof(T) == sizeof(UInt32), "only Float32 is passed by value");
        UInt32 bits;
        std::memcpy(&bits, &value, sizeof bits);
        return static_cast<intptr_t>(bits);
    } else {
        // Integers and enums are converted with static_cast, so signed values are sign-extended
        // here and cut back to their own width on the receiving side.
        return static_cast<intptr_t>(value);
    }
}

template <class T>
inline T ComponentArgumentAs(const ComponentParameters* params, int index)
{
    // Index 0 is the first argument in call order. The receiver must ask for the same type the
    // wrapper passed, or a Float32 read as an integer yields its bits rather than its value.
    const intptr_t raw = params->params[index];
    if constexpr (std::is_pointer_v<T>) {
        return reinterpret_cast<T>(raw);
    } else if constexpr (std::is_floating_point_v<T>) {
        // Only the low 32 bits hold the float; ComponentArgument left the upper half zero.
        const UInt32 bits = static_cast<UInt32>(raw);
        T value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    } else {
        return static_cast<T>(raw);
    }
}

// Calls the instance's entry with selector `what` and the arguments.
template <class... Args>
inline ComponentResult CallComponent(ComponentInstance instance, SInt16 what, Args... args)
{
    // C++ forbids a zero-length array, so a call with no arguments, such as Initialize, still
    // carries one unused zero slot while paramSize reports 0 bytes.
    constexpr size_t count = sizeof...(Args) > 0 ? sizeof...(Args) : 1;
    struct {
        UInt8 flags;
        UInt8 paramSize;
        SInt16 what;
        intptr_t params[count];
    } call = {0, static_cast<UInt8>(sizeof...(Args) * sizeof(intptr_t)), what, {ComponentArgument(args)...}};
    // The cast on the next line relies on params sitting at the same offset as in
    // ComponentParameters; this assert catches a layout mismatch at compile time.
    static_assert(offsetof(decltype(call), params) == offsetof(ComponentParameters, params), "same layout");
    // The block lives on this stack frame, so the entry must not keep the pointer once it returns.
    return instance->entry(reinterpret_cast<ComponentParameters*>(&call), instance->storage);
}

inline ComponentResult CallComponentCanDo(ComponentInstance instance, SInt16 selector)
{
    // The selector being asked about is the only argument, widened to a pointer-sized integer.
    return CallComponent(instance, kComponentCanDoSelect, static_cast<intptr_t>(selector));
}

inline ComponentResult CallComponentVersion(ComponentInstance instance)
{
    return CallComponent(instance, kComponentVersionSelect);
}

inline OSStatus AudioUnitInitialize(AudioUnit unit)
{
    return CallComponent(unit, kAudioUnitInitializeSelect);
}

inline OSStatus AudioUnitUninitialize(AudioUnit unit)
{
    return CallComponent(unit, kAudioUnitUninitializeSelect);
}

inline OSStatus AudioUnitGetPropertyInfo(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                         AudioUnitElement element, UInt32* outDataSize, Boolean* outWritable)
{
    return CallComponent(unit, kAudioUnitGetPropertyInfoSelect, id, scope, element, outDataSize, outWritable);
}

// *ioDataSize: the room at outData on the way in, the bytes written on the
// way out.
inline OSStatus AudioUnitGetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, void* outData, UInt32* ioDataSize)
{
    return CallComponent(unit, kAudioUnitGetPropertySelect, id, scope, element, outData, ioDataSize);
}

inline OSStatus AudioUnitSetProperty(AudioUnit unit, AudioUnitPropertyID id, AudioUnitScope scope,
                                     AudioUnitElement element, const void* inData, UInt32 inDataSize)
{
    return CallComponent(unit, kAudioUnitSetPropertySelect, id, scope, element, inData, inDataSize);
}

inline OSStatus AudioUnitGetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                                      AudioUnitElement element, AudioUnitParameterValue* outValue)
{
    return CallComponent(unit, kAudioUnitGetParameterSelect, id, scope, element, outValue);
}

inline OSStatus AudioUnitSetParameter(AudioUnit unit, AudioUnitParameterID id, AudioUnitScope scope,
                                      AudioUnitElement element, AudioUnitParameterValue value,
                                      UInt32 bufferOffsetInFrames)
{
    // The value crosses as its Float32 bits, and the frame offset as a plain integer.
    return CallComponent(unit, kAudioUnitSetParameterSelect, id, scope, element, value, bufferOffsetInFrames);
}

inline OSStatus AudioUnitReset(AudioUnit unit, AudioUnitScope scope, AudioUnitElement element)
{
    return CallComponent(unit, kAudioUnitResetSelect, scope, element);
}

// ioData: one buffer per output channel. Buffers with null data ask the unit
// for its own; it points them at the rendered samples.
inline OSStatus AudioUnitRender(AudioUnit unit, AudioUnitRenderActionFlags* ioActionFlags,
                                const AudioTimeStamp* inTimeStamp, UInt32 inOutputBusNumber,
                                UInt32 inNumberFrames, AudioBufferList* ioData)
{
    // ioData is passed as a pointer so the unit can point buffers the host left null at its own
    // memory; the host reads them after the call returns.
    return CallComponent(unit, kAudioUnitRenderSelect, ioActionFlags, inTimeStamp, inOutputBusNumber,
                         inNumberFrames, ioData);
}
