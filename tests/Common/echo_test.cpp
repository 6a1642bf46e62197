#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "allocationcounter.h"
#include "djecho.h"
#include "echo.h"
#include "stereoblock.h"

namespace {

TEST(Echo, DefaultsAt48kHz)
{
    CEcho echo;
    EXPECT_TRUE(echo.m_unitA.m_bEnabled);
    EXPECT_EQ(echo.m_unitA.m_delay[0].m_dwLength, 4801u);
    EXPECT_EQ(echo.m_unitA.m_delay[1].m_dwLength, 4801u);
    EXPECT_FALSE(echo.m_unitB.m_bEnabled);
    EXPECT_FLOAT_EQ(echo.m_unitA.m_fFeedback, -0.199f);
    EXPECT_FLOAT_EQ(echo.m_unitA.m_fDamping, 0.255025f);
    CEcho damped;
    damped.SetParameter(echo::kParamDamping, 1.f);
    EXPECT_NEAR(damped.m_unitA.m_fDamping, 0.0001f, 1e-9);
}

struct PingPongCase {
    const char* name;
    float feedback;
    double b;  // feedback gain B
};

// Undamped (K = 1) with wet gain W = 0.5 and line length L = 481: a left
// impulse comes back on the right after L − 2 samples, then on the left
// after L − 1 more, then on the right after L − 2 more, each pass scaled by
// B; feedback 0.5 gives B = 0 and exactly one echo. A right impulse reaches
// the left after L − 1 samples.
TEST(Echo, PingPongEchoesOfAnImpulse)
{
    constexpr double kTol = 1e-6;
    constexpr size_t L = 481, kLength = 2000;
    const PingPongCase cases[] = {{"feedback 0.5: one echo", 0.5f, 0.0},
                                  {"feedback 0.8", 0.8f, (0.8f - 0.5f) * 1.99f},
                                  {"feedback 0.1", 0.1f, (0.1f - 0.5f) * 1.99f}};
    for (const PingPongCase& c : cases) {
        for (int from = 0; from < 2; ++from) {
            CEcho echo;
            echo.SetParameter(echo::kParamDelayA, 0.01f);
            echo.SetParameter(echo::kParamFeedback, c.feedback);
            echo.SetParameter(echo::kParamDamping, 0.f);
            echo.StartProcess();
            StereoBlock io(kLength);
            io.Channel(from)[0] = 1.f;
            echo.ProcessBlock(io.Ptrs(), io.Ptrs(), kLength, false);

            std::vector<double> expected[2] = {std::vector<double>(kLength), std::vector<double>(kLength)};
            expected[from][0] = 0.5;  // the dry part
            size_t at = 0;
            double gain = 0.5;
            for (int pass = 0, side = 1 - from; at < kLength; ++pass, side = 1 - side) {
                at += side == 1 ? L - 2 : L - 1;
                if (at < kLength)
                    expected[side][at] += gain;
                gain *= c.b;
            }
            for (int ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < kLength; ++i)
                    ASSERT_NEAR(io.Channel(ch)[i], expected[ch][i], kTol)
                        << c.name << ", impulse on " << from << ", channel " << ch << ", sample " << i;
        }
    }
}

TEST(Echo, FirstChannelAloneGivesTheDryPart)
{
    CEcho echo;
    echo.SetParameter(echo::kParamDelayA, 0.001f);
    echo.StartProcess();
    SeededRandom random(5);
    StereoBlock input = NoiseBlock(random, 500), output(500);
    echo.ProcessBlock(input.Ptrs(true, false), output.Ptrs(true, false), 500, false);
    for (size_t i = 0; i < 500; ++i)
        ASSERT_EQ(output.left[i], input.left[i] * 0.5f) << i;
}

// After a loud signal the tail of short, strongly fed-back lines decays to
// exactly 0 instead of circulating the smallest subnormal for ever (which
// rounding of B·f and K·d would keep alive, and which costs time on every
// sample).
TEST(Echo, DecayedTailEndsAtExactlyZero)
{
    CEcho echo;
    echo.SetParameter(echo::kParamDelayA, 0.001f);
    echo.SetParameter(echo::kParamDelayB, 0.0013f);
    echo.SetParameter(echo::kParamFeedback, 0.8f);
    echo.SetParameter(echo::kParamDamping, 0.2f);
    echo.StartProcess();
    SeededRandom random(21);
    StereoBlock loud = NoiseBlock(random, 48000, 1.f), output(48000);
    echo.ProcessBlock(loud.Ptrs(), output.Ptrs(), 48000, false);
    StereoBlock silence(48000);
    echo.ProcessBlock(silence.Ptrs(), output.Ptrs(), 48000, false);
    for (const CEchoUnit* unit : {&echo.m_unitA, &echo.m_unitB})
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(unit->m_fState[ch], 0.f) << ch;
            const CDelayUnit& line = unit->m_delay[ch];
            for (uint32_t i = 0; i <= line.m_dwLength; ++i)
                ASSERT_EQ(line.m_pLine[i], 0.f) << "channel " << ch << " index " << i;
        }
    for (size_t i = 24000; i < 48000; ++i)
        ASSERT_EQ(output.left[i], 0.f) << i;
}

