/*
 * Checks the critical region behind the MP calls. The owning thread can enter the region twice.
 * While it is held, another thread's immediate attempt fails with kMPTimeoutErr. Once it has been
 * exited as many times as it was entered, another thread can take it. Creating a region with a
 * null pointer returns paramErr.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Multiprocessing.h"

TEST(MultiprocessingThreads, RegionIsRecursiveAndExcludesOtherThreads)
{
    MPCriticalRegionID region = nullptr;
    ASSERT_EQ(MPCreateCriticalRegion(&region), noErr);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(MPEnterCriticalRegion(region, kDurationForever), noErr);
    EXPECT_EQ(MPEnterCriticalRegion(region, kDurationForever), noErr);

    OSStatus other = noErr;
    // An immediate wait from a second thread fails at once instead of blocking, so join returns.
    std::thread([&] { other = MPEnterCriticalRegion(region, kDurationImmediate); }).join();
    EXPECT_EQ(other, kMPTimeoutErr);

    EXPECT_EQ(MPExitCriticalRegion(region), noErr);
    EXPECT_EQ(MPExitCriticalRegion(region), noErr);
    std::thread([&] {
        other = MPEnterCriticalRegion(region, kDurationImmediate);
        MPExitCriticalRegion(region);
    }).join();
    EXPECT_EQ(other, noErr);
    EXPECT_EQ(MPDeleteCriticalRegion(region), noErr);
    EXPECT_EQ(MPCreateCriticalRegion(nullptr), paramErr);
}
