// The information dialog: product name, version line, copyright, logo, the
// knob option, OK, Cancel and Help. It runs without a modal loop of its own:
// InfoDialog builds and shows the window and returns; the window's handlers
// do the rest, and tell the application with the event 'twev'/'iend' when
// the window is gone (exactly once per window, however it goes).
#include <cstdio>
#include <cstring>

#include "LaunchServices.h"
#include "QuickTime.h"
#include "fourcc.h"
#include "productinfo.h"
#include "regionlock.h"

namespace {

// True only while InfoDialog builds and shows a window: a nested call on the
// same thread does nothing.
bool s_bInInfo = false;

// Bit 1 of m_dwInfoOptions, read by CreateInfoDialog to choose between the two nibs.
constexpr UInt32 kInfoKnobOption = 1;  // the option bit that chooses "InfoKnob"
// Logo opacity while the mouse is over it (1.0) and while it is away (0.7); LogoControlHandler
// switches between them.
constexpr CGFloat kLogoAlphaInside = 1.0;
constexpr CGFloat kLogoAlphaOutside = 0.7;

// Turns a four-character literal into the OSType used for control signatures and command IDs.
constexpr OSType Code(const char (&text)[5])
{
    return static_cast<OSType>(FourCharCode(text));
}

const ControlID kNameText = {Code("NAME"), 0};
const ControlID kVersionText = {Code("VERS"), 0};
const ControlID kCopyrightText = {Code("CPRT"), 0};
const ControlID kLogoView = {Code("LOGO"), 0};
const ControlID kOptionsText = {Code("OPTS"), 0};
const ControlID kKnobCheckBox = {Code("KNOB"), 0};
// OK and Cancel share the signature "CLOS" and differ only by their IDs, 0 and 1.
const ControlID kOKButton = {Code("CLOS"), 0};
const ControlID kCancelButton = {Code("CLOS"), 1};
const ControlID kHelpButton = {Code("HELP"), 0};

constexpr UInt32 kCommandHelp = Code("help");
constexpr UInt32 kCommandSite = Code("site");
constexpr unsigned int kInfoDialogHelpPage = 300;

// The lookup's status is ignored, so a missing control comes back as the null the variable starts
// with, unless the lookup fills it in.
ControlRef FindControl(WindowRef window, const ControlID& id)
{
    ControlRef control = nullptr;
    GetControlByID(window, &id, &control);
    return control;
}

// The window's control and a new string of the text, or null when either is
// missing (a missing control is skipped).
CFStringRef ControlText(WindowRef window, const ControlID& id, const char* text, ControlRef* control)
{
    *control = FindControl(window, id);
    return text != nullptr && *control != nullptr ? CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8)
                                                  : nullptr;
}

// False when the event carries no HICommand, which lets callers treat it as not handled.
bool ReadCommand(EventRef event, UInt32* commandID)
{
    HICommand command;
    if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) != noErr)
        return false;
    *commandID = command.commandID;
    return true;
}

}  // namespace

// The guard covers only the building of the window. Once ShowInfoDialog returns, the flag is
// cleared, and a later call builds a new window even while the first one is still open.
void CProductInfo::InfoDialog(WindowRef parent, bool flag)
{
    CRegionLock lock(m_Region);
    if (s_bInInfo)
        return;
    s_bInInfo = true;
    ShowInfoDialog(parent, flag);
    s_bInInfo = false;
}

// The knob option bit chooses the nib "InfoKnob" over "Info". A failed window creation leaves the
// window null, because its status is not checked.
WindowRef CProductInfo::CreateInfoDialog()
{
    if (m_Bundle == nullptr)
        return nullptr;
    IBNibRef nib = nullptr;
    const CFStringRef nibName = (m_dwInfoOptions & kInfoKnobOption) != 0 ? CFSTR("InfoKnob") : CFSTR("Info");
    if (CreateNibReferenceWithCFBundle(m_Bundle, nibName, &nib) != noErr)
        return nullptr;
    WindowRef window = nullptr;
    CreateWindowFromNib(nib, CFSTR("InfoDialog"), &window);
    DisposeNibReference(nib);
    return window;
}

