// NewMachOPlugIn: the host opens SuitePlugin. The library's own entries
// (CloseMachOPlugIn, DigiPlugInDispatch) come with the library.
#include <cstdint>

#include "CoreFoundation.h"
#include "daeerror.h"
#include "nouigroup.h"

DIGI_EXPORT int32_t NewMachOPlugIn(CFBundleRef bundle);

// Called once, before any other call into the bundle. The group stays stored
// when its set-up fails; CloseMachOPlugIn deletes it.
DIGI_EXPORT int32_t NewMachOPlugIn(CFBundleRef bundle)
{
    SetPlugInBundle(static_cast<CFBundleRef>(const_cast<void*>(CFRetain(bundle))));
    // The product-info service is configured here (InitializeProductInfo),
    // when the host opens the plug-in, not at load.
    try {
        gThisGroup = NewPlugInGroup();
        if (gThisGroup == nullptr)
            return kDigiErrNoGroup;
        gThisGroup->Initialize();
        return kDigiNoErr;
    } catch (const CDAEError& error) {
        return static_cast<int16_t>(error.Code());
    } catch (...) {
        return kDigiErrUnexpected;
    }
}
