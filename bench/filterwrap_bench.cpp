// The container's own cost per block: an empty chain passing audio through.
#include <benchmark/benchmark.h>

#include <vector>

#include "filterwrap.h"

// Times CFilterWrap's ProcessBlock with nothing added to the chain, on blocks of 64, 512 and 4096
// frames of constant stereo input (0.25 left, −0.25 right) into separate outputs. Items processed
// counts frames, so the reported rate is frames per second.
static void BM_EmptyContainerPassThrough(benchmark::State& state)
{
    const uint32_t block = static_cast<uint32_t>(state.range(0));
    CFilterWrap wrap;
    wrap.SetBlockSize(block);
    std::vector<float> left(block, 0.25f), right(block, -0.25f), outLeft(block), outRight(block);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    for (auto _ : state) {
        wrap.ProcessBlock(in, out, block, false);
        benchmark::DoNotOptimize(outLeft.data());
    }
    state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(BM_EmptyContainerPassThrough)->Arg(64)->Arg(512)->Arg(4096);