// The options are set before CreateInfoDialog because that method reads the option bit to choose
// the nib.
void CProductInfo::ShowInfoDialog(WindowRef parent, bool flag)
{
    if (m_Bundle == nullptr)
        return;
    // A true flag clears the option bit: the nib "Info", with the knob option.
    SetInfoDialogOptions(kInfoKnobOption, flag);
    WindowRef window = CreateInfoDialog();
    if (window == nullptr)
        return;
    if (parent != nullptr)
        SetWindowModality(window, kWindowModalityWindowModal, parent);

    // The title is the product name, since TranslateCommon returns the default text whenever one
    // is given.
    CFStringRef title = TranslateCommonCFString(kEffectLangDialogText, "Title", m_szProductName);
    if (title != nullptr) {
        SetWindowTitleWithCFString(window, title);
        CFRelease(title);
    }
    SetStaticControlText(window, kNameText, TranslateCommon(kEffectLangDialogText, "ProductName", m_szProductName));
    // snprintf gets 99 of the 100 bytes. With major 2, minor 1 and build 7, the line reads
    // "Version 2.1 Build 7".
    char version[100] = {};
    FormatVersionString(version, 99, &g_VersionInf);
    SetStaticControlText(window, kVersionText, version);
    SetStaticControlText(window, kCopyrightText,
                         TranslateCommon(kEffectLangDialogText, "Copyright", g_VersionInf.pszCopyright));

    // The logo may be absent from the nib; InitLogoControl and the handler set-up both allow a
    // null logo.
    ControlRef logo = FindControl(window, kLogoView);
    InitLogoControl(logo);
    SetStaticControlText(window, kOptionsText, TranslateCommon(kEffectLangDialogText, "Options", "Options"));
    // Only a nib with the check box gets its title set and the current flag shown; the flag is
    // written back only when OK is pressed.
    if (ControlRef knob = FindControl(window, kKnobCheckBox)) {
        SetControlTitle(window, kKnobCheckBox,
                        TranslateCommon(kEffectLangDialogText, "Up/Down Knobs Control",
                                        "Up / Down mouse control of circular knobs"));
        SetControl32BitValue(knob, m_bDragVertical ? kControlCheckBoxCheckedValue : kControlCheckBoxUncheckedValue);
    }
    SetControlTitle(window, kOKButton, TranslateCommon(kEffectLangButtonTitle, "OK", nullptr));
    SetControlTitle(window, kCancelButton, TranslateCommon(kEffectLangButtonTitle, "Cancel", nullptr));
    SetControlTitle(window, kHelpButton, TranslateCommon(kEffectLangButtonTitle, "Help", nullptr));

    // One record on the heap is shared by the window's and the logo's handlers. The window's
    // dispose handler frees it, so it lives exactly as long as the window.
    EventHandlerParams* params = new EventHandlerParams{this, window, logo};
    if (logo != nullptr)
        AttachLogoEvents(logo, params);
    AttachDialogEvents(window, InfoDialogHandler, params);

    // The window is recorded so that the destructor can dispose of a dialog that is still open.
    m_InfoWindow = window;
    ShowWindow(window);
    SelectWindow(window);
}

void CProductInfo::GoToSite()
{
    // The maker's web site, in the user's default browser.
    CFURLRef site = CFURLCreateWithString(nullptr, CFSTR("https://www.tarnwell.com/"), nullptr);
    if (site != nullptr) {
        LSOpenCFURLRef(site, nullptr);
        CFRelease(site);
    }
}

