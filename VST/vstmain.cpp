// The host entry of a VST plug-in file and the loader of the central bundle.
//
// The loader runs once when the image is loaded and once when it is unloaded.
// It finds this image's own file, resolves it to its real path and looks for
// "AQX.pkd" in the folder that holds Name.vst when the file really lies in
// Name.vst/Contents/MacOS, otherwise beside the file itself, so a plain .so
// never loads code from some folder above it.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "CoreFoundation.h"
#include "effect.h"

#define VST_EXPORT extern "C" __attribute__((visibility("default")))

CFBundleRef rPakDepot = nullptr;
CreatePlugDepotProc fpRoutine = nullptr;

VST_EXPORT AEffect* main_macho(audioMasterCallback audioMaster);
VST_EXPORT AEffect* VSTPluginMain(audioMasterCallback audioMaster);
VST_EXPORT bool SetRegistryKey(char* key, char* name, char* value);
VST_EXPORT bool GetRegistryKey(char* key, char* name, char* value);

namespace {

bool LastComponentIs(CFURLRef url, bool (*accept)(const char* name))
{
    CFStringRef last = CFURLCopyLastPathComponent(url);
    if (last == nullptr)
        return false;
    char name[PATH_MAX];
    const bool accepted = CFStringGetCString(last, name, sizeof(name), kCFStringEncodingUTF8) && accept(name);
    CFRelease(last);
    return accepted;
}

bool IsMacOS(const char* name)
{
    return std::strcmp(name, "MacOS") == 0;
}

bool IsContents(const char* name)
{
    return std::strcmp(name, "Contents") == 0;
}

bool IsVstBundle(const char* name)
{
    const size_t length = std::strlen(name);
    return length > 4 && std::strcmp(name + length - 4, ".vst") == 0;
}

// The folder that holds Name.vst when folder is Name.vst/Contents/MacOS;
// null otherwise. Climbs one level per expected name, innermost first.
CFURLRef FolderAboveBundle(CFURLRef folder)
{
    bool (*const expected[])(const char*) = {IsMacOS, IsContents, IsVstBundle};
    CFURLRef url = folder;
    for (auto accept : expected) {
        CFURLRef parent = nullptr;
        if (LastComponentIs(url, accept))
            parent = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, url);
        if (url != folder)
            CFRelease(url);
        if (parent == nullptr)
            return nullptr;
        url = parent;
    }
    return url;
}

}  // namespace

// The central bundle beside this plug-in's bundle, or null.
CFBundleRef OpenPakDepotBundleSafe()
{
    // This image's file, with every link resolved.
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&OpenPakDepotBundleSafe), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    char* real = realpath(info.dli_fname, nullptr);
    if (real == nullptr)
        return nullptr;
    CFURLRef file = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<UInt8*>(real),
                                                            static_cast<CFIndex>(std::strlen(real)), false);
    std::free(real);
    if (file == nullptr)
        return nullptr;
    CFURLRef folder = CFURLCreateCopyDeletingLastPathComponent(kCFAllocatorDefault, file);
    CFRelease(file);
    if (folder == nullptr)
        return nullptr;

    CFURLRef above = FolderAboveBundle(folder);
    CFURLRef depotURL = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, above != nullptr ? above : folder,
                                                              CFSTR("AQX.pkd"), true);
    if (above != nullptr)
        CFRelease(above);
    CFRelease(folder);
    if (depotURL == nullptr)
        return nullptr;
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, depotURL);
    CFRelease(depotURL);
    return bundle;
}

// The central bundle inside the host application's own bundle. Unused.
CFBundleRef OpenPakDepotBundle()
{
    CFURLRef mainURL = CFBundleCopyBundleURL(CFBundleGetMainBundle());
    if (mainURL == nullptr)
        return nullptr;
    CFURLRef depotURL = CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, mainURL,
                                                              CFSTR("Contents/PlugIns/TarnwellFX/AQX.pkd"), true);
    CFRelease(mainURL);
    if (depotURL == nullptr)
        return nullptr;
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, depotURL);
    CFRelease(depotURL);
    return bundle;
}

void DllInitialize()
{
    static bool bInitialized = false;
    if (bInitialized)
        return;
    bInitialized = true;
    rPakDepot = OpenPakDepotBundleSafe();
    if (rPakDepot != nullptr)
        fpRoutine = reinterpret_cast<CreatePlugDepotProc>(
            CFBundleGetFunctionPointerForName(rPakDepot, CFSTR("CreatePlugDepot")));
}

// Releasing the bundle unloads its code, so the factory goes with it.
void DllFinilize()
{
    static bool bFinilized = false;
    if (bFinilized)
        return;
    bFinilized = true;
    fpRoutine = nullptr;
    if (rPakDepot != nullptr) {
        CFRelease(rPakDepot);
        rPakDepot = nullptr;
    }
}

namespace {

// Runs the loader with the image's static constructors and destructors.
struct CImageLoader {
    CImageLoader() { DllInitialize(); }
    ~CImageLoader() { DllFinilize(); }
} g_ImageLoader;

}  // namespace

AEffect* main_macho(audioMasterCallback audioMaster)
{
    // A host that does not speak VST 2 answers 0 to the version query.
    if (audioMaster == nullptr || audioMaster(nullptr, kHostVersion, 0, 0, nullptr, 0.f) == 0)
        return nullptr;
    CEffect* effect = new CEffect(audioMaster);
    return effect->getAeffect();
}

// The name hosts on Linux look for.
AEffect* VSTPluginMain(audioMasterCallback audioMaster)
{
    return main_macho(audioMaster);
}

bool SetRegistryKey(char*, char*, char*)
{
    return true;
}

// There is no registry: the value is empty and the lookup fails.
bool GetRegistryKey(char*, char*, char* value)
{
    if (value != nullptr)
        value[0] = '\0';
    return false;
}
