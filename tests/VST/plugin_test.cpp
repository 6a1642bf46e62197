// The test gain effect's plug-in files, loaded as a host loads them: exports,
// entry, identity, the central bundle's place and editor, two instances, and
// two of our files in one process.
#include <dlfcn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fourcc.h"
#include "vsthost.h"
#include "vsttest.h"

namespace {

using vsttest::CDepotLog;
using vsttest::CTempFolder;
namespace fs = std::filesystem;

constexpr float kTolerance = 1e-6f;  // float rounding of a gain of 1 or 0.5
// An empty list, compared against the log lines to check that no event was logged.
const std::vector<std::string> kNoLines;

// Matches whole lines only; a line that merely starts with the text does not count.
bool Contains(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Counts prefix matches, so "CreatePlugDepot" also counts "CreatePlugDepot Tarnwell Quellix".
size_t CountOf(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.compare(0, prefix.size(), prefix) == 0;
    }));
}

// Left output of one stereo block through an instance.
std::vector<float> RunBlock(CVstHost& host, std::vector<float> l, std::vector<float> r)
{
    // The same buffers go in as input and output, so the block runs in place. l is a copy, so it
    // holds the left output while the caller's input stays unchanged. The right channel's result
    // is discarded.
    float* io[2] = {l.data(), r.data()};
    host.ProcessReplacing(io, io, static_cast<int32_t>(l.size()));
    return l;
}

// Loads the bundle's binary directly and checks that it exports the four entry points and none of
// the internal symbols. It also checks that the registry entries write nothing back.
TEST(VstFile, ExportsOnlyItsEntries)
{
    CTempFolder folder;
    const std::string file = vsttest::MakeVstBundle(TEST_GAIN_VST, folder.Path());
    void* image = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(image, nullptr) << dlerror();
    for (const char* entry : {"VSTPluginMain", "main_macho", "SetRegistryKey", "GetRegistryKey"})
        EXPECT_NE(dlsym(image, entry), nullptr) << entry;
    // Loader globals, the shell, the platform stand-ins and the library stay inside.
    for (const char* hidden : {"fpRoutine", "rPakDepot", "CFRelease", "_ZN7CEffectD0Ev",
                               "_Z14TWAssertFailedPKcS0_jS0_", "_ZN11CFilterWrap12ProcessBlockEPPfS1_jb"})
        EXPECT_EQ(dlsym(image, hidden), nullptr) << hidden;

    auto getKey = reinterpret_cast<bool (*)(char*, char*, char*)>(dlsym(image, "GetRegistryKey"));
    auto setKey = reinterpret_cast<bool (*)(char*, char*, char*)>(dlsym(image, "SetRegistryKey"));
    // value starts as "stale", so the test can see GetRegistryKey clear it when it reports no key.
    char key[] = "Software", name[] = "Serial", value[32] = "stale";
    EXPECT_TRUE(setKey(key, name, value));
    EXPECT_FALSE(getKey(key, name, value));
    EXPECT_STREQ(value, "");
    dlclose(image);
}

// Both entry points refuse a missing host callback and a host that answers 0 to the version query.
// A host that reports 2400 gets an effect with the magic and the "tsg1" id.
TEST(VstFile, BothEntriesMakeAnInstanceForAVst2Host)
{
    CTempFolder folder;
    const std::string file = vsttest::MakeVstBundle(TEST_GAIN_VST, folder.Path());
    void* image = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(image, nullptr) << dlerror();
    typedef AEffect* (*Entry)(audioMasterCallback);
    auto noVst2 = [](AEffect*, int32_t, int32_t, intptr_t, void*, float) -> intptr_t { return 0; };
    auto vst24 = [](AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) -> intptr_t {
        return opcode == kHostVersion ? 2400 : 0;
    };
    for (const char* name : {"VSTPluginMain", "main_macho"}) {
        Entry entry = reinterpret_cast<Entry>(dlsym(image, name));
        EXPECT_EQ(entry(nullptr), nullptr) << name;
        EXPECT_EQ(entry(noVst2), nullptr) << name;
        AEffect* effect = entry(vst24);
        ASSERT_NE(effect, nullptr) << name;
        EXPECT_EQ(effect->magic, kEffectMagic);
        EXPECT_EQ(effect->uniqueID, FourCharCode("tsg1"));
        // Each instance is closed before the next entry is tried, and the image is released
        // afterwards.
        EXPECT_EQ(effect->dispatcher(effect, kEffClose, 0, 0, nullptr, 0.f), 1);
    }
    dlclose(image);
}

