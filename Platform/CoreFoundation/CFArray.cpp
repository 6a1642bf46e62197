/*
 * Implements CFArray as a vector of raw pointers inside a runtime object, where the callbacks
 * chosen at creation decide ownership and comparison. Every value that is added passes through
 * Add, which retains it when there is a retain callback. Every path that drops a value, whether
 * single removal, removal of all or destruction, passes through Forget to release it. The
 * callbacks are copied into the array at creation, so the caller's struct need not outlive it.
 * Getters give 0 or null when cf::As yields no array, and changing calls go through
 * cf::Changeable.
 */
#include "CFArray.h"

#include <cstddef>
#include <vector>

#include "CFCollections.h"
#include "CFRuntime.h"

namespace {

// With these callbacks, values are plain pointers that are never retained or released and are
// compared by pointer only.
const CFArrayCallBacks kNoCallBacks = {0, nullptr, nullptr, nullptr, nullptr};

}  // namespace

const CFArrayCallBacks kCFTypeArrayCallBacks = {0, cf::RetainObject, cf::ReleaseObject, nullptr, cf::EqualObjects};

struct __CFArray : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDArray;
    __CFArray(const CFArrayCallBacks* callBacks, bool isMutable)
        : __CFType(kTypeID, false), m_CallBacks(callBacks != nullptr ? *callBacks : kNoCallBacks), m_bMutable(isMutable)
    {
    }
    ~__CFArray() override
    {
        for (const void* value : m_Values)
            Forget(value);
    }
    void Add(const void* value)
    {
        // An array of CF objects holds no null.
        if (value == nullptr && m_CallBacks.retain != nullptr)
            return;
        // The vector stores whatever retain returns.
        m_Values.push_back(m_CallBacks.retain != nullptr ? m_CallBacks.retain(nullptr, value) : value);
    }
    void Forget(const void* value) const
    {
        if (m_CallBacks.release != nullptr)
            m_CallBacks.release(nullptr, value);
    }
    bool Equals(const __CFType& other) const override
    {
        const __CFArray& that = static_cast<const __CFArray&>(other);
        if (m_Values.size() != that.m_Values.size())
            return false;
        for (size_t i = 0; i < m_Values.size(); ++i) {
            const void* a = m_Values[i];
            const void* b = that.m_Values[i];
            // Identical pointers count as equal without calling equal, so a null equal callback
            // means pointers must be identical.
            if (a != b && (m_CallBacks.equal == nullptr || !m_CallBacks.equal(a, b)))
                return false;
        }
        return true;
    }
    // The hash is just the count. Equal arrays always have equal counts, so this agrees with
    // Equals, but any two arrays of the same length collide.
    CFHashCode Hash() const override { return static_cast<CFHashCode>(m_Values.size()); }

    const CFArrayCallBacks m_CallBacks;
    const bool m_bMutable;
    std::vector<const void*> m_Values;
};

CFTypeID CFArrayGetTypeID(void)
{
    return __CFArray::kTypeID;
}

CFArrayRef CFArrayCreate(CFAllocatorRef, const void** values, CFIndex count, const CFArrayCallBacks* callBacks)
{
    if (count < 0 || (values == nullptr && count > 0))
        return nullptr;
    __CFArray* array = new __CFArray(callBacks, false);
    array->m_Values.reserve(static_cast<size_t>(count));
    for (CFIndex i = 0; i < count; ++i)
        array->Add(values[i]);
    return array;
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks* callBacks)
{
    // The capacity is only checked for being non-negative, and no space is reserved.
    return capacity >= 0 ? new __CFArray(callBacks, true) : nullptr;
}

CFIndex CFArrayGetCount(CFArrayRef array)
{
    const __CFArray* object = cf::As<__CFArray>(array);
    return object != nullptr ? static_cast<CFIndex>(object->m_Values.size()) : 0;
}

const void* CFArrayGetValueAtIndex(CFArrayRef array, CFIndex index)
{
    const __CFArray* object = cf::As<__CFArray>(array);
    if (object == nullptr || index < 0 || index >= static_cast<CFIndex>(object->m_Values.size()))
        return nullptr;
    return object->m_Values[static_cast<size_t>(index)];
}

void CFArrayAppendValue(CFMutableArrayRef array, const void* value)
{
    __CFArray* object = cf::Changeable<__CFArray>(array);
    if (object != nullptr)
        object->Add(value);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef array, CFIndex index)
{
    __CFArray* object = cf::Changeable<__CFArray>(array);
    if (object == nullptr || index < 0 || index >= static_cast<CFIndex>(object->m_Values.size()))
        return;
    const void* value = object->m_Values[static_cast<size_t>(index)];
    // The value leaves the vector before it is released.
    object->m_Values.erase(object->m_Values.begin() + index);
    object->Forget(value);
}

void CFArrayRemoveAllValues(CFMutableArrayRef array)
{
    __CFArray* object = cf::Changeable<__CFArray>(array);
    if (object == nullptr)
        return;
    std::vector<const void*> values;
    // The values are swapped out first, so the array is already empty while each release runs.
    values.swap(object->m_Values);
    for (const void* value : values)
        object->Forget(value);
}

bool cf::HoldsObjects(CFArrayRef array)
{
    const __CFArray* object = cf::As<__CFArray>(array);
    // Recognizes kCFTypeArrayCallBacks by its retain callback, so any callbacks that use
    // cf::RetainObject count as holding objects.
    return object != nullptr && object->m_CallBacks.retain == kCFTypeArrayCallBacks.retain;
}
