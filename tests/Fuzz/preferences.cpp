// Any bytes as a preference file, through the reader of the preference store:
// a dictionary or nothing; a dictionary writes, and changed as the store
// changes it, writes and reads back equal, unless the change adds a key to as
// many as the reader takes, which the writer refuses, or the text may pass
// the size limit. libplist's tree of
// whatever passes the reader's checks is within the nesting limit; every
// object made is released.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CoreFoundation.h"
#include "PreferenceFile.h"
#include "fuzztarget.h"
#include "plistdepth.h"

namespace {

// The keys of a written list.
CFIndex KeysIn(CFDataRef xml)
{
    const std::string text(reinterpret_cast<const char*>(CFDataGetBytePtr(xml)),
                           static_cast<size_t>(CFDataGetLength(xml)));
    CFIndex keys = 0;
    for (size_t at = 0; (at = text.find("<key>", at)) != std::string::npos; at += 5)
        ++keys;
    return keys;
}

CFuzzOutcome ReadPreferences(const uint8_t* bytes, size_t size)
{
    CheckParsedDepth(bytes, size);
    const CFIndex live = QuellixCFGetLiveObjectCount();
    CFMutableDictionaryRef values = cf::ParsePreferences(std::string(reinterpret_cast<const char*>(bytes), size));
    const bool accepted = values != nullptr;
    if (accepted) {
        if (CFGetTypeID(values) != CFDictionaryGetTypeID())
            abort();
        // As the store applies a change before writing. What reads writes;
        // a key added to as many as the reader takes is refused.
        CFDataRef unchanged = CFPropertyListCreateXMLData(nullptr, values);
        const bool mayBeTooLong = MayWriteTooLong(size);
        if (unchanged == nullptr && !mayBeTooLong)
            abort();
        const bool full = unchanged != nullptr && !CFDictionaryContainsKey(values, CFSTR("Knobs Drag Vertical")) &&
                          KeysIn(unchanged) == kQuellixPropertyListMaxKeys;
        if (unchanged != nullptr)
            CFRelease(unchanged);
        CFDictionarySetValue(values, CFSTR("Knobs Drag Vertical"), CFSTR("yes"));
        CFDataRef written = CFPropertyListCreateXMLData(nullptr, values);
        if ((written == nullptr) != full && !mayBeTooLong)
            abort();
        if (written != nullptr) {
            CFMutableDictionaryRef again = cf::ParsePreferences(
                std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(written)),
                            static_cast<size_t>(CFDataGetLength(written))));
            if (again == nullptr || !CFEqual(again, values))
                abort();
            CFRelease(again);
            CFRelease(written);
        }
        CFRelease(values);
    }
    if (QuellixCFGetLiveObjectCount() != live)
        abort();
    return accepted ? CFuzzOutcome::kAccepted : CFuzzOutcome::kRefused;
}

}  // namespace

QUELLIX_FUZZ_ENTRY("preferences", ReadPreferences)
