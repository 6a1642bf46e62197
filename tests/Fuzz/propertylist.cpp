// Any bytes as a property list, through the generic reader with each
// mutability option. What reads must write, and what it writes must read back
// equal; every object made is released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "CoreFoundation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFDataRef data = CFDataCreate(nullptr, bytes, static_cast<CFIndex>(size));
    for (CFOptionFlags option : {kCFPropertyListImmutable, kCFPropertyListMutableContainers,
                                 kCFPropertyListMutableContainersAndLeaves}) {
        CFPropertyListRef list = CFPropertyListCreateWithData(nullptr, data, option, nullptr, nullptr);
        if (list == nullptr)
            continue;
        CFDataRef written = CFPropertyListCreateXMLData(nullptr, list);
        if (written == nullptr)
            abort();
        CFPropertyListRef again = CFPropertyListCreateWithData(nullptr, written, option, nullptr, nullptr);
        if (again == nullptr || !CFEqual(again, list))
            abort();
        CFRelease(again);
        CFRelease(written);
        CFRelease(list);
    }
    CFStringRef why = nullptr;
    CFPropertyListRef old = CFPropertyListCreateFromXMLData(nullptr, data, kCFPropertyListImmutable, &why);
    if ((old == nullptr) == (why == nullptr))
        abort();
    CFRelease(old != nullptr ? old : why);
    CFRelease(data);
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return 0;
}
