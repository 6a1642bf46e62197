// The product-information service as other images see it: the interface
// IProductInfo, the version record, and the exported accessor
// GetLibProductInfo that every image carrying the service has.
//
// Each image (UnitPlugin, SuitePlugin, ProductSupport) has its own service
// object and version record; images share nothing but the preference store.
// The service is for user-interface paths on the main thread; nothing on an
// audio path calls it.
#pragma once

#include <cstdint>

#include "interfaces.h"

typedef struct OpaqueWindowPtr* WindowRef;

// The version record shown by the information dialog. lBuild is the image's
// own build stamp (yymmdd of the day it was compiled), set when the image
// loads, before any of its functions can be called.
struct TWProductVersion {
    int32_t lMajor;
    int32_t lMinor;
    int32_t lBuild;
    const char* pszCopyright;
};

// The image's one version record.
extern TWProductVersion g_VersionInf;

// What kind of text a translation hook is asked for.
enum EffectLangItemType : int32_t {
    kEffectLangDialogText = 5,
    kEffectLangButtonTitle = 8,
};

// Calling order: GetLibProductInfo, Init, SetProductName, then anything else;
// both configuration calls may come again later. The object lives until the
// image is unloaded or the process exits: AddRef and Release count nothing
// and callers never delete it.
class IProductInfo : public IUnknown {
public:
    // Reads the knob preference, opens the bundle that holds the service's
    // code for its resources, and keeps the help folder (a null folder keeps
    // the previous one; at most 259 characters are kept). Always true.
    virtual bool Init(const char* helpFolder) = 0;
    // At most 259 characters are kept. Always true.
    virtual bool SetProductName(const char* name) = 0;
    // Shows the information dialog, window-modal to the parent when one is
    // given; a true flag chooses the nib "Info", which offers the knob
    // option, a false one the nib "InfoKnob". Returns at once; the dialog
    // sends the application the Carbon event 'twev'/'iend' when its window
    // is gone.
    virtual void InfoDialog(WindowRef parent, bool flag) = 0;
    // Sets (clear false) or clears (clear true) the bits of the mask in the
    // dialog's option word; bit 1 chooses the nib "InfoKnob".
    virtual void SetInfoDialogOptions(unsigned int mask, bool clear) = 0;
    // Whether circular knobs follow up/down mouse movement.
    virtual bool KnobsDragVertical() = 0;
    // Opens the help page of that number in the help viewer (the window is
    // not used).
    virtual void OpenHelp(WindowRef window, unsigned int helpId) = 0;
    ~IProductInfo() override {}
};

// The Carbon event class and kind that the information dialog sends to the
// application when its window is gone.
enum : uint32_t {
    kTWEventClass = 0x74776576,    // 'twev'
    kTWEventInfoEnd = 0x69656E64,  // 'iend'
};

// The image's service, made on the first call (concurrent first calls make
// one) and destroyed when the image is unloaded or the process exits.
extern "C" __attribute__((visibility("default"))) IProductInfo* GetLibProductInfo();
typedef IProductInfo* (*GetLibProductInfoProc)();
