// Cost of the dynamics filters in nanoseconds per sample frame (both channels
// of a stereo block), at 48 kHz with blocks of 512 samples from fixed input
// buffers into output buffers. The effects built on them are in the
// real-time table (realtime_bench.cpp).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "blocktimer.h"
#include "compander.h"
#include "noisegate.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kBlock = 512;

// Noise in [−0.5, 0.5], which crosses the default thresholds, so every branch
// runs.
void Run(benchmark::State& state, CFilter& filter)
{
    NoiseBlock io(kBlock, kRate);
    TimeBlocks(state, kBlock, [&] { filter.ProcessBlock(io.inputs, io.outputs, kBlock, false); });
}

// A filter set up as its container would: rate, block size, activation,
// start and reset.
void PrepareFilter(CFilter& filter)
{
    filter.SetSampleRate(kRate);
    filter.SetBlockSize(kBlock);
    filter.ActivatePreset();
    filter.StartProcess();
    filter.Reset();
}

}  // namespace

static void BM_Compander(benchmark::State& state)
{
    CCompander compander;
    compander.SetParameter(CCompander::kParamCompress, 0.5f);  // 2:1
    compander.SetParameter(CCompander::kParamExpand, 0.335f);
    compander.SetParameter(CCompander::kParamDelay, 0.25f);    // 5 ms look-ahead
    PrepareFilter(compander);
    Run(state, compander);
}
BENCHMARK(BM_Compander);

static void BM_NoiseGate(benchmark::State& state)
{
    CNoiseGate gate;
    PrepareFilter(gate);
    Run(state, gate);
}
BENCHMARK(BM_NoiseGate);
