/*
 * Reads a whole regular file into a string under a byte limit, for the URL and preference code.
 * The file is opened first and then checked through its descriptor, so the type and size that are
 * checked belong to the file actually read. Any outcome but kRead leaves the output empty.
 */
#include "FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

cf::CFileRead cf::ReadRegularFile(const std::string& path, size_t maxBytes, std::string* bytes)
{
    bytes->clear();
    // Non-blocking, so that opening a pipe does not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? CFileRead::kMissing : CFileRead::kFailed;
    CFileRead result = CFileRead::kRead;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        result = CFileRead::kFailed;
    } else if (!S_ISREG(info.st_mode)) {
        result = CFileRead::kNotRegular;
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result = CFileRead::kTooLarge;
    } else {
        // The file may grow while it is read: stop one byte past the limit.
        char chunk[65536];
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof(chunk));
            // A read interrupted by a signal is retried.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                result = CFileRead::kFailed;
                break;
            }
            if (got == 0)
                break;
            bytes->append(chunk, static_cast<size_t>(got));
            if (bytes->size() > maxBytes) {
                result = CFileRead::kTooLarge;
                break;
            }
        }
    }
    close(fd);
    // Partial data from a failed or oversized read is dropped.
    if (result != CFileRead::kRead)
        bytes->clear();
    return result;
}
