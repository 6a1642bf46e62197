// Helpers shared by the swept filters' tests: stereo signals, block
// processing, and the suites of what both swept filters promise alike.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "sweptfilter.h"
#include "testsignals.h"

struct StereoSignal {
    std::vector<float> ch[2];

    explicit StereoSignal(std::size_t n = 0, float value = 0.f) : ch{std::vector<float>(n, value), std::vector<float>(n, value)} {}
    std::size_t size() const { return ch[0].size(); }
};

// Uniform noise of the given peak, left and right independent.
inline StereoSignal StereoNoise(TestRandom& random, std::size_t n, float peak)
{
    StereoSignal s;
    for (auto& channel : s.ch)
        channel = Noise(random, n, peak);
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

// One swept filter's data for the shared suites (sweptfilter_test.cpp): each
// filter's test file instantiates SweptFilter and SweptFilterThreads with its
// own case.
struct DisplayCase {
    int32_t index;
    float v;
    const char* text;
};

struct SweptFilterCase {
    const char* effectName;
    int32_t id;
    std::function<CSweptFilter*()> make;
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
// The same data, for the tests that start a second thread.
class SweptFilterThreads : public SweptFilter {};
