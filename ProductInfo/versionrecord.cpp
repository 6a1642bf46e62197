// The image's own version record and its one service object. Compiled into
// every image that carries the service, so each has its own record and
// object; the image's load-time set-up stamps the record's build number
// (buildstamp.cpp for a bundle that carries only the service).
#include "productinfo.h"

TWProductVersion g_VersionInf = {1, 3, 0, "Copyright \xC2\xA9 Tarnwell Audio. All rights reserved."};

IProductInfo* GetLibProductInfo()
{
    static CProductInfo s_ProductInfo;
    return &s_ProductInfo;
}
