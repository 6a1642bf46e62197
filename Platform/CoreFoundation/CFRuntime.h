// Inside the CoreFoundation stand-in: the object every reference points to.
// Not for callers.
#pragma once

#include <atomic>

#include "CFBase.h"

// Type ids are fixed numbers; each type's Get...TypeID returns its own.
enum : CFTypeID {
    kCFRuntimeIDString = 7,
    kCFRuntimeIDNumber,
    kCFRuntimeIDBoolean,
    kCFRuntimeIDData,
    kCFRuntimeIDArray,
    kCFRuntimeIDDictionary,
    kCFRuntimeIDURL,
    kCFRuntimeIDBundle,
};

// A reference-counted object. Every object but a constant starts with one
// reference and counts as live until destroyed; a constant is never counted
// and never destroyed.
struct __CFType {
    __CFType(CFTypeID typeID, bool constant);
    virtual ~__CFType();
    __CFType(const __CFType&) = delete;
    __CFType& operator=(const __CFType&) = delete;

    // Called only with an object of the same type id.
    virtual bool Equals(const __CFType& other) const;
    virtual CFHashCode Hash() const;

    const CFTypeID m_TypeID;
    const bool m_bConstant;
    std::atomic<long> m_lRefs{1};
};

namespace cf {

// State kept by this copy of the library, one T per copy, built on first use.
// The process-wide library never destroys it, so objects that die at exit can
// still use it; the standalone copy destroys it with its image, so unloading
// an image leaks nothing.
template <typename T>
T& Kept()
{
#if defined(QUELLIX_CF_STANDALONE)
    static T state;
    return state;
#else
    static T* const state = new T;
    return *state;
#endif
}

// The object behind a reference when it has the type T, else null.
template <typename T>
const T* As(CFTypeRef object)
{
    const __CFType* type = static_cast<const __CFType*>(object);
    return type != nullptr && type->m_TypeID == T::kTypeID ? static_cast<const T*>(type) : nullptr;
}

// The same for a reference through which the caller may change the object.
template <typename T>
T* AsMutable(CFTypeRef object)
{
    return const_cast<T*>(As<T>(object));
}

// The object behind a reference when it has the type T and was made mutable.
template <typename T>
T* Changeable(CFTypeRef object)
{
    T* mutableObject = AsMutable<T>(object);
    return mutableObject != nullptr && mutableObject->m_bMutable ? mutableObject : nullptr;
}

// The CFType callbacks of arrays and dictionaries.
const void* RetainObject(CFAllocatorRef allocator, const void* object);
void ReleaseObject(CFAllocatorRef allocator, const void* object);
Boolean EqualObjects(const void* a, const void* b);
CFHashCode HashObject(const void* object);

// Mixes a value into a hash (the 64-bit golden-ratio mix).
inline CFHashCode MixHash(CFHashCode seed, CFHashCode value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

}  // namespace cf
