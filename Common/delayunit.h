// CDelayUnit: a circular delay line of float samples for one channel.
//
// The owner writes one sample per tick with PutSample and reads either at a
// fractional delay (GetSample, linear interpolation) or the oldest sample the
// line holds (GetLastSample). Storage exists only from StartProcess to
// StopProcess; without it PutSample is ignored and both reads return 0. A
// line whose length was never set (0) gets no storage from StartProcess; set
// a length first.
//
// Storage holds L + 1 samples: element L is a guard that mirrors element 0, so
// an interpolated read at index L − 1 finds its neighbour without wrapping.
// Changing the length while storage exists keeps the newest history and
// smooths the seam where old and new contents meet.
//
// Delays: GetSample reads the input of d − 1 ticks ago when called before
// PutSample of the tick, d − 2 when called after. Delays below 2 read as 2,
// delays of L or more (infinity included) read the oldest sample, and a delay
// that is not a number reads as index 0 without interpolation.
//
// No lock and no virtual operations: the owning filter keeps every call apart
// from its processing. StartProcess and SetDelayLength allocate; PutSample,
// GetSample, GetLastSample and Clear are constant-time (Clear linear in L)
// and never allocate.
#pragma once

#include <cstdint>

#include "source.h"

class CDelayUnit : public CSource {
public:
    CDelayUnit();
    ~CDelayUnit();

    CDelayUnit(const CDelayUnit&) = delete;
    CDelayUnit& operator=(const CDelayUnit&) = delete;

    // A length of 0 is a broken invariant (fatal assertion). Every change
    // restarts the write index at 0.
    void SetDelayLength(unsigned int dwLength);
    // Allocates L + 1 zeroed samples when there is no storage and L > 0; the
    // write index stays as it was.
    void StartProcess();
    // Frees the storage; the length and the write index keep their values.
    void StopProcess();
    // Zeroes the storage and restarts the write index at 0.
    void Clear();

    // Inline: a filter calls these once per sample.
    void PutSample(float sample)
    {
        if (m_pLine == nullptr)
            return;
        m_pLine[m_dwWritePos] = sample;
        if (m_dwWritePos == 0)
            m_pLine[m_dwLength] = sample;  // the guard mirrors element 0
        if (++m_dwWritePos >= m_dwLength)
            m_dwWritePos = 0;
    }
    float GetSample(float delay) const;
    float GetLastSample() const { return m_pLine == nullptr ? 0.f : m_pLine[m_dwWritePos + 1]; }

    float* m_pLine;         // L + 1 samples, null while not processing
    uint32_t m_dwLength;    // L
    uint32_t m_dwWritePos;  // index the next sample goes to, below L
};
