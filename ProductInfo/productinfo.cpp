/*
 * Holds one image's product-information service. Init reads the knob preference and opens the
 * bundle holding this code for its resources; SetProductName and the help folder supply texts that
 * the dialog and help use later. Preferences are CFPreferences text values, under a domain built
 * from the normalised section name, tried machine-wide first and per user second. A critical
 * region is made in the constructor and deleted last in the destructor; it guards the
 * configuration calls. Help requests are passed to the help opener with the stored bundle and
 * folder.
 */
#include "productinfo.h"

#include <cstdio>
#include <cstring>

#include "QuellixOwnImage.h"
#include "helpopener.h"
#include "regionlock.h"

namespace {

// The failure code that QueryInterface always returns.
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);  // E_FAIL
constexpr size_t kTextSize = 260;  // texts of at most 259 characters and NUL

const char kCommonSection[] = "Common";
const char kKnobsDragVerticalKey[] = "Knobs Drag Vertical";

// snprintf always ends the text with a NUL, so a longer text is cut to 259 characters.
void CopyText(char (&destination)[kTextSize], const char* text)
{
    std::snprintf(destination, sizeof(destination), "%s", text);
}

CFStringRef Utf8(const char* text)
{
    return text != nullptr ? CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8) : nullptr;
}

bool IsText(CFTypeRef value)
{
    return value != nullptr && CFGetTypeID(value) == CFStringGetTypeID();
}

void ReleaseIfAny(CFTypeRef object)
{
    if (object != nullptr)
        CFRelease(object);
}

// The path of the URL (which is released) in the buffer; false when there is
// no URL or the path does not fit.
bool TakePath(CFURLRef url, char* buffer, int size)
{
    // CFURLGetFileSystemRepresentation fails when the path does not fit into size bytes. The URL
    // is released on every path, because the callers hand over new references.
    const bool found = url != nullptr && buffer != nullptr && size > 0 &&
                       CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), size);
    ReleaseIfAny(url);
    return found;
}

// The preference domain of a section: "com.tarnwell." and its normalised name.
CFStringRef CreateDomain(const char* section)
{
    char normalized[kTextSize];
    // A section such as "My Section!" becomes "mysection".
    CProductInfo::Normalize(normalized, section);
    // A long section name gives an identifier cut at 258 characters.
    char domain[kTextSize];
    if (std::snprintf(domain, kTextSize - 1, "%s.%s", "com.tarnwell", normalized) < 0)
        return nullptr;
    return Utf8(domain);
}

}  // namespace

CProductInfo::CProductInfo()
{
    // The region's creation status is not checked.
    MPCreateCriticalRegion(&m_Region);
}

CProductInfo::~CProductInfo()
{
    // The dispose handler sends 'iend' and forgets the window.
    if (m_InfoWindow != nullptr)
        DisposeWindow(m_InfoWindow);
    if (m_Bundle != nullptr) {
        // The bundle that holds this code is kept; so is any bundle when the
        // code's own can no longer be found (the image is going away).
        CFURLRef current = GetCurrentBundle();
        if (current != nullptr) {
            CFURLRef own = CFBundleCopyBundleURL(m_Bundle);
            // The two bundles are compared by the text of their URLs.
            if (own == nullptr ||
                CFStringCompare(CFURLGetString(own), CFURLGetString(current), 0) != kCFCompareEqualTo)
                CFRelease(m_Bundle);
            ReleaseIfAny(own);
            CFRelease(current);
        }
    }
    // The region is deleted last, after everything that might lock it.
    MPDeleteCriticalRegion(m_Region);
}

int32_t CProductInfo::QueryInterface(const _GUID&, void**)
{
    return kFail;
}

int32_t CProductInfo::AddRef()
{
    return 2;
}

int32_t CProductInfo::Release()
{
    return 1;
}

