// The VST plug-in files of the six effects, whichever this build made: their
// identity as a host sees it, and their audio compared with the same effect
// driven directly, with every built file loaded into this one process.
// Files whose effect has not landed are skipped.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filterwrap.h"
#include "fourcc.h"
#include "vsthost.h"
#include "vsttest.h"
#include "wavfile.h"

#if __has_include("fftnoise.h")
#include "fftnoise.h"
#endif
#if __has_include("gate.h")
#include "gate.h"
#endif
#if __has_include("dynamicnoise.h")
#include "dynamicnoise.h"
#endif
#if __has_include("humstripper.h")
#include "humstripper.h"
#endif
#if __has_include("cleaner.h")
#include "cleaner.h"
#endif
#if __has_include("gleam.h")
#include "gleam.h"
#endif

namespace {

namespace fs = std::filesystem;

struct Deliverable {
    const char* file;  // the file's stem
    const char* effectName;
    int32_t id;
    int32_t params;
    int32_t programs;
    std::function<CFilterWrap*()> make;  // null when the effect is not in this build
};

template <typename Effect>
std::function<CFilterWrap*()> Maker()
{
    return [] { return new Effect; };
}

const std::vector<Deliverable>& Deliverables()
{
    static const std::vector<Deliverable> table = {
#if __has_include("gleam.h")
        {"GleamVst", "Tarnwell Audio Gleam", FourCharCode("twgl"), 4, 5, Maker<CGleam>()},
#endif
#if __has_include("cleaner.h")
        {"CleanerVst", "Tarnwell Cleaner", FourCharCode("twcL"), 4, 4, Maker<CCleaner>()},
#endif
#if __has_include("fftnoise.h")
        {"ThinnerVst", "Tarnwell Noise Thinner", FourCharCode("twnt"), 1, 3, Maker<CFFTNoise>()},
#endif
#if __has_include("dynamicnoise.h")
        {"DimmerVst", "Tarnwell Noise Dimmer", FourCharCode("twdn"), 2, 3, Maker<CDynamicNoise>()},
#endif
#if __has_include("humstripper.h")
        {"StripperVst", "Tarnwell Hum Stripper", FourCharCode("twhs"), 3, 2, Maker<CHumStripper>()},
#endif
#if __has_include("gate.h")
        {"HushVst", "Tarnwell Auto Hush", FourCharCode("twgt"), 2, 3, Maker<CGate>()},
#endif
    };
    return table;
}

// The built files, by stem.
std::string BuiltFile(const std::string& stem)
{
    std::istringstream list(QUELLIX_VST_FILES);
    for (std::string path; std::getline(list, path, ':');)
        if (fs::path(path).stem() == stem)
            return path;
    return "";
}

TEST(Deliverables, EveryEffectInThisBuildHasItsVstFile)
{
    for (const Deliverable& d : Deliverables())
        EXPECT_FALSE(BuiltFile(d.file).empty()) << d.file;
    if (Deliverables().empty())
        GTEST_SKIP() << "no effect has landed yet";
}

class DeliverableTest : public ::testing::TestWithParam<Deliverable> {
protected:
    void SetUp() override
    {
        m_Path = BuiltFile(GetParam().file);
        if (m_Path.empty())
            GTEST_SKIP() << GetParam().file << " is not built";
    }
    std::string m_Path;
};

TEST_P(DeliverableTest, AnswersItsIdentityProgramsAndTexts)
{
    const Deliverable& d = GetParam();
    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(m_Path, &error)) << error;
    EXPECT_EQ(host.UniqueID(), d.id);
    EXPECT_EQ(host.ParameterCount(), d.params);
    EXPECT_EQ(host.ProgramCount(), d.programs);
    EXPECT_EQ(host.Effect()->numInputs, 2);
    EXPECT_EQ(host.Effect()->numOutputs, 2);
    EXPECT_EQ(host.EffectName(), d.effectName);
    EXPECT_EQ(host.ProductString(), d.effectName);
    EXPECT_EQ(host.VendorString(), "Tarnwell, Inc.");
    EXPECT_EQ(host.VendorVersion(), 1000);
    EXPECT_EQ(host.PlugCategory(), 1);
    EXPECT_EQ(host.GetProgram(), 0);

