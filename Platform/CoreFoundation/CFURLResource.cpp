// Reading a file through its URL, and file references of file URLs.
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "CFURLObject.h"
#include "FileRead.h"

// Both outputs are set to null first, so a caller sees null on every failure path; the allocator
// and the desired properties are ignored.
Boolean CFURLCreateDataAndPropertiesFromResource(CFAllocatorRef, CFURLRef url, CFDataRef* resourceData,
                                                 CFDictionaryRef* properties, CFArrayRef, SInt32* errorCode)
{
    if (properties != nullptr)
        *properties = nullptr;
    if (resourceData != nullptr)
        *resourceData = nullptr;
    SInt32 error = 0;
    // FilePath gives null for anything but a file URL, which is reported as improper arguments
    // without any read.
    const std::string* path = cf::FilePath(url);
    std::string bytes;
    if (path == nullptr) {
        error = kCFURLImproperArgumentsError;
    } else {
        switch (cf::ReadRegularFile(*path, kQuellixURLResourceMaxBytes, &bytes)) {
        case cf::CFileRead::kRead:
            break;
        case cf::CFileRead::kMissing:
            error = kCFURLResourceNotFoundError;
            break;
        // A folder, device or pipe (kNotRegular), a file over kQuellixURLResourceMaxBytes
        // (kTooLarge) and any other read failure all come back as kCFURLUnknownError.
        default:
            error = kCFURLUnknownError;
            break;
        }
    }
    // The code is written on success too, where it is zero.
    if (errorCode != nullptr)
        *errorCode = error;
    if (error != 0)
        return false;
    // The data object is made only after every check has passed, so a failing call leaves nothing
    // for the caller to release.
    if (resourceData != nullptr)
        *resourceData = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                     static_cast<CFIndex>(bytes.size()));
    return true;
}

// realpath resolves every link and relative part, so the FSRef holds the canonical absolute path,
// and stat then confirms that something is there. Any failure of either call, not only a missing
// file, gives fnfErr.
OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory)
{
    if (path == nullptr || ref == nullptr)
        return paramErr;
    char resolved[PATH_MAX];
    struct stat info;
    if (realpath(reinterpret_cast<const char*>(path), resolved) == nullptr || stat(resolved, &info) != 0)
        return fnfErr;
    // Both buffers are PATH_MAX bytes, and the copy takes the resolved string together with its
    // NUL.
    std::memcpy(ref->path, resolved, std::strlen(resolved) + 1);
    if (isDirectory != nullptr)
        *isDirectory = S_ISDIR(info.st_mode);
    return noErr;
}

OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize)
{
    if (ref == nullptr || path == nullptr)
        return paramErr;
    const size_t length = strnlen(ref->path, sizeof(ref->path));
    // A path that fills the whole array has no NUL and is refused. Otherwise the path and its NUL
    // need length + 1 bytes, so a 5-byte path needs a maxPathSize of at least 6.
    if (length == sizeof(ref->path) || length >= maxPathSize)
        return paramErr;
    std::memcpy(path, ref->path, length + 1);
    return noErr;
}

Boolean CFURLGetFSRef(CFURLRef url, FSRef* ref)
{
    const std::string* path = cf::FilePath(url);
    // Only the FSRef is filled; the folder flag is not requested.
    return path != nullptr && FSPathMakeRef(reinterpret_cast<const UInt8*>(path->c_str()), ref, nullptr) == noErr;
}

CFURLRef CFURLCreateFromFSRef(CFAllocatorRef, const FSRef* ref)
{
    // The path must end with a NUL inside the array before stat reads it. stat then decides
    // whether the new URL is a folder, and a file gone since the FSRef was made gives null.
    if (ref == nullptr || strnlen(ref->path, sizeof(ref->path)) == sizeof(ref->path))
        return nullptr;
    struct stat info;
    if (stat(ref->path, &info) != 0)
        return nullptr;
    return cf::MakeFileURL(ref->path, S_ISDIR(info.st_mode));
}