// The tracking area makes the logo receive the enter and exit events that LogoControlHandler uses
// to change its opacity.
void CProductInfo::InitLogoControl(ControlRef logo)
{
    if (logo == nullptr)
        return;
    // The image comes back as a new reference; once the view has been given it, this reference is
    // released.
    if (CGImageRef image = LoadImageFromResourcesBundle("logo", "pict")) {
        HIImageViewSetImage(logo, image);
        CGImageRelease(image);
    }
    // The view itself is the area's id.
    HIViewNewTrackingArea(logo, nullptr, reinterpret_cast<HIViewTrackingAreaID>(logo), nullptr);
}

// Only disposal and command events reach InfoDialogHandler. The close path relies on disposal to
// send 'iend' and to free the params.
OSStatus CProductInfo::AttachDialogEvents(WindowRef window, EventHandlerUPP handler, EventHandlerParams* params)
{
    const EventTypeSpec events[] = {{kEventClassWindow, kEventWindowDispose},
                                    {kEventClassCommand, kEventCommandProcess}};
    return InstallWindowEventHandler(window, handler, 2, events, params, nullptr);
}

// The logo handles the "site" command and the enter and exit of its tracking area.
OSStatus CProductInfo::AttachLogoEvents(ControlRef logo, EventHandlerParams* params)
{
    const EventTypeSpec events[] = {{kEventClassCommand, kEventCommandProcess},
                                    {kEventClassControl, kEventControlTrackingAreaEntered},
                                    {kEventClassControl, kEventControlTrackingAreaExited}};
    return InstallControlEventHandler(logo, LogoControlHandler, 3, events, params, nullptr);
}

// The resource is looked up in the bundle's resources and decoded with a QuickTime graphics
// importer. The result is a new image that the caller releases, or null when the bundle, the file
// or the decoding fails.
CGImageRef CProductInfo::LoadImageFromResourcesBundle(const char* name, const char* type)
{
    if (m_Bundle == nullptr)
        return nullptr;
    CFStringRef resource = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    CFStringRef extension = CFStringCreateWithCString(nullptr, type, kCFStringEncodingUTF8);
    CFURLRef url = CFBundleCopyResourceURL(m_Bundle, resource, extension, nullptr);
    CGImageRef image = nullptr;
    FSRef file;
    if (url != nullptr && CFURLGetFSRef(url, &file)) {
        Handle dataRef = nullptr;
        OSType dataRefType = 0;
        GraphicsImportComponent importer = nullptr;
        if (QTNewDataReferenceFromFSRef(&file, 0, &dataRef, &dataRefType) == noErr &&
            GetGraphicsImporterForDataRef(dataRef, dataRefType, &importer) == noErr) {
            GraphicsImportCreateCGImage(importer, &image, 0);
            CloseComponent(importer);
        }
        DisposeHandle(dataRef);
    }
    if (url != nullptr)
        CFRelease(url);
    if (extension != nullptr)
        CFRelease(extension);
    if (resource != nullptr)
        CFRelease(resource);
    return image;
}

// The label comes from TranslateCommon with no default, so it is the key "Version". snprintf cuts
// the line to fit size bytes.
void CProductInfo::FormatVersionString(char* buffer, int size, const TWProductVersion* version)
{
    std::snprintf(buffer, static_cast<size_t>(size), "%s %d.%d Build %d",
                  TranslateCommon(kEffectLangDialogText, "Version", nullptr), version->lMajor, version->lMinor,
                  version->lBuild);
}

// ControlText yields null when either the control or the text is missing, so nothing is set in
// that case. The string made here is released after being handed to the control.
void CProductInfo::SetStaticControlText(WindowRef window, const ControlID& id, const char* text)
{
    ControlRef control = nullptr;
    if (CFStringRef string = ControlText(window, id, text, &control)) {
        SetControlData(control, kControlEntireControl, kControlStaticTextCFStringTag, sizeof(string), &string);
        CFRelease(string);
    }
}

