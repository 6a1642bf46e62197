// Bitmap images, as far as the image importer makes them and image views
// show them: an immutable picture of a width and a height.
//
// A CGImageRef is a CoreFoundation object: CFRetain, CFRelease and
// CFGetTypeID work on it (and it counts in QuellixCFGetLiveObjectCount), as
// do CGImageRetain and CGImageRelease, which accept null.
#pragma once

#include <cstddef>

#include "CFBase.h"

typedef double CGFloat;
typedef struct CGImage* CGImageRef;

CF_EXPORT CFTypeID CGImageGetTypeID(void);
CF_EXPORT CGImageRef CGImageRetain(CGImageRef image);
CF_EXPORT void CGImageRelease(CGImageRef image);
// In pixels; 0 for null.
CF_EXPORT size_t CGImageGetWidth(CGImageRef image);
CF_EXPORT size_t CGImageGetHeight(CGImageRef image);
