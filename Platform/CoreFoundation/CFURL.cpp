/*
 * Makes and reads URL objects that keep their ASCII text and, for file URLs, the decoded absolute
 * path and a directory flag. Every file URL is built by cf::MakeFileURL, which strips trailing
 * slashes from the path and percent-encodes it into the text. Text and path therefore always
 * describe the same location, and a trailing slash in the text marks a directory. ParseURL checks
 * the characters and the scheme. A URL with another scheme keeps only its text, so the path
 * functions, which go through FileURL or FilePath, give null for it.
 */
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "CFRuntime.h"
#include "CFStringObject.h"
#include "CFURLObject.h"

// The text string is built once at construction and owned by the object, so CFURLGetString can
// return it without the caller having to release it.
struct __CFURL : __CFType {
    static constexpr CFTypeID kTypeID = kCFRuntimeIDURL;
    __CFURL(std::string text, std::string path, bool isFile, bool isDirectory)
        : __CFType(kTypeID, false),
          m_Text(std::move(text)),
          m_Path(std::move(path)),
          m_bFile(isFile),
          m_bDirectory(isDirectory),
          m_String(cf::MakeString(m_Text))
    {
    }
    ~__CFURL() override { CFRelease(m_String); }
    bool Equals(const __CFType& other) const override { return m_Text == static_cast<const __CFURL&>(other).m_Text; }
    CFHashCode Hash() const override { return std::hash<std::string>()(m_Text); }

    const std::string m_Text;  // ASCII
    const std::string m_Path;  // file URLs: the absolute path
    const bool m_bFile;
    const bool m_bDirectory;
    // m_Text holds only ASCII, which MakeString always accepts, so this string is not null.
    const CFStringRef m_String;  // m_Text as a string
};

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Characters a URL's text may hold besides the unreserved ones and '%'.
bool IsReserved(unsigned char c)
{
    // strchr would match the terminating NUL for '\0', so that byte is excluded first.
    return c != '\0' && std::strchr(":/?#[]@!$&'()*+,;=", c) != nullptr;
}

int HexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string PercentEncodedPath(const std::string& path)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : path) {
        if (IsUnreserved(c) || c == '/') {
            text += static_cast<char>(c);
        } else {
            text += '%';
            // The high and low nibbles each index the hex digits. For example, a space (0x20)
            // becomes "%20" and byte 0xC3 becomes "%C3".
            text += kHex[c >> 4];
            text += kHex[c & 15];
        }
    }
    return text;
}

// The bytes a percent-encoded text stands for; false for a broken escape.
bool PercentDecoded(const std::string& text, std::string* bytes)
{
    bytes->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *bytes += text[i];
            continue;
        }
        // Two hex digits must follow the '%'; "%2" at the end of the text fails.
        if (i + 2 >= text.size())
            return false;
        const int high = HexValue(static_cast<unsigned char>(text[i + 1]));
        const int low = HexValue(static_cast<unsigned char>(text[i + 2]));
        if (high < 0 || low < 0)
            return false;
        *bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // This keeps a lone "/" and collapses runs, so "/a//" becomes "/a" and "//" becomes "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The path made absolute against the current folder; empty when it cannot be.
std::string Absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    // getcwd with a null buffer allocates the folder name, and the unique_ptr frees it with
    // std::free.
    std::unique_ptr<char, void (*)(void*)> folder(getcwd(nullptr, 0), std::free);
    if (folder == nullptr)
        return std::string();
    std::string base = folder.get();
    // A root current folder avoids a doubled slash: "x" becomes "/x", not "//x".
    return base == "/" ? "/" + path : base + "/" + path;
}

const __CFURL* FileURL(CFURLRef url)
{
    const __CFURL* object = cf::As<__CFURL>(url);
    return object != nullptr && object->m_bFile ? object : nullptr;
}

// A URL from text that holds only URL characters and starts with a scheme.
CFURLRef ParseURL(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '%') {
            // Every '%' must start a full two-hex-digit escape, and every other character must be
            // a URL character, so the stored text is always ASCII.
            if (i + 2 >= text.size() || HexValue(static_cast<unsigned char>(text[i + 1])) < 0 ||
                HexValue(static_cast<unsigned char>(text[i + 2])) < 0)
                return nullptr;
        } else if (!IsUnreserved(c) && !IsReserved(c)) {
            return nullptr;
        }
    }
    const size_t colon = text.find(':');
    // A scheme starts with a letter and may continue with letters, digits, '+', '-' or '.'.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return nullptr;
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return nullptr;
    }
    std::string scheme = text.substr(0, colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The scheme is compared without regard to case, so "FILE:" also takes the file path below.
    if (scheme != "file")
        return new __CFURL(text, std::string(), false, false);

    // file://[localhost]/path, without a query or fragment.
    std::string rest = text.substr(colon + 1);
    if (rest.compare(0, 2, "//") != 0 || rest.find_first_of("?#") != std::string::npos)
        return nullptr;
    rest.erase(0, 2);
    const size_t slash = rest.find('/');
    if (slash == std::string::npos || (slash != 0 && rest.substr(0, slash) != "localhost"))
        return nullptr;
    std::string path;
    if (!PercentDecoded(rest.substr(slash), &path))
        return nullptr;
    return cf::MakeFileURL(path, path.back() == '/');
}

}  // namespace

