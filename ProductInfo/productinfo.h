// CProductInfo: the product-information service of one image (see
// IProductInfo). It knows the product name, the version record, the bundle
// whose resources hold the information dialog and the help book, the help
// folder in those resources, and the knob-drag option, which it keeps in the
// preference store as "Knobs Drag Vertical" ("yes" or "no") in section
// "Common" (domain com.tarnwell.common).
//
// Main thread only. Init, SetProductName, InfoDialog and SetInfoDialogOptions
// hold the object's critical region; the rest takes no lock. No operation
// reports an error to the user or throws.
#pragma once

#include <cstdint>

#include "Carbon.h"
#include "CoreFoundation.h"
#include "Multiprocessing.h"
#include "iproductinfo.h"

class CProductInfo;

// What the information dialog's event handlers share for one window; the
// window's dispose handler frees it.
struct EventHandlerParams {
    CProductInfo* pInfo;
    WindowRef window;
    ControlRef logo;  // null when the window has none
};

class CProductInfo : public IProductInfo {
public:
    CProductInfo();
    // Disposes of a dialog window still open; releases the resources bundle
    // only when it is not the bundle that holds this code (and keeps it when
    // that bundle can no longer be found).
    ~CProductInfo() override;
    CProductInfo(const CProductInfo&) = delete;
    CProductInfo& operator=(const CProductInfo&) = delete;

    // Always 0x80004005, *out untouched: the service hands out no interfaces.
    int32_t QueryInterface(const _GUID& id, void** out) override;
    int32_t AddRef() override;   // 2; nothing is counted
    int32_t Release() override;  // 1; nothing is released or destroyed

    bool Init(const char* helpFolder) override;
    bool SetProductName(const char* name) override;
    void InfoDialog(WindowRef parent, bool flag) override;
    void SetInfoDialogOptions(unsigned int mask, bool clear) override;
    bool KnobsDragVertical() override;
    void OpenHelp(WindowRef window, unsigned int helpId) override;

    // Sets the flag, then stores "yes" or "no"; false when the value could
    // not be stored where it takes effect (the flag keeps its new value).
    virtual bool SetDragVertical(bool vertical);
    virtual const char* GetProductName();
    virtual TWProductVersion* GetProductVersion();
    // The path of the bundle that holds this code; false when there is none
    // or it does not fit into size bytes.
    virtual bool GetResourcesBundlePath(char* buffer, int size);
    virtual WindowRef CreateInfoDialog();
    virtual void ShowInfoDialog(WindowRef parent, bool flag);
    virtual void GoToSite();
    virtual void InitLogoControl(ControlRef logo);
    virtual OSStatus AttachDialogEvents(WindowRef window, EventHandlerUPP handler, EventHandlerParams* params);
    virtual OSStatus AttachLogoEvents(ControlRef logo, EventHandlerParams* params);
    // Text preferences: section "Common" is the domain com.tarnwell.common.
    // A value stored for any user takes precedence over the current user's.
    virtual bool SetRegistryKey(const char* section, const char* key, const char* value);
    virtual bool GetRegistryKey(const char* section, const char* key, char* value, int size);
    // Translation hooks: the default text, or the key when there is none.
    virtual const char* TranslateCommon(EffectLangItemType type, const char* key, const char* defaultText);
    // A new string of that text (the caller releases it), or null.
    virtual CFStringRef TranslateCommonCFString(EffectLangItemType type, const char* key, const char* defaultText);

    void EnterCritical();
    void LeaveCritical();
    // A new bundle of the folder at the path, or null.
    static CFBundleRef OpenBundle(const char* path);
    // The section name for a preference domain: letters a-z and A-Z, digits,
    // '.', '_' and '-', lower-cased; everything else is dropped. Both texts
    // hold at most 259 characters.
    static void Normalize(char* destination, const char* section);
    // A new URL of the bundle folder that holds this code (three folders
    // above the image), or null when the code is not in a loaded bundle.
    static CFURLRef GetCurrentBundle();

    // Utilities no caller in the system uses.
    // The record as one number: major + minor / 10^(minor / 10 + 1) (1.3).
    static float GetVersion(const TWProductVersion* version);
    // The text with every space written as "%20", cut to fit size bytes.
    static void RemoveSpaces(char* destination, int size, const char* text);
    // A new URL of the folder that holds the bundle, or its path.
    static CFURLRef GetCurrentBundlePath();
    static bool GetCurrentBundlePath(char* buffer, int size);

    // The information dialog (infodialog.cpp).
    CGImageRef LoadImageFromResourcesBundle(const char* name, const char* type);
    void FormatVersionString(char* buffer, int size, const TWProductVersion* version);
    static void SetStaticControlText(WindowRef window, const ControlID& id, const char* text);
    static void SetControlTitle(WindowRef window, const ControlID& id, const char* text);
    static OSStatus InfoDialogHandler(EventHandlerCallRef call, EventRef event, void* params);
    static OSStatus LogoControlHandler(EventHandlerCallRef call, EventRef event, void* params);
    static OSStatus SendTWEvent(UInt32 kind);

protected:
    // Clears the information window when it is this window.
    void ForgetInfoWindow(WindowRef window);

    bool m_bDragVertical = false;
    CFBundleRef m_Bundle = nullptr;  // the resources bundle
    uint32_t m_dwInfoOptions = 0;
    char m_szProductName[260] = {};
    char m_szHelpFolder[260] = {};
    WindowRef m_InfoWindow = nullptr;
    MPCriticalRegionID m_Region = nullptr;
};
