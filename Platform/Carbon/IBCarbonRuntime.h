// Nibs: windows and menu bars described in a bundle's resources.
//
// A nib "<Name>" is the folder <Name>.nib in the bundle's resources (found as
// CFBundleCopyResourceURL finds a resource of type "nib", language folders
// included) holding objects.plist, an XML property list that describes the
// windows and menu bars (format in README.md). The description is read and
// checked once, by CreateNibReference; a file that does not read or check
// gives kIBCarbonRuntimeCantFindNibFile and one line on standard error that
// says why.
#pragma once

#include "CFBundle.h"
#include "CFString.h"
#include "MacWindows.h"

typedef struct OpaqueIBNibRef* IBNibRef;

constexpr OSStatus kIBCarbonRuntimeCantFindNibFile = -10960;
constexpr OSStatus kIBCarbonRuntimeObjectNotOfRequestedType = -10961;
constexpr OSStatus kIBCarbonRuntimeCantFindObject = -10962;

// The nib of the main bundle.
CF_EXPORT OSStatus CreateNibReference(CFStringRef nibName, IBNibRef* outNibRef);
CF_EXPORT OSStatus CreateNibReferenceWithCFBundle(CFBundleRef bundle, CFStringRef nibName, IBNibRef* outNibRef);
CF_EXPORT void DisposeNibReference(IBNibRef nibRef);
// A new window, hidden and frontmost in the window list, with the nib's
// title, modality, close box and controls, and the standard handling of its
// events. kIBCarbonRuntimeCantFindObject when the nib has no such window,
// kIBCarbonRuntimeObjectNotOfRequestedType when the name is a menu bar's.
CF_EXPORT OSStatus CreateWindowFromNib(IBNibRef nibRef, CFStringRef name, WindowRef* outWindow);
// Makes the nib's menu bar the application's (kept as its description).
CF_EXPORT OSStatus SetMenuBarFromNib(IBNibRef nibRef, CFStringRef name);
