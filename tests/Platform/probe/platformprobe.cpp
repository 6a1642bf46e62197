// A program that the platform tests run as a separate process:
//
//   platformprobe mainbundle
//       prints the main bundle's path and identifier, one a line;
//   platformprobe prefs-set DOMAIN any|current KEY VALUE [FILE_SIZE_LIMIT]
//       sets the text value and synchronises; prints "stored" or "failed".
//       With a limit, files may grow to that many bytes only (a write past
//       it fails, as on a full disk); a limit of "crash" makes a write past
//       100 bytes kill the process mid-write;
//   platformprobe prefs-get DOMAIN any|current KEY
//       synchronises and prints the text value or "<absent>";
//   platformprobe load FILE FUNCTION
//       loads the code file (this program does not link the platform
//       library, so the file must find it by itself) and prints what the
//       function, an int (), returns, or the loader's error.
#include <dlfcn.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CoreFoundation.h"

namespace {

std::string Text(CFTypeRef value)
{
    char text[1024];
    if (CFGetTypeID(value) != CFStringGetTypeID() ||
        !CFStringGetCString(static_cast<CFStringRef>(value), text, sizeof(text), kCFStringEncodingUTF8))
        return "<absent>";
    return text;
}

int MainBundle()
{
    CFURLRef url = CFBundleCopyBundleURL(CFBundleGetMainBundle());
    char path[4096] = "";
    CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof(path));
    CFRelease(url);
    const CFStringRef identifier = CFBundleGetIdentifier(CFBundleGetMainBundle());
    std::printf("%s\n%s\n", path, identifier != nullptr ? Text(identifier).c_str() : "");
    return 0;
}

void LimitFileSize(const char* limit)
{
    const bool crash = std::strcmp(limit, "crash") == 0;
    if (!crash)
        std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t bytes = crash ? 100 : std::strtoul(limit, nullptr, 10);
    const rlimit size = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &size);
}

int Load(const char* file, const char* function)
{
    void* code = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    auto call = code != nullptr ? reinterpret_cast<int (*)()>(dlsym(code, function)) : nullptr;
    if (call == nullptr) {
        std::printf("%s\n", dlerror());
        return 1;
    }
    std::printf("%d\n", call());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "mainbundle")
        return MainBundle();
    if (mode == "load" && argc == 4)
        return Load(argv[2], argv[3]);
    if (argc < 5)
        return 2;
    CFStringRef domain = CFStringCreateWithCString(nullptr, argv[2], kCFStringEncodingUTF8);
    const CFStringRef user = std::strcmp(argv[3], "any") == 0 ? kCFPreferencesAnyUser : kCFPreferencesCurrentUser;
    CFStringRef key = CFStringCreateWithCString(nullptr, argv[4], kCFStringEncodingUTF8);
    if (mode == "prefs-set" && argc >= 6) {
        if (argc >= 7)
            LimitFileSize(argv[6]);
        CFStringRef value = CFStringCreateWithCString(nullptr, argv[5], kCFStringEncodingUTF8);
        CFPreferencesSetValue(key, value, domain, user, kCFPreferencesCurrentHost);
        std::printf("%s\n", CFPreferencesSynchronize(domain, user, kCFPreferencesCurrentHost) ? "stored" : "failed");
        CFRelease(value);
    } else if (mode == "prefs-get") {
        CFPreferencesSynchronize(domain, user, kCFPreferencesCurrentHost);
        CFPropertyListRef value = CFPreferencesCopyValue(key, domain, user, kCFPreferencesCurrentHost);
        std::printf("%s\n", Text(value).c_str());
        if (value != nullptr)
            CFRelease(value);
    }
    CFRelease(key);
    CFRelease(domain);
    return 0;
}
