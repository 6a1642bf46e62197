// Property lists: strings, numbers, booleans, data, arrays and dictionaries
// with string keys, read from and written as XML.
//
// Reading is bounded: data larger than kQuellixPropertyListMaxBytes or
// nested deeper than kQuellixPropertyListMaxNesting arrays and dictionaries
// gives null before it is parsed, as does anything malformed, truncated, in
// the binary form, or holding a value of another kind (a date, a UID). Every
// failure gives null; the CFErrorRef argument is always set to null.
#pragma once

#include "CFArray.h"
#include "CFBase.h"
#include "CFData.h"
#include "CFDictionary.h"
#include "CFNumber.h"
#include "CFString.h"

typedef CFIndex CFPropertyListFormat;
enum : CFPropertyListFormat {
    kCFPropertyListOpenStepFormat = 1,
    kCFPropertyListXMLFormat_v1_0 = 100,  // the only form read and written
    kCFPropertyListBinaryFormat_v1_0 = 200,
};

typedef CFOptionFlags CFPropertyListMutabilityOptions;
enum : CFPropertyListMutabilityOptions {
    kCFPropertyListImmutable = 0,
    kCFPropertyListMutableContainers = 1,
    kCFPropertyListMutableContainersAndLeaves = 2,  // data as well; strings stay immutable
};

// Not part of CoreFoundation: the reading limits.
enum : CFIndex {
    kQuellixPropertyListMaxBytes = 1 << 20,
    kQuellixPropertyListMaxNesting = 64,
};

// options: a mutability option. *format, when given, is set to the XML form.
CF_EXPORT CFPropertyListRef CFPropertyListCreateWithData(CFAllocatorRef allocator, CFDataRef data,
                                                         CFOptionFlags options, CFPropertyListFormat* format,
                                                         CFErrorRef* error);
// The older call: on failure *errorString, when given, is a new string that
// says why (the caller releases it); on success it is set to null.
CF_EXPORT CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef allocator, CFDataRef xmlData,
                                                            CFOptionFlags mutabilityOption, CFStringRef* errorString);

// XML with dictionary keys in sorted order. Null for another format or a
// value that is not a property list (another type, a non-string key, an
// array or dictionary without the CFType callbacks, a string holding NUL,
// deeper nesting than the reading limit).
CF_EXPORT CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator, CFPropertyListRef propertyList,
                                             CFPropertyListFormat format, CFOptionFlags options,
                                             CFErrorRef* error);
CF_EXPORT CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);
CF_EXPORT Boolean CFPropertyListIsValid(CFPropertyListRef propertyList, CFPropertyListFormat format);
