// Any bytes as a preference file, through the reader of the preference store:
// a dictionary or nothing, and a dictionary, changed as the store changes it,
// writes and reads back equal. libplist's tree of whatever passes the
// reader's checks is within the nesting limit; every object made is released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CoreFoundation.h"
#include "PreferenceFile.h"
#include "fuzztarget.h"
#include "plistdepth.h"

namespace {

CFuzzOutcome ReadPreferences(const uint8_t* bytes, size_t size)
{
    CheckParsedDepth(bytes, size);
    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFMutableDictionaryRef values = cf::ParsePreferences(std::string(reinterpret_cast<const char*>(bytes), size));
    const bool accepted = values != nullptr;
    if (accepted) {
        if (CFGetTypeID(values) != CFDictionaryGetTypeID())
            abort();
        // As the store applies a change before writing.
        CFDictionarySetValue(values, CFSTR("Knobs Drag Vertical"), CFSTR("yes"));
        CFDataRef written = CFPropertyListCreateXMLData(nullptr, values);
        if (written == nullptr)
            abort();
        CFMutableDictionaryRef again = cf::ParsePreferences(std::string(
            reinterpret_cast<const char*>(CFDataGetBytePtr(written)), static_cast<size_t>(CFDataGetLength(written))));
        if (again == nullptr || !CFEqual(again, values))
            abort();
        CFRelease(again);
        CFRelease(written);
        CFRelease(values);
    }
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return accepted ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("preferences", ReadPreferences)
