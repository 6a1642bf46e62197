// Any bytes as a help book's ContextMap.xml, through the lookup that opening
// a help page uses, for the numbers the system asks for and one the input
// picks. A page found is a file URL whose path starts with the map's folder
// (the value is appended as a relative path); every object made is released.
// The input is accepted when the map names a page for one of the numbers;
// libplist's tree of whatever passes the reader's checks is within the
// nesting limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "CoreFoundation.h"
#include "fuzztarget.h"
#include "helpopener.h"
#include "plistdepth.h"

namespace {

CFuzzOutcome LookUpPages(const uint8_t* bytes, size_t size)
{
    CheckParsedDepth(bytes, size);
    static const char kMap[] = "/Library/Help Book.bundle/Contents/Resources/Quellix/VST/ContextMap.xml";
    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFURLRef map = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(kMap),
                                                           static_cast<CFIndex>(std::strlen(kMap)), false);
    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    bool found = false;
    int picked = 0;
    std::memcpy(&picked, bytes, size < sizeof(picked) ? size : sizeof(picked));
    for (int number : {1, 2, 7, 8, 100, 300, -1, picked}) {
        CFURLRef page = CopyMappedHelpPage(map, data, number);
        if (page == nullptr)
            continue;
        found = true;
        UInt8 path[4096];
        if (!CFURLGetFileSystemRepresentation(page, true, path, sizeof(path)) ||
            std::strncmp(reinterpret_cast<const char*>(path), kMap, std::strlen(kMap) - std::strlen("/ContextMap.xml")) != 0)
            abort();
        CFRelease(page);
    }
    CFRelease(data);
    CFRelease(map);
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return found ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("helpmap", LookUpPages)
