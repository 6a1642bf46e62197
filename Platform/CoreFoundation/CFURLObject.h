// Inside the CoreFoundation stand-in: file URLs for bundles, preferences and
// Launch Services. Not for callers.
#pragma once

#include <string>

#include "CFURL.h"

namespace cf {

// A new file URL of an absolute path (trailing slashes are dropped), or null
// for an empty or relative path or one holding NUL.
CFURLRef MakeFileURL(const std::string& path, bool isDirectory);

// The path of a file URL, or null for any other reference.
const std::string* FilePath(CFURLRef url);

}  // namespace cf
