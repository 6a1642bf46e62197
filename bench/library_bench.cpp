// Cost of the library's small filters in ns per stereo sample at 48 kHz in
// blocks of 512, each at its most expensive settings. The SilenceAfterLoud
// runs feed silence after two seconds of full-scale noise, so a state that
// decays into subnormal floats shows up as a slow-down.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "chorus.h"
#include "clip.h"
#include "delayfilter.h"
#include "djecho.h"
#include "echo.h"
#include "fade.h"
#include "gain.h"
#include "monofilter.h"
#include "noise.h"
#include "rectify.h"
#include "ringmod.h"

namespace {

// Shared by every filter. For SilenceAfterLoud the warm-up loop runs while done < 2 * kRate =
// 96000, so it feeds 188 blocks, which is 96256 frames.
constexpr uint32_t kBlock = 512;
constexpr uint32_t kRate = 48000;

using Setup = std::function<CFilter*()>;

// Sets the rate and block size before the listed parameters, applies those in list order, then
// starts processing. It returns the same pointer, so each setup lambda can create and configure a
// filter in one expression. RunFilter takes ownership of that pointer.
CFilter* Configured(CFilter* filter, std::initializer_list<std::pair<int32_t, float>> params)
{
    filter->SetSampleRate(kRate);
    filter->SetBlockSize(kBlock);
    for (const auto& p : params)
        filter->SetParameter(p.first, p.second);
    filter->StartProcess();
    return filter;
}

void RunFilter(benchmark::State& state, const Setup& setup, bool silenceAfterLoud)
{
    // Reseeds the C library's rand() at the start of every run, so each run starts from the same
    // sequence.
    std::srand(1);
    // Every run builds its own filter through setup and frees it with Delete at the end.
    CFilter* filter = setup();
    // A fixed seed gives the Signal and SilenceAfterLoud runs the same noise.
    std::mt19937 engine(7);
    std::uniform_real_distribution<float> dist(-1.f, 1.f);
    std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
    auto fillNoise = [&] {
        for (uint32_t i = 0; i < kBlock; ++i) {
            left[i] = dist(engine);
            right[i] = dist(engine);
        }
    };
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    // In a Signal run this one block of noise is processed again on every iteration.
    fillNoise();
    if (silenceAfterLoud) {
        // Warm-up with fresh full-scale noise in every block, just over two seconds at 48 kHz. The
        // inputs are then zeroed, so only silence is timed.
        for (uint32_t done = 0; done < 2 * kRate; done += kBlock) {
            fillNoise();
            filter->ProcessBlock(in, out, kBlock, false);
        }
        std::fill(left.begin(), left.end(), 0.f);
        std::fill(right.begin(), right.end(), 0.f);
    }
    // The same input and output buffers serve every iteration, and the output is never fed back
    // in.
    for (auto _ : state) {
        filter->ProcessBlock(in, out, kBlock, false);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
    }
    // Time per stereo sample frame, printed with its SI prefix (n = ns).
    state.counters["per_sample"] =
        benchmark::Counter(kBlock, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The filter is stopped and freed only after the timing loop and its counter are done.
    filter->StopProcess();
    filter->Delete();
}

// Registers two benchmarks per filter, "name/Signal" and "name/SilenceAfterLoud". Each lambda
// holds its own copy of setup.
void Register(const char* name, Setup setup)
{
    benchmark::RegisterBenchmark((std::string(name) + "/Signal").c_str(),
                                 [setup](benchmark::State& s) { RunFilter(s, setup, false); });
    benchmark::RegisterBenchmark((std::string(name) + "/SilenceAfterLoud").c_str(),
                                 [setup](benchmark::State& s) { RunFilter(s, setup, true); });
}

// Runs during static initialisation, so the benchmarks are registered before the benchmark library
// lists them. The value it returns is not used.
const int kRegistered = [] {
    Register("Clip", [] { return Configured(new CClip, {{CClip::kParamClip, 1.f}, {CClip::kParamLevel, 1.f}}); });
    Register("Fade", [] { return Configured(new CFade, {{CFade::kParamFade, 0.5f}}); });
    Register("Gain", [] { return Configured(new CGain, {{CGain::kParamGain, 1.f}}); });
    Register("Mono", [] { return Configured(new CMonoFilter, {{CMonoFilter::kParamPan, 0.3f}}); });
    Register("Noise", [] {
        return Configured(new CNoise, {{CNoise::kParamSignal, 1.f}, {CNoise::kParamFilter, 1.f}});
    });
    Register("Rectifier", [] { return Configured(new CRectify, {{CRectify::kParamRectify, 1.f}}); });
    Register("RingMod", [] {
        return Configured(new CRingMod, {{CRingMod::kParamFrequency, 1.f}, {CRingMod::kParamAmount, 1.f}});
    });
    // Four layers, the fastest and deepest sweep, full feedback.
    Register("Chorus", [] {
        return Configured(new CChorus, {{CChorus::kParamLayers, 1.f},
                                        {CChorus::kParamDelay, 1.f},
                                        {CChorus::kParamFeedback, 1.f},
                                        {CChorus::kParamLfoRate, 1.f},
                                        {CChorus::kParamLfoDepth, 1.f},
                                        {CChorus::kParamRateRand, 1.f},
                                        {CChorus::kParamDepthRand, 1.f}});
    });
    Register("Delay", [] {
        return Configured(new CDelayFilter,
                          {{CDelayFilter::kParamDelayLeft, 1.f}, {CDelayFilter::kParamDelayRight, 1.f},
                           {CDelayFilter::kParamMix, 0.5f}});
    });
    // Both units at their longest, strongest feedback, strongest damping.
    Register("Echo", [] {
        return Configured(new CEcho, {{echo::kParamDelayA, 1.f}, {echo::kParamDelayB, 1.f},
                                      {echo::kParamFeedback, 1.f}, {echo::kParamDamping, 1.f}});
    });
    // Short lines: the tail passes the loop often and decays fastest.
    Register("EchoShort", [] {
        return Configured(new CEcho, {{echo::kParamDelayA, 0.001f}, {echo::kParamDelayB, 0.0013f},
                                      {echo::kParamFeedback, 0.8f}, {echo::kParamDamping, 0.2f}});
    });
    Register("DJEcho", [] {
        // The tempo is static, so the pointer given to SetTempoReference stays valid after the
        // lambda returns and for the filter's whole life.
        static double tempo = 133.0;
        CFilter* echo = new CDJEcho;
        echo->SetTempoReference(&tempo);
        return Configured(echo, {{echo::kParamDelayA, 1.f}, {echo::kParamDelayB, 1.f},
                                 {echo::kParamFeedback, 1.f}, {echo::kParamDamping, 1.f}});
    });
    // Returns 0 only so that kRegistered has a value to hold.
    return 0;
}();

}  // namespace