bool CProductInfo::Init(const char* helpFolder)
{
    CRegionLock lock(m_Region);

    m_bDragVertical = false;
    char value[60] = {};
    // A missing or unreadable value leaves the flag false. Only a first letter 'y', as in "yes",
    // turns it on.
    if (GetRegistryKey(kCommonSection, kKnobsDragVerticalKey, value, 59))
        m_bDragVertical = value[0] == 'y';

    char path[kTextSize] = {};
    // Without a path to this code's bundle, m_Bundle becomes null, and the dialog and help then do
    // nothing.
    CFBundleRef bundle = GetResourcesBundlePath(path, kTextSize - 1) ? OpenBundle(path) : nullptr;
    // The reference an earlier Init opened is this object's to release.
    ReleaseIfAny(m_Bundle);
    m_Bundle = bundle;

    // A null folder keeps the previous help folder. An empty one means the resources folder
    // itself.
    if (helpFolder != nullptr)
        CopyText(m_szHelpFolder, helpFolder);
    return true;
}

bool CProductInfo::SetProductName(const char* name)
{
    CRegionLock lock(m_Region);
    // A null name is stored as the empty text.
    CopyText(m_szProductName, name != nullptr ? name : "");
    return true;
}

void CProductInfo::SetInfoDialogOptions(unsigned int mask, bool clear)
{
    CRegionLock lock(m_Region);
    if (clear)
        m_dwInfoOptions &= ~mask;
    else
        m_dwInfoOptions |= mask;
}

bool CProductInfo::KnobsDragVertical()
{
    // Reads the flag without taking the lock.
    return m_bDragVertical;
}

void CProductInfo::OpenHelp(WindowRef, unsigned int helpId)
{
    // The folder can be null only when the conversion fails, and then no help is opened.
    CFStringRef folder = Utf8(m_szHelpFolder);
    if (folder != nullptr)
        ::OpenHelp(m_Bundle, folder, static_cast<int>(helpId));  // the help opener's, not this method
    ReleaseIfAny(folder);
}

bool CProductInfo::SetDragVertical(bool vertical)
{
    // The flag changes even when storing fails, so this session keeps the choice.
    m_bDragVertical = vertical;
    return SetRegistryKey(kCommonSection, kKnobsDragVerticalKey, vertical ? "yes" : "no");
}

const char* CProductInfo::GetProductName()
{
    return m_szProductName;
}

TWProductVersion* CProductInfo::GetProductVersion()
{
    return &g_VersionInf;
}

bool CProductInfo::GetResourcesBundlePath(char* buffer, int size)
{
    return TakePath(GetCurrentBundle(), buffer, size);
}

