// The application event loop and the steps of its event script.
#include <cstdio>

#include "CarbonObjects.h"
#include "Launch.h"

namespace {

using carbon::CScriptStep;

// The frontmost visible window, or null with the reason.
WindowRef Front(std::string* reason)
{
    WindowRef window = FrontWindow();
    if (window == nullptr)
        *reason = "no visible window";
    return window;
}

// The control of the front window with the step's ControlID.
ControlRef StepControl(const CScriptStep& step, std::string* reason)
{
    WindowRef window = Front(reason);
    if (window == nullptr)
        return nullptr;
    const ControlID id{step.signature, step.id};
    ControlRef control = nullptr;
    // Per Controls.h, the lookup leaves control null when it fails, so the null return and the
    // reason travel together.
    if (GetControlByID(window, &id, &control) != noErr)
        *reason = "the front window has no control " + carbon::CodeText(step.signature) + " " + std::to_string(step.id);
    return control;
}

// The HICommand carries from as its attributes (from a control or from the menu), the command ID,
// and an empty menu part. Callers here ignore the send's status.
OSStatus SendCommand(const std::shared_ptr<OpaqueEventTargetRef>& target, UInt32 commandID, UInt32 from)
{
    HICommand command{from, commandID, {nullptr, 0}};
    return carbon::SendSimpleEvent(target, kEventClassCommand, kEventCommandProcess, kEventParamDirectObject,
                                   typeHICommand, sizeof(command), &command);
}

// A click: a check box toggles, then the control's command goes to the
// control's target, on to its window and the application.
bool Click(const CScriptStep& step, std::string* reason)
{
    ControlRef control = StepControl(step, reason);
    if (control == nullptr)
        return false;
    // The toggle comes before the command is sent, so a handler reading the value sees the new
    // state. 0 becomes 1, and any other value becomes 0.
    if (control->m_Kind == kControlKindCheckBox)
        control->m_lValue = control->m_lValue == 0 ? 1 : 0;
    // A command of 0 means none: the check box still toggles, but no event is sent.
    if (control->m_dwCommand != 0) {
        // The local shared_ptr keeps the target alive even if a handler disposes of the control
        // and its window during the send.
        const std::shared_ptr<OpaqueEventTargetRef> target = control->m_Target;
        SendCommand(target, control->m_dwCommand, kHICommandFromControl);
    }
    return true;
}

// The pointer entering or leaving the control's tracking areas.
bool Hover(const CScriptStep& step, std::string* reason)
{
    ControlRef control = StepControl(step, reason);
    if (control == nullptr)
        return false;
    // Raw area pointers are copied out first, so the loop below does not walk the control's own
    // vector while handlers run.
    std::vector<HIViewTrackingAreaRef> areas;
    for (const auto& area : control->m_TrackingAreas)
        areas.push_back(area.get());
    // A control without areas still counts as success, so the script goes on.
    if (areas.empty())
        carbon::Log("line " + std::to_string(step.line) + ": the control has no tracking area; nothing is sent");
    const std::shared_ptr<OpaqueEventTargetRef> target = control->m_Target;
    for (HIViewTrackingAreaRef area : areas) {
        // A handler may have disposed of the control's window meanwhile.
        if (target->m_pOwner == nullptr)
            break;
        carbon::SendSimpleEvent(target, kEventClassControl,
                                step.enter ? kEventControlTrackingAreaEntered : kEventControlTrackingAreaExited,
                                kEventParamHIViewTrackingArea, typeHIViewTrackingAreaRef, sizeof(area), &area);
    }
    return true;
}

bool Close(std::string* reason)
{
    WindowRef window = Front(reason);
    if (window == nullptr)
        return false;
    // Only a window with a close box accepts a scripted close; any other window stops the loop
    // with this reason.
    if (!window->m_bCloseBox) {
        *reason = "the front window has no close box";
        return false;
    }
    const std::shared_ptr<OpaqueEventTargetRef> target = window->m_Target;
    carbon::SendSimpleEvent(target, kEventClassWindow, kEventWindowClose, kEventParamDirectObject, typeWindowRef,
                            sizeof(window), &window);
    return true;
}

bool Select(const CScriptStep& step, std::string* reason)
{
    // index counts only visible windows, in list order from the front. index++ runs only for
    // visible windows because of the &&, so with a hidden window between them, index 1 still
    // selects the second visible one.
    int index = 0;
    for (WindowRef window : carbon::State().windows) {
        if (window->m_bVisible && index++ == step.windowIndex) {
            SelectWindow(window);
            return true;
        }
    }
    *reason = "no visible window " + std::to_string(step.windowIndex);
    return false;
}

bool Run(const CScriptStep& step, std::string* reason)
{
    switch (step.op) {
    case CScriptStep::COp::kClick:
        return Click(step, reason);
    case CScriptStep::COp::kHover:
        return Hover(step, reason);
    case CScriptStep::COp::kClose:
        return Close(reason);
    case CScriptStep::COp::kCommand: {
        // To the user's focus: the front window, or the application.
        WindowRef window = FrontWindow();
        const std::shared_ptr<OpaqueEventTargetRef> target =
            window != nullptr ? window->m_Target : carbon::State().application;
        SendCommand(target, step.command, kHICommandFromMenu);
        return true;
    }
    case CScriptStep::COp::kSelect:
        return Select(step, reason);
    case CScriptStep::COp::kDump:
        std::fputs(carbon::WindowsDescription().c_str(), stdout);
        // The flush keeps the dump in order with the rest of the output when stdout is a pipe or
        // file.
        std::fflush(stdout);
        return true;
    case CScriptStep::COp::kQuit:
        // This only sets quitPending; the loop returns before it fetches another step.
        QuitApplicationEventLoop();
        return true;
    }
    // Reached only by an op value outside the enum, which then counts as success.
    return true;
}

}  // namespace

void RunApplicationEventLoop(void)
{
    carbon::CState& state = carbon::State();
    for (;;) {
        // Checked before each step, so a quit from a step or from a handler ends the loop.
        // Clearing the flag lets a later run of the loop continue with the script.
        if (state.quitPending) {
            state.quitPending = false;
            return;
        }
        std::string reason;
        const CScriptStep* next = state.script.Next(&reason);
        if (next == nullptr) {
            carbon::Log(reason + "; the application event loop quits");
            return;
        }
        // The copy stays valid if a handler runs the loop again and Next reloads the script, which
        // clears the vector that next points into.
        const CScriptStep step = *next;
        if (!Run(step, &reason)) {
            carbon::Log("event script line " + std::to_string(step.line) + ": " + reason +
                        "; the application event loop quits");
            return;
        }
    }
}

void QuitApplicationEventLoop(void)
{
    carbon::State().quitPending = true;
}

// Never delivers an event: it calls ls::ReapFinishedChildren, sets *outEvent to null, and always
// reports a timeout, so a caller's polling loop sees a timeout every time.
OSStatus ReceiveNextEvent(ItemCount, const EventTypeSpec*, EventTimeout, Boolean, EventRef* outEvent)
{
    ls::ReapFinishedChildren();
    if (outEvent != nullptr)
        *outEvent = nullptr;
    return eventLoopTimedOutErr;
}
