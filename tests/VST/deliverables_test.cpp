// The VST plug-in files of the six effects: their identity as a host sees it,
// and their audio compared with the same effect driven directly, with every
// file loaded into this one process.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "audiofile.h"
#include "auhost.h"
#include "effectfacts.h"
#include "latency.h"
#include "samesamples.h"
#include "suitehost.h"
#include "vsthost.h"
#include "vsttest.h"

namespace {

using vsttest::BuiltFile;

TEST(Deliverables, EveryEffectHasItsVstFile)
{
    for (const EffectFacts& facts : Effects())
        EXPECT_FALSE(BuiltFile(facts.vstFile).empty()) << facts.vstFile;
}

class DeliverableTest : public ::testing::TestWithParam<EffectFacts> {
protected:
    void SetUp() override
    {
        m_Path = BuiltFile(GetParam().vstFile);
        ASSERT_FALSE(m_Path.empty()) << GetParam().vstFile << " is not built";
    }
    std::string m_Path;
};

TEST_P(DeliverableTest, AnswersItsIdentityProgramsAndTexts)
{
    const EffectFacts& d = GetParam();
    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(m_Path, &error)) << error;
    EXPECT_EQ(host.UniqueID(), d.Id());
    EXPECT_EQ(host.ParameterCount(), d.parameters);
    EXPECT_EQ(host.ProgramCount(), d.programs);
    EXPECT_EQ(host.Effect()->numInputs, 2);
    EXPECT_EQ(host.Effect()->numOutputs, 2);
    EXPECT_EQ(host.EffectName(), d.name);
    EXPECT_EQ(host.ProductString(), d.name);
    EXPECT_EQ(host.VendorString(), "Tarnwell, Inc.");
    EXPECT_EQ(host.VendorVersion(), 1000);
    EXPECT_EQ(host.PlugCategory(), 1);
    EXPECT_EQ(host.GetProgram(), 0);
    EXPECT_EQ(host.Effect()->initialDelay, d.delay);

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
        for (int32_t i = 0; i < d.parameters; ++i) {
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
    // The delay does not depend on the rate, block size, program or parameters.
    for (int32_t i = 0; i < d.parameters; ++i)
        host.SetParameter(i, 1.f);
    host.Stop();
    host.Start(96000.f, 64);
    EXPECT_EQ(host.Effect()->initialDelay, d.delay);
}

INSTANTIATE_TEST_SUITE_P(Files, DeliverableTest, ::testing::ValuesIn(Effects()),
                         [](const ::testing::TestParamInfo<EffectFacts>& info) { return std::string(info.param.vstFile); });

// The delay a host reads from the record against the delay of the audio: the
// lag at which loud white noise through the file, program 0, correlates best
// with what went in, in each channel, at block sizes that do and do not
// divide the spectral stage's hop.
class DeliverableDelayTest : public ::testing::TestWithParam<std::tuple<EffectFacts, int32_t>> {};

TEST_P(DeliverableDelayTest, MeasuredDelayIsTheReportedOne)
{
    const EffectFacts& d = std::get<0>(GetParam());
    const int32_t block = std::get<1>(GetParam());
    const std::string path = BuiltFile(d.vstFile);
    ASSERT_FALSE(path.empty()) << d.vstFile << " is not built";
    constexpr size_t kFrames = 16384;
    constexpr size_t kMaxLag = 2048;  // samples searched
    constexpr float kLevel = 0.3f;    // loud enough for every program 0 to pass it
    SeededRandom random(1000);

    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(path, &error)) << error;
    host.Start(44100.f, block);
    const std::vector<float> probe = Noise(random, 2 * kFrames, kLevel);
    const std::vector<float> out = RenderInterleaved(host, probe, 2, block);
    for (int32_t channel = 0; channel < 2; ++channel)
        EXPECT_EQ(MeasureLatency(probe, out, 2, channel, kMaxLag), host.Effect()->initialDelay)
            << "channel " << channel;
}

