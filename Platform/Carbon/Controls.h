// Controls (views) of a window, found by ControlID: static texts, push
// buttons, check boxes and image views, with titles, values, commands,
// alpha and tracking areas. They come from the window's nib; a click (from
// the event script) toggles a check box and sends the control's command as
// kEventCommandProcess to the control's event target.
#pragma once

#include "CFString.h"
#include "CGImage.h"
#include "CarbonEvents.h"

typedef ControlRef HIViewRef;
typedef SInt16 ControlPartCode;
typedef OSType ResType;
typedef long Size;
typedef UInt64 HIViewTrackingAreaID;
typedef struct OpaqueHIViewTrackingAreaRef* HIViewTrackingAreaRef;
typedef const struct __HIShape* HIShapeRef;

struct ControlID {
    OSType signature;
    SInt32 id;
};

struct ControlKind {
    OSType signature;
    OSType kind;
};

enum : OSType {
    kControlKindSignatureApple = 0x6170706C,  // 'appl'
    kControlKindStaticText = 0x73747874,      // 'stxt'
    kControlKindPushButton = 0x70757368,      // 'push'
    kControlKindCheckBox = 0x63626F78,        // 'cbox'
    kControlKindHIImageView = 0x696D6167,     // 'imag'
};

enum : ControlPartCode { kControlEntireControl = 0 };
// SetControlData / GetControlData tag of a static text's content: the data
// is a CFStringRef (the control keeps its own reference; GetControlData hands
// out a new one, which the caller releases).
enum : ResType { kControlStaticTextCFStringTag = 0x63667374 };  // 'cfst'
enum : SInt32 {
    kControlCheckBoxUncheckedValue = 0,
    kControlCheckBoxCheckedValue = 1,
};

constexpr OSStatus errUnknownControl = -30584;
constexpr OSStatus errDataNotSupported = -30583;

// errUnknownControl, and *outControl null, when the window has no such control.
CF_EXPORT OSStatus GetControlByID(WindowRef window, const ControlID* id, ControlRef* outControl);
CF_EXPORT OSStatus GetControlID(ControlRef control, ControlID* outID);
CF_EXPORT OSStatus GetControlKind(ControlRef control, ControlKind* outKind);
CF_EXPORT WindowRef GetControlOwner(ControlRef control);

CF_EXPORT OSStatus SetControlTitleWithCFString(ControlRef control, CFStringRef title);
// A new string (the caller releases it): the title, empty when none was set.
CF_EXPORT OSStatus CopyControlTitleAsCFString(ControlRef control, CFStringRef* outTitle);
CF_EXPORT OSStatus SetControlData(ControlRef control, ControlPartCode part, ResType tag, Size size,
                                  const void* data);
CF_EXPORT OSStatus GetControlData(ControlRef control, ControlPartCode part, ResType tag, Size bufferSize,
                                  void* buffer, Size* outActualSize);

// Values are kept within the control's range: 0 to 1 for a check box, 0 for
// the other kinds.
CF_EXPORT void SetControl32BitValue(ControlRef control, SInt32 value);
CF_EXPORT SInt32 GetControl32BitValue(ControlRef control);
CF_EXPORT OSStatus SetControlCommandID(ControlRef control, UInt32 command);
CF_EXPORT OSStatus GetControlCommandID(ControlRef control, UInt32* outCommand);

// Alpha from 0 (transparent) to 1 (opaque); values outside are clamped.
CF_EXPORT OSStatus HIViewSetAlpha(HIViewRef view, CGFloat alpha);
CF_EXPORT CGFloat HIViewGetAlpha(HIViewRef view);

// Image views keep their own reference to the image (null empties the view).
CF_EXPORT OSStatus HIImageViewSetImage(HIViewRef view, CGImageRef image);
// A new reference to the view's image (the caller releases it), or null.
CF_EXPORT CGImageRef HIImageViewCopyImage(HIViewRef view);

// A tracking area over the whole view (the shape must be null): the pointer
// entering and leaving it sends kEventControlTrackingAreaEntered and
// kEventControlTrackingAreaExited, with the area as
// kEventParamHIViewTrackingArea, to the view's event target. Areas go with
// their view.
CF_EXPORT OSStatus HIViewNewTrackingArea(HIViewRef view, HIShapeRef shape, HIViewTrackingAreaID id,
                                         HIViewTrackingAreaRef* outRef);
CF_EXPORT OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef area, HIViewTrackingAreaID* outID);
CF_EXPORT OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef area);
