// A filter run inside a container, as the effects run it, over a stream with
// blocks longer than the announced size: the container grows in mid-stream,
// and the filter must keep every sample it holds. The filters' own suites
// each call ExpectGrowthKeepsEverySample.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "filterwrap.h"
#include "stereoblock.h"

constexpr uint32_t kGrowthAnnounced = 256;

// Blocks of the announced size over `length` samples, but for one of 700 in
// the middle and a longer one again, 1500, later; each is longer than any
// block before it, so the container grows twice.
inline std::vector<uint32_t> BlocksWithGrowth(size_t length)
{
    const uint32_t pattern[] = {256, 256, 256, 256, 256, 700, 256, 256, 100, 1500};
    std::vector<uint32_t> blocks;
    size_t done = 0;
    for (size_t i = 0; done < length; ++i) {
        const uint32_t wanted = i < std::size(pattern) ? pattern[i] : kGrowthAnnounced;
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(wanted, length - done));
        blocks.push_back(n);
        done += n;
    }
    return blocks;
}

// A clone of `prototype` in a container announced with `announced`, fed the
// input in `blocks`; rand is seeded before the clone (its activation may
// draw) and again before the first block.
inline StereoBlock RunInContainer(CFilter& prototype, uint32_t announced, const std::vector<uint32_t>& blocks,
                                  StereoBlock input, unsigned seed)
{
    CFilterWrap wrap;
    std::srand(seed);
    EXPECT_NE(wrap.InstallFilter(&prototype, false, 0), nullptr);
    wrap.SetBlockSize(announced);
    wrap.Reset();
    std::srand(seed + 1);
    StereoBlock output(input.Size());
    size_t start = 0;
    for (uint32_t n : blocks) {
        float* in[2] = {input.left.data() + start, input.right.data() + start};
        float* out[2] = {output.left.data() + start, output.right.data() + start};
        EXPECT_TRUE(wrap.ProcessBlock(in, out, n, false));
        start += n;
    }
    return output;
}

// Blocks of `size` over `length` samples, the last one shorter if need be.
inline std::vector<uint32_t> ConstantBlocks(size_t length, uint32_t size)
{
    std::vector<uint32_t> blocks(length / size, size);
    if (length % size != 0)
        blocks.push_back(static_cast<uint32_t>(length % size));
    return blocks;
}

// The stream with longer blocks in the middle gives, bit for bit, what the
// same stream gives in constant blocks of the announced size. A filter whose
// output depends on the partition by design (partitionFree false) is held to
// the same blocks through a container announced with the longest block from
// the start.
inline void ExpectGrowthKeepsEverySample(CFilter& prototype, const StereoBlock& input, unsigned seed,
                                         bool partitionFree = true)
{
    const std::vector<uint32_t> blocks = BlocksWithGrowth(input.Size());
    const StereoBlock grown = RunInContainer(prototype, kGrowthAnnounced, blocks, input, seed);
    const uint32_t longest = *std::max_element(blocks.begin(), blocks.end());
    const StereoBlock expected =
        partitionFree ? RunInContainer(prototype, kGrowthAnnounced, ConstantBlocks(input.Size(), kGrowthAnnounced),
                                       input, seed)
                      : RunInContainer(prototype, longest, blocks, input, seed);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < input.Size(); ++i)
            ASSERT_EQ(grown.Channel(ch)[i], expected.Channel(ch)[i])
                << "channel " << ch << " sample " << i << ", seed " << seed;
}
