/*
 * Starts the dialog helper application with given arguments. FindOwnFolder writes the file-system
 * path of the loaded image containing this code. The helper's application name is appended, and
 * Launch Services starts a new instance and brings it to the front. The outcome is printed to
 * standard output. RequestHelp builds "--help --helpid N" from the editor's help number and
 * launches with it.
 */
#include "helperlaunch.h"

#include <cstdio>
#include <cstring>

#include "CoreFoundation.h"
#include "LaunchServices.h"
#include "QuellixOwnImage.h"
#include "guieditor.h"

namespace {

constexpr size_t kPathSize = 1024;
constexpr char kHelperApplication[] = "/DialogHelper.app";
// What the launch runs inside the application: the whole of it must fit.
constexpr char kHelperProgramInside[] = "/Contents/MacOS/DialogHelper";
// Each launch starts a new instance and is not added to the recent items.
constexpr LSLaunchFlags kLaunchFlags = kLSLaunchNewInstance | kLSLaunchDontAddToRecents;  // 0x80100
// The status printed when the path would be too long.
constexpr OSStatus kPathTooLong = bdNamErr;

}  // namespace

bool FindOwnFolder(char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return false;
    buffer[0] = '\0';
    // With fewer than two images loaded, the result is false with an empty buffer.
    if (_dyld_image_count() < 2)
        return false;
    // The address of this function identifies the image to look up.
    CFURLRef folder = QuellixCopyOwnImageURL(reinterpret_cast<void*>(&FindOwnFolder), 1);
    const bool found =
        folder != nullptr && CFURLGetFileSystemRepresentation(folder, true, reinterpret_cast<UInt8*>(buffer), size);
    if (folder != nullptr)
        CFRelease(folder);
    return found;
}

void LaunchDialogHelper(CGUIEditor*, CFArrayRef arguments)
{
    char path[kPathSize] = {};
    // One byte fewer than the buffer is offered.
    if (!FindOwnFolder(path, kPathSize - 1))
        return;
    // Room is checked for both suffixes plus the terminator, though only the application is
    // appended. Example: 1000 + 17 + 28 = 1045 is refused.
    if (std::strlen(path) + std::strlen(kHelperApplication) + std::strlen(kHelperProgramInside) >= kPathSize) {
        std::printf("Kestrel: launched err=%d\n", static_cast<int>(kPathTooLong));
        return;
    }
    std::strcat(path, kHelperApplication);
    std::printf("Kestrel: launch helper %s\n", path);

    FSRef application;
    OSStatus status = FSPathMakeRef(reinterpret_cast<const UInt8*>(path), &application, nullptr);
    if (status == noErr) {
        // The arguments array becomes the helper's argument list.
        LSApplicationParameters parameters = {0, kLaunchFlags, &application, nullptr, nullptr, arguments, nullptr};
        ProcessSerialNumber process;
        status = LSOpenApplication(&parameters, &process);
        if (status == noErr)
            SetFrontProcess(&process);
    }
    // noErr on success, otherwise the path conversion's or the launch's error.
    std::printf("Kestrel: launched err=%d\n", static_cast<int>(status));
}

void RequestHelp(CGUIEditor* editor)
{
    // 16 bytes is ample for the help numbers 2 to 8.
    char number[16];
    std::snprintf(number, sizeof number, "%d", static_cast<int>(editor->GetHelpNumber()));
    CFStringRef helpNumber = CFStringCreateWithCString(nullptr, number, kCFStringEncodingUTF8);
    CFMutableArrayRef arguments = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    CFArrayAppendValue(arguments, CFSTR("--help"));
    CFArrayAppendValue(arguments, CFSTR("--helpid"));
    CFArrayAppendValue(arguments, helpNumber);
    LaunchDialogHelper(editor, arguments);
    // The array keeps its own reference to helpNumber, so both are released after the launch.
    CFRelease(arguments);
    CFRelease(helpNumber);
}
