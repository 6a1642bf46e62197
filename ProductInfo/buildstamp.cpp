// The load-time set-up of a bundle that carries only the service: its
// version record takes the build number of this image's own compilation
// before any exported function can be called.
#include "buildnumber.h"
#include "iproductinfo.h"

namespace {

struct CStampBuild {
    CStampBuild() { g_VersionInf.lBuild = g_TWGetCurrentBuildNumber(); }
} s_StampBuild;

}  // namespace
