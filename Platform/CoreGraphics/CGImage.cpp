/*
 * Wraps a decoded cairo image surface in a reference-counted CoreFoundation object and reports its
 * size in pixels. cg::MakeImage is the only place that constructs a CGImage, so every image holds
 * a surface that passed its status and type checks. The accessors therefore query that surface
 * without checking it again, and destroying the image destroys the surface whose reference it
 * took.
 */
#include "CGImageObject.h"

CGImage::CGImage(cairo_surface_t* surface) : __CFType(kTypeID, false), m_Surface(surface) {}

CGImage::~CGImage()
{
    cairo_surface_destroy(m_Surface);
}

CGImageRef cg::MakeImage(cairo_surface_t* surface)
{
    if (surface == nullptr)
        return nullptr;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) {
        // A rejected surface is destroyed too, because the caller hands over its reference whether
        // or not an image is made.
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return new CGImage(surface);
}

CFTypeID CGImageGetTypeID(void)
{
    return CGImage::kTypeID;
}

CGImageRef CGImageRetain(CGImageRef image)
{
    CFRetain(cf::As<CGImage>(image));
    return image;
}

void CGImageRelease(CGImageRef image)
{
    CFRelease(cf::As<CGImage>(image));
}

size_t CGImageGetWidth(CGImageRef image)
{
    const CGImage* object = cf::As<CGImage>(image);
    // Zero when cf::As gives no image, as it does for null.
    return object != nullptr ? static_cast<size_t>(cairo_image_surface_get_width(object->m_Surface)) : 0;
}

size_t CGImageGetHeight(CGImageRef image)
{
    const CGImage* object = cf::As<CGImage>(image);
    return object != nullptr ? static_cast<size_t>(cairo_image_surface_get_height(object->m_Surface)) : 0;
}
