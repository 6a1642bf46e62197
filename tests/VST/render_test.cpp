// The renderer as a user runs it, and the host library against a VST 2.4
// plug-in from someone else.
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vsthost.h"
#include "vsttest.h"
#include "wavfile.h"

namespace {

using vsttest::CTempFolder;

constexpr float kTolerance = 1e-6f;  // float rounding of a gain of 0.5

struct CRun {
    int status;
    std::string output;  // standard output and error
};

CRun Render(const std::string& arguments)
{
    const std::string command = std::string(QUELLIX_RENDER) + " " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    CRun run{-1, ""};
    if (pipe == nullptr)
        return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string WriteNoise(const CTempFolder& folder, int32_t channels, size_t frames, uint32_t seed)
{
    CAudioFile file;
    file.m_lChannels = channels;
    file.m_lSampleRate = 44100;
    file.m_Samples = vsttest::Noise(frames * static_cast<size_t>(channels), seed);
    const std::string path = (folder.Path() / "in.wav").string();
    std::string error;
    EXPECT_TRUE(WriteAudioFile(path, file, &error)) << error;
    return path;
}

TEST(Renderer, RunsAFileThroughAPlugInWithProgramAndParameters)
{
    CTempFolder folder;
    const uint32_t seed = TestSeed(11);
    for (int32_t channels : {1, 2}) {
        for (const char* settings : {"--program 1", "--param 0=0.25", "--program 2 --param 0=0.25 --block 64"}) {
            SCOPED_TRACE(std::to_string(channels) + " channels, " + settings + ", seed " + std::to_string(seed));
            const std::string in = WriteNoise(folder, channels, 3000, seed);
            const std::string out = (folder.Path() / "out.wav").string();
            const CRun run = Render(std::string(settings) + " " + TEST_GAIN_VST + " " + in + " " + out);
            ASSERT_EQ(run.status, 0) << run.output;

            CAudioFile a, b;
            std::string error;
            ASSERT_TRUE(ReadAudioFile(in, &a, &error)) << error;
            ASSERT_TRUE(ReadAudioFile(out, &b, &error)) << error;
            ASSERT_EQ(b.m_lChannels, channels);
            ASSERT_EQ(b.m_lSampleRate, 44100);
            ASSERT_EQ(b.m_Samples.size(), a.m_Samples.size());
            for (size_t i = 0; i < a.m_Samples.size(); ++i)
                ASSERT_NEAR(b.m_Samples[i], 0.5f * a.m_Samples[i], kTolerance) << "sample " << i;
        }
    }
}

TEST(Renderer, FailsClearlyOnBadInput)
{
    CTempFolder folder;
    const std::string in = WriteNoise(folder, 2, 100, 1);
    const std::string out = (folder.Path() / "out.wav").string();
    const std::string depotCode = std::string(TEST_DEPOT_WITH) + "/Contents/MacOS/AQX.so";
    const std::string gain = TEST_GAIN_VST;
    const std::string suite = SUITE_PLUGIN_BUNDLE;
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"/nonexistent/Missing.so " + in + " " + out, "no such file: /nonexistent/Missing.so"},
        {in + " " + in + " " + out, "not a plug-in library"},
        {depotCode + " " + in + " " + out, "not a VST plug-in (no VSTPluginMain)"},
        {gain + " /nonexistent/in.wav " + out, "cannot read /nonexistent/in.wav"},
        {gain + " " + in + " /nonexistent/folder/out.wav", "cannot write /nonexistent/folder/out.wav"},
        {"--program 3 " + gain + " " + in + " " + out, "program 3 out of range"},
        {"--param 2=0.5 " + gain + " " + in + " " + out, "parameter 2 out of range"},
        {"--block 0 " + gain + " " + in + " " + out, "bad block size: 0"},
        {"--block -64 " + gain + " " + in + " " + out, "bad block size: -64"},
        {"--block 12x " + gain + " " + in + " " + out, "bad block size: 12x"},
        {"--program -1 " + gain + " " + in + " " + out, "bad program: -1"},
        {"--param 0 " + gain + " " + in + " " + out, "bad parameter setting"},
        {"--param 0=1.5 " + gain + " " + in + " " + out, "bad parameter setting"},
        {"--param x=0.5 " + gain + " " + in + " " + out, "bad parameter setting"},
        {"--param 0=nan " + gain + " " + in + " " + out, "bad parameter setting"},
        {"--loud " + gain + " " + in + " " + out, "unknown option: --loud"},
        {suite + ":twzz " + in + " " + out, "no effect type 'twzz' in " + suite},
        {"--program 1 " + suite + ":twnt " + in + " " + out, "program 1 out of range (the plug-in has 1)"},
        {"--param 1=0.5 " + suite + ":twnt " + in + " " + out, "parameter 1 out of range (the plug-in has 1)"},
        {folder.Path().string() + ":twnt " + in + " " + out, "no such file: " + folder.Path().string()},
        {gain + " " + in, "expected PLUGIN IN OUT"},
        {gain + " " + in + " " + out + " --block", "--block needs a value"},
    };
    for (const Case& c : cases) {
        const CRun run = Render(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_NE(run.output.find("QuellixRender: " + c.message), std::string::npos)
            << c.arguments << "\n" << run.output;
    }
}

// A VST 2.4 plug-in built by someone else, from the distribution's packages
// (tools/deps.sh installs it): our host side must drive it as any host would.
TEST(ThirdPartyPlugin, LoadsAndProcessesWithTheMeasuredGainItsDisplayShows)
{
    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(THIRD_PARTY_VST, &error)) << error << " (tools/deps.sh installs dpf-plugins-vst)";
    EXPECT_EQ(host.EffectName(), "3 Band EQ");
    EXPECT_FALSE(host.VendorString().empty());
    EXPECT_EQ(host.Effect()->numInputs, 2);
    EXPECT_EQ(host.Effect()->numOutputs, 2);
    EXPECT_NE(host.Effect()->flags & kEffFlagsCanReplacing, 0);
    ASSERT_GE(host.ParameterCount(), 4);
    EXPECT_EQ(host.ParameterName(3), "Master");
    EXPECT_EQ(host.ParameterLabel(3), "dB");

    constexpr double kRate = 44100.0;
    constexpr size_t kFrames = 44100;
    constexpr double kTolDb = 0.1;
    host.Start(static_cast<float>(kRate), 512);
    const std::vector<float> tone = vsttest::Sine(kFrames, 1000.0, kRate, 0.25);
    std::vector<float> interleaved(2 * kFrames);
    for (size_t i = 0; i < kFrames; ++i)
        interleaved[2 * i] = interleaved[2 * i + 1] = tone[i];
    auto gainDb = [&]() {
        const std::vector<float> out = RenderInterleaved(host, interleaved, 2, 512);
        double in = 0.0, sum = 0.0;
        for (size_t i = kFrames; i < 2 * kFrames; ++i) {  // the second half, past any settling
            in += static_cast<double>(interleaved[i]) * interleaved[i];
            sum += static_cast<double>(out[i]) * out[i];
        }
        return 10.0 * std::log10(sum / in);
    };

    EXPECT_NEAR(gainDb(), 0.0, kTolDb);  // every band and the master at 0 dB
    host.SetParameter(3, 0.f);
    EXPECT_EQ(host.GetParameter(3), 0.f);
    const double shown = std::stod(host.ParameterDisplay(3));
    EXPECT_LT(shown, -6.0);
    EXPECT_NEAR(gainDb(), shown, kTolDb);
    host.Stop();
}

}  // namespace
