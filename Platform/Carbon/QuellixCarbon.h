// Not part of Carbon: what tests and the main job use to watch the headless
// user interface.
#pragma once

#include "CFString.h"

// The environment variable that names the event script of the application
// event loop (README.md).
#define QUELLIX_CARBON_EVENT_SCRIPT "QUELLIX_CARBON_EVENT_SCRIPT"

// A new string (the caller releases it): every window, front first, with its
// controls, then the menu bar, one line each (format in README.md). The
// event script's "dump" step prints the same text on standard output.
CF_EXPORT CFStringRef QuellixCarbonCopyWindowsDescription(void);
