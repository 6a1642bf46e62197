// File URLs and their paths, URLs of other schemes, reading a file through
// its URL, and file references.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cftest.h"

namespace {

using cftest::CRef;
using cftest::FileURL;
using cftest::Path;
using cftest::String;
using cftest::Text;
namespace fs = std::filesystem;

class URL : public cftest::CLiveObjectsTest {};

// Parses text as an absolute URL with no base; the holder is null when the text is refused, which
// tests check through Get().
CRef<CFURLRef> FromText(const std::string& text)
{
    return CRef<CFURLRef>(CFURLCreateWithString(nullptr, String(text), nullptr));
}

TEST_F(URL, PathsRoundTripThroughTheURLText)
{
    // Folders gain a trailing slash, and spaces, percent, hash, question mark, semicolon, quotes
    // and bytes beyond ASCII are escaped byte by byte: "100% b" becomes "100%25%20b", and the raw
    // bytes become "%FF%FE".
    struct {
        std::string path;
        bool isDirectory;
        std::string text;
    } cases[] = {
        {"/", true, "file:///"},
        {"/tmp/Audio Quellix.app", true, "file:///tmp/Audio%20Quellix.app/"},
        {"/a/100% b#c?d;e'f\"g", false, "file:///a/100%25%20b%23c%3Fd%3Be%27f%22g"},
        {"/Hilfe/\xC3\x9C" "bersicht.html", false, "file:///Hilfe/%C3%9Cbersicht.html"},
        {"/raw/\xFF\xFE", false, "file:///raw/%FF%FE"},
    };
    for (const auto& c : cases) {
        CRef<CFURLRef> url = FileURL(c.path, c.isDirectory);
        EXPECT_EQ(Text(CFURLGetString(url)), c.text) << c.path;
        EXPECT_EQ(CFURLHasDirectoryPath(url), c.isDirectory) << c.path;
        // Parsing the expected text must give a URL equal to the one built from the path, and its
        // file system form must give back the exact path bytes.
        CRef<CFURLRef> parsed = FromText(c.text);
        EXPECT_TRUE(CFEqual(parsed, url)) << c.path;
        UInt8 buffer[256];
        ASSERT_TRUE(CFURLGetFileSystemRepresentation(parsed, true, buffer, sizeof(buffer))) << c.path;
        EXPECT_EQ(reinterpret_cast<const char*>(buffer), c.path);
    }
}

TEST_F(URL, PathsAreAbsoluteAndLoseTrailingSlashes)
{
    // The doubled trailing slash collapses: the path has none, while the directory URL's text
    // keeps one.
    CRef<CFURLRef> slashes = FileURL("/tmp/folder//", true);
    EXPECT_EQ(Path(slashes), "/tmp/folder");
    EXPECT_EQ(Text(CFURLGetString(slashes)), "file:///tmp/folder/");

    // A relative path is resolved against the current working directory.
    CRef<CFURLRef> relative(CFURLCreateWithFileSystemPath(nullptr, CFSTR("help/index.html"), kCFURLPOSIXPathStyle,
                                                          false));
    EXPECT_EQ(Path(relative), (fs::current_path() / "help/index.html").string());

    UInt8 tiny[4];
    // Four bytes cannot hold "/tmp/folder" and its terminator (12 bytes), so the call fails
    // instead of truncating.
    EXPECT_FALSE(CFURLGetFileSystemRepresentation(slashes, true, tiny, sizeof(tiny)));
    EXPECT_EQ(FileURL("", false).Get(), nullptr);
    // The length of 4 includes the embedded NUL, so a path with a NUL inside is refused.
    EXPECT_EQ(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>("/a\0b"), 4, false),
              nullptr);
}

TEST_F(URL, ComponentsComeOffAndGoOn)
{
    CRef<CFURLRef> executable = FileURL("/x/Suite Plugin.bundle/Contents/MacOS/SuitePlugin.so", false);
    EXPECT_EQ(Text(CRef<CFStringRef>(CFURLCopyLastPathComponent(executable))), "SuitePlugin.so");

    // Three levels up from the executable is the bundle folder.
    CRef<CFURLRef> url(static_cast<CFURLRef>(CFRetain(executable)));
    // Each pass drops one component: ".../Contents/MacOS/", then ".../Contents/", then the bundle
    // folder, each as a directory URL.
    for (int i = 0; i < 3; ++i)
        url.Reset(CFURLCreateCopyDeletingLastPathComponent(nullptr, url));
    EXPECT_EQ(Path(url), "/x/Suite Plugin.bundle");
    EXPECT_TRUE(CFURLHasDirectoryPath(url));

    // One appended component may hold several slash-separated names; the directory flag adds the
    // trailing slash and the space in the bundle name is escaped.
    CRef<CFURLRef> helper(CFURLCreateCopyAppendingPathComponent(nullptr, url, CFSTR("Contents/MacOS/DialogHelper.app"),
                                                                true));
    EXPECT_EQ(Text(CFURLGetString(helper)), "file:///x/Suite%20Plugin.bundle/Contents/MacOS/DialogHelper.app/");

    CRef<CFURLRef> top = FileURL("/top", true);
    CRef<CFURLRef> root(CFURLCreateCopyDeletingLastPathComponent(nullptr, top));
    EXPECT_EQ(Path(root), "/");
    // The root has neither a parent nor a last component, so both calls give null.
    EXPECT_EQ(CFURLCreateCopyDeletingLastPathComponent(nullptr, root), nullptr);
    EXPECT_EQ(CFURLCopyLastPathComponent(root), nullptr);
    // Appending to the root gives "/etc" with no doubled slash.
    CRef<CFURLRef> child(CFURLCreateCopyAppendingPathComponent(nullptr, root, CFSTR("etc"), true));
    EXPECT_EQ(Path(child), "/etc");
}

