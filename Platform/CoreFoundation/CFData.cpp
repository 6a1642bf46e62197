/*
 * Holds byte buffers as a __CFData around a std::vector. Fixed and growing data share one type and
 * differ only in m_bMutable. The changing calls go through cf::Changeable, which the header says
 * ignores immutable data. Equality compares the bytes, and the hash is the standard string-view
 * hash of the same bytes, so equal data always hash alike.
 */
#include "CFData.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "CFRuntime.h"

struct __CFData : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDData;
    __CFData(std::vector<UInt8> bytes, bool isMutable)
        : __CFType(kTypeID, false), m_Bytes(std::move(bytes)), m_bMutable(isMutable)
    {
    }
    bool Equals(const __CFType& other) const override
    {
        // Mutability plays no part: fixed and growing data with the same bytes are equal.
        return m_Bytes == static_cast<const __CFData&>(other).m_Bytes;
    }
    CFHashCode Hash() const override
    {
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<const char*>(m_Bytes.data()), m_Bytes.size()));
    }

    std::vector<UInt8> m_Bytes;
    const bool m_bMutable;
};

CFTypeID CFDataGetTypeID(void)
{
    return __CFData::kTypeID;
}

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8* bytes, CFIndex length)
{
    // Null bytes with length 0 give empty data; a negative length, or null bytes with a positive
    // length, give null.
    if (length < 0 || (bytes == nullptr && length > 0))
        return nullptr;
    return new __CFData(std::vector<UInt8>(bytes, bytes + length), false);
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex capacity)
{
    // The capacity is checked only for its sign and nothing is reserved.
    return capacity >= 0 ? new __CFData({}, true) : nullptr;
}

CFIndex CFDataGetLength(CFDataRef data)
{
    const __CFData* object = cf::As<__CFData>(data);
    return object != nullptr ? static_cast<CFIndex>(object->m_Bytes.size()) : 0;
}

const UInt8* CFDataGetBytePtr(CFDataRef data)
{
    const __CFData* object = cf::As<__CFData>(data);
    // Empty data gives null even though the object exists.
    return object != nullptr && !object->m_Bytes.empty() ? object->m_Bytes.data() : nullptr;
}

UInt8* CFDataGetMutableBytePtr(CFMutableDataRef data)
{
    __CFData* object = cf::Changeable<__CFData>(data);
    return object != nullptr && !object->m_Bytes.empty() ? object->m_Bytes.data() : nullptr;
}

void CFDataAppendBytes(CFMutableDataRef data, const UInt8* bytes, CFIndex length)
{
    __CFData* object = cf::Changeable<__CFData>(data);
    // A zero or negative length, or null bytes, leave the data unchanged.
    if (object == nullptr || length <= 0 || bytes == nullptr)
        return;
    object->m_Bytes.insert(object->m_Bytes.end(), bytes, bytes + length);
}
