/*
 * Maps process serial numbers to pids: a high word of 0 with kCurrentProcess gives this process,
 * and any other low word is taken as a pid. SetFrontProcess only resolves and records the pid.
 */
#include "Processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "Launch.h"

OSStatus GetProcessPID(const ProcessSerialNumber* process, pid_t* pid)
{
    ls::ReapFinishedChildren();
    if (process == nullptr || pid == nullptr)
        return paramErr;
    if (process->highLongOfPSN == 0 && process->lowLongOfPSN == kCurrentProcess) {
        *pid = getpid();
        return noErr;
    }
    if (process->highLongOfPSN != 0 || process->lowLongOfPSN == kNoProcess)
        return procNotFound;
    *pid = static_cast<pid_t>(process->lowLongOfPSN);
    // Signal 0 only probes for the process; EPERM means it exists but belongs to someone else.
    return kill(*pid, 0) == 0 || errno == EPERM ? noErr : procNotFound;
}

OSErr SetFrontProcess(const ProcessSerialNumber* process)
{
    pid_t pid = 0;
    const OSStatus status = GetProcessPID(process, &pid);
    ls::Record("front", {{"call", "SetFrontProcess"}, {"pid", std::to_string(pid)}, {"status", std::to_string(status)}});
    return static_cast<OSErr>(status);
}
