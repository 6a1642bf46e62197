// The plug-in record and the call signatures of the VST 2.4 binary interface,
// laid out as hosts on 64-bit Linux expect them. Every offset is pinned below:
// a host built against another implementation reads these bytes directly.
#pragma once

#include <cstddef>
#include <cstdint>

struct AEffect;

// One signature for the plug-in's dispatcher and the host's callback.
typedef intptr_t (*audioMasterCallback)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                        void* ptr, float opt);
typedef intptr_t (*AEffectDispatcherProc)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                                          void* ptr, float opt);
typedef void (*AEffectProcessProc)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
typedef void (*AEffectProcessDoubleProc)(AEffect* effect, double** inputs, double** outputs,
                                         int32_t sampleFrames);
typedef void (*AEffectSetParameterProc)(AEffect* effect, int32_t index, float parameter);
typedef float (*AEffectGetParameterProc)(AEffect* effect, int32_t index);

// 'VstP', the first four bytes of every record.
enum : int32_t { kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P' };

// Flags of the record.
enum : int32_t {
    kEffFlagsHasEditor = 1 << 0,
    kEffFlagsHasVu = 1 << 2,  // deprecated since 2.4, still set by older plug-ins
    kEffFlagsCanReplacing = 1 << 4,
};

// Opcodes of the plug-in's dispatcher. Every other opcode is answered with 0.
enum : int32_t {
    kEffOpen = 0,
    kEffClose = 1,
    kEffSetProgram = 2,          // value: program
    kEffGetProgram = 3,
    kEffSetProgramName = 4,      // ptr: text
    kEffGetProgramName = 5,      // ptr: text
    kEffGetParamLabel = 6,       // index, ptr
    kEffGetParamDisplay = 7,     // index, ptr
    kEffGetParamName = 8,        // index, ptr
    kEffSetSampleRate = 10,      // opt: hertz
    kEffSetBlockSize = 11,       // value: frames
    kEffMainsChanged = 12,       // value: 0 suspend, otherwise resume
    kEffEditGetRect = 13,        // ptr: ERect**
    kEffEditOpen = 14,           // ptr: system window
    kEffEditClose = 15,
    kEffEditIdle = 19,
    kEffGetChunk = 23,           // ptr: void**, index: 1 for one program
    kEffSetChunk = 24,           // ptr, value: size, index: 1 for one program
    kEffGetProgramNameIndexed = 29,  // index, value: category, ptr
    kEffGetPlugCategory = 35,
    kEffGetEffectName = 45,      // ptr
    kEffGetVendorString = 47,    // ptr
    kEffGetProductString = 48,   // ptr
    kEffGetVendorVersion = 49,
    kEffCanDo = 51,              // ptr: capability text
    kEffGetVstVersion = 58,
    kEffStartProcess = 71,
    kEffStopProcess = 72,
};

// Opcodes of the host callback that this code sends.
enum : int32_t {
    kHostAutomate = 0,   // index, opt: value
    kHostVersion = 1,
    kHostWantMidi = 6,   // deprecated
    kHostCanDo = 37,     // ptr: capability text
    kHostBeginEdit = 43, // index
    kHostEndEdit = 44,   // index
};

// Text fields the host provides, in bytes with the NUL.
enum : int32_t {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,   // hosts usually give more; the effects write up to 19 characters
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
};

// Plug-in categories.
enum : int32_t { kPlugCategUnknown = 0, kPlugCategEffect = 1 };

struct AEffect {
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // deprecated accumulating entry
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    intptr_t resvd1;
    intptr_t resvd2;
    int32_t initialDelay;
    int32_t realQualities;   // deprecated
    int32_t offQualities;    // deprecated
    float ioRatio;
    void* object;  // the plug-in's own object
    void* user;    // free for the host
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

static_assert(sizeof(void*) == 8, "the record is laid out for 64-bit hosts");
static_assert(offsetof(AEffect, magic) == 0, "magic");
static_assert(offsetof(AEffect, dispatcher) == 8, "dispatcher");
static_assert(offsetof(AEffect, process) == 16, "process");
static_assert(offsetof(AEffect, setParameter) == 24, "setParameter");
static_assert(offsetof(AEffect, getParameter) == 32, "getParameter");
static_assert(offsetof(AEffect, numPrograms) == 40, "numPrograms");
static_assert(offsetof(AEffect, numParams) == 44, "numParams");
static_assert(offsetof(AEffect, numInputs) == 48, "numInputs");
static_assert(offsetof(AEffect, numOutputs) == 52, "numOutputs");
static_assert(offsetof(AEffect, flags) == 56, "flags");
static_assert(offsetof(AEffect, resvd1) == 64, "resvd1");
static_assert(offsetof(AEffect, resvd2) == 72, "resvd2");
static_assert(offsetof(AEffect, initialDelay) == 80, "initialDelay");
static_assert(offsetof(AEffect, realQualities) == 84, "realQualities");
static_assert(offsetof(AEffect, offQualities) == 88, "offQualities");
static_assert(offsetof(AEffect, ioRatio) == 92, "ioRatio");
static_assert(offsetof(AEffect, object) == 96, "object");
static_assert(offsetof(AEffect, user) == 104, "user");
static_assert(offsetof(AEffect, uniqueID) == 112, "uniqueID");
static_assert(offsetof(AEffect, version) == 116, "version");
static_assert(offsetof(AEffect, processReplacing) == 120, "processReplacing");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "processDoubleReplacing");
static_assert(offsetof(AEffect, future) == 136, "future");
static_assert(sizeof(AEffect) == 192, "the record is 192 bytes");

// An editor's rectangle in pixels.
struct ERect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
static_assert(sizeof(ERect) == 8, "ERect is four 16-bit values");
