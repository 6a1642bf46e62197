// Not part of dyld: how code finds the file of the loaded image that holds
// it, the way code on the Mac walks the image list. Shared by the callers
// that locate their own image (the product-info service, the AudioSuite
// editor's helper launch, the VSTGUI stand-in's bitmaps).
#pragma once

#include <dlfcn.h>

#include <cstdint>
#include <cstring>

#include <mach-o/dyld.h>

#include "CFURL.h"

// The file URL of the image that holds the code at address, with count path
// components removed from its end (1: the folder that holds the image; 3:
// the bundle around …/X.bundle/Contents/MacOS/X.so). The walk starts at the
// second image: the first is the program, so code linked into the program
// finds none. Null when no image holds the address or a step fails; the
// caller releases the result.
inline CFURLRef QuellixCopyOwnImageURL(const void* address, int componentsOff)
{
    Dl_info own;
    if (dladdr(address, &own) == 0)
        return nullptr;
    const char* image = nullptr;
    for (uint32_t i = 1; i < _dyld_image_count() && image == nullptr; ++i)
        if (_dyld_get_image_header(i) == own.dli_fbase)
            image = _dyld_get_image_name(i);
    if (image == nullptr)
        return nullptr;
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(image),
                                                           static_cast<CFIndex>(std::strlen(image)), false);
    for (int i = 0; i < componentsOff && url != nullptr; ++i) {
        CFURLRef up = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
        CFRelease(url);
        url = up;
    }
    return url;
}
