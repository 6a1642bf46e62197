// Starting the dialog helper: the application DialogHelper.app beside the
// plug-in's code (the bundle's Contents/MacOS folder), a new process with
// the arguments that say what to show. Nothing waits for it; each call
// starts a new one. Two lines on standard output tell what happened:
// "Kestrel: launch helper <path of DialogHelper.app>" and
// "Kestrel: launched err=<status>" (0 for success). User-interface thread.
#pragma once

#include "CFArray.h"

class CGUIEditor;

// The folder that holds the loaded image of this code, into the buffer of
// that size (empty first); false for code in the program (image 0) or when
// the path does not fit.
bool FindOwnFolder(char* buffer, int size);

// Starts the helper with the arguments (an array of CFStrings, which the
// caller keeps). Without the own folder nothing happens; when the helper's
// program path would not fit 1024 bytes, or the helper cannot be found,
// nothing is launched and the "launched" line gives the status.
void LaunchDialogHelper(CGUIEditor* editor, CFArrayRef arguments);

// The helper with "--help", "--helpid" and the editor's help number.
void RequestHelp(CGUIEditor* editor);
