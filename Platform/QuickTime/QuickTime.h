// QuickTime's graphics import, as far as a program turns an image file into a
// CGImage: a data reference to a file, an importer for it, the image.
//
//     Handle dataRef; OSType dataRefType; GraphicsImportComponent importer;
//     QTNewDataReferenceFromFSRef(&file, 0, &dataRef, &dataRefType);
//     GetGraphicsImporterForDataRef(dataRef, dataRefType, &importer);
//     GraphicsImportCreateCGImage(importer, &image, 0);
//     CloseComponent(importer);
//     DisposeHandle(dataRef);
//
// The one image format known is PNG, decoded by cairo. A file that is not a
// PNG finds no importer; a PNG that does not decode, or that is larger than
// kQuellixGraphicsImportMaxPixels or kQuellixURLResourceMaxBytes, makes no
// image.
#pragma once

#include "CFBase.h"
#include "CGImage.h"
#include "Files.h"

// The Memory Manager's relocatable block, as far as data references use it.
typedef char** Handle;

typedef struct ComponentInstanceRecord* ComponentInstance;
typedef ComponentInstance GraphicsImportComponent;
typedef SInt32 ComponentResult;

enum : OSType {
    AliasDataHandlerSubType = 0x616C6973,  // 'alis': a data reference to a file
};

constexpr OSStatus cantFindHandler = -2003;   // no importer for this kind of file
constexpr OSStatus badComponentInstance = static_cast<OSStatus>(0x80008001);
constexpr OSStatus codecBadDataErr = -8969;   // the file does not decode
constexpr OSStatus codecImageBufErr = -8961;  // the image is too large

// Not part of QuickTime: the largest image decoded, in pixels per side.
enum : int { kQuellixGraphicsImportMaxPixels = 8192 };

// A data reference naming the file (flags must be 0).
CF_EXPORT OSErr QTNewDataReferenceFromFSRef(const FSRef* fileRef, UInt32 flags, Handle* outDataRef,
                                             OSType* outDataRefType);
CF_EXPORT void DisposeHandle(Handle handle);

// An importer for the file of a data reference: cantFindHandler when the
// file cannot be read or is not a PNG.
CF_EXPORT OSErr GetGraphicsImporterForDataRef(Handle dataRef, OSType dataRefType, ComponentInstance* importer);
// The decoded image (flags must be 0), which the caller releases; *image is
// null on failure.
CF_EXPORT ComponentResult GraphicsImportCreateCGImage(GraphicsImportComponent importer, CGImageRef* image,
                                                      UInt32 flags);
CF_EXPORT OSErr CloseComponent(ComponentInstance instance);
