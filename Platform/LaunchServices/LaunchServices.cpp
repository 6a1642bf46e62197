/*
 * Implements the Launch Services calls on POSIX processes. Each public call first reaps finished
 * children and checks its parameters. It then resolves an application path, either from an FSRef
 * or as xdg-open found on $PATH, and turns that path into a program: a bundle's executable or the
 * file itself. LSOpenURLsWithRole and LSOpenFromURLSpec both go through OpenItems, which spawns
 * once per item, and LSOpenCFURLRef wraps LSOpenFromURLSpec. Spawn errors become Launch Services
 * statuses through SpawnStatus, and every call writes its outcome with ls::Record.
 */
#include "LaunchServices.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CFBundle.h"
#include "Launch.h"

namespace {

// The one bundle id that LSFindApplicationForInfo resolves.
const char kHelpViewer[] = "com.apple.HelpViewer";
const char kDesktopOpener[] = "xdg-open";

// A string's text; false when it is no string or holds NUL, which no
// program argument can.
bool TextOf(CFTypeRef string, std::string* text)
{
    if (CFGetTypeID(string) != CFStringGetTypeID())
        return false;
    // Building a string back from the C text stops at the first NUL, so the lengths differ exactly
    // when the string holds one: "ab", NUL, "c" has length 4, while its rebuilt prefix "ab" has
    // length 2, which gives false.
    const char* chars = CFStringGetCStringPtr(static_cast<CFStringRef>(string), kCFStringEncodingUTF8);
    CFStringRef prefix = CFStringCreateWithCString(nullptr, chars, kCFStringEncodingUTF8);
    const bool whole = CFStringGetLength(prefix) == CFStringGetLength(static_cast<CFStringRef>(string));
    CFRelease(prefix);
    if (whole)
        *text = chars;
    return whole;
}

std::string Text(CFTypeRef string)
{
    std::string text;
    return TextOf(string, &text) ? text : std::string();
}

// 0x40 gives "0x00000040".
std::string Hex(UInt32 value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08x", value);
    return text;
}

// A mask that is not exactly one named role, such as viewer and editor together (6), is shown in
// hex as "0x00000006".
std::string RoleName(LSRolesMask role)
{
    switch (role) {
    case kLSRolesNone:
        return "none";
    case kLSRolesViewer:
        return "viewer";
    case kLSRolesEditor:
        return "editor";
    case kLSRolesShell:
        return "shell";
    case kLSRolesAll:
        return "all";
    default:
        return Hex(role);
    }
}

// The argument a program gets for a URL: a file URL's path, else its text.
// Both begin with '/' or a scheme, never with '-', so no program takes them
// for an option. Empty for what is not a URL.
std::string ItemArgument(CFTypeRef item)
{
    if (CFGetTypeID(item) != CFURLGetTypeID())
        return std::string();
    UInt8 path[PATH_MAX];
    // Only a file URL converts to a path; any other URL, such as an http one, fails this
    // conversion and falls through to its full text.
    if (CFURLGetFileSystemRepresentation(static_cast<CFURLRef>(item), true, path, sizeof(path)))
        return reinterpret_cast<const char*>(path);
    return Text(CFURLGetString(static_cast<CFURLRef>(item)));
}

// An application's program: an X.app folder's executable, or an executable
// file itself. Status noErr or the reason there is none.
OSStatus ProgramOf(const std::string& application, std::string* program)
{
    struct stat info;
    // A path that does not exist gives kLSApplicationNotFoundErr, and anything that is neither a
    // file nor a folder gives kLSNotAnApplicationErr.
    if (stat(application.c_str(), &info) != 0)
        return kLSApplicationNotFoundErr;
    // A regular file is taken as the program itself; if it cannot be executed, the later spawn
    // reports EACCES, which becomes kLSNoExecutableErr.
    if (S_ISREG(info.st_mode)) {
        *program = application;
        return noErr;
    }
    if (!S_ISDIR(info.st_mode))
        return kLSNotAnApplicationErr;
    // The final true marks the URL as a folder so that it opens as a bundle.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(application.data()), static_cast<CFIndex>(application.size()), true);
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFURLRef executable = CFBundleCopyExecutableURL(bundle);
    UInt8 path[PATH_MAX];
    const bool found = CFURLGetFileSystemRepresentation(executable, true, path, sizeof(path));
    if (executable != nullptr)
        CFRelease(executable);
    if (bundle != nullptr)
        CFRelease(bundle);
    CFRelease(url);
    if (!found)
        return kLSNoExecutableErr;
    *program = reinterpret_cast<const char*>(path);
    return noErr;
}

// ENOENT maps to not found, EACCES and ENOEXEC map to no executable, and any other errno maps to
// kLSUnknownErr.
OSStatus SpawnStatus(int error)
{
    switch (error) {
    case 0:
        return noErr;
    case ENOENT:
        return kLSApplicationNotFoundErr;
    case EACCES:
    case ENOEXEC:
        return kLSNoExecutableErr;
    default:
        return kLSUnknownErr;
    }
}

// The application named by a reference, or the desktop's opener.
OSStatus ApplicationPath(const FSRef* reference, std::string* application)
{
    if (reference != nullptr) {
        *application = std::string(reference->path, strnlen(reference->path, sizeof(reference->path)));
        return noErr;
    }
    *application = ls::FindOnPath(kDesktopOpener);
    return application->empty() ? kLSApplicationNotFoundErr : noErr;
}

// Opens each item with the application: one run per item, recorded; started
// only when not recording.
OSStatus OpenItems(const char* call, const std::string& application, CFArrayRef items, const std::string& role,
                   LSLaunchFlags flags, ProcessSerialNumber* outPSNs, CFIndex maxPSNCount)
{
    const CFIndex count = CFArrayGetCount(items);
    if (CFGetTypeID(items) != CFArrayGetTypeID() || count == 0)
        return paramErr;
    // Every argument is built before anything starts, so a single item that is not a URL means
    // nothing runs and nothing is recorded.
    std::vector<std::string> arguments;
    for (CFIndex i = 0; i < count; ++i) {
        arguments.push_back(ItemArgument(CFArrayGetValueAtIndex(items, i)));
        if (arguments.back().empty())
            return paramErr;
    }
    std::string program;
    // The program is resolved once for all items. If this fails, the loop records the first item
    // with that status and pid 0, then returns it.
    OSStatus status = ProgramOf(application, &program);
    for (CFIndex i = 0; i < count; ++i) {
        pid_t pid = 0;
        // When recording, nothing starts: pid stays 0 and status stays noErr, so every item is
        // recorded.
        if (status == noErr && !ls::IsRecording())
            status = SpawnStatus(ls::Spawn(program, {arguments[static_cast<size_t>(i)]}, &pid));
        ls::Record("open", {{"call", call},
                            {"application", application},
                            {"role", role},
                            {"flags", Hex(flags)},
                            {"item", arguments[static_cast<size_t>(i)]},
                            {"status", std::to_string(status)},
                            {"pid", std::to_string(pid)}});
        // A slot receives pid 0 when its item was only recorded; items beyond maxPSNCount get no
        // slot.
        if (outPSNs != nullptr && i < maxPSNCount)
            outPSNs[i] = ProcessSerialNumber{0, static_cast<UInt32>(pid)};
        // The loop stops at the first failure, so items after it are neither started nor recorded.
        if (status != noErr)
            return status;
    }
    return noErr;
}

}  // namespace

