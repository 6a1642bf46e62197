// Events, event targets, handlers and their dispatch; the process-wide state.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CarbonObjects.h"

// The dispatch of one event through one target's chain: the handlers that
// want it, newest first, then the target's standard handling. The position is
// shared with CallNextEventHandler, so a handler that ran the rest of the
// chain itself is not followed by it again.
struct OpaqueEventHandlerCallRef {
    // The target whose chain this is, held shared, so a handler that disposes of the target's
    // window or control does not free the target while the chain still runs.
    std::shared_ptr<OpaqueEventTargetRef> target;
    // A snapshot of the handlers that wanted the event, newest first, taken before any of them
    // runs. Handlers installed during the dispatch are not in it. Removed ones are skipped through
    // their removed flag.
    std::vector<std::shared_ptr<OpaqueEventHandlerRef>> chain;
    // The index of the next handler to call. RunChain advances it before calling, so a
    // CallNextEventHandler from inside a handler goes on from the handler after the caller, not
    // from the caller again.
    size_t next = 0;
    // Set once standard handling has run. If a handler's CallNextEventHandler reaches it and the
    // outer RunChain then finishes the chain, the second call gets eventNotHandledErr instead of
    // running it twice.
    bool standardDone = false;
};

namespace carbon {

// Built on the first call by a lambda that initialises a function-local static, and never deleted.
// The application target has no owner and no parent, so every dispatch's walk up the parents ends
// there.
CState& State()
{
    static CState* const s_State = [] {
        CState* state = new CState;
        state->application =
            std::make_shared<OpaqueEventTargetRef>(OpaqueEventTargetRef::CKind::kApplication, nullptr, nullptr);
        return state;
    }();
    return *s_State;
}

// Reads the four bytes from the most significant down, so 0x77696E64 gives 'wind'. A byte outside
// printable ASCII (0x20 to 0x7E) becomes '?'.
std::string CodeText(OSType code)
{
    std::string text = "'";
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((code >> shift) & 0xFF);
        text += c >= 0x20 && c <= 0x7E ? c : '?';
    }
    return text + "'";
}

void Log(const std::string& text)
{
    std::fprintf(stderr, "Carbon: %s\n", text.c_str());
    // Flushed after each message, so the text appears at once even if the process ends soon after.
    std::fflush(stderr);
}

namespace {

// The application quits its event loop on the Quit command.
OSStatus ApplicationHandling(EventRef event)
{
    HICommand command;
    // The HICommand is read only for command-process events. A missing parameter, or one stored
    // under another type, fails GetEventParameter, and the event goes unhandled.
    if (event->eventClass == kEventClassCommand && event->kind == kEventCommandProcess &&
        GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) == noErr &&
        command.commandID == kHICommandQuit) {
        QuitApplicationEventLoop();
        return noErr;
    }
    return eventNotHandledErr;
}

// What the system does with an event no handler of the target took.
OSStatus StandardHandling(OpaqueEventTargetRef& target, EventRef event)
{
    // Only the application and windows have standard handling; a control always passes the event
    // on to its parent.
    switch (target.m_Kind) {
    case OpaqueEventTargetRef::CKind::kApplication:
        return ApplicationHandling(event);
    case OpaqueEventTargetRef::CKind::kWindow:
        // The close box.
        if (target.m_pOwner != nullptr && event->eventClass == kEventClassWindow && event->kind == kEventWindowClose) {
            DisposeWindow(static_cast<WindowRef>(target.m_pOwner));
            return noErr;
        }
        break;
    case OpaqueEventTargetRef::CKind::kControl:
        break;
    }
    return eventNotHandledErr;
}

// Calls the remaining handlers in order until one answers something other than eventNotHandledErr,
// then gives standard handling its one turn. Dispatch and CallNextEventHandler both use it, which
// is why the position and the standardDone flag live in the shared call record.
OSStatus RunChain(OpaqueEventHandlerCallRef& call, EventRef event)
{
    while (call.next < call.chain.size()) {
        // The index is advanced before the call, and the handler is copied as a shared_ptr, so
        // RemoveEventHandler erasing it from the target's list during its own call does not free
        // it.
        const std::shared_ptr<OpaqueEventHandlerRef> handler = call.chain[call.next++];
        if (handler->removed)
            continue;
        const OSStatus result = handler->proc(&call, event, handler->userData);
        if (result != eventNotHandledErr)
            return result;
    }
    // Example: handler A calls CallNextEventHandler, which reaches standard handling. When A then
    // returns eventNotHandledErr, the outer loop finds the chain done and this flag set, and
    // passes the event to the parent without repeating standard handling.
    if (call.standardDone)
        return eventNotHandledErr;
    call.standardDone = true;
    return StandardHandling(*call.target, event);
}

}  // namespace

// Walks from the first target up the m_Parent links, building a fresh chain at each target. It
// stops at the first target whose chain answers anything but eventNotHandledErr, and that answer
// is the result.
OSStatus Dispatch(EventRef event, const std::shared_ptr<OpaqueEventTargetRef>& first)
{
    // Holds the event and every target on the way, whatever the handlers
    // dispose of.
    RetainEvent(event);
    OSStatus result = eventNotHandledErr;
    for (std::shared_ptr<OpaqueEventTargetRef> target = first; target != nullptr && result == eventNotHandledErr;
         target = target->m_Parent) {
        OpaqueEventHandlerCallRef call;
        call.target = target;
        // Iterating in reverse puts the newest handler first. Wants is checked as the event
        // reaches this target, so the chain reflects the handlers at that moment.
        for (auto it = target->m_Handlers.rbegin(); it != target->m_Handlers.rend(); ++it)
            if ((*it)->Wants(event))
                call.chain.push_back(*it);
        result = RunChain(call, event);
    }
    ReleaseEvent(event);
    return result;
}