// Program 1 "Quiet" sets parameter 0 to 0.25. The percent display shows it as "25", and the gain
// becomes 2 · 0.25 = 0.5, so the left output is half the input.
TEST(VstFile, AnswersIdentityProgramsAndTextsThroughTheHost)
{
    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(TEST_GAIN_VST, &error)) << error;
    EXPECT_EQ(host.UniqueID(), FourCharCode("tsg1"));
    EXPECT_EQ(host.EffectName(), "Test Gain");
    EXPECT_EQ(host.ProductString(), "Test Gain");
    EXPECT_EQ(host.VendorString(), "Tarnwell, Inc.");
    EXPECT_EQ(host.VendorVersion(), 1000);
    EXPECT_EQ(host.PlugCategory(), 1);
    EXPECT_EQ(host.ProgramCount(), 3);
    EXPECT_EQ(host.ParameterCount(), 2);
    EXPECT_EQ(host.ProgramNameIndexed(2), "Silent");
    host.Start(44100.f, 512);
    host.SetProgram(1);
    EXPECT_EQ(host.ProgramName(), "Quiet");
    EXPECT_EQ(host.ParameterDisplay(0), "25");
    SeededRandom random(99);
    const std::vector<float> in = Noise(random, 512), right = Noise(random, 512);
    // Only the left channel is checked; right is there because the host needs stereo buffers.
    const std::vector<float> out = RunBlock(host, in, right);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(out[i], 0.5f * in[i], kTolerance) << "sample " << i;
}

// Where the plug-in file lies, where "AQX.pkd" lies, and whether it is used.
struct DepotPlace {
    const char* name;
    const char* file;   // relative to the test folder
    const char* depot;  // folder of AQX.pkd, relative to the test folder
    bool used;
};

// gtest prints a parameter with this overload, so failure messages show the case name instead of
// raw bytes.
void PrintTo(const DepotPlace& place, std::ostream* out)
{
    *out << place.name;
}

class DepotPlaceTest : public ::testing::TestWithParam<DepotPlace> {};

// Copies the plug-in to place.file, plants the logging bundle in place.depot and loads the
// plug-in. The bundle counts as used when the factory logged the product name and the effect
// announces an editor.
TEST_P(DepotPlaceTest, LoadsTheCentralBundleOnlyBesideTheBundleOrTheFile)
{
    const DepotPlace& place = GetParam();
    CTempFolder folder;
    const std::string file = vsttest::CopyFile(TEST_GAIN_VST, folder.Path() / place.file);
    CDepotLog log(vsttest::PlantDepot(TEST_DEPOT_WITH, folder.Path() / place.depot));
    ASSERT_TRUE(log.IsOpen());

    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(file, &error)) << error;
    const std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(Contains(lines, "CreatePlugDepot Tarnwell Quellix"), place.used) << place.name;
    // The logging editor's constructor sets this flag, so it follows whether the central bundle
    // was used.
    EXPECT_EQ((host.Effect()->flags & kEffFlagsHasEditor) != 0, place.used) << place.name;
}

// Only the folder holding the .vst bundle and the plain file's own folder are used. Folders
// further up, a folder without the .vst suffix, a bundle without Contents and the inside of the
// bundle are not. The last argument turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Places, DepotPlaceTest,
    ::testing::Values(
        DepotPlace{"BundleFolder", "Plugins/TestGainVst.vst/Contents/MacOS/TestGainVst.so", "Plugins", true},
        DepotPlace{"PlainFileBeside", "a/b/c/TestGainVst.so", "a/b/c", true},
        DepotPlace{"PlainFileFourUp", "a/b/c/TestGainVst.so", "", false},
        DepotPlace{"NotAVstFolder", "a/Foo/Contents/MacOS/TestGainVst.so", "a", false},
        DepotPlace{"NoContentsFolder", "a/X.vst/Other/MacOS/TestGainVst.so", "a", false},
        DepotPlace{"InsideTheBundle", "a/X.vst/Contents/MacOS/TestGainVst.so", "a/X.vst/Contents/MacOS", false}),
    [](const ::testing::TestParamInfo<DepotPlace>& info) { return std::string(info.param.name); });

// The bundle and the central bundle live in "real", and only a link sits in "links". A logged
// factory call shows that the place is found from the link's target, not from the link's folder.
TEST(VstDepot, FollowsLinksToTheRealBundle)
{
    CTempFolder folder;
    const std::string real = vsttest::MakeVstBundle(TEST_GAIN_VST, folder.Path() / "real");
    CDepotLog log(vsttest::PlantDepot(TEST_DEPOT_WITH, folder.Path() / "real"));
    fs::create_directories(folder.Path() / "links");
    const fs::path link = folder.Path() / "links" / "TestGainVst.so";
    fs::create_symlink(real, link);

    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(link.string(), &error)) << error;
    EXPECT_TRUE(Contains(log.Lines(), "CreatePlugDepot Tarnwell Quellix"));
}

