// QuickTime graphics import: a PNG really decoded into an image of its size;
// a file that is no PNG finds no importer, and one that does not decode, or
// claims a huge size, makes no image.
#include <cairo.h>

#include <string>

#include <gtest/gtest.h>

#include "QuickTime.h"
#include "cftest.h"

namespace {

namespace fs = std::filesystem;

class GraphicsImport : public cftest::CLiveObjectsTest {
protected:
    // The image of the file through the importer, and the importer's status.
    CGImageRef Import(const fs::path& file, ComponentResult* status)
    {
        FSRef reference;
        *status = FSPathMakeRef(reinterpret_cast<const UInt8*>(file.c_str()), &reference, nullptr);
        // When the path yields no file reference, status keeps that error and no importer is
        // looked up, so the caller sees it in place of an importer result.
        if (*status != noErr)
            return nullptr;
        Handle dataRef = nullptr;
        OSType dataRefType = 0;
        // Making a data reference for an existing file is expected to succeed; a failure is
        // recorded but the import goes on.
        EXPECT_EQ(QTNewDataReferenceFromFSRef(&reference, 0, &dataRef, &dataRefType), noErr);
        GraphicsImportComponent importer = nullptr;
        *status = GetGraphicsImporterForDataRef(dataRef, dataRefType, &importer);
        CGImageRef image = nullptr;
        // Only a found importer creates an image and is closed; otherwise status keeps the
        // lookup's result, such as cantFindHandler, and image stays null.
        if (*status == noErr) {
            *status = GraphicsImportCreateCGImage(importer, &image, 0);
            CloseComponent(importer);
        }
        // The data reference is disposed whether or not an importer was found.
        DisposeHandle(dataRef);
        // The caller owns any returned image and releases it.
        return image;
    }

    CTempFolder m_Folder;
};

// Paints a width-by-height ARGB32 surface in one colour and encodes it as PNG bytes in memory, so
// tests need no stored image files.
std::string Png(int width, int height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgb(cairo, 0.2, 0.5, 0.8);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* data, unsigned int length) {
            // Each chunk cairo writes is appended to the string passed as closure; returning
            // success for every chunk lets the stream finish.
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

TEST_F(GraphicsImport, APngBecomesAnImageOfItsSize)
{
    // The extension does not match the content, yet a 37 by 21 image is expected, so the bytes
    // decide which importer is used.
    const fs::path file = m_Folder.Path() / "logo.pict";
    cftest::WriteFile(file, Png(37, 21));
    // Starting at -1 means only a status written by Import can pass the noErr check.
    ComponentResult status = -1;
    CGImageRef image = Import(file, &status);
    ASSERT_EQ(status, noErr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(CGImageGetWidth(image), 37u);
    EXPECT_EQ(CGImageGetHeight(image), 21u);
    EXPECT_EQ(CFGetTypeID(image), CGImageGetTypeID());
    CGImageRelease(image);
}

TEST_F(GraphicsImport, WhatDoesNotDecodeMakesNoImage)
{
    const std::string png = Png(16, 16);
    // A PNG starts with an 8-byte signature and the header chunk's 4-byte length and 4-byte type,
    // so byte 16 is the top byte of the big-endian width.
    std::string huge = png;
    huge[16] = 0x7F;  // the header's width: 2^31 pixels
    // The 40-byte prefix holds the signature and the whole 25-byte header chunk (8 + 25 = 33
    // bytes) but no complete image data.
    const struct {
        const char* name;
        std::string bytes;
        ComponentResult status;
    } cases[] = {
        {"not a PNG", "GIF89a and more bytes than a header", cantFindHandler},
        {"empty", "", cantFindHandler},
        {"only the header", png.substr(0, 40), codecBadDataErr},
        {"cut in its data", png.substr(0, png.size() - 20), codecBadDataErr},
        {"a huge size claimed", huge, codecImageBufErr},
    };
    for (const auto& c : cases) {
        // Each case writes a file named after itself, so cases do not overwrite each other.
        const fs::path file = m_Folder.Path() / c.name;
        cftest::WriteFile(file, c.bytes);
        // Starting at noErr means a case expecting an error passes only if Import reports it.
        ComponentResult status = noErr;
        CGImageRef image = Import(file, &status);
        EXPECT_EQ(status, c.status) << c.name;
        EXPECT_EQ(image, nullptr) << c.name;
        // An image returned against expectation is still released.
        CGImageRelease(image);
    }
}

}  // namespace
