// Scoped entry into a critical region with the endless wait.
#pragma once

#include "Multiprocessing.h"

class CRegionLock {
public:
    explicit CRegionLock(MPCriticalRegionID region) : m_Region(region)
    {
        MPEnterCriticalRegion(m_Region, kDurationForever);
    }
    ~CRegionLock() { MPExitCriticalRegion(m_Region); }

    CRegionLock(const CRegionLock&) = delete;
    CRegionLock& operator=(const CRegionLock&) = delete;

private:
    MPCriticalRegionID m_Region;
};
