// QuellixDemo: the built-in demonstration of the main job.
//
//   QuellixDemo OUTDIR PLUGIN...
//
// Makes a noisy stereo test signal (two tones with white noise and 60 Hz hum,
// seeded, 44100 Hz), creates OUTDIR (and its parents) when missing, writes
// the signal as OUTDIR/input.wav, then runs it through each plug-in (a VST
// file, a bundle for all its effects, or one effect: plugininstance.h) in
// each of its programs, each time in a new instance, and writes
// OUTDIR/<plug-in>-<program>.wav, aligned with the input as the renderer
// aligns its output (alignedrender.h: the delay measured with a noise probe
// on another new instance, or chosen from what the plug-in reports when the
// probe comes out silent); a plug-in with an editor of its own (an
// AudioSuite type) also gets a picture of it, OUTDIR/<plug-in>-editor.png,
// whose path is printed. For every output it prints the RMS level in and out
// (dBFS), the delay compensated and how it was found, and the delay the
// plug-in reports to hosts.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alignedrender.h"
#include "audiofile.h"
#include "plugininstance.h"

namespace {

constexpr int32_t kRate = 44100;
constexpr int32_t kBlock = 512;
constexpr double kSeconds = 4.0;
constexpr double kToneStart = 0.5, kToneEnd = 2.5;  // s; noise and hum alone after
constexpr double kPi = 3.14159265358979323846;
constexpr unsigned kSeed = 20261217;

std::vector<float> MakeSignal()
{
    const size_t frames = static_cast<size_t>(kSeconds * kRate);
    std::vector<float> signal(frames * 2);
    std::mt19937 random(kSeed);
    std::normal_distribution<double> noise(0.0, 0.02);  // white noise, -34 dBFS RMS
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Tones at 440 Hz and 1320 Hz with 10 ms ramps at both ends.
        const double ramp = std::min(1.0, std::min(t - kToneStart, kToneEnd - t) / 0.01);
        const double toneGain = t > kToneStart && t < kToneEnd ? ramp : 0.0;
        const double tones = toneGain * (0.25 * std::sin(2 * kPi * 440 * t) + 0.1 * std::sin(2 * kPi * 1320 * t));
        // Mains hum: 60 Hz with its third harmonic.
        const double hum = 0.05 * std::sin(2 * kPi * 60 * t) + 0.015 * std::sin(2 * kPi * 180 * t);
        signal[2 * i] = static_cast<float>(tones + hum + noise(random));
        signal[2 * i + 1] = static_cast<float>(0.9 * tones + hum + noise(random));
    }
    return signal;
}

double RmsDb(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
    return rms > 1e-9 ? 20.0 * std::log10(rms) : -180.0;
}

// A new instance of the plug-in, started and set to the program.
std::unique_ptr<CPluginInstance> StartInstance(const std::string& plugin, int32_t program, std::string* error)
{
    std::unique_ptr<CPluginInstance> instance = OpenPlugin(plugin, error);
    if (instance == nullptr || !instance->Start(kRate, 2, kBlock, error))
        return nullptr;
    instance->SetProgram(program);
    return instance;
}

// The delay columns of a table line.
std::string DelayColumns(const CDelayChoice& delay)
{
    const std::string reported = delay.reported < 0 ? "none" : std::to_string(delay.reported);
    switch (delay.how) {
    case CDelayChoice::kMeasured:
        return "delay compensated " + std::to_string(delay.samples) + " (measured), reported " + reported;
    case CDelayChoice::kReported:
        return std::string(kDelayNotMeasurable) + "; compensated the reported " + reported;
    case CDelayChoice::kGiven:
    case CDelayChoice::kNone: break;
    }
    return std::string(kDelayNotMeasurable) + "; compensated " + std::to_string(delay.samples) + ", reported " +
           reported;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: QuellixDemo OUTDIR PLUGIN...\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::string error;
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        std::fprintf(stderr, "QuellixDemo: cannot create %s: %s\n", folder.c_str(), made.message().c_str());
        return 1;
    }
    CAudioFile input;
    input.m_lChannels = 2;
    input.m_lSampleRate = kRate;
    input.m_Samples = MakeSignal();
    if (!WriteAudioFile(folder + "/input.wav", input, &error)) {
        std::fprintf(stderr, "QuellixDemo: %s\n", error.c_str());
        return 1;
    }
    std::printf("input.wav: tones with white noise and 60 Hz hum, %.1f s, RMS %.2f dBFS\n", kSeconds,
                RmsDb(input.m_Samples));

    int failures = 0;
    std::vector<std::string> plugins;
    for (int p = 2; p < argc; ++p) {
        const std::vector<std::string> expanded = ExpandPlugin(argv[p], &error);
        if (expanded.empty()) {
            std::fprintf(stderr, "QuellixDemo: %s\n", error.c_str());
            ++failures;
        }
        plugins.insert(plugins.end(), expanded.begin(), expanded.end());
    }
    for (const std::string& plugin : plugins) {
        std::unique_ptr<CPluginInstance> probe = OpenPlugin(plugin, &error);
        if (probe == nullptr) {
            std::fprintf(stderr, "QuellixDemo: %s\n", error.c_str());
            ++failures;
            continue;
        }
        const int32_t programs = probe->ProgramCount();
        std::printf("%s: \"%s\", %d program%s\n", PluginStem(plugin).c_str(), probe->EffectName().c_str(), programs,
                    programs == 1 ? "" : "s");
        const std::string picture = folder + "/" + PluginStem(plugin) + "-editor.png";
        if (probe->WriteEditorPicture(picture, &error)) {
            std::printf("  editor: %s\n", picture.c_str());
        } else if (!error.empty()) {
            std::fprintf(stderr, "QuellixDemo: %s\n", error.c_str());
            ++failures;
        }
        probe.reset();

        for (int32_t program = 0; program < programs; ++program) {
            std::unique_ptr<CPluginInstance> instance = StartInstance(plugin, program, &error);
            std::unique_ptr<CPluginInstance> prober = StartInstance(plugin, program, &error);
            if (instance == nullptr || prober == nullptr) {
                std::fprintf(stderr, "QuellixDemo: %s\n", error.c_str());
                ++failures;
                break;
            }
            const std::string name = instance->ProgramName();
            long lag = -1;
            CAudioFile output = input;
            bool rendered = ProbeDelay(*prober, 2, kBlock, &lag, &error);
            const CDelayChoice delay = ChooseDelay(lag, instance->ReportedDelay(), instance->ReportsOwnDelay());
            rendered = rendered &&
                       RenderAligned(*instance, input.m_Samples, 2, kBlock, delay.samples, &output.m_Samples, &error);
            instance->Stop();
            prober->Stop();

            const std::string outName = PluginStem(plugin) + "-" + std::to_string(program) + ".wav";
            if (!rendered || !WriteAudioFile(folder + "/" + outName, output, &error)) {
                std::fprintf(stderr, "QuellixDemo: %s\n", error.c_str());
                ++failures;
                continue;
            }
            std::printf("  %-22s program %d %-24s RMS in %7.2f dBFS, out %7.2f dBFS, %s\n", outName.c_str(), program,
                        ("\"" + name + "\"").c_str(), RmsDb(input.m_Samples), RmsDb(output.m_Samples),
                        DelayColumns(delay).c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
