// Bitmaps by resource id from the resources of the bundle around this image.
#include <cstdio>

#include "CoreFoundation.h"
#include "QuellixOwnImage.h"
#include "vstgui.h"

namespace {

// The bundle around the image that holds this code
// (…/X.bundle/Contents/MacOS/X.so), or null; the caller releases it.
CFBundleRef CreateOwnBundle()
{
    CFURLRef url = QuellixCopyOwnImageURL(reinterpret_cast<void*>(&CreateOwnBundle), 3);
    CFBundleRef bundle = url != nullptr ? CFBundleCreate(nullptr, url) : nullptr;
    if (url != nullptr)
        CFRelease(url);
    return bundle;
}

// The PNG resource "bmp%05d" of the id as an image surface, or null.
cairo_surface_t* LoadResourceImage(long resourceID)
{
    CFBundleRef bundle = CreateOwnBundle();
    if (bundle == nullptr)
        return nullptr;
    char name[32];
    std::snprintf(name, sizeof name, "bmp%05ld", resourceID);
    CFStringRef resource = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    CFURLRef url = CFBundleCopyResourceURL(bundle, resource, CFSTR("png"), nullptr);
    char path[4096];
    const bool found = url != nullptr && CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path),
                                                                         sizeof path);
    if (url != nullptr)
        CFRelease(url);
    CFRelease(resource);
    CFRelease(bundle);
    if (!found)
        return nullptr;
    cairo_surface_t* image = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    return image;
}

}  // namespace

CBitmap::CBitmap(long resourceID) : m_lResourceID(resourceID), m_pImage(LoadResourceImage(resourceID)), m_bNoAlpha(true)
{
}

CBitmap::~CBitmap()
{
    if (m_pImage != nullptr)
        cairo_surface_destroy(m_pImage);
}

CCoord CBitmap::getWidth() const
{
    return m_pImage != nullptr ? cairo_image_surface_get_width(m_pImage) : 0;
}

CCoord CBitmap::getHeight() const
{
    return m_pImage != nullptr ? cairo_image_surface_get_height(m_pImage) : 0;
}

void CBitmap::draw(CDrawContext* context, const CRect& rect, const CPoint& offset)
{
    if (m_pImage != nullptr && context != nullptr)
        context->drawImage(m_pImage, m_lResourceID, rect, offset, !m_bNoAlpha);
}
