// HelpLauncher as a real process, copied with what lies beside it into a
// folder whose path has spaces: the help page it asks the viewer for, the
// product application missing, and its own nib failing.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exitstatus.h"
#include "helpertest.h"

namespace {

using namespace helpertest;

const fs::path kSupportInApplication = fs::path("Audio Quellix.app") / "Contents" / "MacOS" / "ProductSupport.bundle";

// A support bundle of resources only: a help book with a start page and, when
// given, a map.
void WriteSupportBook(const fs::path& folder, const std::string& map)
{
    const fs::path book = folder / kSupportInApplication / "Contents" / "Resources" / "Quellix" / "AudioSuite";
    cftest::WriteFile(book / "index.html", "<html></html>");
    if (!map.empty())
        cftest::WriteFile(book / "ContextMap.xml", map);
}

TEST(HelpLauncher, OpensPageOneOfTheSupportBundlesBookOrSaysItIsMissing)
{
    const struct {
        const char* name;
        std::function<void(const fs::path&)> beside;  // what lies beside HelpLauncher.app
        std::string page;                              // relative to the folder; empty: none
        std::string output;
    } cases[] = {
        {"the product application",
         [](const fs::path& folder) { fs::copy(kProductTree / "Audio Quellix.app", folder / "Audio Quellix.app",
                                               fs::copy_options::recursive); },
         (kSupportInApplication / "Contents/Resources/Quellix/AudioSuite/index.html").string(), ""},
        {"a map naming page 1",
         [](const fs::path& folder) {
             WriteSupportBook(folder, cftest::PropertyListXml("<dict><key>1</key><string>welcome.html</string></dict>"));
         },
         (kSupportInApplication / "Contents/Resources/Quellix/AudioSuite/welcome.html").string(), ""},
        {"no map and no code: the start page", [](const fs::path& folder) { WriteSupportBook(folder, ""); },
         (kSupportInApplication / "Contents/Resources/Quellix/AudioSuite/index.html").string(), ""},
        {"no product application", [](const fs::path&) {}, "", "Couldn't find help bundle\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An event loop would run the script and print the windows and menu bar.
        CRunScope scope("dump\n");
        CSpacedFolder folder;
        const fs::path launcher = folder.Copy(kHelpLauncherApp);
        c.beside(folder.Path());
        const CRun run = RunProgram({(launcher / kHelpLauncherPath).string()});
        EXPECT_EQ(run.ExitStatus(), 0) << run.errors;
        EXPECT_EQ(run.output, c.output);
        ExpectOpened(scope.record, c.page.empty() ? fs::path() : fs::canonical(folder.Path()) / c.page);
    }
}

TEST(HelpLauncher, ANibErrorEndsItWithAFailingStatusBeforeAnyHelpOpens)
{
    const std::string kMenuBarNamedOther = cftest::PropertyListXml(
        "<dict><key>MenuBars</key><dict><key>Other</key><array/></dict></dict>");
    const std::string kMenuBarIsAWindow =
        cftest::PropertyListXml("<dict><key>Windows</key><dict><key>MenuBar</key><dict/></dict></dict>");
    const struct {
        const char* name;
        std::string nib;  // objects.plist of main.nib; empty: no nib
        int status;
    } cases[] = {
        {"no nib", "", ExitStatusForError(kIBCarbonRuntimeCantFindNibFile)},
        {"a nib that does not read", "<plist>", ExitStatusForError(kIBCarbonRuntimeCantFindNibFile)},
        {"no menu bar MenuBar", kMenuBarNamedOther, ExitStatusForError(kIBCarbonRuntimeCantFindObject)},
        {"MenuBar is a window", kMenuBarIsAWindow, ExitStatusForError(kIBCarbonRuntimeObjectNotOfRequestedType)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRunScope scope;
        CSpacedFolder folder;
        const fs::path launcher = folder.Copy(kHelpLauncherApp);
        folder.Copy(kProductTree / "Audio Quellix.app");
        const fs::path nib = launcher / "Contents" / "Resources" / "main.nib";
        fs::remove_all(nib);
        if (!c.nib.empty())
            cftest::WriteFile(nib / "objects.plist", c.nib);
        const CRun run = RunProgram({(launcher / kHelpLauncherPath).string()});
        EXPECT_EQ(run.ExitStatus(), c.status);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(scope.record.Entries().empty()) << "no help is asked for";
    }
}

TEST(HelpLauncher, AnErrorsExitStatusIsNeverSuccess)
{
    const struct {
        OSStatus error;
        int status;
    } cases[] = {
        {kIBCarbonRuntimeCantFindNibFile, 48},  // -10960: its low 8 bits
        {kIBCarbonRuntimeCantFindObject, 46},
        {paramErr, 206},
        {-256, 1},  // low 8 bits 0
        {0x7F00, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExitStatusForError(c.error), c.status) << c.error;
}

}  // namespace
