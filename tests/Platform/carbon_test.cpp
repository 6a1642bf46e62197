// Carbon: windows from nibs, event dispatch as Carbon does it (newest handler
// first, unhandled events climbing control -> window -> application),
// disposing of a window from its own handler, and the window dump.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "carbontest.h"

namespace {

using namespace carbontest;

// m_Bundle and m_Folder, used throughout, come from CCarbonTest.
class Carbon : public CCarbonTest {};

TEST_F(Carbon, AWindowFromANibHasItsTitleControlsAndValues)
{
    WindowRef window = WindowFromNib(m_Bundle, "Panel", "Panel");
    ASSERT_NE(window, nullptr);
    // The new window heads the window list even though it is hidden.
    EXPECT_EQ(GetWindowList(), window);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(FrontWindow(), nullptr) << "a hidden window is not the front one";
    EXPECT_EQ(Title(window), "Settings");
    WindowAttributes attributes = 0;
    EXPECT_EQ(GetWindowAttributes(window, &attributes), noErr);
    // Equality, not a bit test: the close box is the only attribute set.
    EXPECT_EQ(attributes, kWindowCloseBoxAttribute);

    EXPECT_EQ(StaticText(ControlOf(window, "TEXT", 0)), "Hello \"you\"");
    ControlRef knob = ControlOf(window, "KNOB", 0);
    EXPECT_EQ(Title(knob), "Knob");
    SetControl32BitValue(knob, 5);
    // The check box stores 5 as 1.
    EXPECT_EQ(GetControl32BitValue(knob), 1) << "a check box holds 0 or 1";
    UInt32 command = 0;
    EXPECT_EQ(GetControlCommandID(ControlOf(window, "CLOS", 1), &command), noErr);
    EXPECT_EQ(command, kHICommandCancel);
    // The same signature with id 0 matches nothing; the CLOS button exists only with id 1.
    EXPECT_EQ(ControlOf(window, "CLOS", 0), nullptr) << "a ControlID is signature and id";
    ControlKind kind{};
    EXPECT_EQ(GetControlKind(ControlOf(window, "LOGO", 0), &kind), noErr);
    EXPECT_EQ(kind.kind, kControlKindHIImageView);
    // The alpha of 0.7 appears as "alpha 70%" in the window dump of the modality test.
    EXPECT_DOUBLE_EQ(HIViewGetAlpha(ControlOf(window, "LOGO", 0)), 0.7);

    // Texts given to windows and controls are held by references of their own.
    SetWindowTitleWithCFString(window, cftest::String("Renamed"));
    CFStringRef text = CFStringCreateWithCString(nullptr, "New text", kCFStringEncodingUTF8);
    // SetControlData takes the address of the CFStringRef, with the size of the reference, not the
    // text.
    EXPECT_EQ(SetControlData(ControlOf(window, "TEXT", 0), kControlEntireControl, kControlStaticTextCFStringTag,
                             sizeof(text), &text),
              noErr);
    // The knob is a check box, which takes no static-text data, so the call fails with
    // errDataNotSupported.
    EXPECT_EQ(SetControlData(knob, kControlEntireControl, kControlStaticTextCFStringTag, sizeof(text), &text),
              errDataNotSupported);
    // The text is released here before it is read back, so the static text must hold a reference
    // of its own.
    CFRelease(text);
    EXPECT_EQ(StaticText(ControlOf(window, "TEXT", 0)), "New text");
    // The CFString given as the title was a temporary gone after its statement, yet the title
    // still reads "Renamed".
    EXPECT_EQ(Title(window), "Renamed");
}

TEST_F(Carbon, NibErrorsSayWhatIsMissing)
{
    IBNibRef nib = nullptr;
    // A nib that is not found leaves the output reference null.
    EXPECT_EQ(CreateNibReferenceWithCFBundle(m_Bundle, CFSTR("Missing"), &nib), kIBCarbonRuntimeCantFindNibFile);
    EXPECT_EQ(nib, nullptr);
    ASSERT_EQ(CreateNibReferenceWithCFBundle(m_Bundle, CFSTR("Panel"), &nib), noErr);
    WindowRef window = nullptr;
    EXPECT_EQ(CreateWindowFromNib(nib, CFSTR("Other"), &window), kIBCarbonRuntimeCantFindObject);
    EXPECT_EQ(CreateWindowFromNib(nib, CFSTR("MenuBar"), &window), kIBCarbonRuntimeObjectNotOfRequestedType);
    EXPECT_EQ(SetMenuBarFromNib(nib, CFSTR("Panel")), kIBCarbonRuntimeObjectNotOfRequestedType);
    EXPECT_EQ(SetMenuBarFromNib(nib, CFSTR("Other")), kIBCarbonRuntimeCantFindObject);
    EXPECT_EQ(window, nullptr);
    // None of the failed calls created a window.
    EXPECT_EQ(GetWindowList(), nullptr);
    DisposeNibReference(nib);

    // A nib folder whose description does not read is no nib.
    const fs::path broken = m_Folder.Path() / "Broken.bundle";
    MakeNibBundle(broken, "Broken", "<dict><key>Windows</key><array/></dict>");
    // Empty.nib is a folder with nothing inside. Both it and Broken.nib report
    // kIBCarbonRuntimeCantFindNibFile, the same error as a nib that does not exist.
    fs::create_directories(broken / "Contents" / "Resources" / "Empty.nib");
    cftest::CRef<CFBundleRef> bundle(CreateBundle(broken));
    EXPECT_EQ(CreateNibReferenceWithCFBundle(bundle, CFSTR("Broken"), &nib), kIBCarbonRuntimeCantFindNibFile);
    EXPECT_EQ(CreateNibReferenceWithCFBundle(bundle, CFSTR("Empty"), &nib), kIBCarbonRuntimeCantFindNibFile);
}

TEST_F(Carbon, ANibIsFoundInALanguageFolder)
{
    cftest::CEnvironment environment;
    // Only LANGUAGE is left set, to de, and the nib exists only in de.lproj.
    environment.Set("LANGUAGE", "de").Set("LC_ALL", nullptr).Set("LC_MESSAGES", nullptr).Set("LANG", nullptr);
    const fs::path path = m_Folder.Path() / "Localised.bundle";
    MakeNibBundle(path, "Panel", PanelNib(), "de.lproj");
    cftest::CRef<CFBundleRef> bundle(CreateBundle(path));
    EXPECT_NE(WindowFromNib(bundle, "Panel", "Plain"), nullptr);
}

TEST_F(Carbon, HandlersRunNewestFirstAndUnhandledEventsClimbToTheApplication)
{
    WindowRef window = Panel();
    ControlRef knob = ControlOf(window, "KNOB", 0);
    const std::vector<EventTypeSpec> command{{kEventClassCommand, kEventCommandProcess}};
    CSeen seen;
    CRecorder older{&seen, "older"}, newer{&seen, "newer"}, windowed{&seen, "window"}, application{&seen, "app"};
    CRecorder elsewhere{&seen, "other kind"};
    Install(GetControlEventTarget(knob), &older, command);
    Install(GetControlEventTarget(knob), &newer, command);
    // This handler is registered for kind 2 of the command class, so it never sees
    // kEventCommandProcess and is absent from the lines.
    Install(GetControlEventTarget(knob), &elsewhere, {{kEventClassCommand, 2}});
    Install(GetWindowEventTarget(window), &windowed, command);
    // Only the application handler is removed at the end; the others sit on the knob and the
    // window.
    EventHandlerRef appHandler = Install(GetApplicationEventTarget(), &application, command);

    EventRef event = nullptr;
    ASSERT_EQ(CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event), noErr);
    // The command id 'togl' is what appears as the last word of each recorded line.
    const HICommand toggle{kHICommandFromControl, Code("togl"), {nullptr, 0}};
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(toggle), &toggle);
    // Every recorder declines here, so the event passes through the knob's handlers newest first,
    // then the window, then the application. The sender gets eventNotHandledErr.
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(knob)), eventNotHandledErr);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"newer 1 togl", "older 1 togl", "window 1 togl", "app 1 togl"}));

    // A handler's own answer ends the dispatch and is what the sender gets.
    seen.lines.clear();
    // The older knob handler now answers -12345. Dispatch stops there, so neither the window nor
    // the application handler is called.
    older.answer = -12345;
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(knob)), -12345);
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"newer 1 togl", "older 1 togl"}));
    ReleaseEvent(event);
    RemoveEventHandler(appHandler);
}