// Returns the first failure among creating, setting the parameter and dispatching. The closing
// ReleaseEvent drops the creation reference on every path and ignores a null event when
// CreateEvent failed.
OSStatus SendSimpleEvent(const std::shared_ptr<OpaqueEventTargetRef>& target, UInt32 eventClass, UInt32 kind,
                         EventParamName name, EventParamType type, ByteCount size, const void* data)
{
    EventRef event = nullptr;
    OSStatus status = CreateEvent(nullptr, eventClass, kind, 0, kEventAttributeNone, &event);
    if (status == noErr)
        status = SetEventParameter(event, name, type, size, data);
    if (status == noErr)
        status = Dispatch(event, target);
    ReleaseEvent(event);
    return status;
}

}  // namespace carbon

// A removed handler wants nothing. Otherwise both class and kind must match one of its specs, so
// an empty type list matches no event.
bool OpaqueEventHandlerRef::Wants(EventRef event) const
{
    return !removed && std::any_of(types.begin(), types.end(), [&](const EventTypeSpec& type) {
        return type.eventClass == event->eventClass && type.eventKind == event->kind;
    });
}

// Handlers are marked removed before the list is cleared, so a dispatch that already snapshotted
// them skips them.
void OpaqueEventTargetRef::Detach()
{
    m_pOwner = nullptr;
    for (const auto& handler : m_Handlers)
        handler->removed = true;
    m_Handlers.clear();
}

OSStatus CreateEvent(CFAllocatorRef, UInt32 eventClass, UInt32 kind, EventTime when, EventAttributes flags,
                     EventRef* outEvent)
{
    if (outEvent == nullptr)
        return paramErr;
    *outEvent = new OpaqueEventRef{eventClass, kind, when, flags, 1, {}};
    return noErr;
}

// Each RetainEvent needs one matching ReleaseEvent. The last release deletes the event, and both
// calls ignore null.
EventRef RetainEvent(EventRef event)
{
    if (event != nullptr)
        ++event->references;
    return event;
}

void ReleaseEvent(EventRef event)
{
    if (event != nullptr && --event->references == 0)
        delete event;
}

UInt32 GetEventClass(EventRef event)
{
    return event != nullptr ? event->eventClass : 0;
}

UInt32 GetEventKind(EventRef event)
{
    return event != nullptr ? event->kind : 0;
}

// Setting the same name again replaces the earlier value, type included. The bytes are copied into
// the event, so the caller's buffer may go away after the call.
OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, ByteCount size,
                           const void* data)
{
    if (event == nullptr || (data == nullptr && size != 0))
        return paramErr;
    event->parameters[name] = {type, std::string(static_cast<const char*>(data), size)};
    return noErr;
}

// Copies min(bufferSize, stored size) bytes, so a short buffer gets a truncated copy without an
// error while *outActualSize still reports the full size. Example: an 8-byte parameter read into a
// 4-byte buffer copies 4 bytes and reports 8.
OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* outActualType, ByteCount bufferSize, ByteCount* outActualSize,
                           void* outData)
{
    if (event == nullptr)
        return paramErr;
    const auto found = event->parameters.find(name);
    if (found == event->parameters.end())
        return eventParameterNotFoundErr;
    const OpaqueEventRef::CParameter& parameter = found->second;
    if (desiredType != typeWildCard && desiredType != parameter.type)
        return errAECoercionFail;
    if (outActualType != nullptr)
        *outActualType = parameter.type;
    if (outActualSize != nullptr)
        *outActualSize = parameter.bytes.size();
    if (outData != nullptr)
        std::memcpy(outData, parameter.bytes.data(), std::min<size_t>(bufferSize, parameter.bytes.size()));
    return noErr;
}

EventTargetRef GetApplicationEventTarget(void)
{
    return carbon::State().application.get();
}

// *outRef is cleared first, so it is null on failure. The entry is appended, oldest first, and the
// caller gets a raw pointer to it while the target's list holds the shared owner.
OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, ItemCount numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef)
{
    if (outRef != nullptr)
        *outRef = nullptr;
    if (target == nullptr || handler == nullptr || (numTypes != 0 && list == nullptr))
        return paramErr;
    auto entry = std::make_shared<OpaqueEventHandlerRef>();
    entry->proc = handler;
    entry->types.assign(list, list + numTypes);
    entry->userData = userData;
    entry->target = target;
    target->m_Handlers.push_back(entry);
    if (outRef != nullptr)
        *outRef = entry.get();
    return noErr;
}

// Marks the entry removed before erasing it, so a running dispatch that still holds it in its
// chain skips it. After the erase only such a chain keeps the entry alive.
OSStatus RemoveEventHandler(EventHandlerRef handler)
{
    if (handler == nullptr)
        return paramErr;
    handler->removed = true;
    auto& handlers = handler->target->m_Handlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [&](const auto& entry) { return entry.get() == handler; }),
                   handlers.end());
    return noErr;
}

// Goes on with the caller's own chain record, so it runs only the later handlers and standard
// handling of this target; it never moves on to the parent targets.
OSStatus CallNextEventHandler(EventHandlerCallRef callRef, EventRef event)
{
    if (callRef == nullptr || event == nullptr)
        return paramErr;
    return carbon::RunChain(*callRef, event);
}

OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target)
{
    if (event == nullptr || target == nullptr)
        return paramErr;
    // shared_from_this gives the dispatch shared ownership of the first target, which must already
    // be owned by a shared_ptr.
    return carbon::Dispatch(event, target->shared_from_this());
}
