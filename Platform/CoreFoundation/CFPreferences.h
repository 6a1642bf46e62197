// The preference store: one XML property list per domain (application id)
// and user scope, read into a process-wide cache and written back by
// CFPreferencesSynchronize.
//
// The current user's files live in $XDG_CONFIG_HOME (default ~/.config), the
// files for any user in the first folder of $XDG_CONFIG_DIRS (default
// /etc/xdg), each as <domain>.plist. The folders belong to one machine, so
// the current host and any host name the same store. A file that exists but
// does not read as a dictionary (torn, malformed, too large) reads as absent
// and is never overwritten: a synchronisation that would write it reports
// false until it is repaired or removed.
#pragma once

#include "CFBase.h"
#include "CFPropertyList.h"

CF_EXPORT const CFStringRef kCFPreferencesAnyApplication;
CF_EXPORT const CFStringRef kCFPreferencesCurrentApplication;
CF_EXPORT const CFStringRef kCFPreferencesAnyHost;
CF_EXPORT const CFStringRef kCFPreferencesCurrentHost;
CF_EXPORT const CFStringRef kCFPreferencesAnyUser;
CF_EXPORT const CFStringRef kCFPreferencesCurrentUser;

// The value as this process last read or set it (the file is read on first
// use), or null. The application id is a domain such as com.tarnwell.common:
// a file name without '/' that does not begin with '.'; the two application
// constants and other user names are not supported (null, nothing set,
// false).
CF_EXPORT CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                                   CFStringRef hostName);
// Sets (a null value removes) the key in this process; Synchronize stores it.
// A value that is not a property list is ignored.
CF_EXPORT void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID,
                                     CFStringRef userName, CFStringRef hostName);
// Without changes to store: reads the file again (creating nothing). With
// changes: under a lock re-reads the file, applies this process's changes to
// it, writes the result to a temporary file, flushes it and renames it over
// the old one, so other processes' keys are kept and a crash never leaves a
// torn file. False when that fails; the file is then as it was, and this
// process's changes are dropped so that reads show what is stored.
CF_EXPORT Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName);
