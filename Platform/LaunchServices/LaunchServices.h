// Launch Services: find an application by bundle id, open URLs with an
// application, launch an application with arguments.
//
// The only application known by bundle id is the help viewer,
// "com.apple.HelpViewer", which is the desktop's opener: xdg-open, found on
// $PATH (absolute folders only) as posix_spawnp would find it. No xdg-open
// means no viewer. An application given by reference is an X.app folder (its
// executable runs) or an executable file.
//
// Programs start with posix_spawn, with the host's environment, descriptors
// 0-2 and no other, default signal handling and an empty signal mask; no
// shell is involved, so every argument reaches the program as it is. An open
// starts the application once per item, with the item as its one argument
// (a file URL's path, the text of any other URL). Nothing waits for a child:
// finished children are reaped without blocking at the next call of this
// stand-in, and the host's SIGCHLD handling is left as it is.
//
// With $QUELLIX_LAUNCH_RECORD naming a file, every call appends a line to it
// (see README.md); opens are then recorded only, never started (there may be
// no desktop), while launches are recorded and run.
#pragma once

#include "CFArray.h"
#include "CFBase.h"
#include "CFDictionary.h"
#include "CFURL.h"
#include "Files.h"
#include "Processes.h"

struct AEDesc;
struct AEKeyDesc;
typedef struct AEDesc AppleEvent;

typedef OptionBits LSRolesMask;
enum : LSRolesMask {
    kLSRolesNone = 0x00000001,
    kLSRolesViewer = 0x00000002,
    kLSRolesEditor = 0x00000004,
    kLSRolesShell = 0x00000008,
    kLSRolesAll = 0xFFFFFFFF,
};

typedef OptionBits LSLaunchFlags;
enum : LSLaunchFlags {
    kLSLaunchDefaults = 0x00000001,
    kLSLaunchAndPrint = 0x00000002,
    kLSLaunchAndDisplayErrors = 0x00000040,
    kLSLaunchDontAddToRecents = 0x00000100,
    kLSLaunchDontSwitch = 0x00000200,
    kLSLaunchAsync = 0x00010000,
    kLSLaunchNewInstance = 0x00080000,  // what every launch does here
    kLSLaunchAndHide = 0x00100000,
    kLSLaunchAndHideOthers = 0x00200000,
};

enum : OSType { kLSUnknownCreator = 0 };

constexpr OSStatus kLSUnknownErr = -10810;
constexpr OSStatus kLSNotAnApplicationErr = -10811;
constexpr OSStatus kLSApplicationNotFoundErr = -10814;
constexpr OSStatus kLSNoExecutableErr = -10827;

// version must be 0; flags are recorded (every launch is a new instance);
// environment and initialEvent must be null (paramErr otherwise); argv, a
// CFArray of CFStrings or null, gives the arguments after the program path.
struct LSApplicationParameters {
    CFIndex version;
    LSLaunchFlags flags;
    const FSRef* application;
    void* asyncLaunchRefCon;
    CFDictionaryRef environment;
    CFArrayRef argv;
    AppleEvent* initialEvent;
};

struct LSLaunchURLSpec {
    CFURLRef appURL;  // null: the desktop's opener
    CFArrayRef itemURLs;
    const AEDesc* passThruParams;  // not used
    LSLaunchFlags launchFlags;
    void* asyncRefCon;
};

// Only the bundle id is looked at; either result may be null.
CF_EXPORT OSStatus LSFindApplicationForInfo(OSType creator, CFStringRef bundleID, CFStringRef name, FSRef* outAppRef,
                                            CFURLRef* outAppURL);
// Opens the URLs with the application of the parameters (the desktop's
// opener when there are none or they name none); the role is recorded.
// outPSNs, when given, receives up to maxPSNCount started processes (kNoProcess
// when recorded only).
CF_EXPORT OSStatus LSOpenURLsWithRole(CFArrayRef urls, LSRolesMask role, const AEKeyDesc* appleEventParameter,
                                      const LSApplicationParameters* parameters, ProcessSerialNumber* outPSNs,
                                      CFIndex maxPSNCount);
CF_EXPORT OSStatus LSOpenFromURLSpec(const LSLaunchURLSpec* spec, CFURLRef* outLaunchedURL);
// Opens the URL with the desktop's opener (a web page in the browser).
CF_EXPORT OSStatus LSOpenCFURLRef(CFURLRef url, CFURLRef* outLaunchedURL);
// Starts the application with the arguments; *outPSN, when given, is the new
// process.
CF_EXPORT OSStatus LSOpenApplication(const LSApplicationParameters* parameters, ProcessSerialNumber* outPSN);
