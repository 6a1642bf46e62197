// Test helpers for the library's stereo filters: owned channel buffers with
// the pointer pairs ProcessBlock takes, and stereo noise from the tests'
// random source.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "filter.h"
#include "testsignals.h"

struct StereoBlock {
    explicit StereoBlock(size_t n, float fill = 0.f) : left(n, fill), right(n, fill) {}

    // ProcessBlock's pointer pair; a side can be dropped to test absent channels.
    float** Ptrs(bool withLeft = true, bool withRight = true)
    {
        ptrs[0] = withLeft ? left.data() : nullptr;
        ptrs[1] = withRight ? right.data() : nullptr;
        return ptrs;
    }
    std::vector<float>& Channel(int ch) { return ch == 0 ? left : right; }
    const std::vector<float>& Channel(int ch) const { return ch == 0 ? left : right; }
    size_t Size() const { return left.size(); }

    std::vector<float> left, right;
    float* ptrs[2] = {nullptr, nullptr};
};

// Uniform noise in [−amplitude, amplitude], left and right independent.
inline StereoBlock NoiseBlock(TestRandom& random, size_t n, float amplitude = 0.5f)
{
    StereoBlock block(0);
    block.left = Noise(random, n, amplitude);
    block.right = Noise(random, n, amplitude);
    return block;
}

// Runs a whole signal through a filter in blocks of the given size.
inline StereoBlock ProcessInBlocks(CFilter& filter, StereoBlock input, size_t blockSize)
{
    StereoBlock output(input.Size());
    for (size_t start = 0; start < input.Size(); start += blockSize) {
        const size_t n = std::min(blockSize, input.Size() - start);
        float* in[2] = {input.left.data() + start, input.right.data() + start};
        float* out[2] = {output.left.data() + start, output.right.data() + start};
        filter.ProcessBlock(in, out, static_cast<uint32_t>(n), false);
    }
    return output;
}
