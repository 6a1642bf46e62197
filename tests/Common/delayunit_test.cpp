#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "delayunit.h"
#include "testsignals.h"

namespace {

constexpr double kTolSample = 1e-6;  // linear interpolation in float, inputs within ±1

std::vector<float> Contents(const CDelayUnit& line)
{
    return std::vector<float>(line.m_pLine, line.m_pLine + line.m_dwLength + 1);
}

// A started line of the given length that holds 1, 2, ..., length (oldest
// first) with the write index back at 0.
void FillCounting(CDelayUnit& line, uint32_t length)
{
    line.SetDelayLength(length);
    line.StartProcess();
    for (uint32_t i = 1; i <= length; ++i)
        line.PutSample(static_cast<float>(i));
    ASSERT_EQ(line.m_dwWritePos, 0u);
}

}  // namespace

TEST(DelayUnit, GuardMirrorsFirstElementAndReadsInterpolate)
{
    CDelayUnit line;
    line.SetDelayLength(5);
    line.StartProcess();
    for (int i = 1; i <= 6; ++i)
        line.PutSample(static_cast<float>(i));

    EXPECT_EQ(Contents(line), (std::vector<float>{6, 2, 3, 4, 5, 6}));
    EXPECT_EQ(line.m_dwWritePos, 1u);
    EXPECT_EQ(line.GetLastSample(), 3.f);
    EXPECT_EQ(line.GetSample(2.5f), 5.5f);  // line[4] = 5, guard line[5] = 6
    EXPECT_EQ(line.GetSample(2.f), 6.f);
    EXPECT_EQ(line.GetSample(1.f), 6.f);    // delays below 2 read as 2
    EXPECT_EQ(line.GetSample(100.f), 3.f);  // beyond the line: the oldest sample
}

// Read before the tick's write, delay d gives the input of d − 1 ticks ago,
// interpolated linearly between whole delays.
TEST(DelayUnit, FractionalDelayMatchesDoubleReference)
{
    SeededRandom random;
    constexpr uint32_t kLength = 64;
    const float delays[] = {2.f, 2.25f, 3.5f, 10.f, 17.75f, 63.5f};

    for (float d : delays) {
        CDelayUnit line;
        line.SetDelayLength(kLength);
        line.StartProcess();
        std::vector<double> history;
        for (int n = 0; n < 300; ++n) {
            const float x = Uniform(random);
            if (n > static_cast<int>(kLength)) {
                const int i = static_cast<int>(d);
                const double f = d - i;
                const double expected = history[n - i] * f + history[n - i + 1] * (1.0 - f);
                ASSERT_NEAR(line.GetSample(d), expected, kTolSample) << "delay " << d << " at tick " << n;
            }
            line.PutSample(x);
            history.push_back(x);
        }
    }
}

TEST(DelayUnit, LengthOneReturnsTheSampleJustWritten)
{
    CDelayUnit line;
    line.SetDelayLength(1);
    line.StartProcess();
    for (float x : {0.5f, -0.25f, 3.f}) {
        line.PutSample(x);
        EXPECT_EQ(line.GetLastSample(), x);
    }
}

TEST(DelayUnit, ShrinkingCrossFadesTheSeam)
{
    CDelayUnit line;
    FillCounting(line, 6);
    line.SetDelayLength(4);
    EXPECT_EQ(Contents(line), (std::vector<float>{1, 2.5f, 4, 5.5f, 1}));
    EXPECT_EQ(line.m_dwWritePos, 0u);
}

TEST(DelayUnit, GrowingSpreadsTheOldestSamplesOverTheSilence)
{
    CDelayUnit line;
    FillCounting(line, 4);
    line.SetDelayLength(6);
    EXPECT_EQ(Contents(line), (std::vector<float>{1, 1, 0, 1, 3, 4, 1}));
    EXPECT_EQ(line.m_dwWritePos, 0u);
}

