// Inside the CoreFoundation stand-in: the files of the preference store.
// Not for callers.
#pragma once

#include <string>

#include "CFDictionary.h"

namespace cf {

enum class CPreferenceFileState {
    kAbsent,      // no file, or an empty one
    kRead,        // a property list whose root is a dictionary
    kUnreadable,  // anything else: never overwritten
};

// The values of a preference file's bytes as a new mutable dictionary (empty
// for empty bytes), or null when they are not a dictionary.
CFMutableDictionaryRef ParsePreferences(const std::string& bytes);

// Reads the file; *values is a new mutable dictionary (empty unless read).
CPreferenceFileState ReadPreferenceFile(const std::string& path, CFMutableDictionaryRef* values);

// Replaces the file by one holding the values: a temporary file in the same
// folder, written, flushed and renamed over it. False on any failure, which
// leaves the old file as it was.
bool WritePreferenceFile(const std::string& path, CFDictionaryRef values);

// An exclusive lock on the domain, held for the life of the object, through
// the file <path>.lock beside it (made when missing). A link, folder, pipe or
// anything else but a regular file at that path is never followed or used:
// the lock is then not held.
class CPreferenceLock {
public:
    explicit CPreferenceLock(const std::string& path);
    ~CPreferenceLock();
    CPreferenceLock(const CPreferenceLock&) = delete;
    CPreferenceLock& operator=(const CPreferenceLock&) = delete;
    bool IsHeld() const { return m_iFd >= 0; }

private:
    int m_iFd = -1;
};

// Makes the folder and any missing folders above it with the mode; true when
// it exists afterwards.
bool MakeFolders(const std::string& folder, unsigned mode);

}  // namespace cf
