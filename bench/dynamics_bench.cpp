// Cost of the dynamics filters in nanoseconds per sample frame (both channels
// of a stereo block), at 48 kHz with blocks of 512 samples from fixed input
// buffers into output buffers. The effects built on them are in the
// real-time table (realtime_bench.cpp).
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "compander.h"
#include "noisegate.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kBlock = 512;

// Noise that crosses the default thresholds, so every branch runs.
std::vector<float> Noise(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> noise(kBlock);
    for (float& x : noise)
        x = sample(random);
    return noise;
}

void Run(benchmark::State& state, CFilter& filter)
{
    std::vector<float> left = Noise(1), right = Noise(2), outLeft(kBlock), outRight(kBlock);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        filter.ProcessBlock(in, out, kBlock, false);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["ns/sample"] = elapsed.count() / (static_cast<double>(state.iterations()) * kBlock);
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
    compander.SetParameter(1, 0.5f);   // Compress 2:1
    compander.SetParameter(3, 0.335f); // Expand
    compander.SetParameter(9, 0.25f);  // 5 ms look-ahead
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
