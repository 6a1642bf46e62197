// The process-wide library: one copy of the stand-ins' state per process,
// only the stand-in calls exported, and modules in the product tree finding
// it through their relative RPATH wherever the tree is copied.
#include <dlfcn.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "cftest.h"

namespace {

using cftest::CRef;
namespace fs = std::filesystem;

TEST(PlatformLibrary, ABundlesCodeSharesTheProcesssCoreFoundation)
{
    CTempFolder folder;
    const fs::path code = folder.Path() / "Shared.bundle" / "Contents" / "MacOS" / "Shared.so";
    fs::create_directories(code.parent_path());
    // A fresh bundle made from a copy of the test bundle's code, so it is loaded anew.
    fs::copy_file(TEST_BUNDLE_CODE, code);
    CRef<CFBundleRef> bundle(CFBundleCreate(nullptr, cftest::FileURL((folder.Path() / "Shared.bundle").string(), true)));
    auto make = reinterpret_cast<CFStringRef (*)()>(
        CFBundleGetFunctionPointerForName(bundle, CFSTR("QuellixTestBundleMakeString")));
    ASSERT_NE(make, nullptr);

    // The bundle's string is counted by, and released through, the one library.
    const CFIndex before = QuellixCFGetLiveObjectCount();
    CFStringRef string = make();
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), before + 1);
    // Its type id equals the host's string type id, so the types come from the same library.
    EXPECT_EQ(CFGetTypeID(string), CFStringGetTypeID());
    CFRelease(string);
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), before);
}

TEST(PlatformLibrary, ExportsOnlyTheStandInCalls)
{
    // nm -D --defined-only prints one line per defined dynamic symbol: address, kind and name.
    const cftest::CRun symbols = cftest::Run({"/usr/bin/nm", "-D", "--defined-only", PLATFORM_LIBRARY});
    ASSERT_EQ(symbols.status, 0);
    const char* prefixes[] = {"CF", "kCF", "__CFStringMakeConstantString", "FSPathMakeRef", "FSRefMakePath",
                              "QuellixCF", "_dyld_", "LS", "SetFrontProcess", "GetProcessPID", "QUELLIX_PLATFORM",
                              // CoreGraphics, QuickTime and Carbon
                              "CGImage", "QTNewDataReferenceFromFSRef", "DisposeHandle", "GetGraphicsImporterForDataRef",
                              "GraphicsImportCreateCGImage", "CloseComponent", "CreateEvent", "RetainEvent",
                              "ReleaseEvent", "GetEvent", "SetEventParameter", "GetApplicationEventTarget",
                              "GetWindowEventTarget", "GetControlEventTarget", "InstallEventHandler",
                              "RemoveEventHandler", "CallNextEventHandler", "SendEventToEventTarget",
                              "RunApplicationEventLoop", "QuitApplicationEventLoop", "ReceiveNextEvent",
                              "DisposeWindow", "ShowWindow",
                              "HideWindow", "SelectWindow", "IsWindowVisible", "SetWindow", "CopyWindow", "GetWindow",
                              "GetNextWindow", "FrontWindow", "GetControl", "SetControl", "CopyControl", "HIView",
                              "HIImageView", "CreateNibReference", "DisposeNibReference", "CreateWindowFromNib",
                              "SetMenuBarFromNib", "QuellixCarbon", "QuellixScreen"};
    std::istringstream lines(symbols.output);
    int exported = 0;
    for (std::string address, kind, name; lines >> address >> kind >> name;) {
        // Drops any version suffix, so "CFRelease@@X" becomes "CFRelease".
        const std::string bare = name.substr(0, name.find('@'));
        bool allowed = false;
        for (const char* prefix : prefixes)
            allowed = allowed || bare.rfind(prefix, 0) == 0;
        EXPECT_TRUE(allowed) << name;
        ++exported;
    }
    // More than 50 symbols must be seen, so an empty or failed listing cannot pass the loop.
    EXPECT_GT(exported, 50);
    // RTLD_NOLOAD returns a handle only if the library is already loaded, which checks that the
    // program links it without loading a second copy.
    void* library = dlopen(PLATFORM_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << "the test program links the library";
    // Both functions and a data symbol, looked up by exact name.
    for (const char* call : {"CFRelease", "kCFBooleanTrue", "CFPreferencesSynchronize", "_dyld_get_image_name",
                             "LSOpenApplication", "SetFrontProcess"})
        EXPECT_NE(dlsym(library, call), nullptr) << call;
    // Drops the reference the RTLD_NOLOAD open added.
    dlclose(library);
}

// The longest folder that holds both paths.
fs::path CommonFolder(const fs::path& a, const fs::path& b)
{
    fs::path common;
    // The walk stops at the first differing component. For example, /a/b/x/m.so and /a/b/lib.so
    // give /a/b.
    for (auto i = a.begin(), j = b.begin(); i != a.end() && j != b.end() && *i == *j; ++i, ++j)
        common /= *i;
    return common;
}

TEST(PlatformLibrary, AModuleInTheTreeFindsTheLibraryWhereverTheTreeIsCopied)
{
    // Canonical paths make the common root a real folder shared by both files.
    const fs::path module = fs::canonical(TREE_BUNDLE_CODE);
    const fs::path library = fs::canonical(PLATFORM_LIBRARY);
    // The probe does not link the library: the module must find it itself.
    EXPECT_EQ(cftest::Run({PLATFORM_PROBE, "load", module.string(), "QuellixTestBundleAnswer"}).output, "42\n");

    CTempFolder folder;
    const fs::path root = CommonFolder(module, library);
    const fs::path copy = folder.Path() / "copied tree";
    // Both files keep their layout relative to the root, so the module's relative search path
    // still points at the copied library.
    for (const fs::path& file : {module, library}) {
        fs::create_directories((copy / file.lexically_relative(root)).parent_path());
        fs::copy_file(file, copy / file.lexically_relative(root));
    }
    const fs::path copiedModule = copy / module.lexically_relative(root);
    EXPECT_EQ(cftest::Run({PLATFORM_PROBE, "load", copiedModule.string(), "QuellixTestBundleAnswer"}).output, "42\n");

    // Without the library beside the tree the module does not load.
    fs::remove(copy / library.lexically_relative(root));
    // The loader's failure names the missing library, and the check looks for that name in the
    // probe's output.
    EXPECT_NE(cftest::Run({PLATFORM_PROBE, "load", copiedModule.string(), "QuellixTestBundleAnswer"}).output.find(
                  "libQuellixPlatform.so"),
              std::string::npos);
}

}  // namespace
