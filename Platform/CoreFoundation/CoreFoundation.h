// Bundles, file URLs and strings of CoreFoundation, as far as the VST
// plug-ins use them: find a folder, open it as a bundle, look up a function.
// Objects made by a Create or Copy call are released with CFRelease; objects
// from a Get call, and CFSTR constants, are not the caller's.
#pragma once

#include <cstdint>

typedef unsigned char Boolean;
typedef unsigned char UInt8;
typedef long CFIndex;
typedef uint32_t CFStringEncoding;

typedef const struct __CFAllocator* CFAllocatorRef;
typedef const void* CFTypeRef;
typedef const struct __CFString* CFStringRef;
typedef const struct __CFURL* CFURLRef;
typedef struct __CFBundle* CFBundleRef;

#define kCFAllocatorDefault (static_cast<CFAllocatorRef>(nullptr))

enum : CFStringEncoding { kCFStringEncodingUTF8 = 0x08000100 };

// A constant string that lives as long as the process.
CFStringRef __CFStringMakeConstantString(const char* text);
#define CFSTR(text) __CFStringMakeConstantString("" text)

// Counts one more owner of an object and returns it; constants and null are
// returned as they are.
CFTypeRef CFRetain(CFTypeRef object);
void CFRelease(CFTypeRef object);

// Copies the string and a NUL into buffer; false when it does not fit.
Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding encoding);

// File URLs hold an absolute or relative path. Deleting the last component of
// a path that has none left ("/", "") gives null.
CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef allocator, const UInt8* buffer, CFIndex length,
                                                 Boolean isDirectory);
CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef allocator, CFURLRef url);
CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef allocator, CFURLRef url, CFStringRef component,
                                               Boolean isDirectory);
// The last component of the path, or null when it has none.
CFStringRef CFURLCopyLastPathComponent(CFURLRef url);

// A bundle is a folder; its code is Contents/MacOS/<folder name without its
// extension>.so, loaded on the first function lookup and unloaded when the
// bundle is released. CFBundleCreate gives null when the folder is missing.
CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
// The folder that holds the running program.
CFBundleRef CFBundleGetMainBundle();
CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
