// INoUIProcess: what the editor bridge and the editor ask of an AudioSuite
// process. Host controls are numbered from 1: control 1 is the master bypass,
// control i + 2 belongs to effect parameter i. Control values are 32-bit
// (ControlValueToParameter and ParameterToControlValue convert them).
//
// The first three operations share their names and signatures with the
// library process's own, so the process's implementations override both.
// Called on the host's user-interface thread.
#pragma once

#include <cstdint>

class ICustomUI;

// The host control of effect parameter 0; control 1 is the master bypass.
constexpr int32_t kFirstParameterControl = 2;

class INoUIProcess {
public:
    virtual ~INoUIProcess() {}

    // A parameter control also reaches the effect and the editor.
    virtual int32_t SetControlValue(int32_t controlIndex, int32_t controlValue) = 0;
    virtual int32_t GetControlValue(int32_t controlIndex, int32_t* controlValue) = 0;
    virtual int32_t GetControlDefaultValue(int32_t controlIndex, int32_t* controlValue) = 0;
    // The process takes ownership of its editor bridge.
    virtual void SetCustomUI(ICustomUI* customUI) = 0;
    // The user begins and ends a change of one control.
    virtual int32_t TouchControl(int32_t controlIndex) = 0;
    virtual int32_t ReleaseControl(int32_t controlIndex) = 0;
    virtual void RunIdle() = 0;
    // Always 0.
    virtual int32_t GetReservedValue() = 0;
    // Makes the plug-in bundle's resource file current and returns the one
    // that was; RestoreResourceFile makes that one current again.
    virtual int16_t UseResourceFile() = 0;
    virtual void RestoreResourceFile(int16_t previous) = 0;
    // Sets a control in the library only: the effect is not told.
    virtual int32_t SetLibraryControlValue(int32_t controlIndex, int32_t controlValue) = 0;
};