OSStatus LSFindApplicationForInfo(OSType, CFStringRef bundleID, CFStringRef, FSRef* outAppRef, CFURLRef* outAppURL)
{
    ls::ReapFinishedChildren();
    // Cleared first, so a failing call leaves the caller a null URL.
    if (outAppURL != nullptr)
        *outAppURL = nullptr;
    const std::string identifier = Text(bundleID);
    if (identifier.empty())
        return paramErr;
    // Any other bundle id gets no opener and therefore reports not found.
    const std::string opener = identifier == kHelpViewer ? ls::FindOnPath(kDesktopOpener) : std::string();
    FSRef found;
    const OSStatus status =
        !opener.empty() && FSPathMakeRef(reinterpret_cast<const UInt8*>(opener.c_str()), &found, nullptr) == noErr
            ? noErr
            : kLSApplicationNotFoundErr;
    ls::Record("find", {{"call", "LSFindApplicationForInfo"},
                        {"bundle", identifier},
                        {"status", std::to_string(status)},
                        {"application", status == noErr ? found.path : ""}});
    if (status != noErr)
        return status;
    if (outAppRef != nullptr)
        *outAppRef = found;
    if (outAppURL != nullptr)
        *outAppURL = CFURLCreateFromFSRef(nullptr, &found);
    return noErr;
}

