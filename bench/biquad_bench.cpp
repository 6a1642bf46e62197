// The section filters on their own: the biquad and the tone remover, the
// latter also in silence after two seconds of loud noise, where a section
// ringing on near the smallest floats would show as a slow-down (the ring
// floor, toneremove.h).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "biquad.h"
#include "stereoblock.h"
#include "toneremove.h"

static void BM_BiQuadHighShelf(benchmark::State& state)
{
    CBiQuadFilter filter;
    filter.SetParameter(CBiQuadFilter::kParamFilter, 0.949f);  // the Gleam's brightness stage
    filter.SetParameter(CBiQuadFilter::kParamFrequency, 0.7168f);
    filter.SetParameter(CBiQuadFilter::kParamGain, 0.7719f);
    RunStereoBlocks(state, filter);
}
BENCHMARK(BM_BiQuadHighShelf);

// The Hum Stripper's 60 Hz setting with all twenty sections.
static void SetTwentySections(CToneRemove& filter)
{
    filter.SetParameter(CToneRemove::kParamFrequency, 0.2301f);
    filter.SetParameter(CToneRemove::kParamWidth, 0.2271f);
    filter.SetParameter(CToneRemove::kParamCut, 0.0745f);
    filter.SetParameter(CToneRemove::kParamHarmonics, 1.f);
}

static void BM_ToneRemoveTwentySections(benchmark::State& state)
{
    CToneRemove filter;
    SetTwentySections(filter);
    RunStereoBlocks(state, filter);
}
BENCHMARK(BM_ToneRemoveTwentySections);

static void BM_ToneRemoveSilenceAfterLoud(benchmark::State& state)
{
    CToneRemove filter;
    SetTwentySections(filter);
    filter.SetChannels(2);
    filter.SetSampleRate(kBenchRate);
    filter.SetBlockSize(kBenchBlock);
    filter.Reset();
    NoiseBlock io(kBenchBlock, kBenchRate);
    std::mt19937 random(kBenchRate);
    std::uniform_real_distribution<float> noise(-1.f, 1.f);
    for (uint32_t done = 0; done < 2 * kBenchRate; done += kBenchBlock) {
        for (auto& channel : io.in)
            for (float& s : channel)
                s = noise(random);
        filter.ProcessBlock(io.inputs, io.outputs, kBenchBlock, false);
    }
    for (auto& channel : io.in)
        std::fill(channel.begin(), channel.end(), 0.f);
    TimeBlocks(state, kBenchBlock, [&] { filter.ProcessBlock(io.inputs, io.outputs, kBenchBlock, false); });
}
BENCHMARK(BM_ToneRemoveSilenceAfterLoud);