OSStatus CallNextThenDecline(EventHandlerCallRef call, EventRef event, void* userData)
{
    // This records under newer's name, since newer is passed as userData at the install below.
    Record(call, event, userData);
    const OSStatus next = CallNextEventHandler(call, event);
    // The older handler declines, so the call through to it gives eventNotHandledErr.
    EXPECT_EQ(next, eventNotHandledErr);
    return eventNotHandledErr;
}

TEST_F(Carbon, CallNextEventHandlerRunsTheOlderHandlersOnce)
{
    WindowRef window = Panel();
    const EventTypeSpec command{kEventClassCommand, kEventCommandProcess};
    CSeen seen;
    CRecorder older{&seen, "older"}, newer{&seen, "newer"}, application{&seen, "app"};
    Install(GetWindowEventTarget(window), &older, {command});
    InstallEventHandler(GetWindowEventTarget(window), CallNextThenDecline, 1, &command, &newer, nullptr);
    EventHandlerRef appHandler = Install(GetApplicationEventTarget(), &application, {command});
    EventRef event = nullptr;
    // No direct object is set, so the recorded lines carry no command id.
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
    SendEventToEventTarget(event, GetWindowEventTarget(window));
    ReleaseEvent(event);
    // Each handler appears once. older runs through CallNextEventHandler and not again when newer
    // declines, and app appears once.
    EXPECT_EQ(seen.lines, (std::vector<std::string>{"newer 1", "older 1", "app 1"}));
    RemoveEventHandler(appHandler);
}

