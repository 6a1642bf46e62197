/*
 * Builds bundle objects from a folder path and answers the bundle calls from them. The constructor
 * reads the Info.plist once through cf::CopyBundleInfo into m_Info, and the destructor releases it
 * along with any open code handle. The helpers below find the main bundle's folder from
 * /proc/self/exe, and find the executable's name and path from the Info.plist or the folder name.
 * Public calls check the type with cf::As and then read m_Path or m_Info. Only
 * CFBundleGetFunctionPointerForName changes state: it opens the code under m_Lock on its first
 * call and reuses the handle afterwards.
 */
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "CFBundleObject.h"
#include "CFStringObject.h"
#include "CFURLObject.h"

const CFStringRef kCFBundleInfoDictionaryVersionKey = CFSTR("CFBundleInfoDictionaryVersion");
const CFStringRef kCFBundleExecutableKey = CFSTR("CFBundleExecutable");
const CFStringRef kCFBundleIdentifierKey = CFSTR("CFBundleIdentifier");
const CFStringRef kCFBundleVersionKey = CFSTR("CFBundleVersion");
const CFStringRef kCFBundleDevelopmentRegionKey = CFSTR("CFBundleDevelopmentRegion");
const CFStringRef kCFBundleNameKey = CFSTR("CFBundleName");

// m_Info is initialized from m_Path, which works because m_Path is declared before m_Info and
// members initialize in declaration order; reordering the fields would pass an empty path.
__CFBundle::__CFBundle(std::string path, bool isMain)
    : __CFType(kTypeID, isMain), m_Path(std::move(path)), m_bMain(isMain), m_Info(cf::CopyBundleInfo(m_Path))
{
}

__CFBundle::~__CFBundle()
{
    // A non-main executable was opened with RTLD_NODELETE, so closing it here leaves its code
    // mapped. m_Info may be null when there is no Info.plist, which CFRelease accepts.
    if (m_pHandle != nullptr)
        dlclose(m_pHandle);
    CFRelease(m_Info);
}

const std::string* cf::InfoText(const __CFBundle* bundle, CFStringRef key)
{
    return bundle != nullptr ? cf::Text(CFDictionaryGetValue(bundle->m_Info, key)) : nullptr;
}

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The running program's file, every link resolved.
std::string ProgramPath()
{
    char path[PATH_MAX];
    // Empty when realpath fails; MainBundlePath then falls back to "/".
    return realpath("/proc/self/exe", path) != nullptr ? std::string(path) : std::string();
}

// X.app for a program in X.app/Contents/MacOS, else the program's folder.
std::string MainBundlePath()
{
    const std::string program = ProgramPath();
    const size_t slash = program.rfind('/');
    // For example, "/opt/Foo.app/Contents/MacOS/foo" gives the folder
    // "/opt/Foo.app/Contents/MacOS", which is cut to "/opt/Foo.app". A program directly in "/" or
    // an empty path gives "/".
    if (slash == std::string::npos || slash == 0)
        return "/";
    const std::string folder = program.substr(0, slash);
    const std::string inner = "/Contents/MacOS";
    // The size test demands at least two characters before "/Contents/MacOS", so
    // "/x/Contents/MacOS" becomes "/x" while "/Contents/MacOS" itself is kept whole.
    if (folder.size() > inner.size() + 1 && folder.compare(folder.size() - inner.size(), inner.size(), inner) == 0)
        return folder.substr(0, folder.size() - inner.size());
    return folder;
}

