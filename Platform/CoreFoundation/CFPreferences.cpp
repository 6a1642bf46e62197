// The preference store's process-wide cache: one entry per domain file, with
// the values as last read or set and the changes not yet stored.
#include "CFPreferences.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "CFRuntime.h"
#include "CFStringObject.h"
#include "PreferenceFile.h"

const CFStringRef kCFPreferencesAnyApplication = CFSTR("kCFPreferencesAnyApplication");
const CFStringRef kCFPreferencesCurrentApplication = CFSTR("kCFPreferencesCurrentApplication");
const CFStringRef kCFPreferencesAnyHost = CFSTR("kCFPreferencesAnyHost");
const CFStringRef kCFPreferencesCurrentHost = CFSTR("kCFPreferencesCurrentHost");
const CFStringRef kCFPreferencesAnyUser = CFSTR("kCFPreferencesAnyUser");
const CFStringRef kCFPreferencesCurrentUser = CFSTR("kCFPreferencesCurrentUser");

namespace {

// Tests run as root, whom file modes do not stop: this switch makes the store
// for any user refuse every write, as it does for an ordinary user.
const char kAnyUserReadOnly[] = "QUELLIX_PREFERENCES_ANY_USER_READ_ONLY";

struct CDomain {
    CFMutableDictionaryRef values = nullptr;  // null until the file is first read
    // Changes not yet stored, in order; a null value removes its key.
    std::vector<std::pair<CFStringRef, CFPropertyListRef>> pending;

    void Reload(const std::string& path)
    {
        CFRelease(values);
        cf::ReadPreferenceFile(path, &values);
    }
    void Forget()
    {
        for (const auto& change : pending) {
            CFRelease(change.first);
            CFRelease(change.second);
        }
        pending.clear();
    }
};

void Apply(CFMutableDictionaryRef values, CFStringRef key, CFPropertyListRef value)
{
    if (value != nullptr)
        CFDictionarySetValue(values, key, value);
    else
        CFDictionaryRemoveValue(values, key);
}

// The cache, once per process (cf::Kept: never destroyed, so a service's
// static object may still read preferences while the process exits).
struct CStore {
    std::mutex lock;
    std::map<std::string, CDomain> domains;  // by file path
};

CStore& Cache()
{
    return cf::Kept<CStore>();
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder()
{
    const std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    const passwd* user = getpwuid(getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

// The folder of the scope's files; empty when there is none. Relative XDG
// folders are ignored, as the XDG rules say.
std::string ScopeFolder(bool anyUser)
{
    if (anyUser) {
        std::string list = Environment("XDG_CONFIG_DIRS");
        for (size_t start = 0; start <= list.size();) {
            size_t colon = list.find(':', start);
            if (colon == std::string::npos)
                colon = list.size();
            const std::string folder = list.substr(start, colon - start);
            if (!folder.empty() && folder[0] == '/')
                return folder;
            start = colon + 1;
        }
        return "/etc/xdg";
    }
    const std::string config = Environment("XDG_CONFIG_HOME");
    if (!config.empty() && config[0] == '/')
        return config;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

bool IsText(CFStringRef string, const char* text)
{
    const std::string* value = cf::Text(string);
    return value != nullptr && *value == text;
}

// Where a domain of a scope is stored. False for what is not supported.
bool Locate(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName, std::string* path,
            bool* anyUser)
{
    const std::string* domain = cf::Text(applicationID);
    if (domain == nullptr || domain->empty() || domain->size() > 200 || (*domain)[0] == '.' ||
        domain->find_first_of(std::string("/\0", 2)) != std::string::npos ||
        IsText(applicationID, "kCFPreferencesAnyApplication") ||
        IsText(applicationID, "kCFPreferencesCurrentApplication"))
        return false;
    if (!IsText(hostName, "kCFPreferencesCurrentHost") && !IsText(hostName, "kCFPreferencesAnyHost"))
        return false;
    *anyUser = IsText(userName, "kCFPreferencesAnyUser");
    if (!*anyUser && !IsText(userName, "kCFPreferencesCurrentUser"))
        return false;
    const std::string folder = ScopeFolder(*anyUser);
    if (folder.empty())
        return false;
    *path = folder + "/" + *domain + ".plist";
    return true;
}

// The cached domain, read from its file on first use (*read, when given, says
// whether it was read now). Called with the lock held.
CDomain& Domain(const std::string& path, bool* read = nullptr)
{
    CDomain& domain = Cache().domains[path];
    const bool first = domain.values == nullptr;
    if (first)
        domain.Reload(path);
    if (read != nullptr)
        *read = first;
    return domain;
}

// Stores the domain's changes over what the file holds now.
bool StoreChanges(const std::string& path, bool anyUser, CDomain& domain)
{
    if (anyUser && !Environment(kAnyUserReadOnly).empty())
        return false;
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!cf::MakeFolders(folder, anyUser ? 0755 : 0700))
        return false;
    cf::CPreferenceLock lock(path);
    if (!lock.IsHeld())
        return false;
    CFMutableDictionaryRef values = nullptr;
    if (cf::ReadPreferenceFile(path, &values) == cf::CPreferenceFileState::kUnreadable) {
        CFRelease(values);
        return false;
    }
    for (const auto& change : domain.pending)
        Apply(values, change.first, change.second);
    const bool written = cf::WritePreferenceFile(path, values);
    if (written) {
        CFRelease(domain.values);
        domain.values = values;
    } else {
        CFRelease(values);
    }
    return written;
}

}  // namespace

CFPropertyListRef CFPreferencesCopyValue(CFStringRef key, CFStringRef applicationID, CFStringRef userName,
                                         CFStringRef hostName)
{
    std::string path;
    bool anyUser;
    if (cf::Text(key) == nullptr || !Locate(applicationID, userName, hostName, &path, &anyUser))
        return nullptr;
    std::lock_guard<std::mutex> guard(Cache().lock);
    return CFRetain(CFDictionaryGetValue(Domain(path).values, key));
}

void CFPreferencesSetValue(CFStringRef key, CFPropertyListRef value, CFStringRef applicationID, CFStringRef userName,
                           CFStringRef hostName)
{
    std::string path;
    bool anyUser;
    if (cf::Text(key) == nullptr || !Locate(applicationID, userName, hostName, &path, &anyUser) ||
        (value != nullptr && !CFPropertyListIsValid(value, kCFPropertyListXMLFormat_v1_0)))
        return;
    std::lock_guard<std::mutex> guard(Cache().lock);
    CDomain& domain = Domain(path);
    domain.pending.emplace_back(static_cast<CFStringRef>(CFRetain(key)), CFRetain(value));
    Apply(domain.values, key, value);
}

Boolean CFPreferencesSynchronize(CFStringRef applicationID, CFStringRef userName, CFStringRef hostName)
{
    std::string path;
    bool anyUser;
    if (!Locate(applicationID, userName, hostName, &path, &anyUser))
        return false;
    std::lock_guard<std::mutex> guard(Cache().lock);
    bool read = false;
    CDomain& domain = Domain(path, &read);
    if (domain.pending.empty()) {
        // A domain first used here has just been read.
        if (!read)
            domain.Reload(path);
        return true;
    }
    const bool stored = StoreChanges(path, anyUser, domain);
    domain.Forget();
    if (!stored)
        domain.Reload(path);
    return stored;
}
