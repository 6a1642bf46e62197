// NewMachOPlugIn: the host opens SuitePlugin. The library's own entries
// (CloseMachOPlugIn, DigiPlugInDispatch) come with the library.
#include <cstdint>

#include "CoreFoundation.h"
#include "buildnumber.h"
#include "daeerror.h"
#include "iproductinfo.h"
#include "nouigroup.h"

DIGI_EXPORT int32_t NewMachOPlugIn(CFBundleRef bundle);

namespace {

// The load-time set-up: the version record takes this image's build number
// before the host can call the entry, also when a program loads the code
// without calling it (the dialog helper shows the build).
struct CStampBuild {
    CStampBuild() { g_VersionInf.lBuild = g_TWGetCurrentBuildNumber(); }
} s_StampBuild;

}  // namespace

// Configures this image's product-info service with its help folder and the
// product name; the result is SetProductName's.
bool InitializeProductInfo()
{
    GetLibProductInfo()->Init("Quellix/VST");
    return GetLibProductInfo()->SetProductName("Tarnwell Audio Quellix for Mac");
}

// Called once, before any other call into the bundle. The group stays stored
// when its set-up fails; CloseMachOPlugIn deletes it.
DIGI_EXPORT int32_t NewMachOPlugIn(CFBundleRef bundle)
{
    SetPlugInBundle(static_cast<CFBundleRef>(const_cast<void*>(CFRetain(bundle))));
    // The product-info service is configured here, when the host opens the
    // plug-in, not at load.
    InitializeProductInfo();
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