TEST(DelayUnit, SameLengthChangesNothing)
{
    CDelayUnit line;
    line.SetDelayLength(5);
    line.StartProcess();
    for (int i = 1; i <= 7; ++i)
        line.PutSample(static_cast<float>(i));
    const std::vector<float> before = Contents(line);
    const uint32_t writePos = line.m_dwWritePos;
    line.SetDelayLength(5);
    EXPECT_EQ(Contents(line), before);
    EXPECT_EQ(line.m_dwWritePos, writePos);
}

TEST(DelayUnit, RestartGivesSilenceAtTheSameWriteIndex)
{
    CDelayUnit line;
    line.SetDelayLength(5);
    line.StartProcess();
    for (int i = 1; i <= 3; ++i)
        line.PutSample(static_cast<float>(i));
    line.StopProcess();
    EXPECT_EQ(line.m_pLine, nullptr);
    EXPECT_EQ(line.GetLastSample(), 0.f);
    EXPECT_EQ(line.GetSample(3.f), 0.f);
    line.PutSample(9.f);  // ignored without storage

    line.StartProcess();
    EXPECT_EQ(line.m_dwLength, 5u);
    EXPECT_EQ(line.m_dwWritePos, 3u);
    EXPECT_EQ(Contents(line), std::vector<float>(6, 0.f));
}

TEST(DelayUnit, ClearSilencesAndRestartsAtZero)
{
    CDelayUnit line;
    line.SetDelayLength(4);
    line.StartProcess();
    for (int i = 1; i <= 3; ++i)
        line.PutSample(static_cast<float>(i));
    line.Clear();
    EXPECT_EQ(Contents(line), std::vector<float>(5, 0.f));
    EXPECT_EQ(line.m_dwWritePos, 0u);
}

// A line started before any length was set must neither write nor divide:
// it has no storage, ignores writes and reads 0.
TEST(DelayUnit, NeverSizedLineHasNoStorage)
{
    CDelayUnit line;
    line.StartProcess();
    EXPECT_EQ(line.m_pLine, nullptr);
    for (int i = 0; i < 4; ++i)
        line.PutSample(1.f);
    EXPECT_EQ(line.GetSample(2.f), 0.f);
    EXPECT_EQ(line.GetLastSample(), 0.f);
    EXPECT_EQ(line.m_dwWritePos, 0u);

    // Sized afterwards, it gets storage at the next start.
    line.SetDelayLength(3);
    line.StartProcess();
    line.PutSample(0.5f);
    EXPECT_EQ(line.GetSample(2.f), 0.5f);
}

TEST(DelayUnitDeathTest, ZeroLengthIsABrokenInvariant)
{
    CDelayUnit line;
    EXPECT_DEATH(line.SetDelayLength(0), "delayunit\\.cpp:[0-9]+: failed assertion `dwLength'");
}

// Delays from outside (a modulation gone wrong, a host value) are clamped
// before any conversion: beyond the line reads the oldest sample, below 2
// reads as 2, and not a number reads index 0 without interpolation, which is
// the oldest sample as well.
TEST(DelayUnit, NonFiniteAndHugeDelaysStayInTheLine)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float delay;
        float expected;
    };
    // Line of 5 holding 1 to 7: oldest (GetLastSample) 4, delay 2 reads 7.
    const Case cases[] = {
        {"NaN", kNaN, 4.f},    {"-NaN", -kNaN, 4.f},   {"+inf", kInf, 4.f}, {"1e12", 1e12f, 4.f},
        {"FLT_MAX", std::numeric_limits<float>::max(), 4.f}, {"-inf", -kInf, 7.f}, {"-1e12", -1e12f, 7.f},
    };
    CDelayUnit line;
    line.SetDelayLength(5);
    line.StartProcess();
    for (int i = 1; i <= 7; ++i)
        line.PutSample(static_cast<float>(i));
    ASSERT_EQ(line.GetLastSample(), 4.f);
    for (const Case& c : cases)
        EXPECT_EQ(line.GetSample(c.delay), c.expected) << c.name;
}
