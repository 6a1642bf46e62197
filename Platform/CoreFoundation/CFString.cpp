/*
 * Builds and reads immutable strings whose text is always valid UTF-8, with the UTF-16 length
 * worked out once at construction. Every creating path ends in cf::MakeString or the constant
 * table, and both check the bytes with IsValidUtf8, so a string object never holds broken UTF-8.
 * Only UTF-8 and ASCII are accepted. ASCII is checked against the stored bytes each time it is
 * asked for. The accessors get the text through cf::Text, which gives null for a reference that is
 * not a string, and treat that as failure.
 */
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <functional>
#include <locale.h>
#include <map>
#include <memory>
#include <mutex>

#include "CFStringObject.h"

namespace {

// Code units the text takes in UTF-16: two for a code point above U+FFFF
// (a four-byte UTF-8 sequence), one for every other.
CFIndex Utf16Length(const std::string& text)
{
    CFIndex units = 0;
    // Each byte that is not a continuation byte (10xxxxxx) starts a code point, and a four-byte
    // lead (0xF0 and up) adds a second unit for the surrogate pair. For example, "é" (C3 A9)
    // counts 1 and U+1F600 (F0 9F 98 80) counts 2.
    for (unsigned char byte : text) {
        if ((byte & 0xC0) != 0x80)
            ++units;
        if (byte >= 0xF0)
            ++units;
    }
    return units;
}

bool IsAscii(const std::string& text)
{
    for (unsigned char byte : text)
        if (byte >= 0x80)
            return false;
    return true;
}

bool KnownEncoding(CFStringEncoding encoding)
{
    return encoding == kCFStringEncodingUTF8 || encoding == kCFStringEncodingASCII;
}

// Whether the text can be written in a known encoding.
bool Representable(const std::string& text, CFStringEncoding encoding)
{
    // The stored text is already valid UTF-8, so UTF-8 is always representable.
    return encoding == kCFStringEncodingUTF8 || (encoding == kCFStringEncodingASCII && IsAscii(text));
}

CFStringRef MakeInEncoding(const char* bytes, size_t length, CFStringEncoding encoding)
{
    if (!KnownEncoding(encoding))
        return nullptr;
    std::string text(bytes, length);
    return Representable(text, encoding) ? cf::MakeString(text) : nullptr;
}

// The C locale, so that numbers format the same under any host's locale.
locale_t CLocale()
{
    // Made once on first use and never freed. It is only installed as the thread's locale around
    // formatting.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

}  // namespace

__CFString::__CFString(std::string text, bool constant)
    : __CFType(kTypeID, constant), m_Text(std::move(text)), m_lUtf16Length(Utf16Length(m_Text))
{
}

bool __CFString::Equals(const __CFType& other) const
{
    return m_Text == static_cast<const __CFString&>(other).m_Text;
}

CFHashCode __CFString::Hash() const
{
    return std::hash<std::string>()(m_Text);
}

bool cf::IsValidUtf8(const char* bytes, size_t length)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = p[i];
        size_t extra;
        uint32_t code, minimum;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, code = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, code = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, code = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        // Fewer than extra bytes remain after the lead. For example, E2 82 at the end leaves 2
        // with extra 2, so the sequence is truncated.
        if (length - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // The minimum rejects overlong forms: C0 80 decodes to 0, which is below 0x80. The range
        // checks reject UTF-16 surrogates and values past U+10FFFF.
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

CFStringRef cf::MakeString(const std::string& text)
{
    return IsValidUtf8(text.data(), text.size()) ? new __CFString(text, false) : nullptr;
}

CFTypeID CFStringGetTypeID(void)
{
    return __CFString::kTypeID;
}

namespace {

// One constant string per text.
struct CConstantStrings {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<__CFString>> strings;
};

}  // namespace

CFStringRef __CFStringMakeConstantString(const char* text)
{
    // The map keeps each constant alive for the life of the table, and the constant flag keeps
    // CFRelease from deleting it. Repeated CFSTR calls with the same text therefore return the
    // same pointer.
    if (text == nullptr || !cf::IsValidUtf8(text, std::strlen(text)))
        return nullptr;
    CConstantStrings& constants = cf::Kept<CConstantStrings>();
    // The lock guards both the lookup and the first insertion, so two threads asking for the same
    // new text still get one object.
    std::lock_guard<std::mutex> guard(constants.lock);
    std::unique_ptr<__CFString>& string = constants.strings[text];
    if (string == nullptr)
        string.reset(new __CFString(text, true));
    return string.get();
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding encoding)
{
    return text != nullptr ? MakeInEncoding(text, std::strlen(text), encoding) : nullptr;
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex length, CFStringEncoding encoding,
                                    Boolean)
{
    if (length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    return MakeInEncoding(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length), encoding);
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef allocator, CFTypeRef formatOptions, CFStringRef format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CFStringRef string = CFStringCreateWithFormatAndArguments(allocator, formatOptions, format, arguments);
    va_end(arguments);
    return string;
}

CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFTypeRef, CFStringRef format, va_list arguments)
{
    const std::string* pattern = cf::Text(format);
    // Any "%@" in the pattern gives null, because object arguments cannot be formatted.
    if (pattern == nullptr || pattern->find("%@") != std::string::npos)
        return nullptr;
    // uselocale changes only the calling thread's locale, and the previous one is restored before
    // returning.
    const locale_t previous = uselocale(CLocale());
    va_list measure;
    // vsnprintf consumes a va_list, so the measuring pass works on a copy and the original stays
    // usable for the real write.
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, pattern->c_str(), measure);
    va_end(measure);
    std::string text;
    if (length >= 0) {
        // One extra byte holds the NUL that vsnprintf writes; the string is trimmed back to the
        // measured length afterwards.
        text.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(&text[0], text.size(), pattern->c_str(), arguments);
        text.resize(static_cast<size_t>(length));
    }
    uselocale(previous);
    return length >= 0 ? cf::MakeString(text) : nullptr;
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef string)
{
    const std::string* text = cf::Text(string);
    return text != nullptr ? cf::MakeString(*text) : nullptr;
}

