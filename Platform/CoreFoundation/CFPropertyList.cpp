// Property lists through libplist's XML reader and writer. Our own check of
// size, structure, nesting and counts runs first, so libplist never builds a
// tree deeper than kMaxPropertyListElementDepth, and freeing it (which
// recurses once per level) needs little stack, nor meets more keys or
// references than it reads in bounded time; the conversion between libplist's
// tree and CF objects is bounded by the same nesting.
#include "CFPropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CFCollections.h"
#include "CFStringObject.h"
#include "XmlNesting.h"

namespace {

// Frees a whole libplist node, children included, so only the root of a tree needs an owner; a
// child handed to its parent with release() is freed along with the parent.
struct CPlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
typedef std::unique_ptr<void, CPlistFree> CPlist;

// For memory that libplist hands back to be freed with free: the array and dictionary iterators,
// each key text and the XML output.
struct CMallocFree {
    void operator()(void* memory) const { std::free(memory); }
};

// A CF object that is released unless handed over with release().
struct CCFRelease {
    void operator()(const void* object) const { CFRelease(object); }
};
typedef std::unique_ptr<const void, CCFRelease> CObject;

// Declared ahead because containers recurse into it; nesting is 0 at the root and goes up by one
// for each container entered.
CFTypeRef FromPlist(plist_t node, CFOptionFlags mutability, CFIndex nesting);

// Builds a mutable array first; if any item fails to convert, the whole array fails and the
// CObject releases what was built so far.
CFTypeRef ArrayFromPlist(plist_t node, CFOptionFlags mutability, CFIndex nesting)
{
    CObject array(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    plist_array_iter iterator = nullptr;
    plist_array_new_iter(node, &iterator);
    std::unique_ptr<void, CMallocFree> iteratorOwner(iterator);
    for (plist_t item = nullptr;;) {
        // The iterator yields a null item once past the last element, which ends the loop.
        plist_array_next_item(node, iterator, &item);
        if (item == nullptr)
            break;
        CObject value(FromPlist(item, mutability, nesting + 1));
        if (value == nullptr)
            return nullptr;
        CFArrayAppendValue(static_cast<CFMutableArrayRef>(const_cast<void*>(array.get())), value.get());
    }
    // Both mutable options get the mutable array itself; only kCFPropertyListImmutable pays for
    // the copy below.
    if (mutability != kCFPropertyListImmutable)
        return array.release();
    const CFIndex count = CFArrayGetCount(static_cast<CFArrayRef>(array.get()));
    std::vector<const void*> values(static_cast<size_t>(count));
    for (CFIndex i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = CFArrayGetValueAtIndex(static_cast<CFArrayRef>(array.get()), i);
    // kCFTypeArrayCallBacks retain each value in the new array, so they outlive the mutable array
    // when its CObject releases it on return.
    return CFArrayCreate(nullptr, values.data(), count, &kCFTypeArrayCallBacks);
}

// Same scheme as ArrayFromPlist. A null key text or a value that does not convert fails the whole
// dictionary.
CFTypeRef DictionaryFromPlist(plist_t node, CFOptionFlags mutability, CFIndex nesting)
{
    CObject dictionary(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    auto* entries = static_cast<CFMutableDictionaryRef>(const_cast<void*>(dictionary.get()));
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    std::unique_ptr<void, CMallocFree> iteratorOwner(iterator);
    for (;;) {
        char* keyText = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator, &keyText, &item);
        // Taken into ownership before the end check, so the key text is freed on every round,
        // including the last one, where item is null.
        std::unique_ptr<char, CMallocFree> keyOwner(keyText);
        if (item == nullptr)
            break;
        CObject key(keyText != nullptr ? cf::MakeString(keyText) : nullptr);
        CObject value(FromPlist(item, mutability, nesting + 1));
        if (key == nullptr || value == nullptr)
            return nullptr;
        // If a key appears twice, the later entry replaces the earlier one.
        CFDictionarySetValue(entries, key.get(), value.get());
    }
    if (mutability != kCFPropertyListImmutable)
        return dictionary.release();
    const CFIndex count = CFDictionaryGetCount(entries);
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(entries, keys.data(), values.data());
    return CFDictionaryCreate(nullptr, keys.data(), values.data(), count, &kCFTypeDictionaryKeyCallBacks,
                              &kCFTypeDictionaryValueCallBacks);
}

// Returns a new CF object for a supported node, or null, which makes every enclosing container
// fail too.
CFTypeRef FromPlist(plist_t node, CFOptionFlags mutability, CFIndex nesting)
{
    switch (plist_get_node_type(node)) {
    case PLIST_STRING:
    case PLIST_KEY: {
        uint64_t length = 0;
        // The explicit length is used instead of a terminating NUL, so the string keeps every byte
        // libplist holds.
        const char* text = plist_get_string_ptr(node, &length);
        return text != nullptr ? cf::MakeString(std::string(text, static_cast<size_t>(length))) : nullptr;
    }
    case PLIST_UINT: {
        // libplist keeps negative integers as their two's complement.
        uint64_t bits = 0;
        plist_get_uint_val(node, &bits);
        // Casting back recovers the signed value: -1 is held as 0xFFFFFFFFFFFFFFFF and reads back
        // as -1.
        const int64_t value = static_cast<int64_t>(bits);
        return CFNumberCreate(nullptr, kCFNumberSInt64Type, &value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return CFNumberCreate(nullptr, kCFNumberFloat64Type, &value);
    }
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        // The shared boolean constants are returned and no new object is made.
        return value ? kCFBooleanTrue : kCFBooleanFalse;
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const UInt8* bytes = reinterpret_cast<const UInt8*>(plist_get_data_ptr(node, &length));
        // Data is mutable only with kCFPropertyListMutableContainersAndLeaves. Empty data passes
        // null bytes with length 0.
        if (mutability != kCFPropertyListMutableContainersAndLeaves)
            return CFDataCreate(nullptr, length > 0 ? bytes : nullptr, static_cast<CFIndex>(length));
        CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
        CFDataAppendBytes(data, bytes, static_cast<CFIndex>(length));
        return data;
    }
    case PLIST_ARRAY:
        // A container at nesting kQuellixPropertyListMaxNesting is refused. With the root at 0,
        // containers may sit at levels 0 through the limit minus one.
        return nesting < kQuellixPropertyListMaxNesting ? ArrayFromPlist(node, mutability, nesting) : nullptr;
    case PLIST_DICT:
        return nesting < kQuellixPropertyListMaxNesting ? DictionaryFromPlist(node, mutability, nesting) : nullptr;
    default:
        // Dates, UIDs and anything else have no CF type here.
        return nullptr;
    }
}

// Reads XML property-list bytes; on failure says why.
CFPropertyListRef Read(CFDataRef data, CFOptionFlags mutability, std::string* why)
{
    const CFIndex length = CFDataGetLength(data);
    const char* text = reinterpret_cast<const char*>(CFDataGetBytePtr(data));
    if (CFGetTypeID(data) != CFDataGetTypeID() || text == nullptr) {
        *why = "no property-list data";
        return nullptr;
    }
    // The size is checked before any parsing, so neither CheckXml nor libplist ever scans an
    // oversized text.
    if (length > kQuellixPropertyListMaxBytes) {
        *why = "property list larger than " + std::to_string(kQuellixPropertyListMaxBytes) + " bytes";
        return nullptr;
    }
    // This check must come before plist_from_xml; it is what keeps libplist within the depth, key
    // and reference limits.
    switch (cf::CheckXml(text, static_cast<size_t>(length), cf::kPropertyListXmlLimits)) {
    case cf::CXmlCheck::kTooDeep:
        *why = "property list nested deeper than " + std::to_string(kQuellixPropertyListMaxNesting) + " levels";
        return nullptr;
    case cf::CXmlCheck::kTooManyKeys:
        *why = "property list with more than " + std::to_string(kQuellixPropertyListMaxKeys) + " dictionary keys";
        return nullptr;
    case cf::CXmlCheck::kTooManyReferences:
        *why = "property list with more than " + std::to_string(kQuellixPropertyListMaxReferences) + " references";
        return nullptr;
    case cf::CXmlCheck::kMalformed:
        *why = "malformed XML";
        return nullptr;
    case cf::CXmlCheck::kWithin:
        break;
    }
    plist_t root = nullptr;
    // libplist leaves root null when the text does not parse as a property list.
    plist_from_xml(text, static_cast<uint32_t>(length), &root);
    CPlist owner(root);
    if (root == nullptr) {
        *why = "not an XML property list";
        return nullptr;
    }
    CFPropertyListRef list = FromPlist(root, mutability, 0);
    if (list == nullptr)
        *why = "a value that is not a string, number, boolean, data, array or dictionary";
    return list;
}

// What the reader counts of a text being written, so that nothing is written
// that would not read again.
class CWrittenCounts {
public:
    bool AddKeys(CFIndex count)
    {
        // The count is added before the keys are looked at, so a dictionary that later fails still
        // counts; this only matters for a write that fails anyway.
        m_Keys += static_cast<size_t>(count);
        return m_Keys <= static_cast<size_t>(kQuellixPropertyListMaxKeys);
    }
    // Text of a key or string: libplist writes each '<', '>' and '&' as a
    // reference.
    bool AddText(const std::string& text)
    {
        // Only these three characters are counted, as the ones libplist writes as references.
        m_References += static_cast<size_t>(
            std::count_if(text.begin(), text.end(), [](char c) { return c == '<' || c == '>' || c == '&'; }));
        return m_References <= static_cast<size_t>(kQuellixPropertyListMaxReferences);
    }

private:
    size_t m_Keys = 0;
    size_t m_References = 0;
};

// Returns the libplist node for a CF object, or null for any unsupported type, an over-deep
// container or a count past the reader's limits. The limits are checked as the same conversion
// runs.
CPlist ToPlist(CFTypeRef object, CFIndex nesting, CWrittenCounts* counts);

CPlist ArrayToPlist(CFArrayRef array, CFIndex nesting, CWrittenCounts* counts)
{
    // Uses the reader's nesting limit, so a list deeper than Read would accept is never written.
    if (!cf::HoldsObjects(array) || nesting >= kQuellixPropertyListMaxNesting)
        return nullptr;
    CPlist node(plist_new_array());
    for (CFIndex i = 0, count = CFArrayGetCount(array); i < count; ++i) {
        CPlist item = ToPlist(CFArrayGetValueAtIndex(array, i), nesting + 1, counts);
        if (item == nullptr)
            return nullptr;
        plist_array_append_item(node.get(), item.release());
    }
    return node;
}

CPlist DictionaryToPlist(CFDictionaryRef dictionary, CFIndex nesting, CWrittenCounts* counts)
{
    if (!cf::HoldsObjects(dictionary) || nesting >= kQuellixPropertyListMaxNesting)
        return nullptr;
    const CFIndex count = CFDictionaryGetCount(dictionary);
    if (!counts->AddKeys(count))
        return nullptr;
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    std::vector<std::pair<const std::string*, const void*>> entries;
    for (CFIndex i = 0; i < count; ++i) {
        const std::string* key = cf::Text(keys[static_cast<size_t>(i)]);
        // Keys must be strings without NUL, because c_str() below would cut a key off at its first
        // NUL byte.
        if (key == nullptr || key->find('\0') != std::string::npos || !counts->AddText(*key))
            return nullptr;
        entries.emplace_back(key, values[static_cast<size_t>(i)]);
    }
    // Sorting by byte order makes the same dictionary always produce the same text, whatever order
    // the dictionary gives its keys in.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    CPlist node(plist_new_dict());
    for (const auto& entry : entries) {
        CPlist item = ToPlist(entry.second, nesting + 1, counts);
        if (item == nullptr)
            return nullptr;
        // The dictionary node takes over the item, so the item's own owner lets it go.
        plist_dict_set_item(node.get(), entry.first->c_str(), item.release());
    }
    return node;
}

CPlist ToPlist(CFTypeRef object, CFIndex nesting, CWrittenCounts* counts)
{
    const CFTypeID type = CFGetTypeID(object);
    if (type == CFStringGetTypeID()) {
        const std::string* text = cf::Text(object);
        // plist_new_string takes a C string, so text containing a NUL is refused instead of being
        // cut short.
        return text->find('\0') == std::string::npos && counts->AddText(*text)
                   ? CPlist(plist_new_string(text->c_str()))
                   : nullptr;
    }
    if (type == CFNumberGetTypeID()) {
        CFNumberRef number = static_cast<CFNumberRef>(object);
        // Floats are widened to double. Integers are read as SInt64 and stored as libplist's
        // unsigned two's complement, the form FromPlist reverses.
        if (CFNumberIsFloatType(number)) {
            double value = 0;
            CFNumberGetValue(number, kCFNumberFloat64Type, &value);
            return CPlist(plist_new_real(value));
        }
        int64_t value = 0;
        CFNumberGetValue(number, kCFNumberSInt64Type, &value);
        return CPlist(plist_new_uint(static_cast<uint64_t>(value)));
    }
    if (type == CFBooleanGetTypeID())
        return CPlist(plist_new_bool(CFBooleanGetValue(static_cast<CFBooleanRef>(object))));
    if (type == CFDataGetTypeID()) {
        CFDataRef data = static_cast<CFDataRef>(object);
        return CPlist(plist_new_data(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                                     static_cast<uint64_t>(CFDataGetLength(data))));
    }
    if (type == CFArrayGetTypeID())
        return ArrayToPlist(static_cast<CFArrayRef>(object), nesting, counts);
    if (type == CFDictionaryGetTypeID())
        return DictionaryToPlist(static_cast<CFDictionaryRef>(object), nesting, counts);
    return nullptr;
}

}  // namespace

// Options are used as the mutability flags. *error is always set to null and the reason is
// dropped; *format is set only when reading succeeds.
CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef, CFDataRef data, CFOptionFlags options,
                                               CFPropertyListFormat* format, CFErrorRef* error)
{
    if (error != nullptr)
        *error = nullptr;
    std::string why;
    CFPropertyListRef list = Read(data, options, &why);
    if (list != nullptr && format != nullptr)
        *format = kCFPropertyListXMLFormat_v1_0;
    return list;
}

// On failure, *errorString gets a new string with Read's reason; on success it is null.
CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef, CFDataRef xmlData, CFOptionFlags mutabilityOption,
                                                  CFStringRef* errorString)
{
    std::string why;
    CFPropertyListRef list = Read(xmlData, mutabilityOption, &why);
    if (errorString != nullptr)
        *errorString = list == nullptr ? cf::MakeString(why) : nullptr;
    return list;
}

