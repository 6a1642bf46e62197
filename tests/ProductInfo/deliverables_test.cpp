// The service as each plug-in bundle configures it: the Audio Unit bundle
// when its code loads, SuitePlugin when the host calls its entry. Each
// carries its own help book and stamps its own build number at load.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "digiplugin.h"
#include "servicetest.h"

namespace {

using namespace servicetest;

// The page that help number 300 opens from the service.
std::string InformationPage(CProductInfo* service)
{
    CLaunchRecord record;
    service->OpenHelp(nullptr, 300);
    const std::vector<std::string> opened = record.Opened();
    return opened.size() == 1 ? opened[0] : "";
}

TEST(Deliverables, TheAudioUnitBundleConfiguresItsServiceAtLoad)
{
    CPreferenceFolders preferences;
    CProductInfo* service = LoadService(QUELLIX_UNIT_BUNDLE);
    ASSERT_NE(service, nullptr);
    EXPECT_STREQ(service->GetProductName(), kProductName);
    EXPECT_TRUE(IsThisBuildsStamp(service->GetProductVersion()->lBuild));
    const fs::path book = fs::canonical(QUELLIX_UNIT_BUNDLE) / "Contents" / "Resources" / "Quellix" / "AudioUnits";
    EXPECT_EQ(InformationPage(service), (book / "information.html").string());
    EXPECT_TRUE(fs::exists(book / "index.html"));

    // The exported set-up repeats the configuration with the same texts.
    CFBundleRef bundle = carbontest::CreateBundle(QUELLIX_UNIT_BUNDLE);
    auto initialize =
        reinterpret_cast<bool (*)()>(CFBundleGetFunctionPointerForName(bundle, CFSTR("InitializeProductInfo")));
    CFRelease(bundle);
    ASSERT_NE(initialize, nullptr);
    service->Init("elsewhere");
    EXPECT_TRUE(initialize());
    EXPECT_STREQ(service->GetProductName(), kProductName);
    EXPECT_EQ(InformationPage(service), (book / "information.html").string());
}

TEST(Deliverables, SuitePluginStampsAtLoadAndConfiguresItsServiceWhenOpened)
{
    CPreferenceFolders preferences;
    CProductInfo* service = LoadService(SUITE_PLUGIN_BUNDLE);
    ASSERT_NE(service, nullptr);
    EXPECT_TRUE(IsThisBuildsStamp(service->GetProductVersion()->lBuild));
    EXPECT_STREQ(service->GetProductName(), "") << "loading the code does not configure the service";

    CFBundleRef bundle = carbontest::CreateBundle(SUITE_PLUGIN_BUNDLE);
    auto open = reinterpret_cast<NewMachOPlugInProc>(CFBundleGetFunctionPointerForName(bundle, CFSTR(kDigiNewPlugInEntry)));
    auto close = reinterpret_cast<CloseMachOPlugInProc>(
        CFBundleGetFunctionPointerForName(bundle, CFSTR(kDigiClosePlugInEntry)));
    ASSERT_NE(open, nullptr);
    ASSERT_NE(close, nullptr);
    ASSERT_EQ(open(bundle), kDigiNoErr);
    CFRelease(bundle);
    EXPECT_STREQ(service->GetProductName(), kProductName);
    const fs::path book = fs::canonical(SUITE_PLUGIN_BUNDLE) / "Contents" / "Resources" / "Quellix" / "VST";
    EXPECT_EQ(InformationPage(service), (book / "information.html").string());
    close();
}

}  // namespace
