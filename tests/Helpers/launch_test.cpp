// DialogHelper started through Launch Services with the argument arrays the
// AudioSuite editor builds, from a copy of SuitePlugin under a path with
// spaces: the help page reaches the help viewer, and the knob option set in
// the information dialog reaches a later process that loads SuitePlugin.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpertest.h"
#include "suitehost.h"

namespace {

using namespace helpertest;

fs::path HelperApplication(const fs::path& bundle)
{
    return bundle / "Contents" / "MacOS" / "DialogHelper.app";
}

TEST(LaunchedHelper, TheHelpButtonsArgumentsOpenTheEffectsPage)
{
    CRunScope scope;
    CSpacedFolder folder;
    const fs::path bundle = folder.Copy(kSuitePlugin);
    const std::vector<std::string> arguments = {"--help", "--helpid", "5"};

    const CRun run = LaunchAndWait(HelperApplication(bundle), arguments);
    EXPECT_EQ(run.ExitStatus(), 0) << run.output << run.errors;
    const std::vector<CLaunchRecordEntry> launches = Launches(scope.record);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].All("arg"), arguments);
    const std::string program = launches[0].Get("program");
    EXPECT_EQ(program, (bundle / kDialogHelperPath).string());
    EXPECT_EQ(Lines(run.output), (std::vector<std::string>{EchoLine(Concat({program}, arguments)),
                                                           "DialogHelper: success"}));
    ExpectOpened(scope.record, HelpBook(bundle, "Quellix/VST") / "cleaner.html");
}

TEST(LaunchedHelper, TheKnobOptionTickedInTheInformationDialogReachesALaterProcess)
{
    CRunScope scope("click KNOB 0\nclick CLOS 0\n");
    CSpacedFolder folder;
    const fs::path bundle = folder.Copy(kSuitePlugin);
    const std::vector<std::string> arguments = {"--info", "--showknoboption"};

    const CRun run = LaunchAndWait(HelperApplication(bundle), arguments);
    EXPECT_EQ(run.ExitStatus(), 0) << run.output << run.errors;
    const std::vector<CLaunchRecordEntry> launches = Launches(scope.record);
    ASSERT_EQ(launches.size(), 1u);
    // One 'iend', then the helper ends.
    EXPECT_EQ(Lines(run.output),
              (std::vector<std::string>{EchoLine(Concat({launches[0].Get("program")}, arguments)),
                                        "DialogHelper: show info", "DialogHelper: has window",
                                        "DialogHelper: got info close", "DialogHelper: success"}));
    EXPECT_EQ(CPreferenceFolders::Knob(scope.preferences.AnyUser()), "yes");

    // A host opens the plug-in later, which configures its service.
    CSuiteHost host;
    std::string error;
    ASSERT_TRUE(host.Load(bundle.string(), &error)) << error;
    EXPECT_TRUE(servicetest::LoadService(bundle)->KnobsDragVertical());
}

}  // namespace
