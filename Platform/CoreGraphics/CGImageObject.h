// Inside the CoreGraphics stand-in: the image object, for the stand-ins that
// make images (the QuickTime importer). Not for callers.
#pragma once

#include <cairo.h>

#include "CFRuntime.h"
#include "CGImage.h"

// A type id beside CoreFoundation's own.
constexpr CFTypeID kCGRuntimeIDImage = 40;

struct CGImage : __CFType {
    static constexpr CFTypeID kTypeID = kCGRuntimeIDImage;
    // Takes the surface's reference.
    explicit CGImage(cairo_surface_t* surface);
    ~CGImage() override;

    cairo_surface_t* const m_Surface;  // an image surface in a good state
};

namespace cg {

// A new image of a decoded cairo image surface (the reference is taken), or
// null, with the surface destroyed, when the surface is not a good image
// surface.
CGImageRef MakeImage(cairo_surface_t* surface);

}  // namespace cg
