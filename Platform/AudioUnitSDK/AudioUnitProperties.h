// Audio Unit properties: their ids, the records they carry, parameter
// information and the render callback.
#pragma once

#include "AUComponent.h"
#include "CoreFoundation.h"

enum : AudioUnitPropertyID {
    kAudioUnitProperty_ClassInfo = 0,              // global: CFPropertyListRef, the saved state
    kAudioUnitProperty_SampleRate = 2,             // input, output: Float64
    kAudioUnitProperty_ParameterList = 3,          // any scope: AudioUnitParameterID[]
    kAudioUnitProperty_ParameterInfo = 4,          // element = parameter id: AudioUnitParameterInfo
    kAudioUnitProperty_StreamFormat = 8,           // input, output: AudioStreamBasicDescription
    kAudioUnitProperty_ElementCount = 11,          // any scope: UInt32
    kAudioUnitProperty_Latency = 12,               // global: Float64 seconds
    kAudioUnitProperty_SupportedNumChannels = 13,  // global: AUChannelInfo[]
    kAudioUnitProperty_MaximumFramesPerSlice = 14,  // global: UInt32
    kAudioUnitProperty_TailTime = 20,              // global: Float64 seconds
    kAudioUnitProperty_BypassEffect = 21,          // global: UInt32
    kAudioUnitProperty_SetRenderCallback = 23,     // input: AURenderCallbackStruct
    kAudioUnitProperty_FactoryPresets = 24,        // global: CFArrayRef of AUPreset*, the caller releases it
    kAudioUnitProperty_InPlaceProcessing = 29,     // global: UInt32
    kAudioUnitProperty_ParameterStringFromValue = 33,  // global: AudioUnitParameterStringFromValue
    kAudioUnitProperty_PresentPreset = 36,         // global: AUPreset; a name got is the caller's
};

struct AUPreset {
    SInt32 presetNumber;  // a factory preset's index; negative for a user's settings
    CFStringRef presetName;
};

// A channel configuration: input and output channel counts.
struct AUChannelInfo {
    SInt16 inChannels;
    SInt16 outChannels;
};

// Property 33: the display text of a parameter at a value (inValue) or at
// its current value (inValue null). The caller releases outString.
struct AudioUnitParameterStringFromValue {
    AudioUnitParameterID inParamID;
    const AudioUnitParameterValue* inValue;
    CFStringRef outString;
};

typedef UInt32 AudioUnitParameterUnit;
enum : AudioUnitParameterUnit {
    kAudioUnitParameterUnit_Generic = 0,
    kAudioUnitParameterUnit_CustomUnit = 26,  // unitName names the unit
};

typedef UInt32 AudioUnitParameterOptions;
enum : AudioUnitParameterOptions {
    kAudioUnitParameterFlag_CFNameRelease = 1u << 4,   // the host releases cfNameString
    kAudioUnitParameterFlag_ValuesHaveStrings = 1u << 21,
    kAudioUnitParameterFlag_HasCFNameString = 1u << 27,
    kAudioUnitParameterFlag_IsReadable = 1u << 30,
    kAudioUnitParameterFlag_IsWritable = 1u << 31,
};

enum : UInt32 { kAudioUnitParameterNameSize = 52 };

struct AudioUnitParameterInfo {
    char name[kAudioUnitParameterNameSize];  // UTF-8, NUL-terminated
    CFStringRef unitName;                    // the host releases it
    UInt32 clumpID;
    CFStringRef cfNameString;
    AudioUnitParameterUnit unit;
    AudioUnitParameterValue minValue;
    AudioUnitParameterValue maxValue;
    AudioUnitParameterValue defaultValue;
    AudioUnitParameterOptions flags;
};

// The input of an effect: the host's function that fills ioData with
// inNumberFrames of input for bus inBusNumber. It may fill the buffers given
// or point them at its own; it may set kAudioUnitRenderAction_OutputIsSilence.
typedef OSStatus (*AURenderCallback)(void* inRefCon, AudioUnitRenderActionFlags* ioActionFlags,
                                     const AudioTimeStamp* inTimeStamp, UInt32 inBusNumber, UInt32 inNumberFrames,
                                     AudioBufferList* ioData);

struct AURenderCallbackStruct {
    AURenderCallback inputProc;
    void* inputProcRefCon;
};
