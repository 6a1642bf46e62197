#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "allocationcounter.h"
#include "containergrowth.h"
#include "fourcc.h"
#include "noisereduction.h"
#include "noisereductiontesting.h"
#include "testsignals.h"

namespace {

constexpr int32_t kN = 512;       // transform size
constexpr int32_t kDelay = 1024;  // samples from input to output
constexpr double kPi = 3.14159265358979323846;

}  // namespace

TEST(NoiseReduction, Identity)
{
    CNoiseReduction filter;
    char text[32] = "untouched";
    filter.GetEffectName(text);
    EXPECT_STREQ(text, "NoiseReduction");
    EXPECT_EQ(filter.GetUniqueID(), FourCharCode("TWnr"));
    EXPECT_EQ(filter.GetParameterCount(), 1);
    EXPECT_EQ(filter.GetParameter(CNoiseReduction::kParamStrength), 0.5f);
    filter.GetParameterName(CNoiseReduction::kParamStrength, text);
    EXPECT_STREQ(text, "Noise Reduction");
    filter.GetParameterDisplay(CNoiseReduction::kParamStrength, text);
    EXPECT_STREQ(text, "0.50");
    std::strcpy(text, "untouched");
    filter.GetParameterName(1, text);
    filter.GetParameterDisplay(1, text);
    EXPECT_STREQ(text, "untouched");
    filter.GetParameterLabel(3, text);
    EXPECT_STREQ(text, "");
    filter.SetParameter(CNoiseReduction::kParamStrength, 0.418f);
    filter.GetParameterDisplay(CNoiseReduction::kParamStrength, text);
    EXPECT_STREQ(text, "0.42");
}

// The windows against their formulas in double: Hamming times the sinc with
// zeros every 512 (analysis) or 256 (synthesis) samples, the analysis window
// scaled to sum to 2 and the synthesis window by the inverse factor.
TEST(NoiseReduction, WindowsFollowTheirFormulas)
{
    constexpr double kTolRelative = 1e-5;  // of the peak: float steps of the formulas
    CNoiseReduction filter;
    ASSERT_EQ(filter.m_lWindowSize, 1024);
    std::vector<double> a(1024), s(1024);
    double sum = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
        const double hamming = 0.54 - 0.46 * std::cos(2.0 * kPi * i / 1023.0);
        const double x = i - 511.5;
        a[i] = hamming * 512.0 * std::sin(kPi * x / 512.0) / (kPi * x);
        s[i] = hamming * 256.0 * std::sin(kPi * x / 256.0) / (kPi * x);
        sum += a[i];
    }
    double peakA = 0.0, peakS = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
        a[i] *= 2.0 / sum;
        s[i] *= sum / 2.0;
        peakA = std::max(peakA, std::fabs(a[i]));
        peakS = std::max(peakS, std::fabs(s[i]));
    }
    double windowSum = 0.0;
    for (int32_t i = 0; i < 1024; ++i) {
        EXPECT_NEAR(filter.m_pAnalysisWindow[i], a[i], kTolRelative * peakA) << "analysis " << i;
        EXPECT_NEAR(filter.m_pSynthesisWindow[i], s[i], kTolRelative * peakS) << "synthesis " << i;
        windowSum += filter.m_pAnalysisWindow[i];
    }
    EXPECT_NEAR(windowSum, 2.0, 1e-5);
}

// Any partition into blocks gives the same samples.
TEST(NoiseReduction, PartitionInvariance)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 48000, 0.3f);
    const std::vector<float> other = Noise(random, 48000, 0.1f);

    struct Case {
        const char* name;
        uint32_t blockSize;
        std::vector<uint32_t> blocks;
    };
    const Case cases[] = {
        {"512", 512, {512}},
        {"mixed 1, 37, 300, 512", 512, {1, 37, 300, 512}},
        {"4096", 4096, {4096}},
        {"64", 64, {64}},
    };
    std::vector<float> reference, referenceRight;
    for (const Case& c : cases) {
        const Owned<CNoiseReduction> filter = MakeFilter(0.7f, c.blockSize);
        std::vector<float> right;
        const std::vector<float> left = Process(*filter, signal, c.blocks, &other, &right);
        if (reference.empty()) {
            reference = left;
            referenceRight = right;
            continue;
        }
        for (size_t i = 0; i < signal.size(); ++i) {
            ASSERT_EQ(left[i], reference[i]) << c.name << " sample " << i;
            ASSERT_EQ(right[i], referenceRight[i]) << c.name << " right sample " << i;
        }
    }
}

