// The File Manager's file reference, as far as URLs and Launch Services use
// it: an FSRef names an existing file or folder by its absolute path, every
// link resolved.
#pragma once

#include <climits>

#include "CFBase.h"

struct FSRef {
    char path[PATH_MAX];  // NUL-terminated
};

// fnfErr when nothing is at the path (or it cannot be resolved), paramErr
// for a null argument. *isDirectory, when given, says whether it is a folder.
CF_EXPORT OSStatus FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// paramErr when the path and its NUL do not fit into maxPathSize bytes.
CF_EXPORT OSStatus FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
