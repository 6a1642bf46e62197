// The whole product as built (build/<config>/dist) and as installed by
// `cmake --install` into a scratch prefix with a space in its path: where each
// piece lies, which platform library each bundle brings into a fresh process
// (the shared one, or its own copy once copied elsewhere alone), the VST files
// loading without any, and the installed helpers running.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "effectfacts.h"
#include "helpertest.h"

namespace {

using namespace helpertest;

// The code files of our bundles that link the platform library, relative to
// the folder that holds the bundles.
const char* const kBundleCode[] = {
    "Quellix.component/Contents/MacOS/UnitPlugin.so",
    "SuitePlugin.bundle/Contents/MacOS/SuitePlugin.so",
    "Audio Quellix.app/Contents/MacOS/ProductSupport.bundle/Contents/MacOS/ProductSupport.so",
};
// Each bundle beside the others and the copy of the library it carries.
const char* const kTopBundles[] = {"Quellix.component", "SuitePlugin.bundle", "Audio Quellix.app", "HelpLauncher.app"};

fs::path VstCode(const fs::path& folder, const std::string& name)
{
    return folder / (name + ".vst") / "Contents" / "MacOS" / (name + ".so");
}

// The probe's run over the files; its "platform" lines as real paths.
struct CProbe {
    CRun run;
    std::vector<fs::path> platform;
};

CProbe LoadInFreshProcess(const std::vector<fs::path>& files)
{
    std::vector<std::string> command = {LOAD_PROBE};
    for (const fs::path& file : files)
        command.push_back(file.string());
    CProbe probe;
    probe.run = RunProgram(command);
    for (const std::string& line : Lines(probe.run.output))
        if (line.rfind("platform ", 0) == 0)
            probe.platform.push_back(fs::canonical(line.substr(9)));
    return probe;
}

// Every bundle's code loads together in a fresh process, which then holds the
// one platform library expected; each VST file loads alone without one.
void ExpectBundlesLoad(const fs::path& bundles, const fs::path& vstFolder, const fs::path& library)
{
    std::vector<fs::path> code;
    for (const char* file : kBundleCode)
        code.push_back(bundles / file);
    const CProbe probe = LoadInFreshProcess(code);
    EXPECT_EQ(probe.run.ExitStatus(), 0) << probe.run.output;
    EXPECT_EQ(probe.platform, std::vector<fs::path>{fs::canonical(library)}) << probe.run.output;
    for (const EffectFacts& facts : Effects()) {
        const CProbe vst = LoadInFreshProcess({VstCode(vstFolder, facts.vstFile)});
        EXPECT_EQ(vst.run.ExitStatus(), 0) << vst.run.output;
        EXPECT_TRUE(vst.platform.empty()) << facts.vstFile << " is self-contained";
    }
}

// The installed or built helpers run from where they lie: the help launcher
// opens page 1 of ProductSupport's book, the dialog helper page 100 of
// SuitePlugin's.
void ExpectHelpersRun(const fs::path& bundles)
{
    {
        CRunScope scope;
        const CRun run = RunProgram({(bundles / "HelpLauncher.app" / kHelpLauncherPath).string()});
        EXPECT_EQ(run.ExitStatus(), 0) << run.output << run.errors;
        ExpectOpened(scope.record,
                     HelpBook(bundles / "Audio Quellix.app/Contents/MacOS/ProductSupport.bundle", "Quellix/AudioSuite") /
                         "index.html");
    }
    {
        CRunScope scope;
        const CRun run = RunProgram({(bundles / "SuitePlugin.bundle" / kDialogHelperPath).string(), "--help"});
        EXPECT_EQ(run.ExitStatus(), 0) << run.output << run.errors;
        ExpectOpened(scope.record, HelpBook(bundles / "SuitePlugin.bundle", "Quellix/VST") / "plugins.html");
    }
}

TEST(ProductTree, HoldsEveryPieceAndEachBundleFindsTheSharedLibrary)
{
    for (const EffectFacts& facts : Effects())
        EXPECT_TRUE(fs::is_regular_file(VstCode(kProductTree, facts.vstFile))) << facts.vstFile;
    for (const char* bundle : kTopBundles)
        EXPECT_TRUE(fs::is_regular_file(kProductTree / bundle / "Contents/Frameworks/libQuellixPlatform.so")) << bundle;
    EXPECT_TRUE(fs::is_regular_file(kSuitePlugin / kDialogHelperPath));
    EXPECT_TRUE(fs::is_regular_file(kHelpLauncherApp / kHelpLauncherPath));
    ExpectBundlesLoad(kProductTree, kProductTree, kProductTree / "lib/libQuellixPlatform.so");
    ExpectHelpersRun(kProductTree);
}

class Install : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = new CTempFolder;
        s_Prefix = s_pFolder->Path() / "Quellix prefix";
        s_Install = RunProgram({CMAKE_COMMAND, "--install", QUELLIX_BUILD_TREE, "--prefix", s_Prefix.string()});
        s_Prefix = fs::canonical(s_Prefix);
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }
    void SetUp() override { ASSERT_EQ(s_Install.ExitStatus(), 0) << s_Install.output << s_Install.errors; }

    static fs::path Ours() { return s_Prefix / "lib" / "quellix"; }
    static fs::path Vst() { return s_Prefix / "lib" / "vst"; }

    static CTempFolder* s_pFolder;
    static fs::path s_Prefix;
    static CRun s_Install;
};

