// Bundles: folders with Contents/Info.plist, code in Contents/MacOS and
// resources in Contents/Resources.
//
// The executable is Contents/MacOS/<name> or, for loadable code,
// Contents/MacOS/<name>.so, where <name> is the Info.plist's
// CFBundleExecutable (a plain file name; anything else means no executable)
// or else the folder's name without its extension. Its code is loaded with
// the first function lookup and stays loaded after the bundle is released, as
// a bundle's executable does, so objects the code made stay callable.
#pragma once

#include "CFBase.h"
#include "CFDictionary.h"
#include "CFString.h"
#include "CFURL.h"

typedef struct __CFBundle* CFBundleRef;

CF_EXPORT const CFStringRef kCFBundleInfoDictionaryVersionKey;
CF_EXPORT const CFStringRef kCFBundleExecutableKey;
CF_EXPORT const CFStringRef kCFBundleIdentifierKey;
CF_EXPORT const CFStringRef kCFBundleVersionKey;
CF_EXPORT const CFStringRef kCFBundleDevelopmentRegionKey;
CF_EXPORT const CFStringRef kCFBundleNameKey;

CF_EXPORT CFTypeID CFBundleGetTypeID(void);
// Null when the URL is not a file URL of an existing folder. Each call makes
// a new bundle object; the Info.plist is read once, here.
CF_EXPORT CFBundleRef CFBundleCreate(CFAllocatorRef allocator, CFURLRef bundleURL);
// The bundle of the running program: X.app (any name) when the program runs
// from X.app/Contents/MacOS, else the folder that holds the program. Never
// released; its functions are the program's own.
CF_EXPORT CFBundleRef CFBundleGetMainBundle(void);
CF_EXPORT CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle);
// The executable's file URL; null when there is no such file.
CF_EXPORT CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle);
// The Info.plist's dictionary (owned by the bundle); null when the bundle has
// none or it is not a dictionary that reads.
CF_EXPORT CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle);
CF_EXPORT CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);
CF_EXPORT CFStringRef CFBundleGetIdentifier(CFBundleRef bundle);

// The first that exists of Contents/Resources/<subfolder>/<name>.<type> and
// then Contents/Resources/<language>.lproj/<subfolder>/<name>.<type> in the
// order: the languages of $LANGUAGE (a colon-separated list), then of the
// first set of $LC_ALL, $LC_MESSAGES, $LANG ("de_DE.UTF-8" is tried as de_DE,
// then de), then the Info.plist's CFBundleDevelopmentRegion, "en", "English",
// and then every other .lproj folder in name order. A null or empty type or
// subfolder is left out. The URL names a folder when the resource is one.
CF_EXPORT CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef name, CFStringRef type,
                                           CFStringRef subfolder);

// Loads the executable on the first call; null when it cannot be loaded or
// does not export the name.
CF_EXPORT void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName);
