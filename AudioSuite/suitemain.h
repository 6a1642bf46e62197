// The host's way into SuitePlugin: NewMachOPlugIn, and the configuration of
// the bundle's product-information service it runs.
#pragma once

#include <cstdint>

#include "CoreFoundation.h"
#include "effectgroup.h"

// Called once, before any other call into the bundle; 0, or the status of a
// failed set-up. The group stays stored when its set-up fails;
// CloseMachOPlugIn deletes it.
DIGI_EXPORT int32_t NewMachOPlugIn(CFBundleRef bundle);

// The service of this image with its help folder "Quellix/VST" and the
// product name "Tarnwell Audio Quellix for Mac"; what SetProductName
// returns.
bool InitializeProductInfo();
