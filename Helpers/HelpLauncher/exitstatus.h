// The exit status for a failed step of the help launcher.
#pragma once

#include "MacTypes.h"

// A process's exit status keeps only the low 8 bits of what main returns, so
// an error code whose low 8 bits are 0 would read as success: that one
// becomes 1.
inline int ExitStatusForError(OSStatus error)
{
    const int low = static_cast<int>(static_cast<UInt32>(error) & 0xFFu);
    return low != 0 ? low : 1;
}
