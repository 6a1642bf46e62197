/*
 * Implements reference counting for every object type, with identity as the default equality and
 * hash, and a count of live objects. Each object that is not a constant adds one to that count
 * when built and removes one when destroyed. When CFRelease drops the last reference it deletes
 * the object through the virtual destructor. Constants are skipped by retain and release, so their
 * count stays at one. Every entry point accepts null and returns a neutral value for it.
 */
#include "CFRuntime.h"

#include <climits>
#include <cstdint>

namespace {

// Objects of this copy of the library that are alive now.
std::atomic<CFIndex> g_LiveObjects{0};

}  // namespace

__CFType::__CFType(CFTypeID typeID, bool constant) : m_TypeID(typeID), m_bConstant(constant)
{
    if (!constant)
        g_LiveObjects.fetch_add(1, std::memory_order_relaxed);
}

__CFType::~__CFType()
{
    if (!m_bConstant)
        g_LiveObjects.fetch_sub(1, std::memory_order_relaxed);
}

bool __CFType::Equals(const __CFType& other) const
{
    return this == &other;
}

CFHashCode __CFType::Hash() const
{
    return static_cast<CFHashCode>(reinterpret_cast<uintptr_t>(this));
}

CFTypeRef CFRetain(CFTypeRef object)
{
    const __CFType* type = static_cast<const __CFType*>(object);
    if (type != nullptr && !type->m_bConstant)
        const_cast<__CFType*>(type)->m_lRefs.fetch_add(1, std::memory_order_relaxed);
    return object;
}

void CFRelease(CFTypeRef object)
{
    const __CFType* type = static_cast<const __CFType*>(object);
    if (type == nullptr || type->m_bConstant)
        return;
    // fetch_sub returns the count before the decrement, so 1 means this call dropped the last
    // reference. acq_rel makes every other thread's writes made before its release visible to the
    // thread that deletes.
    if (const_cast<__CFType*>(type)->m_lRefs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete type;
}

CFIndex CFGetRetainCount(CFTypeRef object)
{
    const __CFType* type = static_cast<const __CFType*>(object);
    if (type == nullptr)
        return 0;
    // A constant never changes its count, so it reports the largest value instead of its stored
    // one.
    return type->m_bConstant ? LONG_MAX : type->m_lRefs.load(std::memory_order_relaxed);
}

CFTypeID CFGetTypeID(CFTypeRef object)
{
    const __CFType* type = static_cast<const __CFType*>(object);
    return type != nullptr ? type->m_TypeID : 0;
}

Boolean CFEqual(CFTypeRef a, CFTypeRef b)
{
    const __CFType* left = static_cast<const __CFType*>(a);
    const __CFType* right = static_cast<const __CFType*>(b);
    // Null is never equal to anything, not even to another null.
    if (left == nullptr || right == nullptr)
        return false;
    if (left == right)
        return true;
    // The type ids are compared first because each Equals override casts its argument to its own
    // type.
    return left->m_TypeID == right->m_TypeID && left->Equals(*right);
}

CFHashCode CFHash(CFTypeRef object)
{
    const __CFType* type = static_cast<const __CFType*>(object);
    return type != nullptr ? type->Hash() : 0;
}

CFIndex QuellixCFGetLiveObjectCount(void)
{
    return g_LiveObjects.load(std::memory_order_relaxed);
}

const void* cf::RetainObject(CFAllocatorRef, const void* object)
{
    return CFRetain(object);
}

void cf::ReleaseObject(CFAllocatorRef, const void* object)
{
    CFRelease(object);
}

Boolean cf::EqualObjects(const void* a, const void* b)
{
    return CFEqual(a, b);
}

CFHashCode cf::HashObject(const void* object)
{
    return CFHash(object);
}