// The executable's name: the Info.plist's when it gives one (empty when that
// is not a plain file name), else the folder's name without its extension.
std::string ExecutableName(const __CFBundle* bundle)
{
    // The key by its text: the constant may not be made yet while images load.
    const CFTypeRef given = CFDictionaryGetValue(bundle->m_Info, CFSTR("CFBundleExecutable"));
    // A value that is present but not a string, is empty, is "." or "..", or holds a slash gives
    // an empty name, so the executable can only be a file directly inside Contents/MacOS.
    if (given != nullptr) {
        const std::string* name = cf::Text(given);
        if (name == nullptr || name->empty() || *name == "." || *name == ".." ||
            name->find('/') != std::string::npos)
            return std::string();
        return *name;
    }
    // For example, "/opt/Foo.app" gives "Foo.app" and then "Foo". Because the dot must not be the
    // first character, ".hidden" stays ".hidden".
    std::string name = bundle->m_Path.substr(bundle->m_Path.rfind('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// The executable's path, or empty when there is no such file.
std::string ExecutablePath(const __CFBundle* bundle)
{
    // The main bundle's code is the running program itself, not a file found by name.
    if (bundle->m_bMain)
        return ProgramPath();
    const std::string name = ExecutableName(bundle);
    if (name.empty())
        return std::string();
    const std::string base = bundle->m_Path + "/Contents/MacOS/" + name;
    // The bare name is tried before the name with ".so" added. stat follows links, so a link to a
    // regular file qualifies.
    for (const std::string& candidate : {base, base + ".so"})
        if (IsRegularFile(candidate))
            return candidate;
    return std::string();
}

}  // namespace

CFTypeID CFBundleGetTypeID(void)
{
    return __CFBundle::kTypeID;
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    // Only the folder's existence is checked; the bundle is made even without an Info.plist, which
    // leaves m_Info null.
    const std::string* path = cf::FilePath(bundleURL);
    if (path == nullptr || !IsDirectory(*path))
        return nullptr;
    return new __CFBundle(*path, false);
}

namespace {

struct CMainBundle {
    // Built on the first call to CFBundleGetMainBundle through cf::Kept.
    __CFBundle bundle{MainBundlePath(), true};
};

}  // namespace

CFBundleRef CFBundleGetMainBundle(void)
{
    return &cf::Kept<CMainBundle>().bundle;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    const __CFBundle* object = cf::As<__CFBundle>(bundle);
    return object != nullptr ? cf::MakeFileURL(object->m_Path, true) : nullptr;
}

CFURLRef CFBundleCopyExecutableURL(CFBundleRef bundle)
{
    const __CFBundle* object = cf::As<__CFBundle>(bundle);
    const std::string path = object != nullptr ? ExecutablePath(object) : std::string();
    // An empty path stands for a wrong type, an unusable executable name and a missing file alike.
    return path.empty() ? nullptr : cf::MakeFileURL(path, false);
}

CFDictionaryRef CFBundleGetInfoDictionary(CFBundleRef bundle)
{
    const __CFBundle* object = cf::As<__CFBundle>(bundle);
    // Not retained: a Get result owned by the bundle.
    return object != nullptr ? object->m_Info : nullptr;
}

CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key)
{
    // A wrong-type bundle or a missing Info.plist gives a null dictionary, which
    // CFDictionaryGetValue answers with null.
    return CFDictionaryGetValue(CFBundleGetInfoDictionary(bundle), key);
}

CFStringRef CFBundleGetIdentifier(CFBundleRef bundle)
{
    const CFTypeRef identifier = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleIdentifier"));
    // A missing identifier, or one that is not a string, gives null.
    return CFGetTypeID(identifier) == CFStringGetTypeID() ? static_cast<CFStringRef>(identifier) : nullptr;
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName)
{
    __CFBundle* object = cf::AsMutable<__CFBundle>(bundle);
    const std::string* name = cf::Text(functionName);
    if (object == nullptr || name == nullptr)
        return nullptr;
    // Holding the lock through dlopen means threads racing on the first lookup open the code only
    // once.
    std::lock_guard<std::mutex> guard(object->m_Lock);
    if (object->m_pHandle == nullptr) {
        if (object->m_bMain) {
            // A null file name gives the handle of the running program, so lookups search the
            // program's own symbols.
            object->m_pHandle = dlopen(nullptr, RTLD_NOW);
        } else {
            const std::string code = ExecutablePath(object);
            if (code.empty())
                return nullptr;
            // RTLD_LOCAL keeps the bundle's symbols out of global resolution. RTLD_NODELETE keeps
            // the code loaded after the destructor's dlclose.
            object->m_pHandle = dlopen(code.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        }
        // A failed open leaves the handle null, so the next lookup tries to open it again.
        if (object->m_pHandle == nullptr)
            return nullptr;
    }
    return dlsym(object->m_pHandle, name->c_str());
}