// An instance in Plugins/TestGainVst.vst with the logging central bundle.
class VstEditorTest : public ::testing::Test {
protected:
    // The bundle and the central bundle both go into Plugins, as in the BundleFolder case, so the
    // bundle is used. A failed assertion here stops the test before its body runs.
    void SetUp() override
    {
        m_File = vsttest::MakeVstBundle(TEST_GAIN_VST, m_Folder.Path() / "Plugins");
        m_Log.reset(new CDepotLog(vsttest::PlantDepot(TEST_DEPOT_WITH, m_Folder.Path() / "Plugins")));
        ASSERT_TRUE(m_Log->IsOpen());
    }

    CTempFolder m_Folder;
    std::string m_File;
    // Members are destroyed in reverse order, so m_Log goes before m_Folder.
    std::unique_ptr<CDepotLog> m_Log;
};

// Construction logs one ProgramChanged. Each SetParameter logs one line formatted with three
// decimals, and SetProgram logs one more. The host lives in an inner block, so its destruction
// happens before the final check, which must see only ReleaseDepot.
TEST_F(VstEditorTest, HearsOneProgramAtConstructionEveryParameterSetAndOneRelease)
{
    {
        CVstHost host;
        std::string error;
        ASSERT_TRUE(host.Load(m_File, &error)) << error;
        EXPECT_EQ(m_Log->Lines(), (std::vector<std::string>{"CreatePlugDepot Tarnwell Quellix", "ProgramChanged"}));
        m_Log->Clear();

        host.SetParameter(0, 0.3f);
        host.SetParameter(1, 0.6f);
        host.SetProgram(2);
        EXPECT_EQ(m_Log->Lines(), (std::vector<std::string>{"ParameterChanged 0 0.300", "ParameterChanged 1 0.600",
                                                            "ProgramChanged"}));
        m_Log->Clear();

        // The editor the central object supplies is the one the host opens.
        ERect* rect = nullptr;
        EXPECT_EQ(host.Dispatch(kEffEditGetRect, 0, 0, &rect), 1);
        ASSERT_NE(rect, nullptr);
        // bottom is the third field of the editor's rectangle {0, 0, 130, 400}.
        EXPECT_EQ(rect->bottom, 130);
        // A dummy window handle; the logging editor only records the open call.
        int window = 0;
        EXPECT_EQ(host.Dispatch(kEffEditOpen, 0, 0, &window), 1);
        host.Dispatch(kEffEditClose);
        EXPECT_EQ(m_Log->Lines(), (std::vector<std::string>{"open", "close"}));
        m_Log->Clear();
    }
    EXPECT_EQ(m_Log->Lines(), std::vector<std::string>{"ReleaseDepot"});
}

TEST_F(VstEditorTest, AKnobTurnedInTheEditorReachesTheHostAsAutomation)
{
    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(m_File, &error)) << error;
    // DepotTurnKnob finds the editor whose effect owns this AEffect record and then brackets the
    // change with begin and end edit.
    auto turnKnob = m_Log->Find<bool (*)(AEffect*, int32_t, float)>("DepotTurnKnob");
    ASSERT_NE(turnKnob, nullptr);
    // Clears events from loading, so exactly the three knob events remain.
    host.m_Events.clear();
    ASSERT_TRUE(turnKnob(host.Effect(), 0, 0.75f));

    ASSERT_EQ(host.m_Events.size(), 3u);
    EXPECT_EQ(host.m_Events[0].m_lOpcode, kHostBeginEdit);
    EXPECT_EQ(host.m_Events[1].m_lOpcode, kHostAutomate);
    EXPECT_EQ(host.m_Events[1].m_lIndex, 0);
    EXPECT_EQ(host.m_Events[1].m_fValue, 0.75f);
    EXPECT_EQ(host.m_Events[2].m_lOpcode, kHostEndEdit);
    EXPECT_EQ(host.m_Events[2].m_lIndex, 0);
    EXPECT_FLOAT_EQ(host.GetParameter(0), 0.75f);
    EXPECT_TRUE(Contains(m_Log->Lines(), "ParameterChanged 0 0.750"));
}

