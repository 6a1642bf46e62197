// Helpers of the tests that check the library's critical regions from a
// second thread (suites named …Threads, see tests/CMakeLists.txt): whether
// another thread could enter a region at this moment, and whether an
// operation waits for a region this thread holds.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "filter.h"
#include "regionlock.h"

// True when another thread cannot enter the region at this moment.
inline bool HeldElsewhere(MPCriticalRegionID region)
{
    bool held = false;
    std::thread other([&] {
        held = MPEnterCriticalRegion(region, kDurationImmediate) != noErr;
        if (!held)
            MPExitCriticalRegion(region);
    });
    other.join();
    return held;
}

// While this thread holds the filter's region, the operation run on another
// thread must not finish; once the region is left it does. A lock missing
// from the operation shows as finishing early; the wait can only make the
// check pass late, never fail a correct filter.
inline void ExpectWaitsForRegion(CFilter& filter, const std::function<void()>& operation, const char* what)
{
    std::atomic<bool> done{false};
    std::thread worker;
    {
        CRegionLock lock(filter.m_Region);
        worker = std::thread([&] {
            operation();
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done.load()) << what << " ran while the region was held";
    }
    worker.join();
    EXPECT_TRUE(done.load()) << what;
}
