// Inside the CoreFoundation stand-in: the string object, for the other types
// that make or read texts. Not for callers.
#pragma once

#include <string>

#include "CFRuntime.h"
#include "CFString.h"

struct __CFString : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDString;
    __CFString(std::string text, bool constant);
    bool Equals(const __CFType& other) const override;
    CFHashCode Hash() const override;

    const std::string m_Text;  // valid UTF-8
    const CFIndex m_lUtf16Length;
};

namespace cf {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsValidUtf8(const char* bytes, size_t length);

// A new string of valid UTF-8 text, or null when the text is not.
CFStringRef MakeString(const std::string& text);

// The UTF-8 text of a string, or null when the reference is not a string.
inline const std::string* Text(CFTypeRef string)
{
    const __CFString* object = As<__CFString>(string);
    return object != nullptr ? &object->m_Text : nullptr;
}

}  // namespace cf
