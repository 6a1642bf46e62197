// NewMachOPlugIn: the host opens SuitePlugin. The library's own entries
// (CloseMachOPlugIn, DigiPlugInDispatch) come with the library.
#include "suitemain.h"

#include "daeerror.h"
#include "iproductinfo.h"
#include "nouigroup.h"

namespace {

constexpr char kHelpFolder[] = "Quellix/VST";
constexpr char kProductName[] = "Tarnwell Audio Quellix for Mac";

}  // namespace

bool InitializeProductInfo()
{
    IProductInfo* service = GetLibProductInfo();
    service->Init(kHelpFolder);
    return service->SetProductName(kProductName);
}

// The service is configured here, when the host opens the plug-in, not at
// load (the dialog helper loads the code without opening it).
DIGI_EXPORT int32_t NewMachOPlugIn(CFBundleRef bundle)
{
    SetPlugInBundle(static_cast<CFBundleRef>(const_cast<void*>(CFRetain(bundle))));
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
