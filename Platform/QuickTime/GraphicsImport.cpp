/*
 * Turns a file path into a CGImage through QuickTime-style calls. QTNewDataReferenceFromFSRef
 * copies the path into a Handle. GetGraphicsImporterForDataRef reads the whole file and keeps it
 * in an importer only if it starts with the PNG signature and holds at least a full header.
 * GraphicsImportCreateCGImage checks the header's width and height against a size limit, then lets
 * cairo decode the kept bytes through a read callback. The Handle and the importer are separate
 * allocations, released by DisposeHandle and CloseComponent.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "CFURL.h"
#include "CGImageObject.h"
#include "QuickTime.h"

struct ComponentInstanceRecord {
    std::string png;  // the whole file, checked to start with the PNG signature
};

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, the header chunk's length and type, then its width and height.
constexpr size_t kPngWidthOffset = 16;
// Width sits at bytes 16 to 19 and height at 20 to 23, so 24 bytes are needed before both can be
// read.
constexpr size_t kPngHeaderBytes = 24;

// The file's bytes through CoreFoundation's bounded read; false when it
// cannot be read.
bool ReadFile(const char* path, std::string* bytes)
{
    // The length comes from strlen, so the path must be NUL-terminated; false marks it as not a
    // directory.
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(
        nullptr, reinterpret_cast<const UInt8*>(path), static_cast<CFIndex>(std::strlen(path)), false);
    CFDataRef data = nullptr;
    SInt32 error = 0;
    const bool read = url != nullptr &&
                      CFURLCreateDataAndPropertiesFromResource(nullptr, url, &data, nullptr, nullptr, &error);
    if (read)
        bytes->assign(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), static_cast<size_t>(CFDataGetLength(data)));
    // The data and the URL are released on every path, whether or not the read succeeded.
    if (data != nullptr)
        CFRelease(data);
    if (url != nullptr)
        CFRelease(url);
    return read;
}

// Reads four bytes as a big-endian number, for example 00 00 01 00 gives 256; the caller must
// ensure at + 4 does not pass the end.
uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct CPngReader {
    const std::string* bytes;
    size_t at;
};

// This is cairo's read callback. It copies exactly length bytes and advances the cursor, and it
// fails rather than returning a short read. Because at never passes size, the subtraction cannot
// wrap.
cairo_status_t ReadPng(void* closure, unsigned char* out, unsigned int length)
{
    CPngReader* reader = static_cast<CPngReader*>(closure);
    if (reader->bytes->size() - reader->at < length)
        return CAIRO_STATUS_READ_ERROR;
    std::memcpy(out, reader->bytes->data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

OSErr QTNewDataReferenceFromFSRef(const FSRef* fileRef, UInt32 flags, Handle* outDataRef, OSType* outDataRefType)
{
    if (outDataRef != nullptr)
        *outDataRef = nullptr;
    if (fileRef == nullptr || outDataRef == nullptr || flags != 0)
        return paramErr;
    // The strdup copy is freed with free in DisposeHandle, and the new char* pointer is freed with
    // delete there.
    char* path = strdup(fileRef->path);
    if (path == nullptr)
        return memFullErr;
    *outDataRef = new char*(path);
    if (outDataRefType != nullptr)
        *outDataRefType = AliasDataHandlerSubType;
    return noErr;
}

void DisposeHandle(Handle handle)
{
    if (handle == nullptr)
        return;
    std::free(*handle);
    delete handle;
}

OSErr GetGraphicsImporterForDataRef(Handle dataRef, OSType dataRefType, ComponentInstance* importer)
{
    if (importer != nullptr)
        *importer = nullptr;
    if (dataRef == nullptr || *dataRef == nullptr || importer == nullptr || dataRefType != AliasDataHandlerSubType)
        return paramErr;
    std::string bytes;
    // Files shorter than kPngHeaderBytes are rejected here, so the later width and height reads at
    // offsets 16 to 23 stay in bounds.
    if (!ReadFile(*dataRef, &bytes) || bytes.size() < kPngHeaderBytes ||
        std::memcmp(bytes.data(), kPngSignature, sizeof(kPngSignature)) != 0)
        return cantFindHandler;
    *importer = new ComponentInstanceRecord{std::move(bytes)};
    return noErr;
}

ComponentResult GraphicsImportCreateCGImage(GraphicsImportComponent importer, CGImageRef* image, UInt32 flags)
{
    if (image != nullptr)
        *image = nullptr;
    if (importer == nullptr)
        return badComponentInstance;
    if (image == nullptr || flags != 0)
        return paramErr;
    // The header's size is checked first, so a hostile file cannot make
    // cairo allocate a huge surface.
    const uint32_t width = BigEndian32(importer->png, kPngWidthOffset);
    const uint32_t height = BigEndian32(importer->png, kPngWidthOffset + 4);
    // Either side above 8192, or either side zero, stops the call before any decoding.
    if (width == 0 || height == 0 || width > kQuellixGraphicsImportMaxPixels || height > kQuellixGraphicsImportMaxPixels)
        return codecImageBufErr;
    // The reader starts at offset 0 so cairo sees the signature first; it borrows the importer's
    // bytes for the duration of this call only.
    CPngReader reader{&importer->png, 0};
    *image = cg::MakeImage(cairo_image_surface_create_from_png_stream(ReadPng, &reader));
    // A stream cairo cannot turn into an image leaves *image null, which is reported as
    // codecBadDataErr.
    return *image != nullptr ? noErr : codecBadDataErr;
}

OSErr CloseComponent(ComponentInstance instance)
{
    if (instance == nullptr)
        return paramErr;
    delete instance;
    return noErr;
}