CFURLRef cf::MakeFileURL(const std::string& path, bool isDirectory)
{
    // A decoded %00 or a name holding NUL is rejected here, as is any relative or empty path.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return nullptr;
    std::string clean = WithoutTrailingSlashes(path);
    std::string text = "file://" + PercentEncodedPath(clean);
    if (isDirectory && clean != "/")
        text += '/';
    return new __CFURL(std::move(text), std::move(clean), true, isDirectory);
}

const std::string* cf::FilePath(CFURLRef url)
{
    const __CFURL* object = FileURL(url);
    return object != nullptr ? &object->m_Path : nullptr;
}

CFTypeID CFURLGetTypeID(void)
{
    return __CFURL::kTypeID;
}

CFURLRef CFURLCreateWithString(CFAllocatorRef, CFStringRef text, CFURLRef baseURL)
{
    const std::string* string = cf::Text(text);
    // Any base URL gives null; only a complete text is parsed.
    return string != nullptr && baseURL == nullptr ? ParseURL(*string) : nullptr;
}

CFURLRef CFURLCreateWithFileSystemPath(CFAllocatorRef, CFStringRef path, CFURLPathStyle style, Boolean isDirectory)
{
    const std::string* text = cf::Text(path);
    if (text == nullptr || style != kCFURLPOSIXPathStyle || text->empty())
        return nullptr;
    // A relative path is resolved against the current folder at the time of the call. An empty
    // result (getcwd failed) gives null.
    const std::string absolute = Absolute(*text);
    return absolute.empty() ? nullptr : cf::MakeFileURL(absolute, isDirectory);
}

CFURLRef CFURLCreateFromFileSystemRepresentation(CFAllocatorRef, const UInt8* buffer, CFIndex length,
                                                 Boolean isDirectory)
{
    if (buffer == nullptr || length <= 0)
        return nullptr;
    const std::string absolute = Absolute(std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length)));
    return absolute.empty() ? nullptr : cf::MakeFileURL(absolute, isDirectory);
}

CFStringRef CFURLGetString(CFURLRef url)
{
    const __CFURL* object = cf::As<__CFURL>(url);
    return object != nullptr ? object->m_String : nullptr;
}

Boolean CFURLHasDirectoryPath(CFURLRef url)
{
    const __CFURL* object = FileURL(url);
    return object != nullptr && object->m_bDirectory;
}

CFURLRef CFURLCopyAbsoluteURL(CFURLRef url)
{
    // Every URL kept here is already absolute, so the same object is returned with one more
    // reference, which the caller releases.
    return cf::As<__CFURL>(url) != nullptr ? static_cast<CFURLRef>(CFRetain(url)) : nullptr;
}

CFStringRef CFURLCopyFileSystemPath(CFURLRef url, CFURLPathStyle style)
{
    const std::string* path = cf::FilePath(url);
    return path != nullptr && style == kCFURLPOSIXPathStyle ? cf::MakeString(*path) : nullptr;
}

Boolean CFURLGetFileSystemRepresentation(CFURLRef url, Boolean, UInt8* buffer, CFIndex maxBufLen)
{
    const std::string* path = cf::FilePath(url);
    // The second argument is not used. The path plus its NUL must fit, so its size must be less
    // than maxBufLen.
    if (path == nullptr || buffer == nullptr || maxBufLen <= 0 || static_cast<CFIndex>(path->size()) >= maxBufLen)
        return false;
    std::memcpy(buffer, path->c_str(), path->size() + 1);
    return true;
}

CFStringRef CFURLCopyLastPathComponent(CFURLRef url)
{
    const std::string* path = cf::FilePath(url);
    if (path == nullptr || *path == "/")
        return nullptr;
    // Stored paths have no trailing slash, so what follows the last '/' is never empty: "/tmp/x"
    // gives "x".
    return cf::MakeString(path->substr(path->rfind('/') + 1));
}

CFURLRef CFURLCreateCopyDeletingLastPathComponent(CFAllocatorRef, CFURLRef url)
{
    const std::string* path = cf::FilePath(url);
    if (path == nullptr || *path == "/")
        return nullptr;
    const size_t slash = path->rfind('/');
    // The parent is always a directory, and a path with its only slash at position 0, such as
    // "/tmp", has the root as parent.
    return cf::MakeFileURL(slash == 0 ? "/" : path->substr(0, slash), true);
}

CFURLRef CFURLCreateCopyAppendingPathComponent(CFAllocatorRef, CFURLRef url, CFStringRef component,
                                               Boolean isDirectory)
{
    const std::string* path = cf::FilePath(url);
    const std::string* name = cf::Text(component);
    if (path == nullptr || name == nullptr)
        return nullptr;
    // The name is joined as it is, with only a root base handled specially: "/" plus "a" gives
    // "/a", not "//a".
    return cf::MakeFileURL(*path == "/" ? "/" + *name : *path + "/" + *name, isDirectory);
}