CFIndex CFStringGetLength(CFStringRef string)
{
    const __CFString* object = cf::As<__CFString>(string);
    return object != nullptr ? object->m_lUtf16Length : 0;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding)
{
    if (length < 0 || !KnownEncoding(encoding))
        return kCFNotFound;
    // Each UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair is 2 units and 4 bytes,
    // which is under 6.
    return encoding == kCFStringEncodingUTF8 ? length * 3 : length;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding)
{
    const std::string* text = cf::Text(string);
    // The size must be strictly less than bufferSize so that the NUL also fits. For example, "abc"
    // needs a bufferSize of at least 4.
    if (text == nullptr || buffer == nullptr || bufferSize <= 0 || !KnownEncoding(encoding) ||
        !Representable(*text, encoding) || static_cast<CFIndex>(text->size()) >= bufferSize)
        return false;
    std::memcpy(buffer, text->c_str(), text->size() + 1);
    return true;
}

const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding)
{
    const std::string* text = cf::Text(string);
    if (text == nullptr || !KnownEncoding(encoding) || !Representable(*text, encoding))
        return nullptr;
    return text->c_str();
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options)
{
    const std::string* left = cf::Text(a);
    const std::string* right = cf::Text(b);
    if (left == nullptr || right == nullptr)
        return left == right ? kCFCompareEqualTo : (left == nullptr ? kCFCompareLessThan : kCFCompareGreaterThan);
    const bool fold = (options & kCFCompareCaseInsensitive) != 0;
    const size_t common = std::min(left->size(), right->size());
    for (size_t i = 0; i < common; ++i) {
        // UTF-8 byte order is code point order.
        unsigned char l = static_cast<unsigned char>((*left)[i]);
        unsigned char r = static_cast<unsigned char>((*right)[i]);
        if (fold) {
            // Only A to Z fold to lowercase; bytes of non-ASCII characters are compared as they
            // are.
            l = (l >= 'A' && l <= 'Z') ? static_cast<unsigned char>(l + 32) : l;
            r = (r >= 'A' && r <= 'Z') ? static_cast<unsigned char>(r + 32) : r;
        }
        if (l != r)
            return l < r ? kCFCompareLessThan : kCFCompareGreaterThan;
    }
    // With equal common bytes, the shorter text is the prefix and orders first, so "ab" sorts
    // before "abc".
    if (left->size() == right->size())
        return kCFCompareEqualTo;
    return left->size() < right->size() ? kCFCompareLessThan : kCFCompareGreaterThan;
}