TEST_F(URL, TextsOfOtherSchemesAreKeptAndBadTextsRefused)
{
    CRef<CFURLRef> site = FromText("https://www.example.com/quellix?from=info#top");
    EXPECT_EQ(Text(CFURLGetString(site)), "https://www.example.com/quellix?from=info#top");
    EXPECT_EQ(CFURLCopyFileSystemPath(site, kCFURLPOSIXPathStyle), nullptr);
    EXPECT_EQ(CFURLCopyLastPathComponent(site), nullptr);
    // The absolute URL of an already absolute URL equals it.
    EXPECT_TRUE(CFEqual(CRef<CFURLRef>(CFURLCopyAbsoluteURL(site)), site));

    // Refused: a host other than localhost, invalid, incomplete or NUL escapes, raw spaces, a
    // query on a file URL, "file:" without slashes, no scheme, a scheme starting with a digit,
    // empty text and raw quotes.
    for (const char* text : {"file://host/x", "file:///a%zz", "file:///a%0", "file:///a%00b", "file:///a b",
                             "file:///a?query", "file:relative", "http://a b", "no scheme", "1http://x", "",
                             "http://x/\"quoted\""})
        EXPECT_EQ(FromText(text).Get(), nullptr) << text;
    EXPECT_NE(FromText("file://localhost/tmp").Get(), nullptr);
    // Relative text against a base of another scheme is refused.
    EXPECT_EQ(CFURLCreateWithString(nullptr, CFSTR("x"), site), nullptr);
}

TEST_F(URL, ReadsRegularFilesOnly)
{
    CTempFolder folder;
    cftest::WriteFile(folder.Path() / "map 1.xml", "<plist/>");
    const fs::path fifo = folder.Path() / "pipe";
    // Opening a FIFO with no writer for reading would wait for one; the read is expected to return
    // with an error instead.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path sparse = folder.Path() / "sparse";
    cftest::WriteFile(sparse, "");
    // Resizing makes a sparse file one byte over the resource size limit without writing its data.
    fs::resize_file(sparse, static_cast<uintmax_t>(kQuellixURLResourceMaxBytes) + 1);

    CFDataRef data = nullptr;
    // Error starts at 1, so the check for 0 proves the successful read set it.
    SInt32 error = 1;
    ASSERT_TRUE(CFURLCreateDataAndPropertiesFromResource(nullptr, FileURL(folder.Path() / "map 1.xml", false), &data,
                                                         nullptr, nullptr, &error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(cftest::Bytes(data), "<plist/>");
    CFRelease(data);

    struct {
        const char* name;
        std::string path;
        SInt32 error;
    } cases[] = {
        {"missing", (folder.Path() / "none").string(), kCFURLResourceNotFoundError},
        {"folder", folder.Path().string(), kCFURLUnknownError},
        {"pipe without a writer", fifo.string(), kCFURLUnknownError},
        {"larger than the limit", sparse.string(), kCFURLUnknownError},
    };
    for (const auto& c : cases) {
        // A non-null value in data shows that each failure writes null back.
        data = reinterpret_cast<CFDataRef>(1);
        EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, FileURL(c.path, false), &data, nullptr,
                                                              nullptr, &error))
            << c.name;
        EXPECT_EQ(data, nullptr) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
    // A URL of another scheme is refused as an improper argument.
    EXPECT_FALSE(CFURLCreateDataAndPropertiesFromResource(nullptr, FromText("https://example.com/"), &data, nullptr,
                                                          nullptr, &error));
    EXPECT_EQ(error, kCFURLImproperArgumentsError);
}

TEST_F(URL, FileReferencesNameExistingFilesByTheirRealPath)
{
    CTempFolder folder;
    const fs::path app = folder.Path() / "Dialog Helper.app";
    fs::create_directories(app);
    fs::create_directory_symlink(app, folder.Path() / "link");

    FSRef ref;
    Boolean isDirectory = false;
    const std::string linked = (folder.Path() / "link").string();
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(linked.c_str()), &ref, &isDirectory), noErr);
    EXPECT_TRUE(isDirectory);
    UInt8 path[PATH_MAX];
    ASSERT_EQ(FSRefMakePath(&ref, path, sizeof(path)), noErr);
    // The reference made through the symlink names the real, canonical path of the folder, not the
    // link.
    EXPECT_EQ(reinterpret_cast<const char*>(path), fs::canonical(app).string());
    // A 4-byte buffer cannot hold the path, so paramErr is returned.
    EXPECT_EQ(FSRefMakePath(&ref, path, 4), paramErr);

    CRef<CFURLRef> url(CFURLCreateFromFSRef(nullptr, &ref));
    EXPECT_EQ(Path(url), fs::canonical(app).string());
    EXPECT_TRUE(CFURLHasDirectoryPath(url));
    FSRef again;
    // The URL made from the reference converts back into one.
    EXPECT_TRUE(CFURLGetFSRef(url, &again));

    // A missing path gives fnfErr, and its URL gives no reference.
    EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/no/such/file"), &ref, nullptr), fnfErr);
    EXPECT_FALSE(CFURLGetFSRef(FileURL("/no/such/file", false), &ref));
}

}  // namespace
