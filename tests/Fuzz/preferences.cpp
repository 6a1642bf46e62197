// Any bytes as a preference file, through the reader of the preference store:
// a dictionary or nothing, and a dictionary always writes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CoreFoundation.h"
#include "PreferenceFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFMutableDictionaryRef values = cf::ParsePreferences(std::string(reinterpret_cast<const char*>(bytes), size));
    if (values != nullptr) {
        if (CFGetTypeID(values) != CFDictionaryGetTypeID())
            abort();
        // As the store applies a change before writing.
        CFDictionarySetValue(values, CFSTR("Knobs Drag Vertical"), CFSTR("yes"));
        CFDataRef written = CFPropertyListCreateXMLData(nullptr, values);
        if (written == nullptr)
            abort();
        CFRelease(written);
        CFRelease(values);
    }
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return 0;
}
