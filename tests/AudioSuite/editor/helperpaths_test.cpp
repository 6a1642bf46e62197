// The editor's buttons start the real dialog helper, end to end: a host opens
// an effect's editor in a copy of SuitePlugin under a path with spaces; a
// press on a button starts DialogHelper from that copy through Launch
// Services, which loads the copy's code and opens the help page or shows the
// information dialog; the knob option chosen there reaches a host started
// later. Each test has its own preference folders, Launch Services record and
// event script.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controlconversion.h"
#include "editorhost.h"
#include "helpertest.h"

namespace {

using namespace editortest;
using namespace helpertest;

// Where the editor's buttons are (view coordinates).
constexpr CCoord kHelpH = 222, kInformationH = 129, kButtonV = 90;

// What one press printed: the editor's lines ("Kestrel: …") and the
// helper's, each in its order; the helper's wait status.
struct CPress {
    std::vector<std::string> editor;
    std::vector<std::string> helper;
    int status = -1;
    std::string errors;
};

// Opens the type's editor in the bundle, presses and releases at (h, v) and
// waits for the one helper that the press starts.
CPress PressAndWait(const fs::path& bundle, const char (&type)[5], CCoord h, CCoord v,
                    const CLaunchRecord& record)
{
    CEditorHost host;
    host.Open(type, bundle);
    host.Attach();
    COutputToFiles files;
    host.Click(h, v);
    CPress press;
    const std::vector<CLaunchRecordEntry> launches = Launches(record);
    if (launches.size() == 1)
        press.status = WaitForLaunched(std::stoi(launches[0].Get("pid")), record);
    files.Restore();
    for (const std::string& line : Lines(files.Output()))
        (line.rfind("Kestrel: ", 0) == 0 ? press.editor : press.helper).push_back(line);
    press.errors = files.Errors();
    return press;
}

std::vector<std::string> EditorLines(const fs::path& bundle)
{
    return {"Kestrel: launch helper " + (bundle / "Contents/MacOS/DialogHelper.app").string(),
            "Kestrel: launched err=0"};
}

TEST(EditorHelperPaths, TheHelpButtonStartsTheHelperWhichOpensTheEffectsPage)
{
    CRunScope scope;
    CSpacedFolder folder;
    const fs::path bundle = folder.Copy(kSuitePlugin);
    const CPress press = PressAndWait(bundle, "twcL", kHelpH, kButtonV, scope.record);
    EXPECT_EQ(WEXITSTATUS(press.status), 0) << press.errors;
    EXPECT_TRUE(WIFEXITED(press.status));
    EXPECT_EQ(press.editor, EditorLines(bundle));
    const std::vector<std::string> arguments = {(bundle / kDialogHelperPath).string(), "--help", "--helpid", "5"};
    EXPECT_EQ(press.helper, (std::vector<std::string>{EchoLine(arguments), "DialogHelper: success"}));
    // The Cleaner's page of the book that SuitePlugin's own service uses.
    ExpectOpened(scope.record, HelpBook(bundle, "Quellix/VST") / "cleaner.html");
}

TEST(EditorHelperPaths, TheKnobOptionTickedThroughTheInformationButtonReachesALaterHost)
{
    CRunScope scope("click KNOB 0\nclick CLOS 0\n");
    CSpacedFolder folder;
    const fs::path bundle = folder.Copy(kSuitePlugin);
    const CPress press = PressAndWait(bundle, "twnt", kInformationH, kButtonV, scope.record);
    EXPECT_TRUE(WIFEXITED(press.status));
    EXPECT_EQ(WEXITSTATUS(press.status), 0) << press.errors;
    EXPECT_EQ(press.editor, EditorLines(bundle));
    const std::vector<std::string> arguments = {(bundle / kDialogHelperPath).string(), "--info", "--showknoboption"};
    // One 'iend': the dialog closed once.
    EXPECT_EQ(press.helper, (std::vector<std::string>{EchoLine(arguments), "DialogHelper: show info",
                                                      "DialogHelper: has window", "DialogHelper: got info close",
                                                      "DialogHelper: success"}));
    EXPECT_EQ(CPreferenceFolders::Knob(scope.preferences.AnyUser()), "yes");

    // A host started later drags Noise Thinner's first knob 40 pixels up: a
    // linear knob moves a whole range every 200 pixels from its start, 0.418.
    const CRun later = RunProgram({KNOB_PROBE, bundle.string()});
    ASSERT_EQ(later.ExitStatus(), 0) << later.output;
    EXPECT_NEAR(ControlValueToParameter(std::stoi(later.output)), 0.418 + 40.0 / 200.0, 1e-6);
}

}  // namespace
