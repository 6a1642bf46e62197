// The application event loop, driven only by its event script: clicks,
// hovers, the close box, commands; a script that ends or fails quits the loop
// (it never waits for input), and a second run goes on where the first
// stopped.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventScript.h"
#include "carbontest.h"

namespace {

using namespace carbontest;

// Each test starts with the shown "Panel" window and a recorder on its event target that logs
// command-process and window-dispose events into m_Seen under the name "window".
class CarbonLoop : public CCarbonTest {
protected:
    void SetUp() override
    {
        CCarbonTest::SetUp();
        m_Window = Panel();
        // The recorder answers eventNotHandledErr by default, so each recorded event still reaches
        // the default handling: a command still acts and a close still disposes of the window.
        Install(GetWindowEventTarget(m_Window), &m_Commands,
                {{kEventClassCommand, kEventCommandProcess}, {kEventClassWindow, kEventWindowDispose}});
    }

    WindowRef m_Window = nullptr;
    // Declared before m_Commands, whose initializer keeps this member's address.
    CSeen m_Seen;
    CRecorder m_Commands{&m_Seen, "window"};
};

TEST_F(CarbonLoop, AClickTogglesACheckBoxAndSendsTheControlsCommand)
{
    // Three clicks toggle KNOB from 0 to 1, back to 0, then to 1, so it ends at 1. Comment lines,
    // blank lines and trailing comments are skipped, and 'KNOB' in quotes is the same code as
    // KNOB. In each recorded line, 1 is the event kind and the last word is the control's command.
    RunScript(m_Folder.Path(), "click KNOB 0\n# a comment\n\nclick 'KNOB' 0   # twice\nclick KNOB 0\nclick CLOS 1\n");
    EXPECT_EQ(GetControl32BitValue(ControlOf(m_Window, "KNOB", 0)), 1);
    EXPECT_EQ(m_Seen.lines, (std::vector<std::string>{"window 1 togl", "window 1 togl", "window 1 togl",
                                                      "window 1 not!"}));
}

TEST_F(CarbonLoop, AHoverEntersAndLeavesTheControlsTrackingAreas)
{
    ControlRef logo = ControlOf(m_Window, "LOGO", 0);
    // Gives LOGO one tracking area with the id 77, so a hover over it can report entering and
    // leaving.
    ASSERT_EQ(HIViewNewTrackingArea(logo, nullptr, 77, nullptr), noErr);
    struct CAreas {
        std::vector<std::string> seen;
    } areas;
    // Logs "<event kind> <area id>" and answers eventNotHandledErr, so the event still goes on to
    // any other handler.
    auto record = [](EventHandlerCallRef, EventRef event, void* userData) -> OSStatus {
        HIViewTrackingAreaRef area = nullptr;
        HIViewTrackingAreaID id = 0;
        GetEventParameter(event, kEventParamHIViewTrackingArea, typeHIViewTrackingAreaRef, nullptr, sizeof(area),
                          nullptr, &area);
        HIViewGetTrackingAreaID(area, &id);
        static_cast<CAreas*>(userData)->seen.push_back(std::to_string(GetEventKind(event)) + " " + std::to_string(id));
        return eventNotHandledErr;
    };
    const EventTypeSpec types[] = {{kEventClassControl, kEventControlTrackingAreaEntered},
                                   {kEventClassControl, kEventControlTrackingAreaExited}};
    InstallEventHandler(GetControlEventTarget(logo), record, 2, types, &areas, nullptr);
    // Only LOGO carries this handler, so the hover over TEXT adds nothing. The expected 23 and 24
    // are the entered and exited kinds.
    RunScript(m_Folder.Path(), "hover LOGO 0 in\nhover LOGO 0 out\nhover TEXT 0 in\n");
    EXPECT_EQ(areas.seen, (std::vector<std::string>{"23 77", "24 77"}));
}

TEST_F(CarbonLoop, TheCloseBoxDisposesOfTheWindowUnlessAHandlerTakesTheClose)
{
    // The close disposes of the panel, and the recorder sees kind 1005. The click that follows
    // finds no window, so it records nothing.
    RunScript(m_Folder.Path(), "close\nclick KNOB 0\n");
    EXPECT_EQ(GetWindowList(), nullptr);
    EXPECT_EQ(m_Seen.lines, std::vector<std::string>{"window 1005"}) << "the click after it found no window";

    // A window without a close box: the step fails and quits the loop.
    WindowRef plain = WindowFromNib(m_Bundle, "Panel", "Plain");
    ShowWindow(plain);
    CSeen seen;
    CRecorder after{&seen, "app"};
    // Installed on the application target, so it would catch the "command next" step if that step
    // ran.
    EventHandlerRef handler = Install(GetApplicationEventTarget(), &after, {{kEventClassCommand, kEventCommandProcess}});
    // "Plain" has no close box, so the close step fails and the loop quits before the command is
    // sent.
    RunScript(m_Folder.Path(), "close\ncommand next\n");
    EXPECT_EQ(GetWindowList(), plain);
    EXPECT_TRUE(seen.lines.empty());
    // Removed before `after` leaves scope, because the handler keeps its address.
    RemoveEventHandler(handler);
}

TEST_F(CarbonLoop, QuitEndsTheRunAndTheNextRunGoesOnWhereItStopped)
{
    const fs::path script = m_Folder.Path() / "steps.txt";
    cftest::WriteFile(script, "click CLOS 1\ncommand quit\nclick KNOB 0\nquit\nselect 0\n");
    cftest::CEnvironment environment;
    // The variable names the same file for all four runs, so each run resumes at the step after
    // the one where the previous run stopped.
    environment.Set(QUELLIX_CARBON_EVENT_SCRIPT, script.c_str());
    // The first run sends "not!", then "quit", and ends there. KNOB is not clicked yet, so it
    // stays 0.
    RunApplicationEventLoop();
    EXPECT_EQ(m_Seen.lines, (std::vector<std::string>{"window 1 not!", "window 1 quit"}));
    EXPECT_EQ(GetControl32BitValue(ControlOf(m_Window, "KNOB", 0)), 0);
    // The second run clicks KNOB (0 to 1), and the "quit" step ends that run.
    RunApplicationEventLoop();
    EXPECT_EQ(GetControl32BitValue(ControlOf(m_Window, "KNOB", 0)), 1);
    RunApplicationEventLoop();  // "select 0", then the end of the script
    RunApplicationEventLoop();  // nothing left: returns at once

    // A quit asked for while no loop runs ends the next run before any step.
    const fs::path another = m_Folder.Path() / "another.txt";
    cftest::WriteFile(another, "click KNOB 0\n");
    environment.Set(QUELLIX_CARBON_EVENT_SCRIPT, another.c_str());
    // A quit asked for while no loop runs is held until the next run. That run ends before any
    // step, so KNOB stays 1, and the run after it performs the click from the new script.
    QuitApplicationEventLoop();
    RunApplicationEventLoop();
    EXPECT_EQ(GetControl32BitValue(ControlOf(m_Window, "KNOB", 0)), 1);
    RunApplicationEventLoop();
    EXPECT_EQ(GetControl32BitValue(ControlOf(m_Window, "KNOB", 0)), 0);
}

TEST_F(CarbonLoop, WithoutAScriptOrWithABadOneTheLoopReturnsWithoutAStep)
{
    cftest::CEnvironment environment;
    // An unset variable, a missing file and a folder each make the loop return at once.
    environment.Set(QUELLIX_CARBON_EVENT_SCRIPT, nullptr);
    RunApplicationEventLoop();
    environment.Set(QUELLIX_CARBON_EVENT_SCRIPT, (m_Folder.Path() / "missing.txt").c_str());
    RunApplicationEventLoop();
    environment.Set(QUELLIX_CARBON_EVENT_SCRIPT, m_Folder.Path().c_str());
    RunApplicationEventLoop();
    // The second line lacks its id. The whole script is checked before any step runs, so even the
    // valid first click never happens.
    RunScript(m_Folder.Path(), "click KNOB 0\nclick KNOB\n");
    EXPECT_TRUE(m_Seen.lines.empty()) << "a script that does not check runs no step";
}

TEST(EventScript, EachBadLineIsNamedWithItsReason)
{
    // Each bad script is paired with the exact message the parser gives, which names the first bad
    // line and its reason.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"clack KNOB 0", "line 1: unknown step \"clack\""},
        {"\nclick KNO 0", "line 2: the signature is not four printable ASCII characters"},
        {"click KNOB", "line 1: expected \"click SIGN ID\""},
        {"click KNOB 0x1", "line 1: the id is not a 32-bit integer"},
        {"click KNOB 2147483648", "line 1: the id is not a 32-bit integer"},
        {"click 'KNO", "line 1: a quoted code holds four characters between single quotes"},
        {"hover LOGO 0 over", "line 1: a hover goes \"in\" or \"out\""},
        {"command toolong", "line 1: the command is not four printable ASCII characters"},
        {"select -1", "line 1: the window index is not a whole number from 0"},
        {"dump now", "line 1: expected \"dump\""},
        {"close\nquit 1", "line 2: expected \"quit\""},
    };
    for (const auto& c : cases) {
        std::vector<carbon::CScriptStep> steps;
        std::string error;
        EXPECT_FALSE(carbon::ParseEventScript(c.script, &steps, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        // A failed parse leaves no steps, not even those from valid lines before the bad one, such
        // as "close" in the last case.
        EXPECT_TRUE(steps.empty());
    }
    std::vector<carbon::CScriptStep> steps;
    std::string error;
    // A quoted code may hold spaces, an id may be negative, and 'not!' is the value of
    // kHICommandCancel.
    ASSERT_TRUE(carbon::ParseEventScript("click 'ok  ' -3\nhover LOGO 0 out\ncommand 'not!'\nselect 2\n", &steps, &error));
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].signature, Code("ok  "));
    EXPECT_EQ(steps[0].id, -3);
    EXPECT_FALSE(steps[1].enter);
    EXPECT_EQ(steps[2].command, kHICommandCancel);
    EXPECT_EQ(steps[3].windowIndex, 2);
    EXPECT_EQ(steps[3].line, 4);
    // A line of 1025 spaces is refused for its length alone.
    EXPECT_FALSE(carbon::ParseEventScript(std::string(carbon::kMaxScriptLine + 1, ' '), &steps, &error));
    EXPECT_EQ(error, "line 1: longer than 1024 bytes");
}

}  // namespace
