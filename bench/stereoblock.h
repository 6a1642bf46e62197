// Runs a filter or an effect as a host does: stereo, 48 kHz, blocks of 512
// samples of noise processed in place, and reports the cost per sample frame.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

#include "interfaces.h"

enum : uint32_t {
    kBenchRate = 48000,
    kBenchBlock = 512,
};

// Sets up rate, channels and block size, processes one block to start the
// effect, then times steady blocks of noise into separate output buffers.
// "ns/sample" is nanoseconds per stereo sample frame.
inline void RunStereoBlocks(benchmark::State& state, IAudioEffect& effect, bool add = false)
{
    effect.SetChannels(2);
    effect.SetSampleRate(kBenchRate);
    effect.SetBlockSize(kBenchBlock);
    effect.Reset();
    std::mt19937 random(kBenchRate);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> left(kBenchBlock), right(kBenchBlock), outLeft(kBenchBlock), outRight(kBenchBlock);
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = noise(random);
        right[i] = noise(random);
    }
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    effect.ProcessBlock(in, out, kBenchBlock, add);

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        effect.ProcessBlock(in, out, kBenchBlock, add);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::ClobberMemory();
    }
    const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double samples = static_cast<double>(state.iterations()) * kBenchBlock;
    state.counters["ns/sample"] = samples > 0 ? elapsed / samples : 0.0;
    state.SetItemsProcessed(state.iterations() * kBenchBlock);
}