// Only the XML format is written; the options are ignored, and *error is always set to null.
CFDataRef CFPropertyListCreateData(CFAllocatorRef, CFPropertyListRef propertyList, CFPropertyListFormat format,
                                   CFOptionFlags, CFErrorRef* error)
{
    if (error != nullptr)
        *error = nullptr;
    if (format != kCFPropertyListXMLFormat_v1_0)
        return nullptr;
    CWrittenCounts counts;
    CPlist root = ToPlist(propertyList, 0, &counts);
    if (root == nullptr)
        return nullptr;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    std::unique_ptr<char, CMallocFree> xmlOwner(xml);
    // A text past the size limit would not read back.
    if (xml == nullptr || length > static_cast<uint32_t>(kQuellixPropertyListMaxBytes))
        return nullptr;
    return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(xml), static_cast<CFIndex>(length));
}

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList)
{
    return CFPropertyListCreateData(allocator, propertyList, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
}

// Runs the whole conversion to a libplist tree and then drops it. The size of the final text is
// not checked here, so CFPropertyListCreateData can still return null for a list this accepts.
Boolean CFPropertyListIsValid(CFPropertyListRef propertyList, CFPropertyListFormat format)
{
    CWrittenCounts counts;
    return format == kCFPropertyListXMLFormat_v1_0 && ToPlist(propertyList, 0, &counts) != nullptr;
}
