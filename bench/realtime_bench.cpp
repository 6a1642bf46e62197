// Every effect as a host runs it: stereo at 48 kHz, blocks of 512 of a
// streamed input into reused output buffers, directly and through each
// plug-in format (the cells of the real-time table, realtimetable.h), and
// single blocks of 64 timed one by one against their budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <random>
#include <vector>

#include "realtimetable.h"

namespace {

constexpr uint32_t kRate = 48000;
constexpr uint32_t kBlock = 512;

const std::vector<RealtimeFormat> kFormats = {
    {"direct", EffectTargets},
    {"VST", VstTargets},
    {"AudioSuite", SuiteTargets},
    {"Audio Unit", UnitTargets},
};

// Each effect at the factory program that runs the most of it: Cleaner's
// "Hum & Noise Begone!" uses all three stages and seven hum sections, Gleam's
// "Brighten" is the controls' defaults.
const std::vector<RealtimeRow> kRows = {
    // effect, goal (times real time), program, target: direct, VST, AudioSuite, Audio Unit
    {"Noise Thinner", 1500, 0, {"NoiseThinner", "ThinnerVst", "SuiteNoiseThinner", "UnitNoiseThinner"}},
    {"Auto Hush", 1500, 0, {"AutoHush", "HushVst", "SuiteAutoHush", "UnitAutoHush"}},
    {"Noise Dimmer", 600, 0, {"NoiseDimmer", "DimmerVst", "SuiteNoiseDimmer", "UnitNoiseDimmer"}},
    {"Hum Stripper", 600, 0, {"HumStripper", "StripperVst", "SuiteHumStripper", "UnitHumStripper"}},
    {"Cleaner", 250, 3, {"Cleaner", "CleanerVst", "SuiteCleaner", "UnitCleaner"}},
    {"Gleam", 250, 4, {"Gleam", "GleamVst", "SuiteGleam", "UnitGleam"}},
};

// A few seconds of stereo programme material: noise whose level jumps every
// quarter second between −70 and 0 dBFS (so gate, expander and compressor
// all move), with 60 Hz hum and its harmonics and a 1 kHz tone.
struct Stereo {
    std::vector<float> left, right;
};

const Stereo& StreamedInput()
{
    static const Stereo input = [] {
        constexpr size_t kLength = 1 << 18;  // 5.5 s
        constexpr double kTwoPi = 6.283185307179586;
        std::mt19937 random(kRate);
        std::uniform_real_distribution<float> noise(-1.f, 1.f);
        std::uniform_real_distribution<float> levelDb(-70.f, 0.f);
        Stereo s{std::vector<float>(kLength), std::vector<float>(kLength)};
        float level = 0.f;
        for (size_t i = 0; i < kLength; ++i) {
            if (i % (kRate / 4) == 0)
                level = std::pow(10.f, levelDb(random) / 20.f);
            const double t = static_cast<double>(i) / kRate;
            const double hum = 0.02 * (std::sin(kTwoPi * 60 * t) + 0.5 * std::sin(kTwoPi * 180 * t));
            const double tone = 0.1 * std::sin(kTwoPi * 1000 * t);
            s.left[i] = static_cast<float>(level * noise(random) + hum + tone);
            s.right[i] = static_cast<float>(level * noise(random) + hum - tone);
        }
        return s;
    }();
    return input;
}

// The target standing for the row in the column, or null (with the reason
// given to the benchmark) when the format has none.
std::unique_ptr<IPluginTarget> Open(benchmark::State& state, const RealtimeFormat& format, const char* name)
{
    try {
        for (const TargetEntry& entry : format.targets())
            if (entry.name == name)
                return entry.make();
        state.SkipWithError((std::string(format.name) + " has no " + name).c_str());
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
    return nullptr;
}

void RunRealtime(benchmark::State& state, const RealtimeRow& row, const RealtimeFormat& format, size_t column)
{
    std::unique_ptr<IPluginTarget> target = Open(state, format, row.targets[column]);
    if (target == nullptr)
        return;
    target->SetUp(row.program, kRate, kBlock);
    const Stereo& input = StreamedInput();
    std::vector<float> outLeft(kBlock), outRight(kBlock);
    float* out[2] = {outLeft.data(), outRight.data()};
    size_t pos = 0;
    for (auto _ : state) {
        float* in[2] = {const_cast<float*>(input.left.data() + pos), const_cast<float*>(input.right.data() + pos)};
        target->Process(in, out, kBlock, false);
        benchmark::DoNotOptimize(outLeft.data());
        benchmark::DoNotOptimize(outRight.data());
        benchmark::ClobberMemory();
        pos += kBlock;
        if (pos + kBlock > input.left.size())
            pos = 0;
    }
    const double frames = static_cast<double>(state.iterations()) * kBlock;
    state.counters["x realtime"] = benchmark::Counter(frames / kRate, benchmark::Counter::kIsRate);
    // Seconds per stereo frame, shown with its prefix (n = ns).
    state.counters["per frame"] =
        benchmark::Counter(frames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Single blocks of 64, stereo, directly: each block timed on its own. The
// median block, the 99th and 99.9th percentiles and the worst block seen
// (which on a shared machine includes preemption), against the budget of
// 64 samples at 48 kHz.
void RunBlock64(benchmark::State& state, const RealtimeRow& row)
{
    constexpr uint32_t kSmall = 64;
    std::unique_ptr<IPluginTarget> target = Open(state, kFormats[0], row.targets[0]);
    if (target == nullptr)
        return;
    target->SetUp(row.program, kRate, kSmall);
    const Stereo& input = StreamedInput();
    std::vector<float> outLeft(kSmall), outRight(kSmall);
    float* out[2] = {outLeft.data(), outRight.data()};
    std::vector<double> times;
    times.reserve(static_cast<size_t>(state.max_iterations));
    size_t pos = 0;
    for (auto _ : state) {
        float* in[2] = {const_cast<float*>(input.left.data() + pos), const_cast<float*>(input.right.data() + pos)};
        const auto start = std::chrono::steady_clock::now();
        target->Process(in, out, kSmall, false);
        const auto stop = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(outLeft.data());
        const double seconds = std::chrono::duration<double>(stop - start).count();
        times.push_back(seconds);
        state.SetIterationTime(seconds);
        pos += kSmall;
        if (pos + kSmall > input.left.size())
            pos = 0;
    }
    std::sort(times.begin(), times.end());
    auto percentile = [&](double fraction) {
        return times[static_cast<size_t>(fraction * static_cast<double>(times.size() - 1))] * 1e9;
    };
    state.counters["median ns"] = percentile(0.5);
    state.counters["p99 ns"] = percentile(0.99);
    state.counters["p99.9 ns"] = percentile(0.999);
    state.counters["worst ns"] = times.back() * 1e9;
    state.counters["budget ns"] = kSmall * 1e9 / kRate;
}

const int kRegistered = [] {
    for (const RealtimeRow& row : kRows)
        for (size_t column = 0; column < kFormats.size(); ++column)
            benchmark::RegisterBenchmark(RealtimeBenchmarkName(row, kFormats[column]).c_str(),
                                         [&row, column](benchmark::State& state) {
                                             RunRealtime(state, row, kFormats[column], column);
                                         });
    for (const RealtimeRow& row : kRows)
        benchmark::RegisterBenchmark((std::string("Block64/") + row.targets[0]).c_str(),
                                     [&row](benchmark::State& state) { RunBlock64(state, row); })
            ->UseManualTime()
            ->Iterations(100000);
    return 0;
}();

}  // namespace

const std::vector<RealtimeFormat>& RealtimeFormats()
{
    return kFormats;
}

const std::vector<RealtimeRow>& RealtimeRows()
{
    return kRows;
}

std::string RealtimeBenchmarkName(const RealtimeRow& row, const RealtimeFormat& format)
{
    std::string effect = row.effect;
    effect.erase(std::remove(effect.begin(), effect.end(), ' '), effect.end());
    return "Realtime/" + effect + "/" + format.name;
}
