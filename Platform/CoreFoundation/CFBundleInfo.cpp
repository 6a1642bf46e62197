// A bundle's Info.plist through the property-list reader.
#include "CFBundleObject.h"
#include "CFPropertyList.h"
#include "FileRead.h"

CFDictionaryRef cf::CopyBundleInfo(const std::string& bundlePath)
{
    std::string bytes;
    // Any outcome of ReadRegularFile other than kRead gives null, and so does a file over
    // kQuellixPropertyListMaxBytes.
    if (ReadRegularFile(bundlePath + "/Contents/Info.plist", kQuellixPropertyListMaxBytes, &bytes) != CFileRead::kRead)
        return nullptr;
    CFDataRef data =
        CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size()));
    CFPropertyListRef info = CFPropertyListCreateWithData(nullptr, data, kCFPropertyListImmutable, nullptr, nullptr);
    // The data is only needed while parsing.
    CFRelease(data);
    // A parse that fails is already null; a root that is not a dictionary is released and counts
    // as no Info.plist.
    if (info != nullptr && CFGetTypeID(info) != CFDictionaryGetTypeID()) {
        CFRelease(info);
        return nullptr;
    }
    return static_cast<CFDictionaryRef>(info);
}
