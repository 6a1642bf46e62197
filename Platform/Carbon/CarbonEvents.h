// Carbon events: events with typed parameters, event targets (the
// application, each window, each control) with handlers, and the
// application event loop.
//
// Dispatch follows Carbon: SendEventToEventTarget offers the event to the
// target's handlers that asked for its class and kind, the newest first; a
// handler that answers eventNotHandledErr passes it on, to the next older
// handler, then to the target's standard handling, then to the parent target
// (control -> its window -> the application). Any other answer ends the
// dispatch and is returned. CallNextEventHandler runs the rest of the
// current target's chain from inside a handler. Standard handling: a window
// disposes itself on kEventWindowClose; the application quits its event
// loop on the command kHICommandQuit.
//
// Handlers may dispose of the window they run for (DisposeWindow), install
// and remove handlers while an event is dispatched: a removed handler is not
// called again; one installed on a target while that target's handlers run
// first sees the next event.
//
// Main thread only, like the original.
#pragma once

#include "CFBase.h"
#include "Menus.h"

typedef struct OpaqueEventRef* EventRef;
typedef struct OpaqueEventHandlerRef* EventHandlerRef;
typedef struct OpaqueEventHandlerCallRef* EventHandlerCallRef;
typedef struct OpaqueEventTargetRef* EventTargetRef;
typedef struct OpaqueWindowPtr* WindowRef;
typedef struct OpaqueControlRef* ControlRef;

typedef double EventTime;  // seconds
typedef UInt32 EventAttributes;
typedef OSType EventParamName;
typedef OSType EventParamType;
typedef unsigned long ByteCount;
typedef unsigned long ItemCount;

typedef OSStatus (*EventHandlerProcPtr)(EventHandlerCallRef handlerCallRef, EventRef event, void* userData);
typedef EventHandlerProcPtr EventHandlerUPP;
inline EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr proc)
{
    return proc;
}
inline void DisposeEventHandlerUPP(EventHandlerUPP) {}

struct EventTypeSpec {
    UInt32 eventClass;
    UInt32 eventKind;
};

// The command of kEventCommandProcess, in its kEventParamDirectObject.
struct HICommand {
    UInt32 attributes;
    UInt32 commandID;
    struct {
        MenuRef menuRef;
        MenuItemIndex menuItemIndex;
    } menu;
};

constexpr OSStatus eventNotHandledErr = -9874;
constexpr OSStatus eventParameterNotFoundErr = -9870;
constexpr OSStatus eventInternalErr = -9868;
constexpr OSStatus errAECoercionFail = -1700;  // a parameter of another type

enum : EventAttributes { kEventAttributeNone = 0 };

// Classes and kinds (four-character codes as numbers).
enum : UInt32 {
    kEventClassCommand = 0x636D6473,      // 'cmds'
    kEventClassWindow = 0x77696E64,       // 'wind'
    kEventClassControl = 0x636E746C,      // 'cntl'
    kEventClassApplication = 0x6170706C,  // 'appl'
};
enum : UInt32 {
    kEventCommandProcess = 1,
    kEventWindowClose = 72,  // the close box: the standard handling disposes
    kEventWindowDispose = 1005,
    kEventControlTrackingAreaEntered = 23,
    kEventControlTrackingAreaExited = 24,
};

// Parameter names and types.
enum : OSType {
    kEventParamDirectObject = 0x2D2D2D2D,        // '----'
    kEventParamHIViewTrackingArea = 0x63747261,  // 'ctra'
    typeWildCard = 0x2A2A2A2A,                   // '****'
    typeHICommand = 0x68636D64,                  // 'hcmd'
    typeWindowRef = 0x77696E64,                  // 'wind'
    typeControlRef = 0x6374726C,                 // 'ctrl'
    typeHIViewTrackingAreaRef = 0x63747261,      // 'ctra'
};

// Commands and where they came from.
enum : UInt32 {
    kHICommandOK = 0x6F6B2020,      // 'ok  '
    kHICommandCancel = 0x6E6F7421,  // 'not!'
    kHICommandQuit = 0x71756974,    // 'quit'
};
enum : UInt32 {
    kHICommandFromMenu = 1u << 0,
    kHICommandFromControl = 1u << 1,
    kHICommandFromWindow = 1u << 2,
};

// A new event (one reference); the allocator is ignored.
CF_EXPORT OSStatus CreateEvent(CFAllocatorRef allocator, UInt32 eventClass, UInt32 kind, EventTime when,
                               EventAttributes flags, EventRef* outEvent);
CF_EXPORT EventRef RetainEvent(EventRef event);
CF_EXPORT void ReleaseEvent(EventRef event);
CF_EXPORT UInt32 GetEventClass(EventRef event);
CF_EXPORT UInt32 GetEventKind(EventRef event);
// Parameters are byte copies; GetEventParameter does not convert between
// types (errAECoercionFail unless the type is the stored one or typeWildCard),
// copies at most bufferSize bytes and reports the stored size.
CF_EXPORT OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, ByteCount size,
                                     const void* data);
CF_EXPORT OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                                     EventParamType* outActualType, ByteCount bufferSize, ByteCount* outActualSize,
                                     void* outData);

CF_EXPORT EventTargetRef GetApplicationEventTarget(void);
CF_EXPORT EventTargetRef GetWindowEventTarget(WindowRef window);
CF_EXPORT EventTargetRef GetControlEventTarget(ControlRef control);

CF_EXPORT OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, ItemCount numTypes,
                                       const EventTypeSpec* list, void* userData, EventHandlerRef* outRef);
CF_EXPORT OSStatus RemoveEventHandler(EventHandlerRef handler);
CF_EXPORT OSStatus CallNextEventHandler(EventHandlerCallRef callRef, EventRef event);
CF_EXPORT OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target);

#define InstallApplicationEventHandler(handler, numTypes, list, userData, outRef) \
    InstallEventHandler(GetApplicationEventTarget(), (handler), (numTypes), (list), (userData), (outRef))
#define InstallWindowEventHandler(window, handler, numTypes, list, userData, outRef) \
    InstallEventHandler(GetWindowEventTarget(window), (handler), (numTypes), (list), (userData), (outRef))
#define InstallControlEventHandler(control, handler, numTypes, list, userData, outRef) \
    InstallEventHandler(GetControlEventTarget(control), (handler), (numTypes), (list), (userData), (outRef))

// The application event loop. Headless, it takes its input only from the
// event script that $QUELLIX_CARBON_EVENT_SCRIPT names (see README.md): each
// step is dispatched as the user's action would be, until a handler quits
// the loop or the script ends, which quits it with a reason on standard
// error. Without a script the loop returns at once, with that reason.
CF_EXPORT void RunApplicationEventLoop(void);
// Quits the running loop after the current step; called while no loop runs,
// the next loop returns at once (the quit waits for it, as a posted event).
CF_EXPORT void QuitApplicationEventLoop(void);

typedef EventTime EventTimeout;
constexpr EventTimeout kEventDurationNoWait = 0.0;
constexpr OSStatus eventLoopTimedOutErr = -9875;
// The event queue, polled: there is no queue here, so no event ever comes
// and the call returns eventLoopTimedOutErr at once, whatever the timeout
// (*outEvent null). Each call does the process's housekeeping that a
// system's event loop does: child processes that Launch Services started
// and that have ended are collected, without waiting.
CF_EXPORT OSStatus ReceiveNextEvent(ItemCount numTypes, const EventTypeSpec* list, EventTimeout timeout,
                                    Boolean pullEvent, EventRef* outEvent);
