// Cost of the spectral noise reduction: nanoseconds per sample of the filter
// and of the Noise Thinner effect at several block sizes, and the FFT pair
// alone as the floor. Single blocks of 64 are timed in realtime_bench.cpp.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fftnoise.h"
#include "noisereduction.h"
#include "realfft.h"
#include "magnitudelaw.h"

namespace {

constexpr double kSampleRate = 48000.0;

std::vector<float> Noise(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dist(-0.3f, 0.3f);
    std::vector<float> x(count);
    for (float& v : x)
        v = dist(random);
    return x;
}

// Reports ns per channel-sample and the real-time factor at 48 kHz.
void Report(benchmark::State& state, uint32_t block, int channels)
{
    state.SetItemsProcessed(state.iterations() * block * channels);
    state.counters["ns/sample"] = benchmark::Counter(static_cast<double>(state.iterations()) * block * channels,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x realtime"] = benchmark::Counter(static_cast<double>(state.iterations()) * block / kSampleRate,
                                                      benchmark::Counter::kIsRate);
}

template <class Processor>
void RunBlocks(benchmark::State& state, Processor& processor)
{
    const uint32_t block = static_cast<uint32_t>(state.range(0));
    const int channels = static_cast<int>(state.range(1));
    // A few seconds of noise, cycled, so frames see changing data.
    const size_t length = 1 << 17;
    std::vector<float> left = Noise(length + block, 1), right = Noise(length + block, 2);
    std::vector<float> outL(block), outR(block);
    size_t pos = 0;
    for (auto _ : state) {
        float* in[2] = {left.data() + pos, channels == 2 ? right.data() + pos : nullptr};
        float* out[2] = {outL.data(), channels == 2 ? outR.data() : nullptr};
        processor.ProcessBlock(in, out, block, false);
        benchmark::DoNotOptimize(outL.data());
        benchmark::DoNotOptimize(outR.data());
        pos = (pos + block) % length;
    }
    Report(state, block, channels);
}

void BM_NoiseReduction(benchmark::State& state)
{
    CNoiseReduction filter;
    filter.SetBlockSize(static_cast<uint32_t>(state.range(0)));
    filter.SetParameter(CNoiseReduction::kParamStrength, 0.418f);
    RunBlocks(state, filter);
}

void BM_NoiseThinner(benchmark::State& state)
{
    CFFTNoise effect;
    effect.SetPreset(0);
    effect.SetSampleRate(48000);
    effect.SetChannels(static_cast<uint32_t>(state.range(1)));
    effect.SetBlockSize(static_cast<uint32_t>(state.range(0)));
    effect.Reset();
    RunBlocks(state, effect);
}

// Nanoseconds per sample of input: one transform pair, or one spectrum,
// serves one hop of 256 samples.
void ReportPerHop(benchmark::State& state)
{
    state.counters["ns/sample"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 256, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One forward and one inverse 512-point real transform: the floor per hop
// and channel.
void BM_FFTPair(benchmark::State& state)
{
    CRealFFT fft;
    fft.Init(9);
    std::vector<float> frame = Noise(512, 3);
    for (auto _ : state) {
        fft.Forward(frame.data());
        fft.Inverse(frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    ReportPerHop(state);
}

// The magnitude law on one packed 512-point spectrum (256 pairs), per hop:
// at a steady strength, or with a new strength on every spectrum, as under
// automation, when the law rebuilds its tables each time.
void BM_MagnitudeLaw(benchmark::State& state)
{
    const bool newStrength = state.range(0) != 0;
    const std::vector<float> spectrum = Noise(512, 4);
    std::vector<float> work(spectrum);
    CMagnitudeLaw law;
    float strength = 0.418f;
    for (auto _ : state) {
        std::copy(spectrum.begin(), spectrum.end(), work.begin());
        if (newStrength)
            strength = strength < 1.f ? strength + 0.001f : 0.f;
        law.Apply(work.data(), 256, 512.f, (strength + strength) * 0.4f + 1.f);
        benchmark::DoNotOptimize(work.data());
    }
    ReportPerHop(state);
}

}  // namespace

BENCHMARK(BM_NoiseReduction)->ArgsProduct({{64, 512, 4096}, {1, 2}})->ArgNames({"block", "channels"});
BENCHMARK(BM_NoiseThinner)->ArgsProduct({{64, 512, 4096}, {1, 2}})->ArgNames({"block", "channels"});
BENCHMARK(BM_FFTPair);
BENCHMARK(BM_MagnitudeLaw)->ArgName("new strength")->Arg(0)->Arg(1);
