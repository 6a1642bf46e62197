// The Process Manager's process numbers, as far as Launch Services hands
// them out: a ProcessSerialNumber holds the process id in its low word.
#pragma once

#include <sys/types.h>

#include "CFBase.h"

struct ProcessSerialNumber {
    UInt32 highLongOfPSN;
    UInt32 lowLongOfPSN;  // the process id
};

enum : UInt32 {
    kNoProcess = 0,
    kSystemProcess = 1,
    kCurrentProcess = 2,  // with highLongOfPSN 0: this process
};

constexpr OSStatus procNotFound = -600;

// Bringing a process to the front is recorded only (there is no window
// server to ask). procNotFound for a process that does not exist.
CF_EXPORT OSErr SetFrontProcess(const ProcessSerialNumber* process);
CF_EXPORT OSStatus GetProcessPID(const ProcessSerialNumber* process, pid_t* pid);
