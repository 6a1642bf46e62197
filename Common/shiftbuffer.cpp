/*
 * Keeps a float queue in one linear array: ShiftIn and Write append at the write position,
 * ShiftOut and IncrementRead consume from the read position, and after each consumption the
 * remaining storage moves to the front so reading restarts at index 0. A freshly sized or cleared
 * buffer counts as full of zeros, with the write position at the end.
 */
#include "shiftbuffer.h"

#include <cstring>

#include "twassert.h"

CShiftBuffer::CShiftBuffer() : m_pBuffer(nullptr), m_lBufferSize(0), m_lReadPos(0), m_lWritePos(0) {}

CShiftBuffer::~CShiftBuffer()
{
    delete[] m_pBuffer;
}

void CShiftBuffer::SetBufferSize(int32_t lSize)
{
    delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_lBufferSize = lSize > 0 ? lSize : 0;
    if (m_lBufferSize > 0) {
        m_pBuffer = new float[m_lBufferSize]();
        m_lReadPos = 0;
        // With the write position at the end, the whole size of zeros is readable at once, as
        // after Clear.
        m_lWritePos = m_lBufferSize;
    }
}

void CShiftBuffer::GrowBufferSize(int32_t lSize)
{
    if (lSize <= m_lBufferSize)
        return;
    // Contents and positions are kept; the added tail starts at zero.
    float* grown = new float[lSize]();
    if (m_pBuffer != nullptr)
        std::memcpy(grown, m_pBuffer, sizeof(float) * m_lBufferSize);
    delete[] m_pBuffer;
    m_pBuffer = grown;
    m_lBufferSize = lSize;
}

void CShiftBuffer::Clear()
{
    if (m_pBuffer != nullptr)
        std::memset(m_pBuffer, 0, sizeof(float) * m_lBufferSize);
    m_lReadPos = 0;
    m_lWritePos = m_lBufferSize;
}

void CShiftBuffer::ShiftBuffer()
{
    if (m_lReadPos <= 0)
        return;
    // The whole rest of storage moves, tails ahead of the write position too.
    const int32_t kept = m_lBufferSize - m_lReadPos;
    std::memmove(m_pBuffer, m_pBuffer + m_lReadPos, sizeof(float) * kept);
    // Size 10, read 4, write 10: six samples move to 0–5, places 6–9 are zeroed, write becomes 6
    // and read 0.
    std::memset(m_pBuffer + kept, 0, sizeof(float) * m_lReadPos);
    m_lWritePos -= m_lReadPos;
    m_lReadPos = 0;
}

void CShiftBuffer::ShiftIn(const float* pSource, int32_t lLength)
{
    if (m_pBuffer == nullptr)
        return;
    TW_ASSERT(lLength <= m_lBufferSize);
    TW_ASSERT(m_lWritePos >= m_lReadPos);
    ShiftBuffer();
    // The room left after compaction, not only the capacity, bounds the copy.
    TW_ASSERT(lLength >= 0 && lLength <= m_lBufferSize - m_lWritePos);
    if (lLength > 0)
        std::memcpy(m_pBuffer + m_lWritePos, pSource, sizeof(float) * lLength);
    m_lWritePos += lLength;
}

void CShiftBuffer::IncrementRead(int32_t lCount)
{
    TW_ASSERT(lCount >= 0 && lCount <= m_lWritePos - m_lReadPos);
    m_lReadPos += lCount;
    ShiftBuffer();
}

void CShiftBuffer::ShiftOut(float* pDest, int32_t lCount, bool bAdd)
{
    if (m_pBuffer == nullptr)
        return;
    TW_ASSERT(lCount >= 0);
    const int32_t available = m_lWritePos - m_lReadPos;
    const float* source = m_pBuffer + m_lReadPos;
    int32_t delivered = lCount;
    float* dest = pDest;
    // Asking for 8 with 5 available: lead is 3, the first 3 places are zeroed (left as they are
    // when adding) and the 5 samples fill places 3–7.
    if (lCount >= available) {
        // Right-aligned: the newest sample lands on the last position.
        const int32_t lead = lCount - available;
        if (!bAdd && lead > 0)
            std::memset(pDest, 0, sizeof(float) * lead);
        dest = pDest + lead;
        delivered = available;
    }
    if (bAdd) {
        for (int32_t i = 0; i < delivered; ++i)
            dest[i] += source[i];
    } else if (delivered > 0) {
        // memmove also copes with a destination that overlaps the source.
        std::memmove(dest, source, sizeof(float) * delivered);
    }
    m_lReadPos += delivered;
    ShiftBuffer();
    TW_ASSERT(m_lWritePos >= 0);
}

void CShiftBuffer::Write(const float* pSource, int32_t lStart, int32_t lLength)
{
    // Appends only at the current write position and, unlike ShiftIn, does not compact first.
    TW_ASSERT(m_lWritePos == lStart);
    TW_ASSERT((lLength + m_lWritePos) <= m_lBufferSize);
    if (lLength > 0)
        std::memcpy(m_pBuffer + m_lWritePos, pSource, sizeof(float) * lLength);
    m_lWritePos += lLength;
}
