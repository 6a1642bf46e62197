// Cost of the swept filters in nanoseconds per sample frame (both channels of
// a stereo block), at 48 kHz with blocks of 512 samples, at their most
// expensive settings: full Magnitude so that every sample interpolates, the
// fastest rate, and for the steroid filter eight stages with strong feedback.
// The "SilenceAfterLoud" runs alternate one loud block with seven silent
// ones, so the decaying tails (where subnormal numbers would slow a section
// down) are timed again and again.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "multifilter.h"
#include "steroidfilter.h"

namespace {

constexpr uint32_t kSampleRate = 48000;
constexpr uint32_t kBlock = 512;
constexpr int kSilentBlocks = 7;  // after each loud block

constexpr float kSineShape = 0.1f, kRandomShape = 0.9f;

std::vector<float> Noise(unsigned seed, float peak)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> sample(-peak, peak);
    std::vector<float> noise(kBlock);
    for (float& x : noise)
        x = sample(random);
    return noise;
}

void Prepare(CFilter& filter, float lfo)
{
    filter.SetParameter(CSweptFilter::kParamLFO, lfo);
    filter.SetParameter(CSweptFilter::kParamMagnitude, 1.f);
    filter.SetParameter(CSweptFilter::kParamRate, 1.f);  // 20 Hz
    filter.SetParameter(CSweptFilter::kParamQ, 0.8f);    // Q 8: long ringing tails
    filter.SetSampleRate(kSampleRate);
    filter.SetBlockSize(kBlock);
    filter.ActivatePreset();
    filter.StartProcess();
    filter.Reset();
}

void Prepare(CSteroidFilter& filter, float lfo)
{
    filter.SetParameter(CSteroidFilter::kParamStages, 1.f);     // eight stages
    filter.SetParameter(CSteroidFilter::kParamFeedback, 0.9f);  // gain 0.855
    filter.SetParameter(CSteroidFilter::kParamMix, 0.5f);
    Prepare(static_cast<CFilter&>(filter), lfo);
}

// Steady noise, or with silentBlocks > 0 one loud block then that many silent
// ones per iteration.
void Run(benchmark::State& state, CFilter& filter, int silentBlocks)
{
    std::vector<float> left = Noise(1, 0.5f), right = Noise(2, 0.5f), outLeft(kBlock), outRight(kBlock);
    std::vector<float> silence(kBlock, 0.f);
    float* loud[2] = {left.data(), right.data()};
    float* quiet[2] = {silence.data(), silence.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        filter.ProcessBlock(loud, out, kBlock, false);
        for (int b = 0; b < silentBlocks; ++b)
            filter.ProcessBlock(quiet, out, kBlock, false);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
    const double frames = static_cast<double>(state.iterations()) * kBlock * (1 + silentBlocks);
    state.counters["ns/sample"] = elapsed.count() / frames;
}

// One filter of the given class with the given LFO value, silentBlocks as in Run.
template <typename Filter>
void BM_Swept(benchmark::State& state, float lfo, int silentBlocks)
{
    Filter filter;
    Prepare(filter, lfo);
    Run(state, filter, silentBlocks);
}

// The benchmark macros take a plain name.
void (*const BM_MultiFilter)(benchmark::State&, float, int) = BM_Swept<CMultiFilter>;
void (*const BM_SteroidFilter)(benchmark::State&, float, int) = BM_Swept<CSteroidFilter>;

}  // namespace

BENCHMARK_CAPTURE(BM_MultiFilter, Sine, kSineShape, 0);
BENCHMARK_CAPTURE(BM_MultiFilter, Random, kRandomShape, 0);
BENCHMARK_CAPTURE(BM_MultiFilter, SilenceAfterLoud, kSineShape, kSilentBlocks);
BENCHMARK_CAPTURE(BM_SteroidFilter, Sine, kSineShape, 0);
BENCHMARK_CAPTURE(BM_SteroidFilter, Random, kRandomShape, 0);
BENCHMARK_CAPTURE(BM_SteroidFilter, SilenceAfterLoud, kSineShape, kSilentBlocks);
