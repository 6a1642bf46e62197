// Inside the CoreFoundation stand-in: the bounded read of a whole file that
// URLs, bundles and preferences share. Not for callers.
#pragma once

#include <cstddef>
#include <string>

namespace cf {

enum class CFileRead { kRead, kMissing, kTooLarge, kNotRegular, kFailed };

// Reads a regular file of at most maxBytes into *bytes. Opening never waits:
// a pipe, device or folder is refused as not regular.
CFileRead ReadRegularFile(const std::string& path, size_t maxBytes, std::string* bytes);

}  // namespace cf