// The state shared by both DisposeOwnWindow handlers in the test below. disposeEvents counts the
// kEventWindowDispose events delivered to the window handler.
struct CDisposer {
    WindowRef window;
    EventHandlerRef removeThis = nullptr;
    int disposeEvents = 0;
};

// On the window's dispose event, this counts the event and returns noErr. On any other event, it
// first removes removeThis and then disposes of its window, and it declines so that dispatch goes
// on.
OSStatus DisposeOwnWindow(EventHandlerCallRef, EventRef event, void* userData)
{
    CDisposer* disposer = static_cast<CDisposer*>(userData);
    if (GetEventKind(event) == kEventWindowDispose) {
        ++disposer->disposeEvents;
        DisposeWindow(disposer->window);  // a second dispose while disposing is left alone
        return noErr;
    }
    // The older knob handler was installed before this one, so it would run after it. Removing it
    // first means it must be skipped in the same dispatch.
    if (disposer->removeThis != nullptr)
        RemoveEventHandler(disposer->removeThis);
    DisposeWindow(disposer->window);
    return eventNotHandledErr;
}

TEST_F(Carbon, AHandlerMayDisposeOfItsOwnWindowAndTheEventStillReachesTheApplication)
{
    WindowRef window = Panel();
    CSeen seen;
    CRecorder older{&seen, "older"}, application{&seen, "app"};
    const EventTypeSpec types[] = {{kEventClassCommand, kEventCommandProcess}, {kEventClassWindow, kEventWindowDispose}};
    CDisposer disposer{window};
    // The older knob handler's reference goes into the disposer so that the next handler can
    // remove it.
    disposer.removeThis = Install(GetControlEventTarget(ControlOf(window, "KNOB", 0)), &older, {types[0]});
    InstallEventHandler(GetControlEventTarget(ControlOf(window, "KNOB", 0)), DisposeOwnWindow, 1, types,
                        &disposer, nullptr);
    // The window handler takes both the command and the dispose event, so disposing of the window
    // reaches it while the knob handler is still running.
    InstallEventHandler(GetWindowEventTarget(window), DisposeOwnWindow, 2, types, &disposer, nullptr);
    EventHandlerRef appHandler = Install(GetApplicationEventTarget(), &application, {types[0]});

    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(ControlOf(window, "KNOB", 0))), eventNotHandledErr);
    ReleaseEvent(event);
    // DisposeWindow runs again inside the dispose handler, yet only one dispose event is
    // delivered.
    EXPECT_EQ(disposer.disposeEvents, 1);
    // Only "app 1" is recorded: older was removed before its turn, and the disposed window's
    // handlers are not reached by the command.
    EXPECT_EQ(seen.lines, std::vector<std::string>{"app 1"}) << "the removed handler is not called";
    EXPECT_EQ(GetWindowList(), nullptr);
    DisposeWindow(window);  // already gone: left alone
    RemoveEventHandler(appHandler);
}

