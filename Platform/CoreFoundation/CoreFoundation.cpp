/*
 * Implements the reference-counted objects behind this CoreFoundation subset: strings, file URLs
 * that hold a plain path, and bundles that load a shared object on demand. Every object derives
 * from __CFType, so CFRetain and CFRelease work on any reference through one count and a virtual
 * destructor. Constant strings and the main bundle carry a negative count that both calls leave
 * untouched. URL path operations are pure string work on m_Path with no file system access.
 * CFBundleCreate checks the folder with stat, and the function lookup opens the code with dlopen
 * the first time it is needed.
 */
#include "CoreFoundation.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// Every object carries a reference count; constants carry none and are never
// deleted.
struct __CFType {
    // A count of -1 marks a constant; ordinary objects start owned once, by their creator.
    explicit __CFType(bool constant = false) : m_lRefs(constant ? -1 : 1) {}
    virtual ~__CFType() {}
    long m_lRefs;
};

struct __CFString : __CFType {
    __CFString(std::string text, bool constant) : __CFType(constant), m_Text(std::move(text)) {}
    std::string m_Text;
};

struct __CFURL : __CFType {
    __CFURL(std::string path, bool isDirectory) : m_Path(std::move(path)), m_bDirectory(isDirectory) {}
    std::string m_Path;
    bool m_bDirectory;
};

struct __CFBundle : __CFType {
    explicit __CFBundle(std::string path, bool constant = false) : __CFType(constant), m_Path(std::move(path)) {}
    ~__CFBundle() override
    {
        if (m_pHandle != nullptr)
            dlclose(m_pHandle);
    }
    std::string m_Path;
    void* m_pHandle = nullptr;
};

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

CFStringRef __CFStringMakeConstantString(const char* text)
{
    // One object per text, kept until the image that holds this code unloads.
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<__CFString>> strings;
    std::lock_guard<std::mutex> guard(lock);
    // operator[] inserts an empty pointer for a new text, so the first call for each text makes
    // the object and every later call returns that same object.
    std::unique_ptr<__CFString>& string = strings[text];
    if (string == nullptr)
        string.reset(new __CFString(text, true));
    return string.get();
}

CFTypeRef CFRetain(CFTypeRef object)
{
    __CFType* type = const_cast<__CFType*>(static_cast<const __CFType*>(object));
    if (type != nullptr && type->m_lRefs >= 0)
        ++type->m_lRefs;
    return object;
}

void CFRelease(CFTypeRef object)
{
    __CFType* type = const_cast<__CFType*>(static_cast<const __CFType*>(object));
    if (type == nullptr || type->m_lRefs < 0)
        return;
    // The virtual destructor lets this delete reach the derived type, so a bundle closes its
    // loaded code here.
    if (--type->m_lRefs == 0)
        delete type;
}

Boolean CFStringGetCString(CFStringRef string, char* buffer, CFIndex bufferSize, CFStringEncoding)
{
    if (string == nullptr || buffer == nullptr || bufferSize <= 0)
        return false;
    const std::string& text = string->m_Text;
    // The text and its NUL must fit: "abc" needs a bufferSize of at least 4, and a size of 3 gives
    // false and leaves buffer untouched.
    if (static_cast<CFIndex>(text.size()) >= bufferSize)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex length,
                                                 Boolean isDirectory)
{
    if (buffer == nullptr || length < 0)
        return nullptr;
    std::string path(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    // The bytes are taken as given, relative or absolute, with only trailing slashes trimmed:
    // "/a/b/" becomes "/a/b", while "/" stays "/".
    return new __CFURL(WithoutTrailingSlashes(path), isDirectory);
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url)
{
    if (url == nullptr)
        return nullptr;
    const std::string& path = url->m_Path;
    const size_t slash = path.rfind('/');
    // Null for "", "/" and a relative path with no slash such as "a". Otherwise the result is the
    // part before the last slash, or "/" when that slash is the first byte: "/a/b" gives "/a", and
    // "/a" gives "/". The result is always marked a folder.
    if (path.empty() || path == "/" || slash == std::string::npos)
        return nullptr;
    return new __CFURL(slash == 0 ? "/" : path.substr(0, slash), true);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef component,
                                               Boolean isDirectory)
{
    if (url == nullptr || component == nullptr)
        return nullptr;
    std::string path = url->m_Path;
    // One slash joins the two parts, so "/a" plus "b/" becomes "/a/b/" and then "/a/b"; the
    // component may itself hold slashes.
    if (path.empty() || path.back() != '/')
        path += '/';
    return new __CFURL(WithoutTrailingSlashes(path + component->m_Text), isDirectory);
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url)
{
    if (url == nullptr)
        return nullptr;
    const std::string& path = url->m_Path;
    const size_t slash = path.rfind('/');
    // "/a/b" gives "b", while "/" leaves an empty part and so gives null; the new string carries
    // one count for the caller.
    std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty())
        return nullptr;
    return new __CFString(last, false);
}

CFBundleRef CFBundleCreate(CFAllocatorRef, CFURLRef bundleURL)
{
    if (bundleURL == nullptr)
        return nullptr;
    struct stat info;
    // stat follows links, so a link to a folder is accepted; a plain file or a missing path gives
    // null before any object exists.
    if (stat(bundleURL->m_Path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    return new __CFBundle(bundleURL->m_Path);
}

void* CFBundleGetFunctionPointerForName(CFBundleRef bundle, CFStringRef functionName)
{
    if (bundle == nullptr || functionName == nullptr)
        return nullptr;
    if (bundle->m_pHandle == nullptr) {
        const std::string& path = bundle->m_Path;
        const size_t slash = path.rfind('/');
        // For "/x/Foo.vst" the name is "Foo.vst", the last dot cuts it to "Foo", and the code path
        // becomes "/x/Foo.vst/Contents/MacOS/Foo.so". A name whose only dot comes first, such as
        // ".hidden", is kept whole.
        std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0)
            name.erase(dot);
        const std::string code = path + "/Contents/MacOS/" + name + ".so";
        // Loaded code stays mapped after the bundle is released, as a
        // bundle's executable does: an object the code made (a central
        // object a host closes late, at exit) can still be called.
        bundle->m_pHandle = dlopen(code.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        // A failed load leaves the handle null, so the next lookup tries dlopen again.
        if (bundle->m_pHandle == nullptr)
            return nullptr;
    }
    return dlsym(bundle->m_pHandle, functionName->m_Text.c_str());
}

CFBundleRef CFBundleGetMainBundle()
{
    // Built once, on the first call, and marked constant so that CFRelease never deletes it.
    static __CFBundle main([] {
        char path[PATH_MAX];
        // readlink writes no NUL, so the string is built from its returned length; a failure falls
        // back to "/".
        const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
        std::string folder = length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("/");
        const size_t slash = folder.rfind('/');
        // The folder is the part before the last slash: "/usr/bin/prog" gives "/usr/bin", and
        // "/prog" gives "/".
        return slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
    }(), true);
    return &main;
}

CFURLRef CFBundleCopyBundleURL(CFBundleRef bundle)
{
    // The URL copies the bundle's path and is new, with one count for the caller.
    return bundle != nullptr ? new __CFURL(bundle->m_Path, true) : nullptr;
}
