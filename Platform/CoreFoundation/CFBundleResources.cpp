// Resource lookup: the resources folder first, then the language folders in
// the order of the user's languages.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "CFBundleObject.h"
#include "CFStringObject.h"
#include "CFURLObject.h"

namespace {

// "de_DE.UTF-8@euro" → "de_DE", "de"; nothing for "C" and "POSIX".
void AddLocale(std::string locale, std::vector<std::string>* languages)
{
    // Cutting at the first '.' or '@' turns "de_DE.UTF-8@euro" into "de_DE", which adds "de_DE"
    // and then "de". "en-US" likewise adds "en-US" and "en". A name starting with '_' adds no
    // short form.
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return;
    languages->push_back(locale);
    const size_t region = locale.find_first_of("_-");
    if (region != std::string::npos && region > 0)
        languages->push_back(locale.substr(0, region));
}

// The languages to try, most wanted first, each once.
std::vector<std::string> LanguageOrder(const __CFBundle* bundle)
{
    std::vector<std::string> languages;
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string rest = list;
        // Every colon-separated piece counts, in order; empty pieces from "a::b" are dropped in
        // AddLocale.
        for (size_t colon; (colon = rest.find(':')) != std::string::npos; rest.erase(0, colon + 1))
            AddLocale(rest.substr(0, colon), &languages);
        AddLocale(rest, &languages);
    }
    // Only the first variable with a non-empty value is used; the later ones are ignored even if
    // that value is "C".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            AddLocale(value, &languages);
            break;
        }
    }
    // The development region is added as written, without splitting off a region part.
    if (const std::string* region = cf::InfoText(bundle, CFSTR("CFBundleDevelopmentRegion")))
        languages.push_back(*region);
    languages.push_back("en");
    languages.push_back("English");

    // The first occurrence of each language wins. Empty names and names with a slash are dropped,
    // so each language becomes one folder name directly under Resources.
    std::vector<std::string> unique;
    for (const std::string& language : languages)
        if (!language.empty() && language.find('/') == std::string::npos &&
            std::find(unique.begin(), unique.end(), language) == unique.end())
            unique.push_back(language);
    return unique;
}

// The language folders of the resources, by language name, in name order.
std::vector<std::string> LanguageFolders(const std::string& resources)
{
    std::vector<std::string> names;
    DIR* folder = opendir(resources.c_str());
    if (folder == nullptr)
        return names;
    const std::string suffix = ".lproj";
    // Every kind of entry counts, including a plain file named "x.lproj". A bare ".lproj" fails
    // the length test.
    while (const dirent* entry = readdir(folder)) {
        const std::string name = entry->d_name;
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
    }
    closedir(folder);
    // Byte order of the names decides the fallback order after the wanted languages.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

CFURLRef CFBundleCopyResourceURL(CFBundleRef bundle, CFStringRef name, CFStringRef type, CFStringRef subfolder)
{
    const __CFBundle* object = cf::As<__CFBundle>(bundle);
    const std::string* base = cf::Text(name);
    // Without a non-empty name nothing is looked up.
    if (object == nullptr || base == nullptr || base->empty())
        return nullptr;
    std::string file = *base;
    // For example, type "png" gives "icon.png"; a null or empty type adds no dot.
    if (const std::string* extension = cf::Text(type); extension != nullptr && !extension->empty())
        file += "." + *extension;
    std::string inner = file;
    if (const std::string* folder = cf::Text(subfolder); folder != nullptr && !folder->empty())
        inner = *folder + "/" + file;

    const std::string resources = object->m_Path + "/Contents/Resources";
    // With subfolder "img" and de and en folders present (de wanted first), the order is
    // Resources/img/icon.png, de.lproj/img/icon.png, en.lproj/img/icon.png, and then the other
    // .lproj folders.
    std::vector<std::string> candidates{resources + "/" + inner};
    const std::vector<std::string> present = LanguageFolders(resources);
    std::vector<std::string> tried;
    for (const std::string& language : LanguageOrder(object)) {
        // Only languages whose .lproj folder exists are tried. They are recorded so the fallback
        // loop skips them.
        if (std::find(present.begin(), present.end(), language) != present.end()) {
            candidates.push_back(resources + "/" + language + ".lproj/" + inner);
            tried.push_back(language);
        }
    }
    for (const std::string& language : present)
        if (std::find(tried.begin(), tried.end(), language) == tried.end())
            candidates.push_back(resources + "/" + language + ".lproj/" + inner);

    for (const std::string& candidate : candidates) {
        struct stat info;
        // The first path that exists wins, whether it is a file or a folder; stat follows links.
        if (stat(candidate.c_str(), &info) == 0)
            return cf::MakeFileURL(candidate, S_ISDIR(info.st_mode));
    }
    return nullptr;
}
