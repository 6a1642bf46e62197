// URLs: file URLs, which hold an absolute path, and URLs of other schemes,
// which are kept as their text. A file URL's text is "file://" and the path
// with every byte outside the unreserved characters and '/' percent-encoded,
// and a trailing '/' for a folder, so paths with spaces round-trip.
//
// A relative path is made absolute against the current folder when the URL is
// made, so a URL never has a base. Path operations work on file URLs only;
// deleting the last component of "/" gives null.
#pragma once

#include "CFBase.h"
#include "CFData.h"
#include "CFDictionary.h"
#include "Files.h"

typedef const struct __CFURL* CFURLRef;
typedef const struct __CFArray* CFArrayRef;

typedef CFIndex CFURLPathStyle;
enum : CFURLPathStyle { kCFURLPOSIXPathStyle = 0 };

typedef SInt32 CFURLError;
enum : CFURLError {
    kCFURLUnknownError = -10,
    kCFURLResourceNotFoundError = -12,
    kCFURLImproperArgumentsError = -15,
    kCFURLResourceAccessViolationError = -13,
};

CF_EXPORT CFTypeID CFURLGetTypeID(void);

// A URL from its text: "file:" URLs with an empty host or "localhost" and a
// well-formed path; other schemes as long as the text holds only characters
// a URL may hold. A base URL is not supported (null).
CF_EXPORT CFURLRef CFURLCreateWithString(CFAllocatorRef allocator, CFStringRef text, CFURLRef baseURL);
CF_EXPORT CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef allocator, CFStringRef path,
                                                 CFURLPathStyle style, Boolean isDirectory);
CF_EXPORT CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer,
                                                           CFIndex length, Boolean isDirectory);

// The URL's text, owned by the URL.
CF_EXPORT CFStringRef CFURLGetString(CFURLRef url);
CF_EXPORT Boolean CFURLHasDirectoryPath(CFURLRef url);
CF_EXPORT CFURLRef CFURLCopyAbsoluteURL(CFURLRef url);
// The path of a file URL, without a trailing '/' (except for "/").
CF_EXPORT CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style);
// The path and a NUL; false for a URL of another scheme or a path that does
// not fit.
CF_EXPORT Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean resolveAgainstBase, UInt8* buffer,
                                                   CFIndex maxBufLen);

// The last component of the path, or null when it has none.
CF_EXPORT CFStringRef CFURLCopyLastPathComponent(CFURLRef url);
CF_EXPORT CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef allocator, CFURLRef url);
// The component may hold several ("Contents/MacOS").
CF_EXPORT CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url,
                                                         CFStringRef component, Boolean isDirectory);

// Reads a regular file of at most kQuellixURLResourceMaxBytes into a new
// *resourceData. Properties are not offered (*properties is set to null).
// False, with *errorCode set, for a URL that is not a file URL, a missing or
// unreadable file, a folder, a device or pipe, or a larger file.
CF_EXPORT Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef allocator, CFURLRef url,
                                                           CFDataRef* resourceData, CFDictionaryRef* properties,
                                                           CFArrayRef desiredProperties, SInt32* errorCode);
enum : CFIndex { kQuellixURLResourceMaxBytes = 16 << 20 };  // not part of CoreFoundation

// File references of file URLs whose file exists.
CF_EXPORT Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref);
CF_EXPORT CFURLRef CFURLCreateFromFSRef(CFAllocatorRef allocator, const FSRef* ref);
