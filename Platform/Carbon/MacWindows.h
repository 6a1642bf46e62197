// Windows: made from nibs (IBCarbonRuntime.h), shown, selected, titled, made
// modal and disposed of; the window list. Headless: a window has no pixels,
// only its state, which the window dump shows (QuellixCarbon.h).
#pragma once

#include "CFString.h"
#include "CarbonEvents.h"

typedef UInt32 WindowModality;
enum : WindowModality {
    kWindowModalityNone = 0,
    kWindowModalitySystemModal = 1,
    kWindowModalityAppModal = 2,
    kWindowModalityWindowModal = 3,  // modal to one parent window
};

typedef UInt32 WindowAttributes;
constexpr WindowAttributes kWindowCloseBoxAttribute = 1u << 0;

// Sends kEventWindowDispose to the window (which may propagate to the
// application), then frees the window, its controls and handlers. Safe from
// inside one of the window's own handlers; a window already disposed of, or
// being disposed of, is left alone.
CF_EXPORT void DisposeWindow(WindowRef window);
CF_EXPORT void ShowWindow(WindowRef window);
CF_EXPORT void HideWindow(WindowRef window);
// Brings the window to the front of the window list.
CF_EXPORT void SelectWindow(WindowRef window);
CF_EXPORT Boolean IsWindowVisible(WindowRef window);

CF_EXPORT OSStatus SetWindowTitleWithCFString(WindowRef window, CFStringRef title);
// A new string (the caller releases it): the title, empty when none was set.
CF_EXPORT OSStatus CopyWindowTitleAsCFString(WindowRef window, CFStringRef* outTitle);
CF_EXPORT OSStatus GetWindowAttributes(WindowRef window, WindowAttributes* outAttributes);

// kWindowModalityWindowModal needs a parent window; the other kinds take none.
CF_EXPORT OSStatus SetWindowModality(WindowRef window, WindowModality modality, WindowRef parentWindow);
CF_EXPORT OSStatus GetWindowModality(WindowRef window, WindowModality* outModality, WindowRef* outParentWindow);

// Every window of the process, front first, visible or not; null when none.
CF_EXPORT WindowRef GetWindowList(void);
CF_EXPORT WindowRef GetNextWindow(WindowRef window);
// The frontmost visible window, or null.
CF_EXPORT WindowRef FrontWindow(void);
