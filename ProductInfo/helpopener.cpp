/*
 * Finds the help page for a number and shows it: OpenHelp starts from the help book's start page,
 * reads the context map that lies beside it, and lets CopyMappedHelpPage replace the start page
 * with the page the map names. The final URL is then handed to the help viewer through Launch
 * Services. Every Core Foundation object made on the way is released before returning.
 */
#include "helpopener.h"

#include "LaunchServices.h"

CFURLRef CopyMappedHelpPage(CFURLRef mapURL, CFDataRef mapData, int helpId)
{
    CFPropertyListRef map = CFPropertyListCreateWithData(nullptr, mapData, kCFPropertyListImmutable, nullptr, nullptr);
    if (map == nullptr)
        return nullptr;
    CFURLRef page = nullptr;
    if (CFGetTypeID(map) == CFDictionaryGetTypeID()) {
        // Keys are the number in decimal, so help number 300 looks up the key "300".
        CFStringRef key = CFStringCreateWithFormat(nullptr, nullptr, CFSTR("%d"), helpId);
        CFTypeRef value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(map), key);
        if (value != nullptr && CFGetTypeID(value) == CFStringGetTypeID()) {
            CFURLRef folder = CFURLCreateCopyDeletingLastPathComponent(nullptr, mapURL);
            // The value is a path relative to the map's folder: a map at help/ContextMap.xml with
            // the value "info.html" gives help/info.html.
            page = CFURLCreateCopyAppendingPathComponent(nullptr, folder, static_cast<CFStringRef>(value), false);
            if (folder != nullptr)
                CFRelease(folder);
        }
        if (key != nullptr)
            CFRelease(key);
    }
    CFRelease(map);
    return page;
}

void OpenHelp(CFBundleRef bundle, CFStringRef helpFolder, int helpId)
{
    if (bundle == nullptr)
        return;
    CFURLRef page = CFBundleCopyResourceURL(bundle, CFSTR("index"), CFSTR("html"), helpFolder);
    CFURLRef map = CFBundleCopyResourceURL(bundle, CFSTR("ContextMap"), CFSTR("xml"), helpFolder);
    if (map != nullptr) {
        CFDataRef data = nullptr;
        SInt32 error = 0;
        if (CFURLCreateDataAndPropertiesFromResource(nullptr, map, &data, nullptr, nullptr, &error)) {
            if (CFURLRef mapped = CopyMappedHelpPage(map, data, helpId)) {
                // The mapped page takes the place of the start page, so the start page's reference
                // is dropped first.
                if (page != nullptr)
                    CFRelease(page);
                page = mapped;
            }
        }
        if (data != nullptr)
            CFRelease(data);
        CFRelease(map);
    }
    if (page == nullptr)
        return;

    FSRef viewer;
    // With no help viewer found, nothing is opened, but the page is still released below.
    if (LSFindApplicationForInfo(kLSUnknownCreator, CFSTR("com.apple.HelpViewer"), nullptr, &viewer, nullptr) ==
        noErr) {
        const void* pages[] = {page};
        CFArrayRef urls = CFArrayCreate(nullptr, pages, 1, &kCFTypeArrayCallBacks);
        const LSApplicationParameters parameters = {0, kLSLaunchDefaults, &viewer, nullptr, nullptr, nullptr, nullptr};
        LSOpenURLsWithRole(urls, kLSRolesViewer, nullptr, &parameters, nullptr, 0);
        CFRelease(urls);
    }
    CFRelease(page);
}
