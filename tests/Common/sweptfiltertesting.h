// Helpers shared by the swept filters' tests: seeded stereo signals, block
// processing, the check that an operation waits for the filter's region, and
// the suite of what both swept filters promise alike.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <thread>
#include <vector>

#include "filter.h"
#include "regionlock.h"

struct StereoSignal {
    std::vector<float> ch[2];

    explicit StereoSignal(std::size_t n = 0, float value = 0.f) : ch{std::vector<float>(n, value), std::vector<float>(n, value)} {}
    std::size_t size() const { return ch[0].size(); }
};

// Uniform noise of the given peak, left and right independent.
inline StereoSignal Noise(std::size_t n, float peak, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-peak, peak);
    StereoSignal s(n);
    for (auto& channel : s.ch)
        for (float& x : channel)
            x = dist(rng);
    return s;
}

// An impulse of the given height at sample 0 on both channels.
inline StereoSignal Impulse(std::size_t n, float height)
{
    StereoSignal s(n);
    s.ch[0][0] = s.ch[1][0] = height;
    return s;
}

// Runs the filter over the signal in blocks of blockSize into out (sized like
// the input), replacing or adding.
inline void ProcessInBlocks(CFilter& filter, const StereoSignal& in, StereoSignal& out, std::size_t blockSize,
                            bool add = false)
{
    for (std::size_t start = 0; start < in.size(); start += blockSize) {
        const std::size_t n = std::min(blockSize, in.size() - start);
        float* inputs[2] = {const_cast<float*>(in.ch[0].data() + start), const_cast<float*>(in.ch[1].data() + start)};
        float* outputs[2] = {out.ch[0].data() + start, out.ch[1].data() + start};
        filter.ProcessBlock(inputs, outputs, static_cast<uint32_t>(n), add);
    }
}

inline StereoSignal Process(CFilter& filter, const StereoSignal& in, std::size_t blockSize = 512)
{
    StereoSignal out(in.size());
    ProcessInBlocks(filter, in, out, blockSize);
    return out;
}

// While this thread holds the filter's region, the operation run on another
// thread must not finish; once the region is left it does. A lock missing
// from the operation shows as finishing early (the wait only lets it try).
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

// Reset and parameter changes from a control thread while blocks run: every
// one of them takes the filter's region (the thread sanitizer build reports
// any state touched outside it).
inline void RunResetsAgainstBlocks(CFilter& filter, int32_t parameter, int blocks)
{
    std::atomic<bool> stop{false};
    std::thread control([&] {
        for (int i = 0; !stop; ++i) {
            filter.Reset();
            filter.SetParameter(parameter, (i % 5) * 0.25f);
        }
    });
    StereoSignal buffer = Noise(256, 0.3f, 1);
    for (int b = 0; b < blocks; ++b)
        ProcessInBlocks(filter, buffer, buffer, 256);
    stop = true;
    control.join();
}

// One swept filter's data for the shared suite (sweptfilter_test.cpp): each
// filter's test file instantiates SweptFilter with its own case.
struct DisplayCase {
    int32_t index;
    float v;
    const char* text;
};

struct SweptFilterCase {
    const char* effectName;
    int32_t id;
    std::function<CFilter*()> make;
    std::function<void(CFilter&, float lfo)> setSweeping;  // audible sweep with the given LFO value
    std::vector<const char*> names;
    std::vector<const char*> labels;
    std::vector<const char*> defaultTexts;  // display of every parameter at its default
    std::vector<DisplayCase> displays;
    float peak;                // level of the noise fed in
    int32_t controlParameter;  // moved by the control thread while blocks run
};

inline void PrintTo(const SweptFilterCase& c, std::ostream* os)
{
    *os << c.effectName;
}

class SweptFilter : public testing::TestWithParam<SweptFilterCase> {};
