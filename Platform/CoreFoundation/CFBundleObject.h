// Inside the CoreFoundation stand-in: the bundle object. Not for callers.
#pragma once

#include <mutex>
#include <string>

#include "CFBundle.h"
#include "CFRuntime.h"

struct __CFBundle : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDBundle;
    __CFBundle(std::string path, bool isMain);
    ~__CFBundle() override;

    const std::string m_Path;  // the bundle folder, absolute
    const bool m_bMain;        // the program's own bundle: constant, its code is the program
    const CFDictionaryRef m_Info;
    std::mutex m_Lock;         // guards the handle
    void* m_pHandle = nullptr;
};

namespace cf {

// The Info.plist of the bundle folder as a dictionary, or null. The copy
// that images standing alone link reads none (the file reader needs the
// property-list library) and always gives null.
CFDictionaryRef CopyBundleInfo(const std::string& bundlePath);

// The string value of a key of the bundle's Info.plist, or null.
const std::string* InfoText(const __CFBundle* bundle, CFStringRef key);

}  // namespace cf
