// The image's own version record, stamped with the image's build number when
// the image loads, and its one service object. Compiled into every image
// that carries the service, so each has its own record, stamp and object.
#include "buildnumber.h"
#include "productinfo.h"

TWProductVersion g_VersionInf = {1, 3, 0, "Copyright \xC2\xA9 Tarnwell Audio. All rights reserved."};

namespace {

// Runs when the image loads, before any exported function can be called.
[[maybe_unused]] const bool s_bStamped = (g_VersionInf.lBuild = g_TWGetCurrentBuildNumber(), true);

}  // namespace

IProductInfo* GetLibProductInfo()
{
    static CProductInfo s_ProductInfo;
    return &s_ProductInfo;
}
