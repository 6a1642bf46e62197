// DialogHelper as a real process, run from a copy of SuitePlugin under a path
// with spaces: its command line, its link to the containing bundle, both
// modes and the information dialog's end. Every run has its own preference
// folders and Launch Services record.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "helpertest.h"

namespace {

using namespace helpertest;

// The lines a help run prints after echoing its command line; a run that chooses no mode prints
// kNoArguments instead and exits with 1.
const std::vector<std::string> kSuccess = {"DialogHelper: success"};
const std::vector<std::string> kNoArguments = {"DialogHelper: no arguments"};
// The information mode, its dialog cancelled by the script.
const std::vector<std::string> kInformation = {"DialogHelper: show info", "DialogHelper: has window",
                                               "DialogHelper: got info close", "DialogHelper: success"};
// The script each run is given; in the information mode it closes the dialog, which is what makes
// the helper print "got info close" before "success".
const char kCancel[] = "click CLOS 1\n";

// One copy of SuitePlugin, under a folder whose path has spaces, serves every test of the suite;
// s_Bundle points into s_pFolder, so it is only usable between SetUpTestSuite and
// TearDownTestSuite.
class DialogHelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_pFolder = new CSpacedFolder;
        s_Bundle = s_pFolder->Copy(kSuitePlugin);
    }
    static void TearDownTestSuite()
    {
        delete s_pFolder;
        s_pFolder = nullptr;
    }

    // The full argv of a run: the helper's path inside the bundle, then the arguments; the
    // expected echo line is built from this same vector, so both agree on quoting of the spaced
    // path.
    static std::vector<std::string> Command(const fs::path& bundle, const std::vector<std::string>& arguments)
    {
        return Concat({(bundle / kDialogHelperPath).string()}, arguments);
    }
    // Where a help page is expected to be opened from: the bundle's help book for "Quellix/VST".
    static fs::path Page(const std::string& page) { return HelpBook(s_Bundle, "Quellix/VST") / page; }

    static CSpacedFolder* s_pFolder;
    static fs::path s_Bundle;
};

CSpacedFolder* DialogHelperTest::s_pFolder = nullptr;
fs::path DialogHelperTest::s_Bundle;

TEST_F(DialogHelperTest, TheCommandLineChoosesTheModeAndThePage)
{
    // Status 1 with kNoArguments means no mode was chosen; the page follows the help number, so no
    // number gives page 100 (plugins.html), 5 gives cleaner.html, and 0, whether from "abc" or
    // from a value clamped past int, gives index.html.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::vector<std::string> lines;  // after the echo of the command line
        std::string page;                // the page opened, empty for none
    } cases[] = {
        {"no arguments", {}, 1, kNoArguments, ""},
        {"help alone: page 100", {"--help"}, 0, kSuccess, "plugins.html"},
        {"the later mode wins: help", {"--info", "--help"}, 0, kSuccess, "plugins.html"},
        {"the later mode wins: information", {"--help", "--info"}, 0, kInformation, ""},
        {"a number before help", {"--helpid", "5", "--help"}, 0, kSuccess, "cleaner.html"},
        {"a number after help", {"--help", "--helpid", "5"}, 0, kSuccess, "cleaner.html"},
        {"helpname and host take their arguments", {"--helpname", "x", "--host", "y", "--help"}, 0, kSuccess,
         "plugins.html"},
        {"host takes even --help as its argument", {"--host", "--help"}, 1, kNoArguments, ""},
        {"helpname takes even --help as its argument", {"--helpname", "--help"}, 1, kNoArguments, ""},
        {"one dash for the first option", {"-info"}, 0, kInformation, ""},
        {"one dash later is not recognised", {"--helpid", "5", "-info"}, 1, kNoArguments, ""},
        {"--help is not taken for --helpid", {"--help", "7"}, 0, kSuccess, "plugins.html"},
        {"a number that is none gives 0: the start page", {"--help", "--helpid", "abc"}, 0, kSuccess, "index.html"},
        {"a number past int is held to it: the start page", {"--help", "--helpid", "99999999999"}, 0, kSuccess,
         "index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scope per case, with its own preference folders and Launch Services record, so a
        // page opened by one case cannot satisfy the next case's check.
        CRunScope scope(kCancel);
        const std::vector<std::string> command = Command(s_Bundle, c.arguments);
        const CRun run = RunProgram(command);
        EXPECT_EQ(run.ExitStatus(), c.status) << run.output << run.errors;
        // The output must be exactly the echo of the command followed by the case's lines, with
        // nothing extra between or after.
        EXPECT_EQ(Lines(run.output), Concat({EchoLine(command)}, c.lines));
        // An empty path checks that nothing was opened.
        ExpectOpened(scope.record, c.page.empty() ? fs::path() : Page(c.page));
    }
}

