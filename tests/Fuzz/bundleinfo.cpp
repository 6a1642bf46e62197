// Any bytes as a bundle's Info.plist: the bundle opens, and its identifier,
// executable and resources are looked up, without a crash or a path that
// leaves the bundle.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CoreFoundation.h"

namespace {

std::string g_Bundle;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/quellix-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        abort();
    g_Bundle = std::string(folder) + "/Fuzz.bundle";
    const std::string contents = g_Bundle + "/Contents";
    for (const std::string& path : {g_Bundle, contents, contents + "/MacOS", contents + "/Resources"})
        mkdir(path.c_str(), 0700);
    // Code under the folder's name and under one other name.
    for (const std::string& code : {contents + "/MacOS/Fuzz.so", contents + "/MacOS/FuzzPlugin"})
        if (FILE* file = std::fopen(code.c_str(), "wb"))
            std::fclose(file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const std::string info = g_Bundle + "/Contents/Info.plist";
    FILE* file = std::fopen(info.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0)
        abort();

    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(g_Bundle.data()), static_cast<CFIndex>(g_Bundle.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    if (bundle == nullptr)
        abort();
    CFBundleGetIdentifier(bundle);
    CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleVersionKey);
    // The executable, when there is one, is inside Contents/MacOS.
    if (CFURLRef executable = CFBundleCopyExecutableURL(bundle)) {
        char path[4096];
        if (!CFURLGetFileSystemRepresentation(executable, true, reinterpret_cast<UInt8*>(path), sizeof(path)) ||
            std::string(path).rfind(g_Bundle + "/Contents/MacOS/", 0) != 0)
            abort();
        CFRelease(executable);
    }
    if (CFURLRef resource = CFBundleCopyResourceURL(bundle, CFSTR("index"), CFSTR("html"), CFSTR("Quellix/VST")))
        CFRelease(resource);
    CFRelease(bundle);
    CFRelease(url);
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return 0;
}
