/*
 * Tests a float FIFO with a fixed capacity. Samples are queued with ShiftIn or Write, consumed
 * with ShiftOut or IncrementRead, and the read position is kept at 0 by moving the rest of the
 * buffer to the front after each read. Sizing fills the FIFO with zeros, so the write position
 * equals the capacity until those zeros are read. Growing keeps every stored value. Unsized
 * storage ignores all traffic, and broken preconditions abort with the file name and the failed
 * expression.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shiftbuffer.h"

TEST(ShiftBuffer, NewFifoHasNoStorageAndIgnoresTraffic)
{
    CShiftBuffer fifo;
    EXPECT_EQ(fifo.m_pBuffer, nullptr);
    EXPECT_EQ(fifo.m_lBufferSize, 0);
    const float x[2] = {1.f, 2.f};
    float out[2] = {5.f, 6.f};
    fifo.ShiftIn(x, 2);
    fifo.ShiftOut(out, 2, false);
    EXPECT_EQ(fifo.m_lWritePos, 0);
    EXPECT_EQ(out[0], 5.f);
    EXPECT_EQ(out[1], 6.f);

    fifo.SetBufferSize(4);
    // Resizing to zero frees the storage but leaves the write position at the previous size of 4;
    // only Clear resets it.
    fifo.SetBufferSize(0);  // back to no storage, positions kept
    EXPECT_EQ(fifo.m_pBuffer, nullptr);
    EXPECT_EQ(fifo.m_lWritePos, 4);
    fifo.Clear();
    EXPECT_EQ(fifo.m_lReadPos, 0);
    EXPECT_EQ(fifo.m_lWritePos, 0);
}

TEST(ShiftBuffer, SizedFifoStartsFullOfZeros)
{
    CShiftBuffer fifo;
    fifo.SetBufferSize(8);
    EXPECT_EQ(fifo.m_lWritePos, 8);
    std::vector<float> out(8, 3.f);
    fifo.ShiftOut(out.data(), 8, false);
    EXPECT_EQ(out, std::vector<float>(8, 0.f));
    EXPECT_EQ(fifo.m_lWritePos, 0);
    EXPECT_EQ(fifo.m_lReadPos, 0);
}

TEST(ShiftBuffer, SamplesLeaveInTheOrderTheyCame)
{
    CShiftBuffer fifo;
    fifo.SetBufferSize(32);
    // Drains the zeros that sizing put in, so the queue starts empty.
    fifo.IncrementRead(32);
    float next = 1.f;
    std::vector<float> received;
    for (int32_t round = 0; round < 10; ++round) {
        std::vector<float> chunk(5);
        for (float& x : chunk)
            x = next++;
        fifo.ShiftIn(chunk.data(), 5);
        std::vector<float> out(3);
        fifo.ShiftOut(out.data(), 3, false);
        received.insert(received.end(), out.begin(), out.end());
    }
    for (size_t i = 0; i < received.size(); ++i)
        ASSERT_EQ(received[i], static_cast<float>(i + 1)) << "sample " << i;
    // Ten rounds put 50 samples in and take 30 out, which leaves 20 queued from position 0,
    // because each read moves the remainder to the front.
    EXPECT_EQ(fifo.m_lWritePos, 20);
}

TEST(ShiftBuffer, ShortQueueIsRightAligned)
{
    struct Case {
        bool add;
        float expected[5];
    };
    const Case cases[] = {
        {false, {0.f, 0.f, 1.f, 2.f, 3.f}},
        {true, {10.f, 10.f, 11.f, 12.f, 13.f}},
    };
    for (const Case& c : cases) {
        CShiftBuffer fifo;
        fifo.SetBufferSize(8);
        fifo.IncrementRead(8);
        const float x[3] = {1.f, 2.f, 3.f};
        fifo.ShiftIn(x, 3);
        float out[5] = {10.f, 10.f, 10.f, 10.f, 10.f};
        // With three samples queued and five asked for, the samples fill the last three slots. In
        // replace mode the first two slots become zeros; in add mode they keep 10 and the samples
        // are added to 10.
        fifo.ShiftOut(out, 5, c.add);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out[i], c.expected[i]) << (c.add ? "add" : "replace") << " position " << i;
        EXPECT_EQ(fifo.m_lWritePos, 0) << (c.add ? "add" : "replace");
    }
}

TEST(ShiftBuffer, CompactionMovesTailsAheadOfTheWritePosition)
{
    CShiftBuffer fifo;
    fifo.SetBufferSize(32);
    fifo.IncrementRead(32);
    const float x[6] = {1.f, 2.f, 3.f, 4.f, 5.f, 6.f};
    fifo.ShiftIn(x, 6);
    // Values stored past the write position are moved along with the queue when the buffer is
    // compacted.
    fifo.m_pBuffer[fifo.m_lWritePos + 10] = 42.f;  // a tail an owner added
    fifo.m_pBuffer[31] = 7.f;

    // Reading 4 of the 6 queued samples moves everything left by 4. The write position goes from 6
    // to 2, the tail at 16 lands at 12, the value at 31 lands at 27, and slots 28 to 31 are
    // zeroed.
    fifo.IncrementRead(4);
    EXPECT_EQ(fifo.m_lReadPos, 0);
    EXPECT_EQ(fifo.m_lWritePos, 2);
    EXPECT_EQ(fifo.m_pBuffer[0], 5.f);
    EXPECT_EQ(fifo.m_pBuffer[fifo.m_lWritePos + 10], 42.f);
    EXPECT_EQ(fifo.m_pBuffer[27], 7.f);
    for (int32_t i = 28; i < 32; ++i)
        EXPECT_EQ(fifo.m_pBuffer[i], 0.f) << "vacated position " << i;
}

TEST(ShiftBuffer, WriteContinuesAtTheWritePosition)
{
    CShiftBuffer fifo;
    fifo.SetBufferSize(4);
    fifo.IncrementRead(4);
    const float x[2] = {1.f, 2.f};
    // Each Write has to start exactly at the write position, so two 2-sample writes give 1, 2, 1,
    // 2.
    fifo.Write(x, 0, 2);
    fifo.Write(x, 2, 2);
    float out[4];
    fifo.ShiftOut(out, 4, false);
    EXPECT_EQ(out[0], 1.f);
    EXPECT_EQ(out[3], 2.f);
}

// Broken preconditions are fatal and name the file and the expression.
TEST(ShiftBufferDeathTest, BrokenPreconditionsAbort)
{
    CShiftBuffer fifo;
    fifo.SetBufferSize(8);
    std::vector<float> x(9, 1.f);
    // The pattern is anchored at both ends, so the message must be exactly "file:line: failed
    // assertion `expression'" followed by a newline.
    EXPECT_DEATH(fifo.ShiftIn(x.data(), 9), "^Common/shiftbuffer\\.cpp:[0-9]+: failed assertion `lLength <= m_lBufferSize'\n");
    // Within the capacity but beyond the room left: the FIFO is full.
    EXPECT_DEATH(fifo.ShiftIn(x.data(), 1), "Common/shiftbuffer\\.cpp:[0-9]+: failed assertion `lLength >= 0 && lLength <= m_lBufferSize - m_lWritePos'");
    EXPECT_DEATH(fifo.IncrementRead(9), "Common/shiftbuffer\\.cpp:[0-9]+: failed assertion `lCount >= 0 && lCount <= m_lWritePos - m_lReadPos'");
    EXPECT_DEATH(fifo.IncrementRead(-1), "failed assertion `lCount >= 0 && lCount <= m_lWritePos - m_lReadPos'");
    // The write position is still 8 after sizing, so a Write starting at 0 breaks the
    // precondition.
    EXPECT_DEATH(fifo.Write(x.data(), 0, 1), "Common/shiftbuffer\\.cpp:[0-9]+: failed assertion `m_lWritePos == lStart'");
    fifo.IncrementRead(2);
    // After reading 2 the write position is 6, so three more samples would pass the end of the
    // 8-slot buffer.
    EXPECT_DEATH(fifo.Write(x.data(), 6, 3), "failed assertion `\\(lLength \\+ m_lWritePos\\) <= m_lBufferSize'");
}

// Growing keeps the queue, the positions and what an owner stored ahead of
// the write position; the new end is zeros, so the queue goes on as if the
// FIFO had been this large from the start.
TEST(ShiftBuffer, GrowingKeepsEverythingStored)
{
    CShiftBuffer fifo;
    fifo.SetBufferSize(8);
    fifo.IncrementRead(8);
    const float queued[3] = {1.f, 2.f, 3.f};
    fifo.ShiftIn(queued, 3);
    fifo.m_pBuffer[5] = 7.f;  // a tail ahead of the write position

    fifo.GrowBufferSize(12);
    ASSERT_EQ(fifo.m_lBufferSize, 12);
    EXPECT_EQ(fifo.m_lReadPos, 0);
    EXPECT_EQ(fifo.m_lWritePos, 3);
    EXPECT_EQ(std::vector<float>(fifo.m_pBuffer, fifo.m_pBuffer + 12),
              (std::vector<float>{1.f, 2.f, 3.f, 0.f, 0.f, 7.f, 0.f, 0.f, 0.f, 0.f, 0.f, 0.f}));

    fifo.GrowBufferSize(4);  // not larger: nothing changes
    EXPECT_EQ(fifo.m_lBufferSize, 12);
    const float more[9] = {4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f, 11.f, 12.f};
    // With 3 samples queued, the 9 new ones fill the 12-slot FIFO exactly.
    fifo.ShiftIn(more, 9);  // room the old size did not have
    std::vector<float> out(12);
    fifo.ShiftOut(out.data(), 12, false);
    EXPECT_EQ(out, (std::vector<float>{1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f, 11.f, 12.f}));
}
