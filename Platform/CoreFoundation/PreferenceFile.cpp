/*
 * Stores preference domains as XML property-list files that are read whole under a size limit and
 * replaced atomically. ReadPreferenceFile always hands back a mutable dictionary, along with a
 * state that tells an absent file from one that could not be used. WritePreferenceFile writes a
 * hidden temporary file beside the target, flushes it and renames it over the target, then flushes
 * the folder. CPreferenceLock takes an exclusive flock on a companion .lock file, and MakeFolders
 * creates the chain of folders a file needs.
 */
#include "PreferenceFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "CFPropertyList.h"
#include "FileRead.h"

namespace {

bool WriteAll(int fd, const UInt8* bytes, size_t length)
{
    // write may take only part of the buffer, so the loop advances past what was taken until
    // nothing is left. A return of zero counts as a failure so that the loop cannot spin.
    while (length > 0) {
        const ssize_t wrote = write(fd, bytes, length);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        bytes += wrote;
        length -= static_cast<size_t>(wrote);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    // "/a/b" gives "/a", and "/b" gives "/".
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable; a failure here loses nothing.
void FlushFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

CFMutableDictionaryRef cf::ParsePreferences(const std::string& bytes)
{
    // Empty bytes stand for an empty domain, not a parse error.
    if (bytes.empty())
        return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDataRef data =
        CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.data()), static_cast<CFIndex>(bytes.size()));
    CFPropertyListRef list =
        CFPropertyListCreateWithData(nullptr, data, kCFPropertyListMutableContainers, nullptr, nullptr);
    CFRelease(data);
    // A parse failure (null) and a root that is not a dictionary both give null; a list of the
    // wrong type is released first.
    if (list != nullptr && CFGetTypeID(list) != CFDictionaryGetTypeID()) {
        CFRelease(list);
        return nullptr;
    }
    return static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
}

cf::CPreferenceFileState cf::ReadPreferenceFile(const std::string& path, CFMutableDictionaryRef* values)
{
    std::string bytes;
    const CFileRead read = ReadRegularFile(path, kQuellixPropertyListMaxBytes, &bytes);
    CFMutableDictionaryRef parsed = read == CFileRead::kRead ? ParsePreferences(bytes) : nullptr;
    if (parsed != nullptr) {
        *values = parsed;
        // An empty file parses to an empty dictionary but reports kAbsent, the same as no file.
        return bytes.empty() ? CPreferenceFileState::kAbsent : CPreferenceFileState::kRead;
    }
    *values = CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    // A read that fails or yields no dictionary still hands back an empty dictionary. A missing
    // file is kAbsent, while a file that is too large, not regular or not a dictionary is
    // kUnreadable.
    return read == CFileRead::kMissing ? CPreferenceFileState::kAbsent : CPreferenceFileState::kUnreadable;
}

bool cf::WritePreferenceFile(const std::string& path, CFDictionaryRef values)
{
    CFDataRef data = CFPropertyListCreateData(nullptr, values, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
    if (data == nullptr)
        return false;
    const std::string folder = FolderOf(path);
    // For "/p/com.x.plist" the temporary is "/p/.com.x.plist.XXXXXX", placed in the same folder so
    // that rename replaces the target in one step; mkostemp replaces the six X's and creates the
    // file.
    std::string temporary = folder + "/." + path.substr(folder.size() + 1) + ".XXXXXX";
    const int fd = mkostemp(&temporary[0], O_CLOEXEC);
    bool written = fd >= 0;
    if (written) {
        // fchmod sets the file's mode to 0644, and fsync puts the bytes on disk before the rename
        // can make them visible.
        written = WriteAll(fd, CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data))) &&
                  fchmod(fd, 0644) == 0 && fsync(fd) == 0;
        // close runs even after a failed write, and an error from close also fails the write.
        written = close(fd) == 0 && written;
        written = written && rename(temporary.c_str(), path.c_str()) == 0;
        // Any failure removes the temporary file, leaving the old file as it was.
        if (!written)
            unlink(temporary.c_str());
    }
    CFRelease(data);
    if (written)
        FlushFolder(folder);
    return written;
}

cf::CPreferenceLock::CPreferenceLock(const std::string& path)
{
    // A link planted at the lock's path is not followed (it could make this
    // process create or open a file elsewhere with its own rights), opening a
    // pipe does not wait, and anything but a regular file refuses the lock.
    m_iFd = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0644);
    if (m_iFd < 0)
        return;
    struct stat info;
    bool held = fstat(m_iFd, &info) == 0 && S_ISREG(info.st_mode);
    if (held) {
        int result;
        // LOCK_EX blocks until no other process holds the lock; a call interrupted by a signal is
        // retried.
        while ((result = flock(m_iFd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        held = result == 0;
    }
    // When the lock is not held the descriptor is closed, so IsHeld reports false.
    if (!held) {
        close(m_iFd);
        m_iFd = -1;
    }
}

cf::CPreferenceLock::~CPreferenceLock()
{
    // Closing the descriptor releases the flock.
    if (m_iFd >= 0)
        close(m_iFd);
}

bool cf::MakeFolders(const std::string& folder, unsigned mode)
{
    struct stat info;
    // An existing path succeeds only when it is a folder.
    if (stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const size_t slash = folder.rfind('/');
    // Parent folders are made first, by recursion that stops at the root (slash at 0) or at the
    // first component of a relative path.
    if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), mode))
        return false;
    // EEXIST with a folder now in place means another process made it between the stat and the
    // mkdir, which still counts as success.
    return mkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}
