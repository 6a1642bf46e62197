// UnitPlugin's exports: the six component entries, each bound to one
// effect, and the product-information set-up, which also runs once when the
// bundle's code is loaded.
#include "buildnumber.h"
#include "cleaner.h"
#include "dynamicnoise.h"
#include "fftnoise.h"
#include "gate.h"
#include "gleam.h"
#include "humstripper.h"
#include "iproductinfo.h"
#include "twbaseunit.h"
#include "unitentry.h"

#define TW_EXPORT extern "C" __attribute__((visibility("default")))

TW_EXPORT ComponentResult AudioGleamUnitEntry(ComponentParameters* params, void* storage)
{
    return UnitEntry<TWBaseUnit<CGleam>>(params, storage);
}

TW_EXPORT ComponentResult AutoHushUnitEntry(ComponentParameters* params, void* storage)
{
    return UnitEntry<TWBaseUnit<CGate>>(params, storage);
}

TW_EXPORT ComponentResult CleanerUnitEntry(ComponentParameters* params, void* storage)
{
    return UnitEntry<TWBaseUnit<CCleaner>>(params, storage);
}

TW_EXPORT ComponentResult HumStripperUnitEntry(ComponentParameters* params, void* storage)
{
    return UnitEntry<TWBaseUnit<CHumStripper>>(params, storage);
}

TW_EXPORT ComponentResult NoiseDimmerUnitEntry(ComponentParameters* params, void* storage)
{
    return UnitEntry<TWBaseUnit<CDynamicNoise>>(params, storage);
}

TW_EXPORT ComponentResult NoiseThinnerUnitEntry(ComponentParameters* params, void* storage)
{
    return UnitEntry<TWBaseUnit<CFFTNoise>>(params, storage);
}

namespace {

constexpr const char* kHelpFolder = "Quellix/AudioUnits";
constexpr const char* kProductName = "Tarnwell Audio Quellix for Mac";

// Configures this image's product-info service with the help folder and the
// product name; the result is SetProductName's.
bool ConfigureProductInfo()
{
    GetLibProductInfo()->Init(kHelpFolder);
    return GetLibProductInfo()->SetProductName(kProductName);
}

// Writes the build number into this image's version record.
void StampBuildNumber()
{
    g_VersionInf.lBuild = g_TWGetCurrentBuildNumber();
}

// The load-time set-up: module initialisers of one file run in the order
// they are defined, before the host can call an entry.
struct CConfigureService {
    CConfigureService() { ConfigureProductInfo(); }
} s_ConfigureService;

struct CStampBuild {
    CStampBuild() { StampBuildNumber(); }
} s_StampBuild;

}  // namespace

TW_EXPORT bool InitializeProductInfo()
{
    return ConfigureProductInfo();
}
