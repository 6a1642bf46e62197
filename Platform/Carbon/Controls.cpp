// Controls, image views and tracking areas; the texts that windows and
// controls own.
#include <algorithm>

#include "CarbonObjects.h"

// An empty text gives null rather than an empty CFString, so owners keep "no text" as null.
// CopyText turns null back into an empty string for callers.
CFStringRef carbon::MakeText(const std::string& text)
{
    return text.empty() ? nullptr : CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
}

// Rejects null and any CF object that is not a string before a title or text is stored.
bool carbon::IsString(CFTypeRef value)
{
    return value != nullptr && CFGetTypeID(value) == CFStringGetTypeID();
}

// Retains the new text before releasing the old one, so storing the string a slot already holds
// does not free it in between. The caller keeps its own reference.
void carbon::ReplaceText(CFStringRef* slot, CFStringRef text)
{
    if (text != nullptr)
        CFRetain(text);
    if (*slot != nullptr)
        CFRelease(*slot);
    *slot = text;
}

// Always returns a new reference that the caller releases: a retain of the stored string, or a
// fresh empty string when the stored one is null.
CFStringRef carbon::CopyText(CFStringRef text)
{
    return text != nullptr ? static_cast<CFStringRef>(CFRetain(text))
                           : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
}

namespace {

// Whether the control belongs to a window of the process.
bool IsLive(ControlRef control)
{
    // A control counts only if its owner window is live and still lists it among its controls.
    if (control == nullptr || !carbon::IsLiveWindow(control->m_Owner))
        return false;
    const auto& controls = control->m_Owner->m_Controls;
    return std::any_of(controls.begin(), controls.end(), [&](const auto& own) { return own.get() == control; });
}

// The control that holds the area, or null when the area is not a live one.
ControlRef AreaOwner(HIViewTrackingAreaRef area)
{
    // Finds the area by identity across every control of every live window, so an area already
    // disposed of, or one belonging to a disposed window, gives null.
    for (WindowRef window : carbon::State().windows)
        for (const auto& control : window->m_Controls)
            for (const auto& own : control->m_TrackingAreas)
                if (own.get() == area)
                    return control.get();
    return nullptr;
}

}  // namespace

// Only a check box gets maximum 1; every other kind gets 0, so SetControl32BitValue clamps their
// values to 0. The control's target has the window's target as its parent, so unhandled control
// events go on to the window, and its owner pointer is this control.
OpaqueControlRef::OpaqueControlRef(WindowRef owner, const carbon::CNibControl& description,
                                   std::shared_ptr<OpaqueEventTargetRef> windowTarget)
    : m_Owner(owner),
      m_Kind(description.kind),
      m_ID{description.signature, description.id},
      m_Title(carbon::MakeText(description.title)),
      m_Text(carbon::MakeText(description.text)),
      m_lValue(description.value),
      m_lMaximum(description.kind == kControlKindCheckBox ? 1 : 0),
      m_dwCommand(description.command),
      m_fAlpha(description.alpha),
      m_Target(std::make_shared<OpaqueEventTargetRef>(OpaqueEventTargetRef::CKind::kControl, this,
                                                      std::move(windowTarget)))
{
}

// Detaches the target first, so a dispatch still holding it finds no handlers and no owner. Then
// the owned title, text and image are released.
OpaqueControlRef::~OpaqueControlRef()
{
    m_Target->Detach();
    if (m_Title != nullptr)
        CFRelease(m_Title);
    if (m_Text != nullptr)
        CFRelease(m_Text);
    CGImageRelease(m_Image);
}

EventTargetRef GetWindowEventTarget(WindowRef window)
{
    // Null for a window that is not live, so InstallWindowEventHandler then fails with paramErr
    // instead of attaching to a dead target.
    return carbon::IsLiveWindow(window) ? window->m_Target.get() : nullptr;
}

EventTargetRef GetControlEventTarget(ControlRef control)
{
    return IsLive(control) ? control->m_Target.get() : nullptr;
}

// *outControl is cleared first. The first control in the window's order whose signature and id
// both match wins; no match gives errUnknownControl.
OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl)
{
    if (outControl != nullptr)
        *outControl = nullptr;
    if (!carbon::IsLiveWindow(window) || id == nullptr || outControl == nullptr)
        return paramErr;
    for (const auto& control : window->m_Controls) {
        if (control->m_ID.signature == id->signature && control->m_ID.id == id->id) {
            *outControl = control.get();
            return noErr;
        }
    }
    return errUnknownControl;
}

OSStatus GetControlID(ControlRef control, ControlID* outID)
{
    if (!IsLive(control) || outID == nullptr)
        return paramErr;
    *outID = control->m_ID;
    return noErr;
}

OSStatus GetControlKind(ControlRef control, ControlKind* outKind)
{
    if (!IsLive(control) || outKind == nullptr)
        return paramErr;
    *outKind = {kControlKindSignatureApple, control->m_Kind};
    return noErr;
}

WindowRef GetControlOwner(ControlRef control)
{
    return IsLive(control) ? control->m_Owner : nullptr;
}

OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title)
{
    if (!IsLive(control) || !carbon::IsString(title))
        return paramErr;
    carbon::ReplaceText(&control->m_Title, title);
    return noErr;
}

OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle)
{
    if (!IsLive(control) || outTitle == nullptr)
        return paramErr;
    *outTitle = carbon::CopyText(control->m_Title);
    return noErr;
}

// Supports only the static-text string tag on a static text. data points at a CFStringRef, not at
// the string's bytes, and size must be sizeof(CFStringRef). The control retains the string.
OSStatus SetControlData(ControlRef control, ControlPartCode, ResType tag, Size size, const void* data)
{
    if (!IsLive(control) || data == nullptr)
        return paramErr;
    if (tag != kControlStaticTextCFStringTag || control->m_Kind != kControlKindStaticText)
        return errDataNotSupported;
    const CFStringRef text = *static_cast<const CFStringRef*>(data);
    if (size != sizeof(CFStringRef) || !carbon::IsString(text))
        return paramErr;
    carbon::ReplaceText(&control->m_Text, text);
    return noErr;
}

// With a null buffer only the needed size is reported, so a caller can ask for the size first. The
// string returned is a new reference that the caller releases.
OSStatus GetControlData(ControlRef control, ControlPartCode, ResType tag, Size bufferSize, void* buffer,
                        Size* outActualSize)
{
    if (!IsLive(control))
        return paramErr;
    if (tag != kControlStaticTextCFStringTag || control->m_Kind != kControlKindStaticText)
        return errDataNotSupported;
    if (outActualSize != nullptr)
        *outActualSize = sizeof(CFStringRef);
    if (buffer == nullptr)
        return noErr;
    if (bufferSize < static_cast<Size>(sizeof(CFStringRef)))
        return paramErr;
    *static_cast<CFStringRef*>(buffer) = carbon::CopyText(control->m_Text);
    return noErr;
}

// Values are clamped to 0 through the maximum: 5 on a check box becomes 1, and any value on a kind
// with maximum 0 becomes 0.
void SetControl32BitValue(ControlRef control, SInt32 value)
{
    if (IsLive(control))
        control->m_lValue = std::clamp<SInt32>(value, 0, control->m_lMaximum);
}

SInt32 GetControl32BitValue(ControlRef control)
{
    return IsLive(control) ? control->m_lValue : 0;
}

OSStatus SetControlCommandID(ControlRef control, UInt32 command)
{
    if (!IsLive(control))
        return paramErr;
    control->m_dwCommand = command;
    return noErr;
}

OSStatus GetControlCommandID(ControlRef control, UInt32* outCommand)
{
    if (!IsLive(control) || outCommand == nullptr)
        return paramErr;
    *outCommand = control->m_dwCommand;
    return noErr;
}

OSStatus HIViewSetAlpha(HIViewRef view, CGFloat alpha)
{
    // alpha == alpha is false only for NaN, which is rejected. Other values are clamped to 0
    // through 1, so 1.5 is stored as 1.0.
    if (!IsLive(view) || !(alpha == alpha))
        return paramErr;
    view->m_fAlpha = std::clamp<CGFloat>(alpha, 0.0, 1.0);
    return noErr;
}

CGFloat HIViewGetAlpha(HIViewRef view)
{
    return IsLive(view) ? view->m_fAlpha : 0.0;
}

// A null image clears the view. The new image is retained before the old one is released, so
// setting the image the view already holds does not free it.
OSStatus HIImageViewSetImage(HIViewRef view, CGImageRef image)
{
    if (!IsLive(view) || view->m_Kind != kControlKindHIImageView ||
        (image != nullptr && CFGetTypeID(image) != CGImageGetTypeID()))
        return paramErr;
    CGImageRetain(image);
    CGImageRelease(view->m_Image);
    view->m_Image = image;
    return noErr;
}

CGImageRef HIImageViewCopyImage(HIViewRef view)
{
    // The image returned is a new reference, or null when none is set or the view is not live.
    return IsLive(view) ? CGImageRetain(view->m_Image) : nullptr;
}

OSStatus HIViewNewTrackingArea(HIViewRef view, HIShapeRef shape, HIViewTrackingAreaID id,
                               HIViewTrackingAreaRef* outRef)
{
    if (outRef != nullptr)
        *outRef = nullptr;
    // Only a null shape is accepted; any other shape gives paramErr.
    if (!IsLive(view) || shape != nullptr)
        return paramErr;
    // The control owns the area and frees it with itself. The pointer handed out is checked
    // through AreaOwner before every later use.
    view->m_TrackingAreas.push_back(std::make_unique<OpaqueHIViewTrackingAreaRef>(OpaqueHIViewTrackingAreaRef{view, id}));
    if (outRef != nullptr)
        *outRef = view->m_TrackingAreas.back().get();
    return noErr;
}

OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef area, HIViewTrackingAreaID* outID)
{
    if (AreaOwner(area) == nullptr || outID == nullptr)
        return paramErr;
    *outID = area->id;
    return noErr;
}

// Removes the area from its control by identity, which frees it. A second call with the same
// pointer finds no owner and gets paramErr.
OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef area)
{
    ControlRef owner = AreaOwner(area);
    if (owner == nullptr)
        return paramErr;
    auto& areas = owner->m_TrackingAreas;
    areas.erase(std::remove_if(areas.begin(), areas.end(), [&](const auto& own) { return own.get() == area; }),
                areas.end());
    return noErr;
}