INSTANTIATE_TEST_SUITE_P(Files, DeliverableDelayTest,
                         ::testing::Combine(::testing::ValuesIn(Effects()), ::testing::Values(64, 512, 1000)),
                         [](const ::testing::TestParamInfo<std::tuple<EffectFacts, int32_t>>& info) {
                             return std::string(std::get<0>(info.param).vstFile) + "_block" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A test signal: a tone over noise, stereo, interleaved.
std::vector<float> TestSignal(size_t frames, TestRandom& random)
{
    const std::vector<float> tone = vsttest::Sine(frames, 440.0, 44100.0, 0.3);
    const std::vector<float> noise = Noise(random, 2 * frames, 0.05f);
    std::vector<float> signal(2 * frames);
    for (size_t i = 0; i < 2 * frames; ++i)
        signal[i] = tone[i / 2] * (i % 2 == 0 ? 1.f : 0.8f) + noise[i];
    return signal;
}

// The effect driven directly with the calls the shell and the host make: the
// program, then each parameter given.
std::vector<float> RunDirect(const EffectFacts& facts, int32_t program, const std::vector<float>& signal,
                             int32_t block, const std::vector<float>& parameters = {})
{
    std::unique_ptr<CFilterWrap> effect(facts.make());
    effect->SetPreset(0);  // shell construction: program 0, start values, resume
    effect->SetBlockSize(1024);
    effect->SetSampleRate(44100);
    effect->Reset();
    effect->SetSampleRate(44100);  // host: rate, block size, mains on, start process
    effect->SetBlockSize(static_cast<uint32_t>(block));
    effect->Reset();
    effect->Reset();
    effect->SetPreset(program);
    for (size_t i = 0; i < parameters.size(); ++i)
        effect->SetParameter(static_cast<int32_t>(i), parameters[i]);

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
        effect->ProcessBlock(io, io, static_cast<uint32_t>(n), false);
        for (size_t i = 0; i < n; ++i) {
            out[2 * (start + i)] = l[i];
            out[2 * (start + i) + 1] = r[i];
        }
    }
    return out;
}

// A new instance of the VST file as a host drives it: the program, then each
// parameter given. Empty when the file does not load.
std::vector<float> RunVst(const std::string& path, int32_t program, const std::vector<float>& signal, int32_t block,
                          const std::vector<float>& parameters = {})
{
    CVstHost host;
    std::string error;
    if (!host.Load(path, &error)) {
        ADD_FAILURE() << error;
        return {};
    }
    host.Start(44100.f, block);
    host.SetProgram(program);
    for (size_t i = 0; i < parameters.size(); ++i)
        host.SetParameter(static_cast<int32_t>(i), parameters[i]);
    return RenderInterleaved(host, signal, 2, block);
}

TEST(Deliverables, AllFilesInOneProcessEachRunTheirOwnEffect)
{
    // Every file loaded, with an instance each, before any runs.
    std::vector<std::unique_ptr<CVstHost>> hosts;
    for (const EffectFacts& facts : Effects()) {
        const std::string path = BuiltFile(facts.vstFile);
        ASSERT_FALSE(path.empty()) << facts.vstFile << " is not built";
        hosts.emplace_back(new CVstHost);
        std::string error;
        ASSERT_TRUE(hosts.back()->Load(path, &error)) << error;
    }

    constexpr int32_t kBlock = 500;
    SeededRandom random(2026);
    const std::vector<float> signal = TestSignal(44100, random);
    for (const EffectFacts& facts : Effects())
        for (int32_t p = 0; p < facts.programs; ++p) {
            SCOPED_TRACE(std::string(facts.vstFile) + " program " + std::to_string(p));
            EXPECT_TRUE(SameSamples(RenderSeeded([&] { return RunVst(BuiltFile(facts.vstFile), p, signal, kBlock); }),
                                    RenderSeeded([&] { return RunDirect(facts, p, signal, kBlock); })));
        }
}

// One core, three formats: every effect in every program renders the same
// samples through its AudioSuite type (SuitePlugin in its own image), its
// Audio Unit component (Quellix.component in its own image) with the host's
// buffers in place and separate, its VST file and directly, stereo, in
// blocks of 512 frames or fewer. An AudioSuite host sets a program's values
// through the host controls, which give the effect each value as the control
// value's float (0.112 arrives as 0.111999989), so the other formats and the
// effect get those same floats.
TEST(Deliverables, OneCoreThreeFormatsGiveTheSameSamples)
{
    CSuiteHost suite;
    std::string error;
    ASSERT_TRUE(suite.Load(SUITE_PLUGIN_BUNDLE, &error)) << error;
    CUnitBundle units;
    ASSERT_TRUE(units.Load(QUELLIX_UNIT_BUNDLE, &error)) << error;
    SeededRandom random(2027);
    const std::vector<float> signal = TestSignal(22050, random);
    for (const EffectFacts& facts : Effects()) {
        const std::string path = BuiltFile(facts.vstFile);
        ASSERT_FALSE(path.empty()) << facts.vstFile;
        const int32_t type = suite.FindType(facts.Id());
        ASSERT_GE(type, 0) << facts.name;
        const CUnitComponent* component = units.Find(static_cast<OSType>(facts.Id()));
        ASSERT_NE(component, nullptr) << facts.name;
        const std::unique_ptr<CFilterWrap> presets(facts.make());
        for (int32_t p = 0; p < facts.programs; ++p)
            for (int32_t block : {512, 96}) {
                SCOPED_TRACE(std::string(facts.vstFile) + " program " + std::to_string(p) + ", block " +
                             std::to_string(block));
                std::vector<int32_t> controls;
                std::vector<float> parameters;
                for (int32_t i = 0; i < facts.parameters; ++i) {
                    controls.push_back(DigiValueToControlValue(presets->GetPresetParameterIndexed(p, i), 0.0, 1.0));
                    // The control value as a float, then (v + 2^31) / (2^32 − 1) in double.
                    const double v = static_cast<float>(controls.back());
                    parameters.push_back(static_cast<float>((v + 2147483648.0) / 4294967295.0));
                }

                const auto viaSuite = [&]() -> std::vector<float> {
                    CSuiteProcess process(suite);
                    if (!process.Open(type, 2, 44100, &error)) {
                        ADD_FAILURE() << error;
                        return {};
                    }
                    for (int32_t i = 0; i < facts.parameters; ++i)
                        process.SetControl(i + 2, controls[static_cast<size_t>(i)]);
                    return RenderInterleaved(process, signal, 2, block);
                };
                // A host that sets the program as the factory preset, then
                // each parameter; in place, or with input buffers of the
                // unit's own and output buffers of the host's.
                const auto viaUnit = [&](bool inPlace) -> std::vector<float> {
                    CUnitInstance unit;
                    if (!unit.Open(*component) || unit.SetInPlace(inPlace) != noErr ||
                        unit.Start(44100.0, 2, static_cast<UInt32>(block)) != noErr || unit.SetPreset(p) != noErr) {
                        ADD_FAILURE() << "the unit does not start";
                        return {};
                    }
                    for (int32_t i = 0; i < facts.parameters; ++i)
                        unit.SetParameter(static_cast<AudioUnitParameterID>(i), parameters[static_cast<size_t>(i)]);
                    return RenderInterleaved(unit, signal, 2, block);
                };

                const std::vector<float> direct =
                    RenderSeeded([&] { return RunDirect(facts, p, signal, block, parameters); });
                EXPECT_TRUE(SameSamples(RenderSeeded(viaSuite), direct)) << "AudioSuite against the effect";
                EXPECT_TRUE(SameSamples(RenderSeeded([&] { return viaUnit(true); }), direct))
                    << "Audio Unit in place against the effect";
                EXPECT_TRUE(SameSamples(RenderSeeded([&] { return viaUnit(false); }), direct))
                    << "Audio Unit with separate buffers against the effect";
                EXPECT_TRUE(SameSamples(RenderSeeded([&] { return RunVst(path, p, signal, block, parameters); }), direct))
                    << "VST against the effect";
            }
    }
}

}  // namespace

