// Any bytes as a property list, through the generic reader with each
// mutability option. The options agree on what reads; what reads must write
// (unless its text may pass the size limit), and what it writes must read
// back equal; libplist's tree of whatever passes
// the reader's checks is within the nesting limit; every object made is
// released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "CoreFoundation.h"
#include "fuzztarget.h"
#include "plistdepth.h"

namespace {

CFuzzOutcome ReadPropertyList(const uint8_t* bytes, size_t size)
{
    CheckParsedDepth(bytes, size);
    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    int read = 0;
    for (CFOptionFlags option : {kCFPropertyListImmutable, kCFPropertyListMutableContainers,
                                 kCFPropertyListMutableContainersAndLeaves}) {
        CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, option, nullptr, nullptr);
        if (list == nullptr)
            continue;
        ++read;
        CFDataRef written = CFPropertyListCreateXMLData(nullptr, list);
        if (written == nullptr) {
            if (!MayWriteTooLong(size))
                abort();
            CFRelease(list);
            continue;
        }
        CFPropertyListRef again = CFPropertyListCreateWithData(nullptr, written, option, nullptr, nullptr);
        if (again == nullptr || !CFEqual(again, list))
            abort();
        CFRelease(again);
        CFRelease(written);
        CFRelease(list);
    }
    if (read != 0 && read != 3)
        abort();
    CFStringRef why = nullptr;
    CFPropertyListRef old = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &why);
    if ((old == nullptr) == (why == nullptr) || (old != nullptr) != (read != 0))
        abort();
    CFRelease(old != nullptr ? old : why);
    CFRelease(data);
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return read != 0 ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("propertylist", ReadPropertyList)
