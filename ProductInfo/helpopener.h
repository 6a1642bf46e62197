// Help pages by number: the help book in a folder of a bundle's resources,
// its start page "index.html" and its map "ContextMap.xml" from help numbers
// to pages, opened in the help viewer ("com.apple.HelpViewer" through Launch
// Services). Used by the service's OpenHelp and by the help launcher.
//
// Help numbers: 1 the help launcher, 2 to 7 the AudioSuite editor's effects
// (8 an effect it does not know), 100 the dialog helper's default, 300 the
// information dialog's Help button.
#pragma once

#include "CoreFoundation.h"

// Opens page helpId of the help book in the bundle's resources folder
// helpFolder (null or empty: the resources themselves; language folders are
// searched too). The map's page for the number replaces the start page even
// when that file is missing; a missing, unreadable or malformed map, a root
// that is not a dictionary, a missing key or a value that is not a text
// leave the start page. Nothing is opened without a bundle, without a page
// or without a help viewer. Fails quietly; waits for nothing.
void OpenHelp(CFBundleRef bundle, CFStringRef helpFolder, int helpId);

// The page that the map (the bytes of ContextMap.xml, which lies at mapURL)
// names for the number: a new URL (the caller releases it) of the value as a
// path relative to the map's folder, or null when the map names none.
CFURLRef CopyMappedHelpPage(CFURLRef mapURL, CFDataRef mapData, int helpId);
