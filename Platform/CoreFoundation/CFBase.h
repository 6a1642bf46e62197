// The base of every CoreFoundation type: references, type ids, equality.
//
// Objects made by a Create or Copy call belong to the caller, who releases
// them with CFRelease; objects from a Get call, CFSTR constants and the
// boolean constants are not the caller's. Every call accepts null and
// objects of the wrong type and answers them with null, 0 or false.
#pragma once

#include <cstdint>

#include "MacTypes.h"

// Every call is a plain C symbol. The process-wide library exports them; the
// standalone copy that a self-contained image links keeps them hidden.
#if defined(QUELLIX_CF_STANDALONE)
#define CF_EXPORT extern "C" __attribute__((visibility("hidden")))
#else
#define CF_EXPORT extern "C" __attribute__((visibility("default")))
#endif

typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned long CFHashCode;
typedef unsigned long CFOptionFlags;

struct CFRange {
    CFIndex location;
    CFIndex length;
};
inline CFRange CFRangeMake(CFIndex location, CFIndex length)
{
    return CFRange{location, length};
}

enum : CFIndex { kCFNotFound = -1 };

typedef CFIndex CFComparisonResult;
enum : CFComparisonResult {
    kCFCompareLessThan = -1,
    kCFCompareEqualTo = 0,
    kCFCompareGreaterThan = 1,
};

typedef const void* CFTypeRef;
typedef const void* CFPropertyListRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;
typedef const struct __CFError* CFErrorRef;

// Allocators are accepted and ignored: everything comes from the C++ heap.
#define kCFAllocatorDefault (static_cast<CFAllocatorRef>(nullptr))

// CFRetain returns its argument. CFRelease of the last reference destroys
// the object. Constants ignore both.
CF_EXPORT CFTypeRef CFRetain(CFTypeRef object);
CF_EXPORT void CFRelease(CFTypeRef object);
CF_EXPORT CFIndex CFGetRetainCount(CFTypeRef object);
CF_EXPORT CFTypeID CFGetTypeID(CFTypeRef object);
// Same type and same value: texts, numbers (an integer equals a float of the
// same value), data bytes, array elements in order, dictionary entries,
// URL texts. Other objects are equal only to themselves.
CF_EXPORT Boolean CFEqual(CFTypeRef a, CFTypeRef b);
// Equal objects have equal hashes.
CF_EXPORT CFHashCode CFHash(CFTypeRef object);

// Not part of CoreFoundation: the number of objects made by Create and Copy
// calls and not yet destroyed, in this process. Tests read it before and
// after a sequence of calls to prove every copied value was released.
CF_EXPORT CFIndex QuellixCFGetLiveObjectCount(void);
