/*
 * Wraps a heap-allocated recursive mutex in an opaque region handle. Create allocates it, enter
 * locks it (blocking or with a single try), exit unlocks it and delete frees it.
 */
#include "Multiprocessing.h"

#include <mutex>
#include <new>

struct OpaqueMPCriticalRegionID {
    std::recursive_mutex mutex;
};

OSStatus MPCreateCriticalRegion(MPCriticalRegionID* outRegion)
{
    if (outRegion == nullptr)
        return paramErr;
    *outRegion = new OpaqueMPCriticalRegionID;
    return noErr;
}

OSStatus MPDeleteCriticalRegion(MPCriticalRegionID region)
{
    if (region == nullptr)
        return paramErr;
    delete region;
    return noErr;
}

OSStatus MPEnterCriticalRegion(MPCriticalRegionID region, Duration timeout)
{
    if (region == nullptr)
        return paramErr;
    if (timeout == kDurationForever) {
        region->mutex.lock();
        return noErr;
    }
    // Any timeout other than kDurationForever, kDurationImmediate included, makes one try_lock;
    // the holding thread succeeds again because the mutex is recursive.
    return region->mutex.try_lock() ? noErr : kMPTimeoutErr;
}

OSStatus MPExitCriticalRegion(MPCriticalRegionID region)
{
    if (region == nullptr)
        return paramErr;
    region->mutex.unlock();
    return noErr;
}
