// Property lists: strings, numbers, booleans, data, arrays and dictionaries
// with string keys, read from and written as XML.
//
// Reading is bounded: data larger than kQuellixPropertyListMaxBytes, nested
// deeper than kQuellixPropertyListMaxNesting arrays and dictionaries, or
// holding more than kQuellixPropertyListMaxKeys dictionary keys or
// kQuellixPropertyListMaxReferences references (XmlNesting.h says how they
// are counted) gives null before it is parsed, as does anything malformed,
// truncated, in the binary form, or holding a value of another kind (a date,
// a UID). Every failure gives null; the CFErrorRef argument is always set to
// null.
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

// Not part of CoreFoundation: the reading limits. Keys and references are
// counted in the whole document, since each can cost libplist time in
// proportion to the size of the text: a key is compared in full with every
// earlier key of its dictionary in its slot of libplist's hash table (keys can
// be chosen so that all share one), and decoding a reference moves the rest
// of the text that holds it. However a document arranges them, in one
// dictionary or in many, keys then cost at most MaxKeys * MaxBytes / 2 bytes
// compared and references MaxReferences * MaxBytes bytes moved: at these
// limits the worst arrangement of 1 MiB reads in under three times the time
// of one plain string of that size, the least any text costs
// (bench/propertylist_bench.cpp). The files the product writes or ships hold
// at most 45 keys (the Audio Unit's Info.plist) and no reference beyond the
// few a user's text may need.
enum : CFIndex {
    kQuellixPropertyListMaxBytes = 1 << 20,
    kQuellixPropertyListMaxNesting = 64,
    kQuellixPropertyListMaxKeys = 128,
    kQuellixPropertyListMaxReferences = 256,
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
// array or dictionary without the CFType callbacks, a string holding NUL),
// or whose text would be past a reading limit: deeper nesting, more keys,
// more '<', '>' and '&' in its keys and strings than
// kQuellixPropertyListMaxReferences (each is written as a reference), or
// more bytes.
CF_EXPORT CFDataRef CFPropertyListCreateData(CFAllocatorRef allocator, CFPropertyListRef propertyList,
                                             CFPropertyListFormat format, CFOptionFlags options,
                                             CFErrorRef* error);
CF_EXPORT CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef allocator, CFPropertyListRef propertyList);
CF_EXPORT Boolean CFPropertyListIsValid(CFPropertyListRef propertyList, CFPropertyListFormat format);
