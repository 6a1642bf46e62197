// Nib references: a nib's description read from its bundle, and the windows
// and menu bars made from it.
#include "CarbonObjects.h"

namespace {

std::string Text(CFStringRef string)
{
    // CFStringGetCStringPtr may return null when the string has no direct UTF-8 buffer; such a
    // string reads as empty here and then matches no nib object name.
    const char* text = string != nullptr ? CFStringGetCStringPtr(string, kCFStringEncodingUTF8) : nullptr;
    return text != nullptr ? text : "";
}

std::string Path(CFURLRef url)
{
    // A Copy call, so the path is released here once converted.
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    std::string text = Text(path);
    if (path != nullptr)
        CFRelease(path);
    return text;
}

// The description of the nib folder's objects.plist; false, with the reason
// on standard error, when it cannot be read or checked.
bool ReadNib(CFURLRef folder, OpaqueIBNibRef* nib)
{
    CFURLRef file = CFURLCreateCopyAppendingPathComponent(nullptr, folder, CFSTR("objects.plist"), false);
    nib->path = Path(file);
    CFDataRef data = nullptr;
    SInt32 error = 0;
    bool read = file != nullptr &&
                CFURLCreateDataAndPropertiesFromResource(nullptr, file, &data, nullptr, nullptr, &error);
    std::string reason = "cannot be read";
    // ReadNibDescription replaces the default "cannot be read" with its own reason when checking
    // fails.
    if (read)
        read = carbon::ReadNibDescription(data, &nib->description, &reason);
    if (!read)
        carbon::Log(nib->path + ": " + reason);
    if (data != nullptr)
        CFRelease(data);
    if (file != nullptr)
        CFRelease(file);
    return read;
}

}  // namespace

OSStatus CreateNibReference(CFStringRef nibName, IBNibRef* outNibRef)
{
    return CreateNibReferenceWithCFBundle(CFBundleGetMainBundle(), nibName, outNibRef);
}

OSStatus CreateNibReferenceWithCFBundle(CFBundleRef bundle, CFStringRef nibName, IBNibRef* outNibRef)
{
    if (outNibRef == nullptr)
        return paramErr;
    *outNibRef = nullptr;
    if (bundle == nullptr || nibName == nullptr)
        return paramErr;
    CFURLRef folder = CFBundleCopyResourceURL(bundle, nibName, CFSTR("nib"), nullptr);
    if (folder == nullptr)
        return kIBCarbonRuntimeCantFindNibFile;
    // The nib is deleted again when reading fails, so *outNibRef is set only to a nib whose
    // description read and checked.
    auto* nib = new OpaqueIBNibRef;
    const bool read = ReadNib(folder, nib);
    CFRelease(folder);
    if (!read) {
        delete nib;
        return kIBCarbonRuntimeCantFindNibFile;
    }
    *outNibRef = nib;
    return noErr;
}

void DisposeNibReference(IBNibRef nibRef)
{
    delete nibRef;
}

OSStatus CreateWindowFromNib(IBNibRef nibRef, CFStringRef name, WindowRef* outWindow)
{
    if (outWindow == nullptr)
        return paramErr;
    *outWindow = nullptr;
    if (nibRef == nullptr || name == nullptr)
        return paramErr;
    const std::string wanted = Text(name);
    for (const carbon::CNibWindow& description : nibRef->description.windows) {
        if (description.name == wanted) {
            *outWindow = new OpaqueWindowPtr(description);
            std::vector<WindowRef>& windows = carbon::State().windows;
            // The new window goes to the front of the process window list, whose order is front
            // first.
            windows.insert(windows.begin(), *outWindow);
            return noErr;
        }
    }
    // The menu bar search only chooses between the two error codes, telling a wrong kind of object
    // from a missing one.
    for (const carbon::CNibMenuBar& bar : nibRef->description.menuBars)
        if (bar.name == wanted)
            return kIBCarbonRuntimeObjectNotOfRequestedType;
    return kIBCarbonRuntimeCantFindObject;
}

OSStatus SetMenuBarFromNib(IBNibRef nibRef, CFStringRef name)
{
    if (nibRef == nullptr || name == nullptr)
        return paramErr;
    const std::string wanted = Text(name);
    for (const carbon::CNibMenuBar& bar : nibRef->description.menuBars) {
        if (bar.name == wanted) {
            // Copies the description, so the menu bar stays set after the nib reference is
            // disposed of.
            carbon::State().menuBar = bar;
            carbon::State().hasMenuBar = true;
            return noErr;
        }
    }
    for (const carbon::CNibWindow& window : nibRef->description.windows)
        if (window.name == wanted)
            return kIBCarbonRuntimeObjectNotOfRequestedType;
    return kIBCarbonRuntimeCantFindObject;
}