TEST(DJEcho, DelaysInBeatsOrMilliseconds)
{
    struct Case {
        const char* name;
        double tempo;  // 0: no reference
        uint32_t length;
        const char* label;
        const char* display;
    };
    const Case cases[] = {
        {"no tempo", 0.0, 9601, "ms", "200"},
        {"120 bpm", 120.0, 9601, "beats", "0.5"},
        {"60 bpm", 60.0, 19201, "beats", "0.5"},
    };
    for (const Case& c : cases) {
        CDJEcho echo;
        double tempo = c.tempo;
        if (c.tempo != 0.0)
            echo.SetTempoReference(&tempo);
        echo.ActivatePreset();
        EXPECT_EQ(echo.m_unitA.m_delay[0].m_dwLength, c.length) << c.name;
        char text[32];
        echo.GetParameterLabel(echo::kParamDelayA, text);
        EXPECT_STREQ(text, c.label) << c.name;
        echo.GetParameterDisplay(echo::kParamDelayA, text);
        EXPECT_STREQ(text, c.display) << c.name;
        echo.GetParameterDisplay(echo::kParamDelayB, text);
        EXPECT_STREQ(text, "Off") << c.name;
    }
}

TEST(DJEcho, TempoChangeBetweenBlocksRecomputesTheDelays)
{
    double tempo = 120.0;
    CDJEcho echo;
    echo.SetTempoReference(&tempo);
    echo.StartProcess();
    StereoBlock io(64);
    echo.ProcessBlock(io.Ptrs(), io.Ptrs(), 64, false);
    EXPECT_EQ(echo.m_unitA.m_delay[0].m_dwLength, 9601u);

    // A value changed behind the filter's back is not picked up while the
    // tempo holds ...
    echo.m_Preset.SetParameter(echo::kParamDelayA, 0.05f);
    echo.ProcessBlock(io.Ptrs(), io.Ptrs(), 64, false);
    EXPECT_EQ(echo.m_unitA.m_delay[0].m_dwLength, 9601u);
    // ... and the next block after a tempo change recomputes everything.
    tempo = 100.0;
    echo.ProcessBlock(io.Ptrs(), io.Ptrs(), 64, false);
    EXPECT_EQ(echo.m_unitA.m_delay[0].m_dwLength, 5761u);  // 0.05·60·48000·4/100 + 1
    EXPECT_EQ(echo.m_dTempo, 100.0);
}

// Tempos that ask for an undefined or enormous line: a non-finite delay
// disables the unit (only the dry part sounds), a finite one is capped at
// eight seconds.
TEST(DJEcho, ExtremeTemposDisableOrCapTheLines)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double tempo;
        bool enabled;
        uint32_t length;  // when enabled
    };
    const Case cases[] = {{1e-6, true, 384001}, {1e-300, false, 0}, {nan, false, 0},
                          {inf, false, 0},      {-120.0, false, 0}, {0.5, true, 384001}};
    for (const Case& c : cases) {
        double tempo = c.tempo;
        CDJEcho echo;
        echo.SetTempoReference(&tempo);
        echo.StartProcess();
        SeededRandom random(9);
        StereoBlock input = NoiseBlock(random, 256), output(256);
        echo.ProcessBlock(input.Ptrs(), output.Ptrs(), 256, false);
        EXPECT_EQ(echo.m_unitA.m_bEnabled, c.enabled) << "tempo " << c.tempo;
        if (c.enabled) {
            EXPECT_EQ(echo.m_unitA.m_delay[0].m_dwLength, c.length) << "tempo " << c.tempo;
        }
        for (size_t i = 0; i < 256; ++i)
            ASSERT_EQ(output.left[i], input.left[i] * 0.5f) << "tempo " << c.tempo << " sample " << i;
        // A steady NaN tempo recomputes every block, still without allocating.
        AllocationCounter counter;
        echo.ProcessBlock(input.Ptrs(), output.Ptrs(), 256, false);
        EXPECT_EQ(counter.Count(), 0) << "tempo " << c.tempo;
    }
}

TEST(EchoDeathTest, MoreThanTwoChannelsIsFatal)
{
    CEchoUnit unit;
    EXPECT_DEATH(unit.Init(3, 100.f, 1.f, 0.f, 1.f), "lChannels <= MAX_CHANNELS");
}

}  // namespace