namespace {

// Noise Thinner at strength 0 through the renderer's raw output (--delay 0),
// as a VST file, an AudioSuite type and an Audio Unit component: the input
// comes out delayed by 1024 samples at every block size. The window pair's
// overlap-add shapes it a little, so the delay is measured as the lag of the
// best correlation.
TEST(ThinnerRender, StrengthZeroDelaysTheRawOutputBy1024SamplesAtEveryBlockSize)
{
    const std::string vst = BuiltFile("ThinnerVst");
    ASSERT_FALSE(vst.empty()) << "ThinnerVst is not built";
    constexpr size_t kDelay = 1024;
    constexpr size_t kMaxLag = 2048;
    constexpr size_t kFrames = 12000;
    constexpr double kMinCorrelation = 0.95;  // the ripple lowers it a little below 1
    SeededRandom random(1024);

    vsttest::CTempFolder folder;
    CAudioFile in;
    in.m_lChannels = 2;
    in.m_lSampleRate = 44100;
    in.m_Samples = TestSignal(kFrames, random);
    const std::string inPath = (folder.Path() / "in.wav").string();
    const std::string outPath = (folder.Path() / "out.wav").string();
    std::string error;
    ASSERT_TRUE(WriteAudioFile(inPath, in, &error)) << error;

    for (const std::string& plugin :
         {vst, std::string(SUITE_PLUGIN_BUNDLE) + ":twnt", std::string(QUELLIX_UNIT_BUNDLE) + ":twnt"}) {
        for (int block : {64, 500, 1024}) {
            SCOPED_TRACE(plugin + ", block size " + std::to_string(block));
            const std::string command = std::string(QUELLIX_RENDER) + " --delay 0 --param 0=0 --block " +
                                        std::to_string(block) + " " + plugin + " " + inPath + " " + outPath;
            ASSERT_EQ(std::system(command.c_str()), 0) << command;
            CAudioFile out;
            ASSERT_TRUE(ReadAudioFile(outPath, &out, &error)) << error;
            ASSERT_EQ(out.m_Samples.size(), in.m_Samples.size());

            for (size_t channel = 0; channel < 2; ++channel) {
                auto correlation = [&](size_t lag) {
                    return vsttest::StereoCorrelation(in.m_Samples, out.m_Samples, channel, static_cast<long>(lag),
                                                      kMaxLag, kFrames);
                };
                size_t best = 0;
                double bestValue = correlation(0);
                for (size_t lag = 1; lag <= kMaxLag; ++lag) {
                    const double value = correlation(lag);
                    if (value > bestValue) {
                        best = lag;
                        bestValue = value;
                    }
                }
                EXPECT_EQ(best, kDelay) << "channel " << channel;
                EXPECT_GT(correlation(kDelay), kMinCorrelation) << "channel " << channel;
            }
        }
    }
}

}  // namespace
