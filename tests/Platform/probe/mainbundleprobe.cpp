// Prints the path and identifier of the main bundle, one a line. Tests copy
// it into bundle layouts and run it there.
#include <cstdio>

#include "CoreFoundation.h"

int main()
{
    CFURLRef url = CFBundleCopyBundleURL(CFBundleGetMainBundle());
    char path[4096] = "";
    CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path));
    CFRelease(url);
    char identifier[256] = "";
    CFStringGetCString(CFBundleGetIdentifier(CFBundleGetMainBundle()), identifier, sizeof(identifier),
                       kCFStringEncodingUTF8);
    std::printf("%s\n%s\n", path, identifier);
    return 0;
}