// With strength 0 every gain is 1: an impulse comes out 1024 samples later,
// the delay the filter reports, with the echoes at ±512 that the fold makes,
// and nothing anywhere else.
TEST(NoiseReduction, StrengthZeroDelaysAnImpulseBy1024)
{
    constexpr double kTolSilent = 1e-6;  // FFT rounding, in full scale
    for (int32_t at : {0, 100, 1000, 1234, 3000}) {
        const Owned<CNoiseReduction> filter = MakeFilter(0.f, 512);
        EXPECT_EQ(filter->GetLatency(), static_cast<uint32_t>(kDelay));
        std::vector<float> signal(8192, 0.f);
        signal[at] = 1.f;
        const std::vector<float> out = Process(*filter, signal, {512});
        const int32_t main = at + kDelay;
        EXPECT_GT(out[main], 0.8f) << "impulse at " << at;
        EXPECT_LT(out[main], 1.05f) << "impulse at " << at;
        for (int32_t t = 0; t < static_cast<int32_t>(out.size()); ++t) {
            if (t == main)
                continue;
            if (t == main - 512 || t == main + 512) {
                EXPECT_LT(std::fabs(out[t]), 0.03f) << "echo at " << t - main << ", impulse at " << at;
                continue;
            }
            ASSERT_NEAR(out[t], 0.0, kTolSilent) << "sample " << t << ", impulse at " << at;
        }
    }
}

TEST(NoiseReduction, StrengthZeroTurnsAConstantIntoTheWindowRipple)
{
    const Owned<CNoiseReduction> filter = MakeFilter(0.f, 512);
    const std::vector<float> out = Process(*filter, std::vector<float>(8192, 1.f), {512});
    // The first 1024 samples come from the leading zeros, but for transform
    // rounding and, from 512 on, the fold's small pre-echo.
    for (int32_t t = 0; t < kDelay; ++t)
        ASSERT_NEAR(out[t], 0.f, t < 512 ? 1e-6 : 0.03) << "sample " << t;
    // Settled once a full window of ones has passed.
    float low = 2.f, high = -2.f;
    for (int32_t t = 2 * kDelay; t < 8192 - 256; ++t) {
        low = std::min(low, out[t]);
        high = std::max(high, out[t]);
        ASSERT_NEAR(out[t], out[t + 256], 1e-5) << "period 256 at sample " << t;
    }
    EXPECT_NEAR(low, 0.85, 0.02);
    EXPECT_NEAR(high, 1.0, 0.02);
}

// A sine at a bin centre: loud passes louder, quiet is pushed down.
TEST(NoiseReduction, StrengthRaisesLoudAndLowersQuietTones)
{
    struct Case {
        float amplitude;
        double minDb, maxDb;  // level change against strength 0
    };
    const Case cases[] = {{1.f, 3.0, 6.0}, {0.1f, -14.0, -8.0}};
    auto level = [](float strength, float amplitude) {
        const Owned<CNoiseReduction> filter = MakeFilter(strength, 512);
        std::vector<float> signal(16384);
        for (size_t t = 0; t < signal.size(); ++t)
            signal[t] = amplitude * static_cast<float>(std::sin(2.0 * kPi * 40.0 * t / kN));
        const std::vector<float> out = Process(*filter, signal, {512});
        double sum = 0.0;
        for (size_t t = 4096; t < out.size(); ++t)
            sum += static_cast<double>(out[t]) * out[t];
        return 10.0 * std::log10(sum);
    };
    for (const Case& c : cases) {
        const double change = level(1.f, c.amplitude) - level(0.f, c.amplitude);
        EXPECT_GT(change, c.minDb) << "amplitude " << c.amplitude;
        EXPECT_LT(change, c.maxDb) << "amplitude " << c.amplitude;
    }
}

TEST(NoiseReduction, SilenceInSilenceOut)
{
    const Owned<CNoiseReduction> filter = MakeFilter(0.5f, 512);
    std::vector<float> right;
    const std::vector<float> silence(4096, 0.f);
    const std::vector<float> out = Process(*filter, silence, {512}, &silence, &right);
    for (size_t t = 0; t < out.size(); ++t) {
        ASSERT_EQ(out[t], 0.f) << "sample " << t;
        ASSERT_EQ(right[t], 0.f) << "right sample " << t;
    }
}

TEST(NoiseReduction, OverlongBlockIsRefusedAndLeavesOutputs)
{
    CNoiseReduction filter;
    filter.SetBlockSize(256);
    std::vector<float> x(257, 0.5f), left(257, 7.f), right(257, 7.f);
    float* in[2] = {x.data(), x.data()};
    float* out[2] = {left.data(), right.data()};
    EXPECT_FALSE(filter.ProcessBlock(in, out, 257, false));
    EXPECT_EQ(left, std::vector<float>(257, 7.f));
    EXPECT_EQ(right, std::vector<float>(257, 7.f));
    EXPECT_EQ(filter.m_InFifo[0].m_lWritePos, 1024);
}

