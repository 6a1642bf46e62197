// Helpers shared by the tests of the spectral noise reduction: an owned
// filter and a run over a whole signal in blocks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "noisereduction.h"

// Runs a filter over the whole signal in blocks whose lengths cycle through
// the given list. Channel 1 gets rightIn (when given, else silence) and its
// output goes to rightOut.
inline std::vector<float> Process(CNoiseReduction& filter, const std::vector<float>& signal,
                                  const std::vector<uint32_t>& blocks, const std::vector<float>* rightIn = nullptr,
                                  std::vector<float>* rightOut = nullptr)
{
    std::vector<float> left(signal.size()), outRight(signal.size());
    std::vector<float> in0(signal), in1(rightIn != nullptr ? *rightIn : std::vector<float>(signal.size()));
    size_t pos = 0;
    for (size_t b = 0; pos < signal.size(); ++b) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(blocks[b % blocks.size()], signal.size() - pos));
        float* in[2] = {in0.data() + pos, in1.data() + pos};
        float* out[2] = {left.data() + pos, outRight.data() + pos};
        EXPECT_TRUE(filter.ProcessBlock(in, out, n, false));
        pos += n;
    }
    if (rightOut != nullptr)
        *rightOut = outRight;
    return left;
}

struct FilterDelete {
    void operator()(CFilter* filter) const { filter->Delete(); }
};
template <typename T>
using Owned = std::unique_ptr<T, FilterDelete>;

inline Owned<CNoiseReduction> MakeFilter(float strength, uint32_t blockSize)
{
    Owned<CNoiseReduction> filter(new CNoiseReduction);
    filter->SetBlockSize(blockSize);
    filter->SetParameter(CNoiseReduction::kParamStrength, strength);
    return filter;
}