// Each load runs the factory once, so there are two central objects. Setting the first instance's
// gain parameter to 0.25 logs only one line, while the second keeps its Unity 0.5, which means a
// gain of 1.
TEST_F(VstEditorTest, TwoInstancesHaveTheirOwnEffectAndCentralObject)
{
    CVstHost first, second;
    std::string error;
    ASSERT_TRUE(first.Load(m_File, &error)) << error;
    ASSERT_TRUE(second.Load(m_File, &error)) << error;
    EXPECT_EQ(CountOf(m_Log->Lines(), "CreatePlugDepot"), 2u);
    first.Start(44100.f, 256);
    second.Start(44100.f, 256);
    m_Log->Clear();

    first.SetParameter(0, 0.25f);  // gain 0.5; the second stays at 1
    EXPECT_EQ(m_Log->Lines(), std::vector<std::string>{"ParameterChanged 0 0.250"});
    EXPECT_FLOAT_EQ(second.GetParameter(0), 0.5f);
    SeededRandom random(7);
    const std::vector<float> in = Noise(random, 256), right = Noise(random, 256);
    const std::vector<float> a = RunBlock(first, in, right), b = RunBlock(second, in, right);
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_NEAR(a[i], 0.5f * in[i], kTolerance) << "sample " << i;
        ASSERT_NEAR(b[i], in[i], kTolerance) << "sample " << i;
    }

    second.Unload();
    // Unloading one instance releases only its own central object.
    EXPECT_EQ(CountOf(m_Log->Lines(), "ReleaseDepot"), 1u);
    first.SetParameter(0, 0.5f);
    // The log was not cleared after the first change, so 2 means the first instance's editor still
    // logs after the second is gone.
    EXPECT_EQ(CountOf(m_Log->Lines(), "ParameterChanged"), 2u);
}

// The central bundle without the factory logs nothing and gives no editor flag. GetRect returns 0,
// yet parameters still round-trip through the effect.
TEST(VstDepot, ABundleWithoutTheFactoryGivesNoEditor)
{
    CTempFolder folder;
    const std::string file = vsttest::MakeVstBundle(TEST_GAIN_VST, folder.Path());
    CDepotLog log(vsttest::PlantDepot(TEST_DEPOT_WITHOUT, folder.Path()));
    ASSERT_TRUE(log.IsOpen());
    CVstHost host;
    std::string error;
    ASSERT_TRUE(host.Load(file, &error)) << error;
    EXPECT_EQ(host.Effect()->flags & kEffFlagsHasEditor, 0);
    ERect* rect = nullptr;
    EXPECT_EQ(host.Dispatch(kEffEditGetRect, 0, 0, &rect), 0);
    host.Start(44100.f, 64);
    host.SetParameter(0, 0.1f);
    EXPECT_FLOAT_EQ(host.GetParameter(0), 0.1f);
    EXPECT_EQ(log.Lines(), kNoLines);
}

// The two builds keep their own ids and names in one process. At the Unity preset, the plain file
// passes the input through and the inverted file negates it.
TEST(VstFiles, TwoOfOurFilesInOneProcessEachRunTheirOwnEffect)
{
    CVstHost plain, inverted;
    std::string error;
    ASSERT_TRUE(plain.Load(TEST_GAIN_VST, &error)) << error;
    ASSERT_TRUE(inverted.Load(TEST_GAIN_INVERTED_VST, &error)) << error;
    EXPECT_EQ(plain.UniqueID(), FourCharCode("tsg1"));
    EXPECT_EQ(inverted.UniqueID(), FourCharCode("tsg2"));
    EXPECT_EQ(plain.EffectName(), "Test Gain");
    EXPECT_EQ(inverted.EffectName(), "Test Gain Inverted");
    plain.Start(48000.f, 128);
    inverted.Start(48000.f, 128);
    SeededRandom random(3);
    const std::vector<float> in = Noise(random, 128), right = Noise(random, 128);
    const std::vector<float> a = RunBlock(plain, in, right), b = RunBlock(inverted, in, right);
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_NEAR(a[i], in[i], kTolerance) << "sample " << i;
        ASSERT_NEAR(b[i], -in[i], kTolerance) << "sample " << i;
    }
}

}  // namespace

namespace {

TEST(VstAssert, ReportsWithTheCLibrarysStandardReportNamingTheFunction)
{
    // Runs the probe through the shell with stderr merged into the pipe, so the assertion report
    // is read too.
    FILE* pipe = popen(VST_ASSERT_PROBE " 2>&1", "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        output += buffer;
    // pclose returns the wait status that the macros below decode.
    const int status = pclose(pipe);
    EXPECT_THAT(output, testing::ContainsRegex("tests/VST/probe/assertprobe\\.cpp:[0-9]+: main: Assertion "
                                               "`argc == 0' failed\\."));
    // Aborted, as the shell that ran it reports it.
    const bool aborted = (WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) ||
                         (WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGABRT);
    // A shell can report the abort as exit code 128 + SIGABRT rather than as the signal, so both
    // forms count.
    EXPECT_TRUE(aborted) << status;
}

}  // namespace
