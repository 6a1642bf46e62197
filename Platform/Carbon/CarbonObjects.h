// Inside the Carbon stand-in: windows, controls, events and event targets,
// and the process-wide state that holds them. Not for callers.
//
// Event targets are shared: a window or control owns its target, and a
// dispatch holds the targets it walks, so a handler may dispose of the
// window it runs for while the dispatch is still on its way back.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Carbon.h"
#include "EventScript.h"
#include "NibDescription.h"

struct OpaqueEventRef {
    UInt32 eventClass;
    UInt32 kind;
    EventTime when;
    EventAttributes attributes;
    long references = 1;
    struct CParameter {
        EventParamType type;
        std::string bytes;
    };
    std::map<EventParamName, CParameter> parameters;
};

struct OpaqueEventHandlerRef {
    EventHandlerUPP proc;
    std::vector<EventTypeSpec> types;
    void* userData;
    OpaqueEventTargetRef* target;
    bool removed = false;

    bool Wants(EventRef event) const;
};

struct OpaqueEventTargetRef : std::enable_shared_from_this<OpaqueEventTargetRef> {
    enum class CKind { kApplication, kWindow, kControl };
    OpaqueEventTargetRef(CKind kind, void* owner, std::shared_ptr<OpaqueEventTargetRef> parent)
        : m_Kind(kind), m_pOwner(owner), m_Parent(std::move(parent))
    {
    }
    // Removes every handler; the owner is gone.
    void Detach();

    const CKind m_Kind;
    void* m_pOwner;  // the window or control; null once it is gone
    const std::shared_ptr<OpaqueEventTargetRef> m_Parent;
    std::vector<std::shared_ptr<OpaqueEventHandlerRef>> m_Handlers;  // oldest first
};

struct OpaqueHIViewTrackingAreaRef {
    HIViewRef view;
    HIViewTrackingAreaID id;
};

struct OpaqueControlRef {
    OpaqueControlRef(WindowRef owner, const carbon::CNibControl& description,
                     std::shared_ptr<OpaqueEventTargetRef> windowTarget);
    ~OpaqueControlRef();
    OpaqueControlRef(const OpaqueControlRef&) = delete;
    OpaqueControlRef& operator=(const OpaqueControlRef&) = delete;

    WindowRef const m_Owner;
    const OSType m_Kind;
    const ControlID m_ID;
    CFStringRef m_Title = nullptr;  // owned
    CFStringRef m_Text = nullptr;   // owned; a static text's content
    SInt32 m_lValue = 0;
    SInt32 m_lMaximum = 0;
    UInt32 m_dwCommand = 0;
    CGFloat m_fAlpha = 1.0;
    CGImageRef m_Image = nullptr;  // owned
    std::vector<std::unique_ptr<OpaqueHIViewTrackingAreaRef>> m_TrackingAreas;
    std::shared_ptr<OpaqueEventTargetRef> m_Target;
};

struct OpaqueWindowPtr {
    OpaqueWindowPtr(const carbon::CNibWindow& description);
    ~OpaqueWindowPtr();
    OpaqueWindowPtr(const OpaqueWindowPtr&) = delete;
    OpaqueWindowPtr& operator=(const OpaqueWindowPtr&) = delete;

    const std::string m_Name;      // its name in the nib
    CFStringRef m_Title = nullptr;  // owned
    WindowModality m_Modality;
    WindowRef m_Parent = nullptr;  // of a window-modal window
    const bool m_bCloseBox;
    bool m_bVisible = false;
    bool m_bDisposing = false;
    std::shared_ptr<OpaqueEventTargetRef> m_Target;
    std::vector<std::unique_ptr<OpaqueControlRef>> m_Controls;
};

struct OpaqueIBNibRef {
    std::string path;  // of the description, for messages
    carbon::CNibDescription description;
};

namespace carbon {

// The state a process shares: built on first use and never destroyed, so
// that objects destroyed at exit may still dispose of their windows.
struct CState {
    std::shared_ptr<OpaqueEventTargetRef> application;
    std::vector<WindowRef> windows;  // front first
    bool hasMenuBar = false;
    CNibMenuBar menuBar;
    CEventScript script;
    bool quitPending = false;
};
CState& State();

// Whether the window is one of the process's, not disposed of.
bool IsLiveWindow(WindowRef window);

// Dispatches the event from the target up through its parents.
OSStatus Dispatch(EventRef event, const std::shared_ptr<OpaqueEventTargetRef>& target);

// Sends an event of that class and kind with one parameter, and releases it.
OSStatus SendSimpleEvent(const std::shared_ptr<OpaqueEventTargetRef>& target, UInt32 eventClass, UInt32 kind,
                         EventParamName name, EventParamType type, ByteCount size, const void* data);

// The titles and texts that windows and controls own: a new string of the
// text (null when empty); whether a value is a string; *slot holding its own
// reference to text (the old one released); and a new reference for a Copy
// or Get call (an empty string when there is no text).
CFStringRef MakeText(const std::string& text);
bool IsString(CFTypeRef value);
void ReplaceText(CFStringRef* slot, CFStringRef text);
CFStringRef CopyText(CFStringRef text);

// Four-character codes as text, 'abcd'.
std::string CodeText(OSType code);
// A text in double quotes, with '"', '\' and control bytes escaped.
std::string QuotedText(const std::string& text);
// The window dump (QuellixCarbonCopyWindowsDescription).
std::string WindowsDescription();

// Messages of the stand-in on standard error: "Carbon: " and the text.
void Log(const std::string& text);

}  // namespace carbon
