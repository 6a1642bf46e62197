// The dialog helper's link to the bundle that contains it.
//
// DialogHelper.app lies in the Contents/MacOS folder of a plug-in bundle
// (SuitePlugin). The link opens that bundle, loads its code (which runs the
// image's load-time set-up, its build stamp among it, but no host entry),
// finds its exported GetLibProductInfo by name and configures that image's
// product-info service for the helper: help folder "Quellix/VST" and the
// product name. Each failure prints one line on standard output and leaves
// the service null.
//
// The one instance, LibLink, is a global built before main: everything it
// calls uses state the platform library builds on first use, and it touches
// no other global of the program.
#pragma once

#include "CoreFoundation.h"
#include "iproductinfo.h"

class CLibLink {
public:
    CLibLink();
    // Releases the service (which counts nothing) and the bundle; the
    // bundle's code stays loaded, and its service lives until the process
    // exits.
    ~CLibLink();

    CLibLink(const CLibLink&) = delete;
    CLibLink& operator=(const CLibLink&) = delete;

    // The bundle three folders above the helper's own application bundle
    // (…/X.bundle/Contents/MacOS/DialogHelper.app → …/X.bundle), or null
    // when a step finds none. The caller releases it.
    static CFBundleRef OpenContainingBundle();
    // The configured service, or null.
    IProductInfo* GetProductInfo() const { return m_pProductInfo; }

private:
    CFBundleRef m_Bundle = nullptr;
    IProductInfo* m_pProductInfo = nullptr;
};

extern CLibLink LibLink;
