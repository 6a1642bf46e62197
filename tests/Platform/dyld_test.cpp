// The image list: the program is image 0, a bundle's code finds its own
// image by its header and gets its real path, and code linked into the
// program finds none.
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <mach-o/dyld.h>

#include "cftest.h"

namespace {

using cftest::CRef;
namespace fs = std::filesystem;

// The walk of the service, run by code that the test program links.
const char* ImageOfThisCode()
{
    Dl_info own;
    if (dladdr(reinterpret_cast<void*>(&ImageOfThisCode), &own) == 0)
        return nullptr;
    for (uint32_t i = 1; i < _dyld_image_count(); ++i)
        if (_dyld_get_image_header(i) == own.dli_fbase)
            return _dyld_get_image_name(i);
    return nullptr;
}

TEST(Dyld, ImageZeroIsTheProgram)
{
    ASSERT_GE(_dyld_image_count(), 2u);
    Dl_info own;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&ImageOfThisCode), &own), 0);
    EXPECT_EQ(_dyld_get_image_header(0), own.dli_fbase);
    EXPECT_EQ(std::string(_dyld_get_image_name(0)), fs::canonical("/proc/self/exe").string());
    // So the program's own code, looked for from image 1 on, finds no image.
    EXPECT_EQ(ImageOfThisCode(), nullptr);
}

TEST(Dyld, EveryImageHasTheHeaderDladdrGivesAndAPath)
{
    // The C library's header, as dladdr reports it for one of its functions.
    Dl_info libc;
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&realpath), &libc), 0);
    bool found = false;
    const uint32_t count = _dyld_image_count();
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = _dyld_get_image_name(i);
        ASSERT_NE(name, nullptr) << i;
        // Absolute; the file itself may be gone (a test bundle's folder).
        EXPECT_EQ(name[0], '/') << name;
        found = found || _dyld_get_image_header(i) == libc.dli_fbase;
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(_dyld_get_image_header(count + 5), nullptr);
    EXPECT_EQ(_dyld_get_image_name(count + 5), nullptr);
}

TEST(Dyld, ABundlesCodeFindsItsOwnImageByItsRealPath)
{
    CTempFolder folder;
    const fs::path code = folder.Path() / "Product Support.bundle" / "Contents" / "MacOS" / "ProductSupport.so";
    fs::create_directories(code.parent_path());
    fs::copy_file(TEST_BUNDLE_CODE, code);
    cftest::WriteFile(code.parent_path().parent_path() / "Info.plist",
                      cftest::PropertyListXml("<dict><key>CFBundleExecutable</key><string>ProductSupport</string></dict>"));
    // Loaded through a link: the name is still the file's real path.
    fs::create_directory_symlink(folder.Path() / "Product Support.bundle", folder.Path() / "link.bundle");

    CRef<CFBundleRef> bundle(CFBundleCreate(nullptr, cftest::FileURL((folder.Path() / "link.bundle").string(), true)));
    auto imagePath = reinterpret_cast<const char* (*)()>(
        CFBundleGetFunctionPointerForName(bundle, CFSTR("QuellixTestBundleImagePath")));
    ASSERT_NE(imagePath, nullptr);
    const uint32_t before = _dyld_image_count();
    const char* path = imagePath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), fs::canonical(code).string());
    EXPECT_EQ(_dyld_image_count(), before);
}

}  // namespace