// The bare filter refuses a longer block; inside a container, which grows
// for it, the queued input and the overlap-add sums carry on.
TEST(NoiseReduction, ALongerBlockInAContainerKeepsEverySample)
{
    SeededRandom random;
    for (float strength : {0.f, 0.5f, 1.f}) {
        SCOPED_TRACE(strength);
        CNoiseReduction prototype;
        prototype.SetParameter(CNoiseReduction::kParamStrength, strength);
        ExpectGrowthKeepsEverySample(prototype, NoiseBlock(random, 8000), random.Seed());
    }
}

// Memory that runs out part-way through the growth for a longer block, at
// each allocation in turn: the block throws, the container keeps its size,
// and the same block given again (as a host does after an
// out-of-memory error) grows and goes on as if the failed call had never
// been made, bit for bit.
TEST(NoiseReduction, AGrowthThatRunsOutOfMemoryCanBeTriedAgain)
{
    SeededRandom random;
    const StereoBlock input = NoiseBlock(random, 8000);
    const std::vector<uint32_t> blocks = BlocksWithGrowth(input.Size());
    CNoiseReduction prototype;
    const StereoBlock expected = RunInContainer(prototype, kGrowthAnnounced, blocks, input, random.Seed());

    bool grewWithinLimit = false;
    for (int64_t allowed = 0; !grewWithinLimit; ++allowed) {
        SCOPED_TRACE(testing::Message() << allowed << " allocations allowed");
        CFilterWrap wrap;
        ASSERT_NE(wrap.InstallFilter(&prototype, false, 0), nullptr);
        wrap.SetBlockSize(kGrowthAnnounced);
        wrap.Reset();
        StereoBlock output(input.Size());
        size_t start = 0;
        bool tried = false;
        for (uint32_t n : blocks) {
            float* in[2] = {const_cast<float*>(input.left.data()) + start,
                            const_cast<float*>(input.right.data()) + start};
            float* out[2] = {output.left.data() + start, output.right.data() + start};
            if (n > kGrowthAnnounced && !tried) {
                tried = true;
                bool threw = false;
                try {
                    AllocationFailure failing(allowed);
                    wrap.ProcessBlock(in, out, n, false);
                } catch (const std::bad_alloc&) {
                    threw = true;
                }
                grewWithinLimit = !threw;
                if (!threw) {
                    start += n;
                    continue;
                }
                ASSERT_EQ(wrap.m_dwBlockSize, kGrowthAnnounced);
            }
            ASSERT_TRUE(wrap.ProcessBlock(in, out, n, false));
            start += n;
        }
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < input.Size(); ++i)
                ASSERT_EQ(output.Channel(ch)[i], expected.Channel(ch)[i]) << "channel " << ch << " sample " << i;
    }
}

// A null channel is skipped and its FIFOs do not move: channel 1 started
// later gives what a fresh filter gives.
TEST(NoiseReduction, NullChannelIsSkipped)
{
    SeededRandom random;
    const std::vector<float> a = Noise(random, 2048, 0.5f);
    const std::vector<float> b = Noise(random, 2048, 0.5f);

    CNoiseReduction filter;
    filter.SetParameter(CNoiseReduction::kParamStrength, 0.6f);
    std::vector<float> left(512), right(512, 9.f);
    for (int32_t block = 0; block < 4; ++block) {
        float* in[2] = {const_cast<float*>(a.data()) + 512 * block, nullptr};
        float* out[2] = {left.data(), right.data()};
        ASSERT_TRUE(filter.ProcessBlock(in, out, 512, false));
    }
    EXPECT_EQ(right, std::vector<float>(512, 9.f));
    // Input present but output null: skipped as well.
    {
        float* in[2] = {nullptr, const_cast<float*>(b.data())};
        float* out[2] = {nullptr, nullptr};
        ASSERT_TRUE(filter.ProcessBlock(in, out, 512, false));
    }
    EXPECT_EQ(filter.m_InFifo[1].m_lWritePos, 1024);
    EXPECT_EQ(filter.m_OutFifo[1].m_lWritePos, 0);

    const Owned<CNoiseReduction> fresh = MakeFilter(0.6f, 512);
    const std::vector<float> expected = Process(*fresh, b, {512});
    for (int32_t block = 0; block < 4; ++block) {
        float* in[2] = {nullptr, const_cast<float*>(b.data()) + 512 * block};
        float* out[2] = {nullptr, right.data()};
        ASSERT_TRUE(filter.ProcessBlock(in, out, 512, false));
        for (int32_t i = 0; i < 512; ++i)
            ASSERT_EQ(right[i], expected[512 * block + i]) << "sample " << 512 * block + i;
    }
}

