// The AudioSuite process's rendering against the effect's own ProcessBlock,
// stereo, 44100 Hz, blocks of 512 frames of noise into separate outputs:
// what RenderBlock adds (the rate watch, the connection look-ups, clearing
// the outputs, the shell) and what bypass costs. "ns/sample" is nanoseconds
// per stereo sample frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "effectfactories.h"
#include "fftnoise.h"
#include "filterwrap.h"
#include "gleam.h"
#include "nouiprocessas.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 512;

struct StereoBlock {
    std::vector<float> in[2], out[2];
    float* inputs[2];
    float* outputs[2];

    StereoBlock()
    {
        std::mt19937 random(kRate);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        for (int ch = 0; ch < 2; ++ch) {
            in[ch].resize(kBlock);
            out[ch].resize(kBlock);
            for (float& s : in[ch])
                s = noise(random);
            inputs[ch] = in[ch].data();
            outputs[ch] = out[ch].data();
        }
    }
};

// Times one block at a time after a first one that starts the effect.
template <typename Block>
void Time(benchmark::State& state, Block block)
{
    block();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        block();
        benchmark::ClobberMemory();
    }
    const double elapsed = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.counters["ns/sample"] = frames > 0 ? elapsed / frames : 0.0;
    state.SetItemsProcessed(state.iterations() * kBlock);
}

// The effect set up as the AudioSuite process sets it up.
template <class Effect>
void BM_EffectProcessBlock(benchmark::State& state)
{
    Effect effect;
    effect.SetPreset(0);
    effect.SetBlockSize(1920);
    effect.SetSampleRate(kRate);
    effect.Reset();
    effect.SetChannels(2);
    effect.SetBlockSize(kBlock);
    StereoBlock io;
    Time(state, [&] { effect.ProcessBlock(io.inputs, io.outputs, kBlock, false); });
}

// Connects the block as a host does, then renders it; bypassed on request.
void RenderThroughProcess(benchmark::State& state, EffectFactory factory, bool bypass)
{
    std::unique_ptr<CNoUIProcessAS> process(dynamic_cast<CNoUIProcessAS*>(factory()));
    process->SetUpProcess(nullptr, 2, kRate);
    process->SetControlValue(1, bypass ? 1 : 0);
    StereoBlock io;
    Time(state, [&] {
        for (int32_t ch = 0; ch < 2; ++ch) {
            process->Connect(kDigiInput, ch, io.inputs[ch], kBlock, static_cast<float>(kRate));
            process->Connect(kDigiOutput, ch, io.outputs[ch], 0, static_cast<float>(kRate));
        }
        process->RenderAudio();
    });
}

void BM_SuiteRenderBlock_Gleam(benchmark::State& state)
{
    RenderThroughProcess(state, NewGleamProcess, false);
}

void BM_SuiteRenderBlock_NoiseThinner(benchmark::State& state)
{
    RenderThroughProcess(state, NewNoiseThinnerProcess, false);
}

void BM_SuiteRenderBlock_Bypass(benchmark::State& state)
{
    RenderThroughProcess(state, NewGleamProcess, true);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_EffectProcessBlock, CGleam);
BENCHMARK(BM_SuiteRenderBlock_Gleam);
BENCHMARK_TEMPLATE(BM_EffectProcessBlock, CFFTNoise);
BENCHMARK(BM_SuiteRenderBlock_NoiseThinner);
BENCHMARK(BM_SuiteRenderBlock_Bypass);
