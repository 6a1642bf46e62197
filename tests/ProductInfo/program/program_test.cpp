// The service compiled into the program itself: code in image 0 finds no
// bundle, so the dialog and help do nothing; the destructor keeps a bundle
// when it cannot tell that it is not its own; the unused utilities.
#include <string>

#include <gtest/gtest.h>

#include "servicetest.h"

namespace {

using namespace servicetest;

TEST(ServiceInTheProgram, FindsNoBundleAndShowsNothing)
{
    CPreferenceFolders preferences;
    CLaunchRecord record;
    IProductInfo* service = GetLibProductInfo();
    EXPECT_TRUE(service->Init("Quellix/VST"));
    char path[1024];
    EXPECT_FALSE(static_cast<CProductInfo*>(service)->GetResourcesBundlePath(path, sizeof(path)));
    EXPECT_EQ(CProductInfo::GetCurrentBundle(), nullptr);
    service->InfoDialog(nullptr, true);
    EXPECT_EQ(GetWindowList(), nullptr);
    service->OpenHelp(nullptr, 1);
    EXPECT_TRUE(record.Opened().empty());
}

// Gives a service a resources bundle of the test's choosing.
class CServiceWithBundle : public CProductInfo {
public:
    explicit CServiceWithBundle(CFBundleRef bundle) { m_Bundle = bundle; }
};

TEST(ServiceInTheProgram, KeepsTheResourcesBundleWhenItsOwnBundleCannotBeFound)
{
    CTempFolder folder;
    fs::create_directories(folder.Path() / "Some.bundle" / "Contents");
    CFBundleRef bundle = carbontest::CreateBundle(folder.Path() / "Some.bundle");
    ASSERT_NE(bundle, nullptr);
    CFRetain(bundle);
    delete new CServiceWithBundle(bundle);
    EXPECT_EQ(CFGetRetainCount(bundle), 2) << "not released: it may be the bundle of the code";
    CFRelease(bundle);
    CFRelease(bundle);
}

TEST(ServiceInTheProgram, UnusedUtilities)
{
    const TWProductVersion versions[] = {{1, 3, 0, ""}, {2, 12, 0, ""}, {1, 0, 0, ""}};
    EXPECT_FLOAT_EQ(CProductInfo::GetVersion(&versions[0]), 1.3f);
    EXPECT_FLOAT_EQ(CProductInfo::GetVersion(&versions[1]), 2.12f);
    EXPECT_FLOAT_EQ(CProductInfo::GetVersion(&versions[2]), 1.0f);
    EXPECT_FLOAT_EQ(CProductInfo::GetVersion(nullptr), 1.0f);

    const struct {
        const char* text;
        int size;
        const char* escaped;
    } cases[] = {
        {"Audio Quellix", 64, "Audio%20Quellix"},
        {"Audio Quellix", 8, "Audio"},  // an escape is never cut in half
        {" ", 4, "%20"},
        {"", 1, ""},
    };
    for (const auto& c : cases) {
        char escaped[64];
        CProductInfo::RemoveSpaces(escaped, c.size, c.text);
        EXPECT_STREQ(escaped, c.escaped) << c.text << " in " << c.size;
    }
}

}  // namespace
