// Code for test bundles: tests copy this file into Contents/MacOS of bundles
// they lay out and load it through CFBundle.
#include <dlfcn.h>

#include <mach-o/dyld.h>

#include "CoreFoundation.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

TEST_EXPORT int QuellixTestBundleAnswer()
{
    return 42;
}

// The path of the image that holds this code, found as the service finds its
// own: from image 1 on, the image whose header is this code's; null if none.
TEST_EXPORT const char* QuellixTestBundleImagePath()
{
    Dl_info own;
    if (dladdr(reinterpret_cast<void*>(&QuellixTestBundleImagePath), &own) == 0)
        return nullptr;
    for (uint32_t i = 1; i < _dyld_image_count(); ++i)
        if (_dyld_get_image_header(i) == own.dli_fbase)
            return _dyld_get_image_name(i);
    return nullptr;
}

// A new string made by this image's CoreFoundation; the caller releases it.
TEST_EXPORT CFStringRef QuellixTestBundleMakeString()
{
    return CFStringCreateWithCString(nullptr, "made in the bundle", kCFStringEncodingUTF8);
}
