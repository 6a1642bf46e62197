// Critical regions of Multiprocessing Services, backed by a recursive mutex.
#pragma once

#include <cstdint>

#include "MacTypes.h"

typedef int32_t Duration;
typedef struct OpaqueMPCriticalRegionID* MPCriticalRegionID;

enum : OSStatus {
    kMPTimeoutErr = -29292,
};

enum : Duration {
    kDurationImmediate = 0,
    kDurationForever = 0x7FFFFFFF,  // wait without time limit
};

// Creates a recursive region; *outRegion is null on failure.
OSStatus MPCreateCriticalRegion(MPCriticalRegionID* outRegion);
OSStatus MPDeleteCriticalRegion(MPCriticalRegionID region);

// kDurationForever blocks until the region is free; any other timeout only
// tries once and answers kMPTimeoutErr when another thread holds the region.
OSStatus MPEnterCriticalRegion(MPCriticalRegionID region, Duration timeout);
OSStatus MPExitCriticalRegion(MPCriticalRegionID region);
