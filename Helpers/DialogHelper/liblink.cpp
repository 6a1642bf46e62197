/*
 * Builds the helper's link at start-up: the constructor opens the containing bundle, finds
 * GetLibProductInfo in it and configures the service that export returns. The destructor releases
 * the service before the bundle it came from.
 */
#include "liblink.h"

#include <cstdio>

CLibLink::CLibLink()
{
    m_Bundle = OpenContainingBundle();
    if (m_Bundle == nullptr) {
        std::printf("DialogHelper: can't open containing bundle\n");
        return;
    }
    auto getProductInfo = reinterpret_cast<GetLibProductInfoProc>(
        CFBundleGetFunctionPointerForName(m_Bundle, CFSTR("GetLibProductInfo")));
    if (getProductInfo == nullptr) {
        std::printf("DialogHelper: export not found\n");
        return;
    }
    m_pProductInfo = getProductInfo();
    if (m_pProductInfo == nullptr)
        return;
    m_pProductInfo->Init("Quellix/VST");
    m_pProductInfo->SetProductName("Tarnwell Audio Quellix for Mac");
}

CLibLink::~CLibLink()
{
    if (m_pProductInfo != nullptr) {
        m_pProductInfo->Release();
        m_pProductInfo = nullptr;
    }
    if (m_Bundle != nullptr) {
        CFRelease(m_Bundle);
        m_Bundle = nullptr;
    }
}

CFBundleRef CLibLink::OpenContainingBundle()
{
    CFURLRef url = CFBundleCopyBundleURL(CFBundleGetMainBundle());
    // Three steps up the path: DialogHelper.app, then MacOS, then Contents, which leaves the
    // plug-in bundle. Each step releases the old URL, and a null copy ends the loop.
    for (int step = 0; step < 3 && url != nullptr; ++step) {
        CFURLRef up = CFURLCreateCopyDeletingLastPathComponent(nullptr, url);
        CFRelease(url);
        url = up;
    }
    if (url == nullptr)
        return nullptr;
    CFBundleRef bundle = CFBundleCreate(nullptr, url);
    CFRelease(url);
    return bundle;
}