OSStatus LSOpenURLsWithRole(CFArrayRef urls, LSRolesMask role, const AEKeyDesc*,
                            const LSApplicationParameters* parameters, ProcessSerialNumber* outPSNs,
                            CFIndex maxPSNCount)
{
    ls::ReapFinishedChildren();
    // A non-zero version, an environment or an initial event is refused before anything is
    // resolved.
    if (parameters != nullptr && (parameters->version != 0 || parameters->environment != nullptr ||
                                  parameters->initialEvent != nullptr))
        return paramErr;
    std::string application;
    // No parameters, or parameters with no application, select the desktop's opener.
    const OSStatus status = ApplicationPath(parameters != nullptr ? parameters->application : nullptr, &application);
    if (status != noErr)
        return status;
    return OpenItems("LSOpenURLsWithRole", application, urls, RoleName(role),
                     parameters != nullptr ? parameters->flags : kLSLaunchDefaults, outPSNs, maxPSNCount);
}

OSStatus LSOpenFromURLSpec(const LSLaunchURLSpec* spec, CFURLRef* outLaunchedURL)
{
    ls::ReapFinishedChildren();
    if (outLaunchedURL != nullptr)
        *outLaunchedURL = nullptr;
    if (spec == nullptr)
        return paramErr;
    FSRef reference;
    // An application URL that cannot become an FSRef fails here, before anything is recorded.
    if (spec->appURL != nullptr && !CFURLGetFSRef(spec->appURL, &reference))
        return kLSApplicationNotFoundErr;
    std::string application;
    OSStatus status = ApplicationPath(spec->appURL != nullptr ? &reference : nullptr, &application);
    if (status == noErr)
        status = OpenItems("LSOpenFromURLSpec", application, spec->itemURLs, RoleName(kLSRolesAll),
                           spec->launchFlags, nullptr, 0);
    // The launched URL is the application's path, built with false as its folder flag.
    if (status == noErr && outLaunchedURL != nullptr)
        *outLaunchedURL = CFURLCreateFromFileSystemRepresentation(
            nullptr, reinterpret_cast<const UInt8*>(application.data()), static_cast<CFIndex>(application.size()),
            false);
    return status;
}

OSStatus LSOpenCFURLRef(CFURLRef url, CFURLRef* outLaunchedURL)
{
    // A non-URL is refused before the array is built; the reap then happens inside
    // LSOpenFromURLSpec.
    if (CFGetTypeID(url) != CFURLGetTypeID())
        return paramErr;
    const void* items[] = {url};
    // The array retains the URL and is released once the open returns.
    CFArrayRef list = CFArrayCreate(nullptr, items, 1, &kCFTypeArrayCallBacks);
    const LSLaunchURLSpec spec = {nullptr, list, nullptr, kLSLaunchDefaults, nullptr};
    const OSStatus status = LSOpenFromURLSpec(&spec, outLaunchedURL);
    CFRelease(list);
    return status;
}

OSStatus LSOpenApplication(const LSApplicationParameters* parameters, ProcessSerialNumber* outPSN)
{
    ls::ReapFinishedChildren();
    // Preset so that every failure leaves the caller kNoProcess.
    if (outPSN != nullptr)
        *outPSN = ProcessSerialNumber{0, kNoProcess};
    if (parameters == nullptr || parameters->version != 0 || parameters->application == nullptr ||
        parameters->environment != nullptr || parameters->initialEvent != nullptr)
        return paramErr;
    std::vector<std::string> arguments;
    for (CFIndex i = 0, count = CFArrayGetCount(parameters->argv); i < count; ++i) {
        std::string text;
        // Any argument that is not a string, or that holds a NUL, refuses the whole launch before
        // anything starts or is recorded.
        if (!TextOf(CFArrayGetValueAtIndex(parameters->argv, i), &text))
            return paramErr;
        arguments.push_back(text);
    }
    std::string application, program;
    // The reference is non-null here, so ApplicationPath takes its path branch and always
    // succeeds.
    ApplicationPath(parameters->application, &application);
    OSStatus status = ProgramOf(application, &program);
    pid_t pid = 0;
    if (status == noErr)
        status = SpawnStatus(ls::Spawn(program, arguments, &pid));
    // Each argument becomes its own "arg" field, in order, so the name repeats once per argument.
    ls::CFields fields = {{"call", "LSOpenApplication"},
                          {"application", application},
                          {"program", program},
                          {"flags", Hex(parameters->flags)}};
    for (const std::string& argument : arguments)
        fields.emplace_back("arg", argument);
    fields.emplace_back("status", std::to_string(status));
    fields.emplace_back("pid", std::to_string(pid));
    // Unlike opens, launches run even while recording.
    ls::Record("launch", fields);
    if (status == noErr && outPSN != nullptr)
        *outPSN = ProcessSerialNumber{0, static_cast<UInt32>(pid)};
    return status;
}