TEST_F(DialogHelperTest, WithoutTheContainingBundleOrItsExportThereIsNoLibrary)
{
    // The platform library is not beside these copies: the run names it.
    cftest::CEnvironment environment;
    environment.Set("LD_LIBRARY_PATH", (kProductTree / "lib").c_str());
    // From a folder just below the root, the third climb finds no folder.
    std::string belowRoot = "/tmp/quellix-helper-XXXXXX";
    // mkdtemp rewrites the XXXXXX in the string's own buffer, which is why a writable std::string
    // is passed; on failure the test stops here.
    ASSERT_NE(mkdtemp(belowRoot.data()), nullptr);
    // In both cases the expected output puts the failure message before the echo of the command,
    // then "no library".
    const struct {
        const char* name;
        fs::path program;  // where the helper is copied
        const char* message;
        std::vector<std::string> arguments;
    } cases[] = {
        {"a climb step finds no folder", fs::path(belowRoot) / "DialogHelper",
         "DialogHelper: can't open containing bundle", {"--help"}},
        // Without a mode as well: the library is checked first.
        {"an existing folder without the export", s_pFolder->Path() / "Empty.bundle" / kDialogHelperPath,
         "DialogHelper: export not found", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither the temporary folder nor Empty.bundle has the helper's subfolders yet, so they
        // are made before the copy.
        fs::create_directories(c.program.parent_path());
        fs::copy_file(kSuitePlugin / kDialogHelperPath, c.program);
        // No script: these runs end before any dialog could need one.
        CRunScope scope;
        const std::vector<std::string> command = Concat({c.program.string()}, c.arguments);
        const CRun run = RunProgram(command);
        EXPECT_EQ(run.ExitStatus(), 1);
        EXPECT_EQ(Lines(run.output),
                  (std::vector<std::string>{c.message, EchoLine(command), "DialogHelper: no library"}));
        ExpectOpened(scope.record, "");
    }
    fs::remove_all(belowRoot);
}

// The text of a static text in a window dump ("" when there is none).
std::string DumpedText(const std::string& dump, const std::string& signature)
{
    // For a dump line such as static-text 'VERS' 0 text "Version 1.3 Build 42" and signature
    // "VERS" this yields Version 1.3 Build 42; with no closing quote, the substring runs to the
    // end of the dump.
    const std::string start = "static-text '" + signature + "' 0 text \"";
    const size_t at = dump.find(start);
    if (at == std::string::npos)
        return "";
    const size_t from = at + start.size();
    return dump.substr(from, dump.find('"', from) - from);
}

TEST_F(DialogHelperTest, TheDialogShowsSuitePluginsOwnVersionAndOffersTheKnobOptionWhenAsked)
{
    // The build stamp is read from the service loaded out of the same bundle copy, and the
    // dialog's version text must contain that number.
    const int32_t stamp = servicetest::LoadService(s_Bundle)->GetProductVersion()->lBuild;
    EXPECT_TRUE(servicetest::IsThisBuildsStamp(stamp)) << "SuitePlugin stamps its build when it loads";
    const struct {
        std::vector<std::string> arguments;
        bool knob;  // the nib "Info", which has the check box
    } cases[] = {{{"--info", "--showknoboption"}, true}, {{"--info"}, false}};
    for (const auto& c : cases) {
        // The argument count, 2 or 1, tells the two cases apart in a failure.
        SCOPED_TRACE(c.arguments.size());
        // The dump step runs while the dialog is open, so its controls are printed before the
        // cancel closes it.
        CRunScope scope("dump\n" + std::string(kCancel));
        const CRun run = RunProgram(Command(s_Bundle, c.arguments));
        EXPECT_EQ(run.ExitStatus(), 0);
        EXPECT_EQ(DumpedText(run.output, "VERS"), "Version 1.3 Build " + std::to_string(stamp));
        // The check box appears exactly when --showknoboption was given.
        EXPECT_EQ(run.output.find("check-box 'KNOB' 0") != std::string::npos, c.knob) << run.output;
    }
}

TEST_F(DialogHelperTest, AnExhaustedScriptEndsTheLoopWithItsReason)
{
    // A script holding only a comment has no steps; "success" then comes before "got info close",
    // since the dialog is closed only as the process exits.
    CRunScope scope("# nothing to do\n");
    const std::vector<std::string> command = Command(s_Bundle, {"--info"});
    const CRun run = RunProgram(command);
    EXPECT_EQ(run.ExitStatus(), 0);
    // The dialog still open at exit is closed by the service, which sends its one 'iend'.
    EXPECT_EQ(Lines(run.output), Concat({EchoLine(command)}, {"DialogHelper: show info", "DialogHelper: has window",
                                                              "DialogHelper: success", "DialogHelper: got info close"}));
    EXPECT_NE(run.errors.find("has no more steps; the application event loop quits"), std::string::npos) << run.errors;
}

TEST_F(DialogHelperTest, WithoutTheDialogsResourcesEachModeStillSucceeds)
{
    // A separate copy, so removing its Resources leaves the shared bundle whole for the other
    // tests.
    const fs::path bundle = s_pFolder->Copy(kSuitePlugin, "Bare.bundle");
    fs::remove_all(bundle / "Contents" / "Resources");
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> lines;
    } cases[] = {
        {{"--info"}, {"DialogHelper: show info", "DialogHelper: no windows opened", "DialogHelper: success"}},
        {{"--help"}, kSuccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        CRunScope scope(kCancel);
        const std::vector<std::string> command = Command(bundle, c.arguments);
        const CRun run = RunProgram(command);
        EXPECT_EQ(run.ExitStatus(), 0);
        EXPECT_EQ(Lines(run.output), Concat({EchoLine(command)}, c.lines));
        // Without Resources the help run opens no page, yet both modes exit with 0.
        ExpectOpened(scope.record, "");
    }
}

}  // namespace
