// Runs a filter or an effect as a host does: stereo, 48 kHz, blocks of 512
// samples of noise into separate output buffers, and reports the cost per
// sample frame.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "blocktimer.h"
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
    NoiseBlock io(kBenchBlock, kBenchRate);
    TimeBlocks(state, kBenchBlock, [&] { effect.ProcessBlock(io.inputs, io.outputs, kBenchBlock, add); });
}
