// Any bytes as a bundle's Info.plist: the bundle opens, and its identifier,
// executable and resources are looked up, without a crash or a path that
// leaves the bundle. The input is accepted when the bundle has an information
// dictionary; libplist's tree of whatever passes the reader's checks is within
// the nesting limit.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CoreFoundation.h"
#include "fuzztarget.h"
#include "plistdepth.h"
#include "tempfolder.h"

namespace {

// A bundle folder made on first use, removed when the program ends.
const std::string& Bundle()
{
    static const CTempFolder folder;
    static const std::string bundle = [] {
        const std::string path = folder.Path().string() + "/Fuzz.bundle";
        const std::string contents = path + "/Contents";
        for (const std::string& made : {path, contents, contents + "/MacOS", contents + "/Resources"})
            if (mkdir(made.c_str(), 0700) != 0)
                abort();
        // Code under the folder's name and under one other name.
        for (const std::string& code : {contents + "/MacOS/Fuzz.so", contents + "/MacOS/FuzzPlugin"})
            if (FILE* file = std::fopen(code.c_str(), "wb"))
                std::fclose(file);
        return path;
    }();
    return bundle;
}

CFuzzOutcome OpenBundle(const uint8_t* bytes, size_t size)
{
    CheckParsedDepth(bytes, size);
    const std::string& path = Bundle();
    FILE* file = std::fopen((path + "/Contents/Info.plist").c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes, 1, size, file) != size || std::fclose(file) != 0)
        abort();

    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                           static_cast<CFIndex>(path.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    if (bundle == nullptr)
        abort();
    const bool informed = CFBundleGetInfoDictionary(bundle) != nullptr;
    CFBundleGetIdentifier(bundle);
    CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleVersionKey);
    // The executable, when there is one, is inside Contents/MacOS.
    if (CFURLRef executable = CFBundleCopyExecutableURL(bundle)) {
        char found[4096];
        if (!CFURLGetFileSystemRepresentation(executable, true, reinterpret_cast<UInt8*>(found), sizeof(found)) ||
            std::string(found).rfind(path + "/Contents/MacOS/", 0) != 0)
            abort();
        CFRelease(executable);
    }
    if (CFURLRef resource = CFBundleCopyResourceURL(bundle, CFSTR("index"), CFSTR("html"), CFSTR("Quellix/VST")))
        CFRelease(resource);
    CFRelease(bundle);
    CFRelease(url);
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return informed ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("bundleinfo", OpenBundle)
