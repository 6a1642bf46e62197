// The service core, loaded from bundles' code: one object and vtable per
// image, the configuration texts, the knob preference in the store (which
// values count, which scope wins, failed writes) and the COM answers.
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "servicetest.h"

namespace {

using namespace servicetest;

// Each test constructs its own preference folders before the body and destroys them after it, so
// stored knob values never pass from one test to the next.
class Service : public ::testing::Test {
protected:
    CPreferenceFolders m_Preferences;
};

TEST_F(Service, TwoBundlesInOneProcessShareNoServiceOrVtable)
{
    CProductInfo* a = LoadService(SERVICE_A_BUNDLE);
    CProductInfo* b = LoadService(SERVICE_B_BUNDLE);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // Compares the first pointer-sized word of each object, where the vtable pointer sits, so
    // different words mean each object runs its own image's code.
    EXPECT_NE(*reinterpret_cast<void**>(a), *reinterpret_cast<void**>(b)) << "each image has its own vtable";
    EXPECT_NE(a->GetProductVersion(), b->GetProductVersion()) << "each image has its own version record";
    // Loading SERVICE_A_BUNDLE again gives the pointer returned the first time.
    EXPECT_EQ(LoadService(SERVICE_A_BUNDLE), a) << "every call gives the same object";

    // The names are kept per object, so setting B leaves A's name alone.
    a->SetProductName("A");
    b->SetProductName("B");
    EXPECT_STREQ(a->GetProductName(), "A");
    EXPECT_STREQ(b->GetProductName(), "B");
    char path[1024];
    ASSERT_TRUE(a->GetResourcesBundlePath(path, sizeof(path)));
    EXPECT_EQ(fs::path(path), fs::canonical(SERVICE_A_BUNDLE));
    ASSERT_TRUE(b->GetResourcesBundlePath(path, sizeof(path)));
    EXPECT_EQ(fs::path(path), fs::canonical(SERVICE_B_BUNDLE));
    // Ten bytes cannot hold the canonical bundle path with its terminator, so the call reports
    // failure.
    EXPECT_FALSE(b->GetResourcesBundlePath(path, 10)) << "a path that does not fit";
}

TEST_F(Service, ProductSupportSitsInTheProductApplicationAndExportsOnlyTheAccessor)
{
    // The support bundle must sit three folders deep inside the application named "Audio
    // Quellix.app".
    const fs::path support = fs::canonical(PRODUCT_SUPPORT_BUNDLE);
    EXPECT_EQ(support.parent_path().parent_path().parent_path().filename(), "Audio Quellix.app");
    const fs::path code = support / "Contents" / "MacOS" / "ProductSupport.so";
    const cftest::CRun symbols = cftest::Run({"/usr/bin/nm", "-D", "--defined-only", code.string()});
    ASSERT_EQ(symbols.status, 0);
    // The text after the last space is the name of the last defined dynamic symbol plus its
    // newline. Together with the count of one line, it shows the accessor is the only export.
    EXPECT_EQ(symbols.output.substr(symbols.output.find_last_of(' ') + 1), "GetLibProductInfo\n") << symbols.output;
    EXPECT_EQ(std::count(symbols.output.begin(), symbols.output.end(), '\n'), 1) << symbols.output;

    CLaunchRecord record;
    CProductInfo* service = LoadService(support);
    ASSERT_NE(service, nullptr);
    // The help folder lies inside the support bundle itself, so OpenHelp(1) opens that bundle's
    // AudioSuite index.html.
    service->Init("Quellix/AudioSuite");
    char path[1024];
    ASSERT_TRUE(service->GetResourcesBundlePath(path, sizeof(path)));
    EXPECT_EQ(fs::path(path), support);
    service->OpenHelp(nullptr, 1);
    EXPECT_EQ(record.Opened(),
              std::vector<std::string>{(support / "Contents/Resources/Quellix/AudioSuite/index.html").string()});
}

TEST_F(Service, AnswersNoInterfaceAndCountsNothing)
{
    // An image of its own: the built bundles' images stay loaded, named by
    // whichever test ran before.
    CTempFolder scratch;
    // A fresh copy loads as an image of its own, so the name check below sees a service no earlier
    // test has named.
    CProductInfo* service = LoadService(CopyServiceCode(SERVICE_A_BUNDLE, scratch.Path(), "Unnamed.bundle"));
    ASSERT_NE(service, nullptr);
    // out points to itself, so any write by QueryInterface would change it. The call must return
    // the failure code and leave the pointer alone.
    void* out = &out;
    EXPECT_EQ(service->QueryInterface(IID_IUnknown, &out), static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(out, &out) << "the out pointer is left untouched";
    // Five rounds in which AddRef always answers 2 and Release always answers 1. The count never
    // moves and Release never frees the object, which the name check after the loop relies on.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(service->AddRef(), 2);
        EXPECT_EQ(service->Release(), 1);
        EXPECT_EQ(service->Release(), 1);
    }
    EXPECT_STREQ(service->GetProductName(), "") << "still alive, still unnamed";
    // TranslateCommon hands back the default text unchanged, whether or not a third text is given.
    EXPECT_EQ(service->TranslateCommon(kEffectLangDialogText, "Options", "Options"), std::string("Options"));
    EXPECT_EQ(service->TranslateCommon(kEffectLangButtonTitle, "OK", nullptr), std::string("OK"));
}

TEST_F(Service, NamesAndHelpFoldersOf300CharactersKeepTheir259First)
{
    // Folder names hold at most 255 bytes: the help folder is three of them.
    const std::string folder300 = std::string(100, 'x') + "/" + std::string(100, 'y') + "/" + std::string(98, 'z');
    // 100 + 1 + 100 + 1 + 98 = 300 characters, with no folder name above 255 bytes.
    ASSERT_EQ(folder300.size(), 300u);
    CTempFolder scratch;
    const fs::path bundle = CopyServiceCode(SERVICE_A_BUNDLE, scratch.Path(), "Long.bundle");
    // The first 259 characters are 100 x's, a slash, 100 y's, a slash and 57 z's. Only that folder
    // gets a start page, so the help can be found only if Init keeps 259 characters.
    cftest::WriteFile(bundle / "Contents" / "Resources" / folder300.substr(0, 259) / "index.html", "start");
    CLaunchRecord record;
    CProductInfo* service = LoadService(bundle);
    service->Init(folder300.c_str());
    service->OpenHelp(nullptr, 1);
    EXPECT_EQ(record.Opened(),
              std::vector<std::string>{(fs::canonical(bundle) / "Contents/Resources" / folder300.substr(0, 259) /
                                        "index.html")
                                           .string()});

    const std::string name300(300, 'n');
    // A 300-character name reads back as its first 259 characters.
    service->SetProductName(name300.c_str());
    EXPECT_EQ(std::string(service->GetProductName()), name300.substr(0, 259));
}

TEST_F(Service, InitWithoutAFolderKeepsTheFolderOfAnEarlierInit)
{
    CLaunchRecord record;
    CProductInfo* service = LoadService(SERVICE_A_BUNDLE);
    service->Init("Quellix/VST");
    // Init(nullptr) keeps the earlier folder, so help still opens from Quellix/VST.
    service->Init(nullptr);
    service->OpenHelp(nullptr, 1);
    ASSERT_EQ(record.Opened().size(), 1u);
    EXPECT_NE(record.Opened()[0].find("/Quellix/VST/index.html"), std::string::npos) << record.Opened()[0];
}

TEST_F(Service, OnlyATextBeginningWithALowerCaseYSetsTheKnobOption)
{
    CProductInfo* service = LoadService(SERVICE_A_BUNDLE);
    // Only a text value that begins with a lower-case y turns the option on; numbers, booleans,
    // "Yes" and the empty text do not. Any user's text value hides the current user's, but a value
    // that is no text counts as absent, so the user's value applies.
    const struct {
        const char* anyUser;      // the value's XML in any user's file, or null for no file
        const char* currentUser;  // the same for the current user's file
        bool vertical;
    } cases[] = {
        {nullptr, "<string>yes</string>", true},
        {nullptr, "<string>y</string>", true},
        {nullptr, "<string>yellow</string>", true},
        {nullptr, "<string>no</string>", false},
        {nullptr, "<string>Yes</string>", false},
        {nullptr, "<string></string>", false},
        {nullptr, "<integer>1</integer>", false},
        {nullptr, "<true/>", false},
        {nullptr, nullptr, false},
        {"<string>yes</string>", nullptr, true},
        {"<string>no</string>", "<string>yes</string>", false},      // any user's value hides the user's
        {"<integer>0</integer>", "<string>yes</string>", true},      // a value that is no text counts as none
    };
    for (const auto& c : cases) {
        // Both stores are cleared for every case, and Init re-reads them, so a case sees only its
        // own files.
        fs::remove_all(m_Preferences.AnyUser());
        fs::remove_all(m_Preferences.CurrentUser());
        if (c.anyUser != nullptr)
            CPreferenceFolders::WriteKnob(m_Preferences.AnyUser(), c.anyUser);
        if (c.currentUser != nullptr)
            CPreferenceFolders::WriteKnob(m_Preferences.CurrentUser(), c.currentUser);
        service->Init("Quellix/VST");
        EXPECT_EQ(service->KnobsDragVertical(), c.vertical)
            << "any user " << (c.anyUser ? c.anyUser : "-") << ", current user " << (c.currentUser ? c.currentUser : "-");
    }
}

TEST_F(Service, TheOptionIsStoredForAnyUserOrElseForTheCurrentUser)
{
    CProductInfo* service = LoadService(SERVICE_A_BUNDLE);
    // With both stores writable, the value goes to the any-user store and no file is made for the
    // current user.
    EXPECT_TRUE(service->SetDragVertical(true));
    EXPECT_EQ(CPreferenceFolders::Knob(m_Preferences.AnyUser()), "yes");
    EXPECT_FALSE(fs::exists(m_Preferences.CurrentUser() / kCommonDomainFile));

    // An ordinary user may not write the machine-wide store.
    fs::remove_all(m_Preferences.AnyUser());
    // Once the any-user store refuses writes, the value goes to the current user's file and the
    // call still reports success. Init then reads "no" back.
    m_Preferences.MakeAnyUserReadOnly();
    EXPECT_TRUE(service->SetDragVertical(false));
    EXPECT_EQ(CPreferenceFolders::Knob(m_Preferences.CurrentUser()), "no");
    EXPECT_FALSE(fs::exists(m_Preferences.AnyUser() / kCommonDomainFile));
    service->Init(nullptr);
    EXPECT_FALSE(service->KnobsDragVertical());

    // The same value for any user lets the user's own take effect.
    CPreferenceFolders::WriteKnob(m_Preferences.AnyUser(), "<string>yes</string>");
    // The any-user "yes" written directly matches the new value, so the user's "yes" takes effect
    // and the call reports success.
    EXPECT_TRUE(service->SetDragVertical(true));
}

TEST_F(Service, AUserValueHiddenByAnotherAnyUserValueIsReportedAsNotStored)
{
    CProductInfo* service = LoadService(SERVICE_A_BUNDLE);
    // The any-user "no" cannot be changed and hides the user's value. SetDragVertical(true)
    // reports failure even though the flag in this process turns true, until Init reads the stores
    // again.
    CPreferenceFolders::WriteKnob(m_Preferences.AnyUser(), "<string>no</string>");
    m_Preferences.MakeAnyUserReadOnly();
    service->Init(nullptr);
    EXPECT_FALSE(service->SetDragVertical(true)) << "it cannot take effect";
    EXPECT_TRUE(service->KnobsDragVertical()) << "the flag keeps the new value for this process";
    service->Init(nullptr);
    EXPECT_FALSE(service->KnobsDragVertical()) << "any user's value still wins";
}

TEST_F(Service, ATornOrMalformedPreferenceFileReadsAsAbsentAndIsNotOverwritten)
{
    CProductInfo* service = LoadService(SERVICE_A_BUNDLE);
    // The torn file is the first 150 characters of a well-formed list. The other cases are text
    // that is no property list and a list whose root is an array.
    const std::string torn = cftest::PropertyListXml("<dict><key>Knobs Drag Vertical</key><string>yes</string></dict>")
                                 .substr(0, 150);
    const std::string cases[] = {torn, "not a property list", cftest::PropertyListXml("<array/>")};
    {
        // The user's own file is broken and the machine-wide store refuses.
        cftest::CEnvironment readOnly;
        // Makes the any-user store refuse writes through the environment, for the objects in this
        // block.
        readOnly.Set("QUELLIX_PREFERENCES_ANY_USER_READ_ONLY", "1");
        for (const std::string& bytes : cases) {
            // Each broken user file reads as no value. The write fails because neither store
            // accepts it, and the broken bytes stay as they were.
            cftest::WriteFile(m_Preferences.CurrentUser() / kCommonDomainFile, bytes);
            service->Init(nullptr);
            EXPECT_FALSE(service->KnobsDragVertical());
            EXPECT_FALSE(service->SetDragVertical(true));
            EXPECT_EQ(cftest::ReadFile(m_Preferences.CurrentUser() / kCommonDomainFile), bytes)
                << "the user's file is kept";
        }
    }

    // A broken machine-wide file: the value goes to the user's own store.
    fs::remove_all(m_Preferences.CurrentUser());
    // A torn any-user file reads as absent and hides nothing. The value goes to the user's file,
    // the call reports success and the torn file is left as it was.
    cftest::WriteFile(m_Preferences.AnyUser() / kCommonDomainFile, torn);
    EXPECT_TRUE(service->SetDragVertical(true));
    EXPECT_EQ(cftest::ReadFile(m_Preferences.AnyUser() / kCommonDomainFile), torn);
    EXPECT_EQ(CPreferenceFolders::Knob(m_Preferences.CurrentUser()), "yes");
}

TEST_F(Service, ASectionNamesItsDomainByItsLettersDigitsAndMarks)
{
    CProductInfo* service = LoadService(SERVICE_A_BUNDLE);
    // The domain file uses the section lower-cased, keeping letters, digits, '-', '.' and '_' and
    // dropping the rest. "My Sec-2!" loses its space and '!' to give "mysec-2".
    const struct {
        const char* section;
        const char* file;
    } cases[] = {
        {"Common", "com.tarnwell.common.plist"},
        {"My Sec-2!", "com.tarnwell.mysec-2.plist"},
        {"a.b_c\xC3\x9C\xFF", "com.tarnwell.a.b_c.plist"},  // bytes above 127 are dropped
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(service->SetRegistryKey(c.section, "key", "value")) << c.section;
        EXPECT_TRUE(fs::exists(m_Preferences.AnyUser() / c.file)) << c.section;
        char value[16] = {};
        // Sixteen bytes hold "value" and its terminator. Three bytes cannot, so that read reports
        // failure.
        EXPECT_TRUE(service->GetRegistryKey(c.section, "key", value, sizeof(value)));
        EXPECT_STREQ(value, "value");
        EXPECT_FALSE(service->GetRegistryKey(c.section, "key", value, 3)) << "a value that does not fit";
    }
}

}  // namespace