TEST(NoiseReduction, AddModeAddsAndReplaceModeOverwrites)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> replace = MakeFilter(0.5f, 512);
    const Owned<CNoiseReduction> add = MakeFilter(0.5f, 512);
    for (int32_t block = 0; block < 8; ++block) {
        std::vector<float> x(signal.begin() + 512 * block, signal.begin() + 512 * (block + 1));
        std::vector<float> replaced(512, 0.25f), added(512, 0.25f);
        float* in[2] = {x.data(), nullptr};
        float* outReplace[2] = {replaced.data(), nullptr};
        float* outAdd[2] = {added.data(), nullptr};
        replace->ProcessBlock(in, outReplace, 512, false);
        add->ProcessBlock(in, outAdd, 512, true);
        for (int32_t i = 0; i < 512; ++i)
            ASSERT_EQ(added[i], 0.25f + replaced[i]) << "block " << block << " sample " << i;
    }
}

TEST(NoiseReduction, InPlaceEqualsOutOfPlace)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> apart = MakeFilter(0.8f, 512);
    const Owned<CNoiseReduction> inPlace = MakeFilter(0.8f, 512);
    const std::vector<float> expected = Process(*apart, signal, {512});
    std::vector<float> data(signal), data2(signal);
    for (size_t pos = 0; pos < data.size(); pos += 512) {
        float* io[2] = {data.data() + pos, data2.data() + pos};
        inPlace->ProcessBlock(io, io, 512, false);
    }
    EXPECT_EQ(data, expected);
}

// A block-size change, also at reset time, restarts the delay from silence.
TEST(NoiseReduction, BlockSizeChangeAndResetRestartTheDelay)
{
    SeededRandom random;
    const std::vector<float> first = Noise(random, 3000, 0.5f);
    const std::vector<float> second = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> fresh = MakeFilter(0.5f, 256);
    const std::vector<float> expected = Process(*fresh, second, {256});

    for (bool viaReset : {false, true}) {
        const Owned<CNoiseReduction> filter = MakeFilter(0.5f, 512);
        Process(*filter, first, {512});
        if (viaReset) {
            filter->SetBlockSize(256);
            Process(*filter, first, {100});
            filter->Reset();
        } else {
            filter->SetBlockSize(256);
        }
        const std::vector<float> out = Process(*filter, second, {256});
        // The first frame after the restart holds only the leading zeros.
        for (int32_t t = 0; t < 256; ++t)
            ASSERT_EQ(out[t], 0.f) << (viaReset ? "reset" : "block size") << " sample " << t;
        EXPECT_EQ(out, expected) << (viaReset ? "reset" : "block size");
    }
}

// Set to one channel and then to a large block, the filter still sizes the
// FIFOs of both channels: a second channel fed to it (as a stereo-only
// effect does with a mono stream) is processed like the first instead of
// running past FIFOs sized for the construction's block of 512.
TEST(NoiseReduction, MonoConfiguredFilterHandlesASecondChannel)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 16384, 0.5f);
    CNoiseReduction filter;
    filter.SetChannels(1);
    filter.SetBlockSize(4096);
    EXPECT_EQ(filter.m_InFifo[1].m_lBufferSize, filter.m_lFifoSize);
    EXPECT_EQ(filter.m_OutFifo[1].m_lBufferSize, filter.m_lFifoSize);
    filter.SetParameter(CNoiseReduction::kParamStrength, 0.5f);
    std::vector<float> right;
    const std::vector<float> left = Process(filter, signal, {4096}, &signal, &right);
    EXPECT_EQ(right, left);
}

TEST(NoiseReduction, CloneTakesBlockSizeAndStrength)
{
    SeededRandom random;
    const std::vector<float> signal = Noise(random, 4096, 0.5f);
    const Owned<CNoiseReduction> original = MakeFilter(0.9f, 1024);
    const Owned<CFilter> clone(original->Clone());
    EXPECT_EQ(clone->m_dwBlockSize, 1024u);
    EXPECT_EQ(clone->GetParameter(CNoiseReduction::kParamStrength), 0.9f);
    const std::vector<float> expected = Process(*original, signal, {1024});
    const std::vector<float> out = Process(*static_cast<CNoiseReduction*>(clone.get()), signal, {1024});
    EXPECT_EQ(out, expected);
}

TEST(NoiseReduction, SteadyBlocksAndResetDoNotAllocate)
{
    SeededRandom random;
    for (uint32_t block : {64u, 512u, 4096u}) {
        std::vector<float> left = Noise(random, block, 0.5f), right = Noise(random, block, 0.5f);
        const Owned<CNoiseReduction> filter = MakeFilter(0.5f, block);
        float* io[2] = {left.data(), right.data()};
        AllocationCounter counter;
        for (int i = 0; i < 40; ++i)
            filter->ProcessBlock(io, io, block, i % 2 == 0);
        filter->Reset();
        filter->ActivatePreset();
        filter->ProcessBlock(io, io, block, false);
        EXPECT_EQ(counter.Count(), 0) << "block size " << block;
    }
}