    // Names, labels and display texts of every program, as the effect itself gives them.
    std::unique_ptr<CFilterWrap> effect(d.make());
    host.Start(44100.f, 512);
    effect->SetSampleRate(44100);
    for (int32_t p = 0; p < d.programs; ++p) {
        char name[64] = {};
        effect->GetPresetNameIndexed(p, name);
        EXPECT_EQ(host.ProgramNameIndexed(p), name) << "program " << p;
        host.SetProgram(p);
        effect->SetPreset(p);
        EXPECT_EQ(host.ProgramName(), name);
        for (int32_t i = 0; i < d.params; ++i) {
            char text[64] = {}, label[64] = {}, display[64] = {};
            effect->GetParameterName(i, text);
            effect->GetParameterLabel(i, label);
            effect->GetParameterDisplay(i, display);
            EXPECT_EQ(host.ParameterName(i), text) << "parameter " << i;
            EXPECT_EQ(host.ParameterLabel(i), label) << "parameter " << i;
            EXPECT_EQ(host.ParameterDisplay(i), display) << "program " << p << ", parameter " << i;
            EXPECT_EQ(host.GetParameter(i), effect->GetParameter(i)) << "program " << p << ", parameter " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, DeliverableTest, ::testing::ValuesIn(Deliverables()),
                         [](const ::testing::TestParamInfo<Deliverable>& info) { return std::string(info.param.file); });

// A test signal: a tone over seeded noise, stereo, interleaved.
std::vector<float> TestSignal(size_t frames, uint32_t seed)
{
    const std::vector<float> tone = vsttest::Sine(frames, 440.0, 44100.0, 0.3);
    const std::vector<float> noise = vsttest::Noise(2 * frames, seed, 0.05f);
    std::vector<float> signal(2 * frames);
    for (size_t i = 0; i < 2 * frames; ++i)
        signal[i] = tone[i / 2] * (i % 2 == 0 ? 1.f : 0.8f) + noise[i];
    return signal;
}

// The effect driven directly with the calls the shell and the host make.
std::vector<float> RunDirect(CFilterWrap& effect, int32_t program, const std::vector<float>& signal, int32_t block)
{
    effect.SetPreset(0);  // shell construction: program 0, start values, resume
    effect.SetBlockSize(1024);
    effect.SetSampleRate(44100);
    effect.Reset();
    effect.SetSampleRate(44100);  // host: rate, block size, mains on, start process
    effect.SetBlockSize(static_cast<uint32_t>(block));
    effect.Reset();
    effect.Reset();
    effect.SetPreset(program);

    const size_t frames = signal.size() / 2;
    std::vector<float> out(signal.size());
    std::vector<float> l(static_cast<size_t>(block)), r(static_cast<size_t>(block));
    for (size_t start = 0; start < frames; start += static_cast<size_t>(block)) {
        const size_t n = std::min(static_cast<size_t>(block), frames - start);
        for (size_t i = 0; i < n; ++i) {
            l[i] = signal[2 * (start + i)];
            r[i] = signal[2 * (start + i) + 1];
        }
        float* io[2] = {l.data(), r.data()};
        effect.ProcessBlock(io, io, static_cast<uint32_t>(n), false);
        for (size_t i = 0; i < n; ++i) {
            out[2 * (start + i)] = l[i];
            out[2 * (start + i) + 1] = r[i];
        }
    }
    return out;
}

TEST(Deliverables, AllFilesInOneProcessEachRunTheirOwnEffect)
{
    // Every built file loaded before any runs.
    std::vector<std::unique_ptr<CVstHost>> hosts;
    std::vector<const Deliverable*> loaded;
    for (const Deliverable& d : Deliverables()) {
        const std::string path = BuiltFile(d.file);
        if (path.empty())
            continue;
        hosts.emplace_back(new CVstHost);
        std::string error;
        ASSERT_TRUE(hosts.back()->Load(path, &error)) << error;
        loaded.push_back(&d);
    }
    if (hosts.empty())
        GTEST_SKIP() << "no VST file built";

    constexpr int32_t kBlock = 500;
    const uint32_t seed = vsttest::TestSeed(2026);
    const std::vector<float> signal = TestSignal(44100, seed);
    for (size_t k = 0; k < hosts.size(); ++k) {
        CVstHost& host = *hosts[k];
        host.Start(44100.f, kBlock);
        for (int32_t p = 0; p < host.ProgramCount(); ++p) {
            SCOPED_TRACE(std::string(loaded[k]->file) + " program " + std::to_string(p) + ", seed " +
                         std::to_string(seed));
            host.SetProgram(p);
            host.Dispatch(kEffMainsChanged, 0, 0);  // suspend: the effect starts over
            std::unique_ptr<CFilterWrap> effect(loaded[k]->make());
            // Effects that draw random numbers draw from the process-wide sequence.
            std::srand(1);
            const std::vector<float> viaVst = RenderInterleaved(host, signal, 2, kBlock);
            std::srand(1);
            const std::vector<float> direct = RunDirect(*effect, p, signal, kBlock);
            size_t differing = 0;
            for (size_t i = 0; i < signal.size(); ++i)
                differing += viaVst[i] != direct[i];
            EXPECT_EQ(differing, 0u);
        }
    }
}

}  // namespace
