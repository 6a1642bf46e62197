// The standalone copy reads no Info.plist: executables are named by their
// folder.
#include "CFBundleObject.h"

CFDictionaryRef cf::CopyBundleInfo(const std::string&)
{
    return nullptr;
}