CTempFolder* Install::s_pFolder = nullptr;
fs::path Install::s_Prefix;
CRun Install::s_Install;

TEST_F(Install, PutsTheVstBundlesWhereHostsLookAndTheRestInOneFolder)
{
    std::vector<std::string> vst, ours, bundles;
    for (const fs::directory_entry& entry : fs::directory_iterator(Vst()))
        vst.push_back(entry.path().filename().string());
    for (const fs::directory_entry& entry : fs::directory_iterator(Ours()))
        ours.push_back(entry.path().filename().string());
    for (const EffectFacts& facts : Effects())
        bundles.push_back(std::string(facts.vstFile) + ".vst");
    std::sort(vst.begin(), vst.end());
    std::sort(ours.begin(), ours.end());
    std::sort(bundles.begin(), bundles.end());
    EXPECT_EQ(vst, bundles);
    EXPECT_EQ(ours, (std::vector<std::string>{"Audio Quellix.app", "HelpLauncher.app", "Quellix.component",
                                              "SuitePlugin.bundle", "lib"}));
}

TEST_F(Install, EachInstalledBundleFindsTheInstalledLibraryAndTheHelpersRun)
{
    ExpectBundlesLoad(Ours(), Vst(), Ours() / "lib/libQuellixPlatform.so");
    ExpectHelpersRun(Ours());
}

TEST_F(Install, ABundleCopiedElsewhereAloneLoadsItsOwnCopyOfTheLibrary)
{
    for (const char* file : kBundleCode) {
        SCOPED_TRACE(file);
        CSpacedFolder folder;
        const std::string top = fs::path(file).begin()->string();
        const fs::path bundle = folder.Copy(Ours() / top);
        const CProbe probe = LoadInFreshProcess({folder.Path() / file});
        EXPECT_EQ(probe.run.ExitStatus(), 0) << probe.run.output;
        EXPECT_EQ(probe.platform, std::vector<fs::path>{bundle / "Contents/Frameworks/libQuellixPlatform.so"});
    }
    // The dialog helper with the plug-in that holds it.
    CSpacedFolder folder;
    const fs::path suite = folder.Copy(Ours() / "SuitePlugin.bundle");
    CRunScope scope;
    const CRun run = RunProgram({(suite / kDialogHelperPath).string(), "--help", "--helpid", "300"});
    EXPECT_EQ(run.ExitStatus(), 0) << run.output << run.errors;
    ExpectOpened(scope.record, HelpBook(suite, "Quellix/VST") / "information.html");
}

}  // namespace