bool CProductInfo::SetRegistryKey(const char* section, const char* key, const char* value)
{
    if (section == nullptr)
        return false;
    CFStringRef domain = CreateDomain(section);
    CFStringRef name = Utf8(key);
    CFStringRef text = Utf8(value);
    bool stored = false;
    if (domain != nullptr && name != nullptr && text != nullptr) {
        // The machine-wide store is tried first, because a value there hides the per-user one when
        // reading.
        CFPreferencesSetValue(name, text, domain, kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
        stored = CFPreferencesSynchronize(domain, kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
        if (!stored) {
            // An ordinary user may not write the machine-wide store.
            CFPreferencesSetValue(name, text, domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost);
            stored = CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost);
            // A different value stored for any user hides this one, so it
            // cannot take effect.
            CFPropertyListRef shown = CFPreferencesCopyValue(name, domain, kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
            if (IsText(shown) && !CFEqual(shown, text))
                stored = false;
            ReleaseIfAny(shown);
        }
    }
    ReleaseIfAny(text);
    ReleaseIfAny(name);
    ReleaseIfAny(domain);
    return stored;
}

bool CProductInfo::GetRegistryKey(const char* section, const char* key, char* value, int size)
{
    if (section == nullptr || value == nullptr || size <= 0)
        return false;
    CFStringRef domain = CreateDomain(section);
    CFStringRef name = Utf8(key);
    bool read = false;
    if (domain != nullptr && name != nullptr) {
        // Only a text counts; any user's hides the current user's.
        CFPreferencesSynchronize(domain, kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
        CFPropertyListRef found = CFPreferencesCopyValue(name, domain, kCFPreferencesAnyUser, kCFPreferencesCurrentHost);
        if (!IsText(found)) {
            ReleaseIfAny(found);
            CFPreferencesSynchronize(domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost);
            found = CFPreferencesCopyValue(name, domain, kCFPreferencesCurrentUser, kCFPreferencesCurrentHost);
        }
        // False when the text does not fit into size bytes including its NUL.
        read = IsText(found) && CFStringGetCString(static_cast<CFStringRef>(found), value, size, kCFStringEncodingUTF8);
        ReleaseIfAny(found);
    }
    ReleaseIfAny(name);
    ReleaseIfAny(domain);
    return read;
}

const char* CProductInfo::TranslateCommon(EffectLangItemType, const char* key, const char* defaultText)
{
    return defaultText != nullptr ? defaultText : key;
}

CFStringRef CProductInfo::TranslateCommonCFString(EffectLangItemType type, const char* key, const char* defaultText)
{
    return Utf8(TranslateCommon(type, key, defaultText));
}

void CProductInfo::EnterCritical()
{
    // Waits without a time limit until the region is free.
    MPEnterCriticalRegion(m_Region, kDurationForever);
}

void CProductInfo::LeaveCritical()
{
    MPExitCriticalRegion(m_Region);
}

CFBundleRef CProductInfo::OpenBundle(const char* path)
{
    if (path == nullptr)
        return nullptr;
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path),
                                                           static_cast<CFIndex>(std::strlen(path)), true);
    CFBundleRef bundle = url != nullptr ? CFBundleCreate(nullptr, url) : nullptr;
    ReleaseIfAny(url);
    return bundle;
}

void CProductInfo::Normalize(char* destination, const char* section)
{
    size_t written = 0;
    destination[0] = '\0';
    // Writing stops after 259 characters, whatever is left of the input.
    for (const char* at = section; *at != '\0' && written < kTextSize - 1; ++at) {
        const char c = *at;
        const bool upper = c >= 'A' && c <= 'Z';
        if (upper || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-') {
            destination[written++] = upper ? static_cast<char>(c - 'A' + 'a') : c;
            destination[written] = '\0';
        }
    }
}

CFURLRef CProductInfo::GetCurrentBundle()
{
    // .../X.bundle/Contents/MacOS/X.so: three components off give the bundle.
    return QuellixCopyOwnImageURL(reinterpret_cast<void*>(&CProductInfo::GetCurrentBundle), 3);
}

float CProductInfo::GetVersion(const TWProductVersion* version)
{
    if (version == nullptr)
        return 1.0f;
    float scale = 1.0f;
    // One more decimal place is allowed per ten of the minor number: major 1, minor 12 gives
    // 12/10+1 = 2 places, and 1 + 12/100 = 1.12.
    for (int32_t digits = version->lMinor / 10 + 1; digits > 0; --digits)
        scale *= 10.0f;
    return static_cast<float>(version->lMajor) + static_cast<float>(version->lMinor) / scale;
}

void CProductInfo::RemoveSpaces(char* destination, int size, const char* text)
{
    if (destination == nullptr || size <= 0)
        return;
    int written = 0;
    for (const char* at = text; at != nullptr && *at != '\0'; ++at) {
        // A space needs three bytes and the NUL must still fit. With size 5, "a b" becomes "a%20":
        // the 'b' would make 5 bytes and leave no room for the NUL.
        const int needed = *at == ' ' ? 3 : 1;
        if (written + needed >= size)
            break;
        if (*at == ' ') {
            std::memcpy(destination + written, "%20", 3);
        } else {
            destination[written] = *at;
        }
        written += needed;
    }
    destination[written] = '\0';
}

CFURLRef CProductInfo::GetCurrentBundlePath()
{
    CFURLRef bundle = GetCurrentBundle();
    // The folder that contains the bundle, not the bundle itself.
    CFURLRef folder = bundle != nullptr ? CFURLCreateCopyDeletingLastPathComponent(nullptr, bundle) : nullptr;
    ReleaseIfAny(bundle);
    return folder;
}

bool CProductInfo::GetCurrentBundlePath(char* buffer, int size)
{
    return TakePath(GetCurrentBundlePath(), buffer, size);
}

void CProductInfo::ForgetInfoWindow(WindowRef window)
{
    // Only the recorded window is cleared, so a window already forgotten or replaced changes
    // nothing.
    if (m_InfoWindow == window)
        m_InfoWindow = nullptr;
}
