// Immutable Unicode texts, held as UTF-8.
#pragma once

#include <cstdarg>

#include "CFBase.h"

typedef UInt32 CFStringEncoding;
enum : CFStringEncoding {
    kCFStringEncodingASCII = 0x0600,
    kCFStringEncodingUTF8 = 0x08000100,
};

typedef CFOptionFlags CFStringCompareFlags;
enum : CFStringCompareFlags {
    kCFCompareCaseInsensitive = 1,  // ASCII letters only
};

CF_EXPORT CFTypeID CFStringGetTypeID(void);

// A constant text that lives as long as the process; one object per text.
CF_EXPORT CFStringRef __CFStringMakeConstantString(const char* text);
#define CFSTR(text) __CFStringMakeConstantString("" text)

// Only UTF-8 and ASCII are known. Bytes that are not valid in the encoding
// (a broken UTF-8 sequence, a byte above 127 for ASCII) give null.
CF_EXPORT CFStringRef CFStringCreateWithCString(CFAllocatorRef allocator, const char* text,
                                                CFStringEncoding encoding);
CF_EXPORT CFStringRef CFStringCreateWithBytes(CFAllocatorRef allocator, const UInt8* bytes, CFIndex length,
                                              CFStringEncoding encoding, Boolean isExternalRepresentation);
// printf conversions only, formatted in the C locale; a format that holds
// the object conversion %@ gives null.
CF_EXPORT CFStringRef CFStringCreateWithFormat(CFAllocatorRef allocator, CFTypeRef formatOptions,
                                               CFStringRef format, ...);
CF_EXPORT CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef allocator, CFTypeRef formatOptions,
                                                           CFStringRef format, va_list arguments);
CF_EXPORT CFStringRef CFStringCreateCopy(CFAllocatorRef allocator, CFStringRef string);

// Length in UTF-16 code units, as the original counts.
CF_EXPORT CFIndex CFStringGetLength(CFStringRef string);
// Bytes the text may need in the encoding, without the NUL.
CF_EXPORT CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
// Copies the text and a NUL into buffer; false when it does not fit or the
// text cannot be written in the encoding.
CF_EXPORT Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize,
                                     CFStringEncoding encoding);
// The text itself (valid while the string lives), or null when it cannot be
// given in the encoding.
CF_EXPORT const char* CFStringGetCStringPtr(CFStringRef string, CFStringEncoding encoding);
// Unicode code point order.
CF_EXPORT CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags options);
