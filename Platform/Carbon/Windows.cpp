// Windows and the window list.
#include <algorithm>

#include "CarbonObjects.h"

// Builds a window from its nib description. Its controls are created in the description's order,
// and each is given the window's event target.
OpaqueWindowPtr::OpaqueWindowPtr(const carbon::CNibWindow& description)
    : m_Name(description.name),
      m_Title(carbon::MakeText(description.title)),
      m_Modality(description.modality),
      m_bCloseBox(description.closeBox)
{
    // The target is made first because every control is handed m_Target.
    m_Target = std::make_shared<OpaqueEventTargetRef>(OpaqueEventTargetRef::CKind::kWindow, this,
                                                      carbon::State().application);
    for (const carbon::CNibControl& control : description.controls)
        m_Controls.push_back(std::make_unique<OpaqueControlRef>(this, control, m_Target));
}

OpaqueWindowPtr::~OpaqueWindowPtr()
{
    // The controls are destroyed first, before the window's target is detached and the title is
    // released.
    m_Controls.clear();
    m_Target->Detach();
    if (m_Title != nullptr)
        CFRelease(m_Title);
}

// A window is live only while it is in the shared window list. The calls below that take a window
// check this first, so a disposed or unknown pointer is refused and never dereferenced.
bool carbon::IsLiveWindow(WindowRef window)
{
    const std::vector<WindowRef>& windows = State().windows;
    return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end();
}

void DisposeWindow(WindowRef window)
{
    if (!carbon::IsLiveWindow(window) || window->m_bDisposing)
        return;
    // m_bDisposing makes a nested DisposeWindow of the same window, such as one from a
    // dispose-event handler, return at once while the event is still being sent.
    window->m_bDisposing = true;
    // The dispose event is sent while the window is still in the list, so handlers still see it as
    // live.
    carbon::SendSimpleEvent(window->m_Target, kEventClassWindow, kEventWindowDispose, kEventParamDirectObject,
                            typeWindowRef, sizeof(window), &window);
    std::vector<WindowRef>& windows = carbon::State().windows;
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    // Window-modal children lose their parent, so no m_Parent is left pointing at the deleted
    // window. Their modality stays WindowModal.
    for (WindowRef other : windows)
        if (other->m_Parent == window)
            other->m_Parent = nullptr;
    delete window;
}

void ShowWindow(WindowRef window)
{
    if (carbon::IsLiveWindow(window))
        window->m_bVisible = true;
}

void HideWindow(WindowRef window)
{
    if (carbon::IsLiveWindow(window))
        window->m_bVisible = false;
}

void SelectWindow(WindowRef window)
{
    if (!carbon::IsLiveWindow(window))
        return;
    std::vector<WindowRef>& windows = carbon::State().windows;
    const auto found = std::find(windows.begin(), windows.end(), window);
    // Moves the window to the front and shifts the windows that were in front of it back by one,
    // keeping their order: selecting C in [A, B, C] gives [C, A, B].
    std::rotate(windows.begin(), found, found + 1);
}

Boolean IsWindowVisible(WindowRef window)
{
    return carbon::IsLiveWindow(window) && window->m_bVisible;
}

OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title)
{
    if (!carbon::IsLiveWindow(window) || !carbon::IsString(title))
        return paramErr;
    carbon::ReplaceText(&window->m_Title, title);
    return noErr;
}

OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle)
{
    if (!carbon::IsLiveWindow(window) || outTitle == nullptr)
        return paramErr;
    *outTitle = carbon::CopyText(window->m_Title);
    return noErr;
}

OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes)
{
    if (!carbon::IsLiveWindow(window) || outAttributes == nullptr)
        return paramErr;
    *outAttributes = window->m_bCloseBox ? kWindowCloseBoxAttribute : 0;
    return noErr;
}

OSStatus SetWindowModality(WindowRef window, WindowModality modality, WindowRef parentWindow)
{
    if (!carbon::IsLiveWindow(window) || modality > kWindowModalityWindowModal)
        return paramErr;
    const bool windowModal = modality == kWindowModalityWindowModal;
    // A window-modal window needs a live parent other than itself. Any other modality drops the
    // parent.
    if (windowModal && (!carbon::IsLiveWindow(parentWindow) || parentWindow == window))
        return paramErr;
    window->m_Modality = modality;
    window->m_Parent = windowModal ? parentWindow : nullptr;
    return noErr;
}

OSStatus GetWindowModality(WindowRef window, WindowModality* outModality, WindowRef* outParentWindow)
{
    if (!carbon::IsLiveWindow(window))
        return paramErr;
    if (outModality != nullptr)
        *outModality = window->m_Modality;
    if (outParentWindow != nullptr)
        *outParentWindow = window->m_Parent;
    return noErr;
}

WindowRef GetWindowList(void)
{
    const std::vector<WindowRef>& windows = carbon::State().windows;
    // The head of the list is the front window whether it is visible or not. FrontWindow, by
    // contrast, skips hidden windows.
    return windows.empty() ? nullptr : windows.front();
}

WindowRef GetNextWindow(WindowRef window)
{
    const std::vector<WindowRef>& windows = carbon::State().windows;
    const auto found = std::find(windows.begin(), windows.end(), window);
    // An unknown window and the last window both give null.
    return found == windows.end() || found + 1 == windows.end() ? nullptr : *(found + 1);
}

WindowRef FrontWindow(void)
{
    for (WindowRef window : carbon::State().windows)
        if (window->m_bVisible)
            return window;
    return nullptr;
}