void CProductInfo::SetControlTitle(WindowRef window, const ControlID& id, const char* text)
{
    ControlRef control = nullptr;
    if (CFStringRef string = ControlText(window, id, text, &control)) {
        SetControlTitleWithCFString(control, string);
        CFRelease(string);
    }
}

// Both exits of the window pass through the dispose branch, so 'iend' is sent once for each
// window.
OSStatus CProductInfo::InfoDialogHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    EventHandlerParams* params = static_cast<EventHandlerParams*>(userData);
    if (params == nullptr || params->pInfo == nullptr)
        return eventNotHandledErr;
    // Disposing of the window frees the params (below): what is needed
    // afterwards is read first.
    CProductInfo* info = params->pInfo;
    WindowRef window = params->window;

    if (GetEventClass(event) == kEventClassWindow && GetEventKind(event) == kEventWindowDispose) {
        // The window is forgotten before the application hears 'iend', so m_InfoWindow never
        // points at a window that is gone.
        info->ForgetInfoWindow(window);
        SendTWEvent(kTWEventInfoEnd);
        *params = EventHandlerParams{};
        delete params;
        return noErr;
    }
    UInt32 command = 0;
    if (GetEventClass(event) != kEventClassCommand || GetEventKind(event) != kEventCommandProcess ||
        !ReadCommand(event, &command))
        return eventNotHandledErr;
    switch (command) {
    // The knob choice is saved only on OK; Cancel drops any change to the check box.
    case kHICommandOK:
        if (ControlRef knob = FindControl(window, kKnobCheckBox))
            info->SetDragVertical(GetControl32BitValue(knob) == kControlCheckBoxCheckedValue);
        // DisposeWindow runs the dispose branch, which deletes params. From here on, only the
        // locals info and window are used. Forgetting the window a second time matches nothing and
        // changes nothing.
        DisposeWindow(window);
        info->ForgetInfoWindow(window);
        return noErr;
    case kHICommandCancel:
        DisposeWindow(window);
        info->ForgetInfoWindow(window);
        return noErr;
    case kCommandHelp:
        // The help button stays in the dialog and opens help page 300.
        info->OpenHelp(window, kInfoDialogHelpPage);
        return noErr;
    default:
        return eventNotHandledErr;
    }
}

OSStatus CProductInfo::LogoControlHandler(EventHandlerCallRef, EventRef event, void* userData)
{
    EventHandlerParams* params = static_cast<EventHandlerParams*>(userData);
    if (params == nullptr || params->pInfo == nullptr)
        return eventNotHandledErr;
    const UInt32 eventClass = GetEventClass(event);
    const UInt32 kind = GetEventKind(event);
    if (eventClass == kEventClassControl &&
        (kind == kEventControlTrackingAreaEntered || kind == kEventControlTrackingAreaExited)) {
        if (params->logo != nullptr)
            HIViewSetAlpha(params->logo, kind == kEventControlTrackingAreaEntered ? kLogoAlphaInside : kLogoAlphaOutside);
        // Returning not-handled lets the standard handling of the tracking events go on.
        return eventNotHandledErr;  // the standard handling goes on
    }
    UInt32 command = 0;
    if (eventClass == kEventClassCommand && kind == kEventCommandProcess && ReadCommand(event, &command) &&
        command == kCommandSite) {
        params->pInfo->GoToSite();
        return noErr;
    }
    return eventNotHandledErr;
}

// The event carries no parameters; the class 'twev' and the kind are all the application gets. The
// event is released after sending whether or not the send succeeded.
OSStatus CProductInfo::SendTWEvent(UInt32 kind)
{
    EventRef event = nullptr;
    OSStatus status = CreateEvent(nullptr, kTWEventClass, kind, 0, kEventAttributeNone, &event);
    if (status == noErr) {
        status = SendEventToEventTarget(event, GetApplicationEventTarget());
        ReleaseEvent(event);
    }
    return status;
}
