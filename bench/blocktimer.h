// Timing one block at a time, as a host calls a plug-in: a block of stereo
// noise with output buffers, and a timer that reports "ns/sample",
// nanoseconds per stereo sample frame.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

// Two channels of noise in [−0.5, 0.5] (seeded), two output channels.
struct NoiseBlock {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];

    NoiseBlock(uint32_t frames, uint32_t seed)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (int ch = 0; ch < 2; ++ch) {
            in[ch].resize(frames);
            out[ch].resize(frames);
            for (float& s : in[ch])
                s = noise(random);
            inputs[ch] = in[ch].data();
            outputs[ch] = out[ch].data();
        }
    }
};

// Runs block() once to start the effect, then times steady calls of frames
// sample frames each.
template <typename Block>
void TimeBlocks(benchmark::State& state, uint32_t frames, Block block)
{
    block();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        block();
        benchmark::ClobberMemory();
    }
    const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double samples = static_cast<double>(state.iterations()) * frames;
    state.counters["ns/sample"] = samples > 0 ? elapsed / samples : 0.0;
    state.SetItemsProcessed(state.iterations() * frames);
}