TEST_F(Carbon, EventParametersAreTypedCopies)
{
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassWindow, kEventWindowClose, 0, kEventAttributeNone, &event);
    // A made-up pointer value that is only stored and copied back, never dereferenced.
    WindowRef window = reinterpret_cast<WindowRef>(0x1234);
    SetEventParameter(event, kEventParamDirectObject, typeWindowRef, sizeof(window), &window);
    WindowRef read = nullptr;
    EventParamType type = 0;
    ByteCount size = 0;
    // Asking with typeWildCard returns the stored type and size along with the bytes.
    EXPECT_EQ(GetEventParameter(event, kEventParamDirectObject, typeWildCard, &type, sizeof(read), &size, &read),
              noErr);
    EXPECT_EQ(read, window);
    EXPECT_EQ(type, typeWindowRef);
    EXPECT_EQ(size, sizeof(window));
    // A WindowRef parameter cannot be read as an HICommand.
    EXPECT_EQ(GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, 0, nullptr, nullptr),
              errAECoercionFail);
    EXPECT_EQ(GetEventParameter(event, kEventParamHIViewTrackingArea, typeWildCard, nullptr, 0, nullptr, nullptr),
              eventParameterNotFoundErr);
    ReleaseEvent(event);
}

TEST_F(Carbon, ModalityToAParentAndTheWindowDump)
{
    WindowRef parent = WindowFromNib(m_Bundle, "Panel", "Plain");
    WindowRef window = Panel();
    // Window-modal with a null parent is refused with paramErr.
    EXPECT_EQ(SetWindowModality(window, kWindowModalityWindowModal, nullptr), paramErr) << "window-modal needs a parent";
    ASSERT_EQ(SetWindowModality(window, kWindowModalityWindowModal, parent), noErr);
    WindowModality modality = 0;
    WindowRef modalTo = nullptr;
    GetWindowModality(window, &modality, &modalTo);
    EXPECT_EQ(modality, kWindowModalityWindowModal);
    EXPECT_EQ(modalTo, parent);

    IBNibRef nib = nullptr;
    CreateNibReferenceWithCFBundle(m_Bundle, CFSTR("Panel"), &nib);
    SetMenuBarFromNib(nib, CFSTR("MenuBar"));
    DisposeNibReference(nib);
    // A single tracking area on LOGO shows up as "tracking-areas 1" in the dump.
    HIViewNewTrackingArea(ControlOf(window, "LOGO", 0), nullptr, 1, nullptr);
    // Panel, made after Plain, is listed first. Quotes in texts come out escaped, and the menu bar
    // set from the nib follows the windows.
    EXPECT_EQ(WindowsDescription(),
              "window \"Panel\" title \"Settings\" visible modality window parent \"Plain\" close-box\n"
              "  static-text 'TEXT' 0 text \"Hello \\\"you\\\"\" alpha 100%\n"
              "  check-box 'KNOB' 0 title \"Knob\" value 0 alpha 100% command 'togl'\n"
              "  push-button 'CLOS' 1 title \"Cancel\" alpha 100% command 'not!'\n"
              "  image-view 'LOGO' 0 no-image tracking-areas 1 alpha 70% command 'site'\n"
              "window \"Plain\" title \"\" hidden modality app\n"
              "menu-bar \"MenuBar\"\n"
              "  menu \"File\"\n"
              "    item \"Quit\" command 'quit'\n");

    // The parent goes first: the child stays window-modal, to no window.
    DisposeWindow(parent);
    GetWindowModality(window, &modality, &modalTo);
    // After the parent is disposed, the child keeps window modality with no window to be modal to,
    // and the dump writes "parent none".
    EXPECT_EQ(modalTo, nullptr);
    EXPECT_NE(WindowsDescription().find("modality window parent none"), std::string::npos);
}

}  // namespace
