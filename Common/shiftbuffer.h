// CShiftBuffer: a first-in, first-out store of float samples in linear storage.
//
// The queued samples run from m_lReadPos to m_lWritePos. Storage is never
// circular: every operation that consumes samples moves the whole rest of
// storage back to its start (compaction) and zeroes the vacated end, so a
// frame can always be read, or added, as one contiguous run from the read or
// the write position. Storage beyond m_lWritePos is not free space: an owner
// may add samples ahead of the write position (overlap-add tails), and they
// move with the queue. Between operations m_lReadPos is 0.
//
// The owner uses the fields directly and keeps its calls apart from any other
// thread; the class takes no lock. Only SetBufferSize allocates.
//
// Broken preconditions are fatal assertions: appending more than the room
// left, discarding more than is queued, a Write that does not continue at the
// write position.
#pragma once

#include <cstdint>

#include "source.h"

class CShiftBuffer : public CSource {
public:
    CShiftBuffer();
    ~CShiftBuffer();

    CShiftBuffer(const CShiftBuffer&) = delete;
    CShiftBuffer& operator=(const CShiftBuffer&) = delete;

    // Reallocates; a positive size starts the FIFO full of zeros. With 0 the
    // storage stays absent and the positions keep their values.
    void SetBufferSize(int32_t lSize);
    // Reallocates to a larger size keeping everything stored, the samples
    // ahead of the write position too, and both positions; the added end is
    // zeros. A size not larger than the present one changes nothing.
    void GrowBufferSize(int32_t lSize);
    // Zeroes the storage; the FIFO is then full of zeros.
    void Clear();
    // Appends lLength samples; ignored without storage.
    void ShiftIn(const float* pSource, int32_t lLength);
    // Discards lCount queued samples.
    void IncrementRead(int32_t lCount);
    // Removes lCount samples into pDest, replacing or adding. When fewer are
    // queued they are right-aligned (the newest lands on the last position)
    // and the leading positions get zeros (replace) or stay as they are (add).
    // Ignored without storage.
    void ShiftOut(float* pDest, int32_t lCount, bool bAdd);
    // Appends at the write position, which must equal lStart, without
    // compaction.
    void Write(const float* pSource, int32_t lStart, int32_t lLength);
    // Compaction: moves the storage from the read position to the start.
    void ShiftBuffer();

    float* m_pBuffer;
    int32_t m_lBufferSize;
    int32_t m_lReadPos;
    int32_t m_lWritePos;
};
