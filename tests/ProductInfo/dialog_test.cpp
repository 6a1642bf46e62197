// The information dialog, driven through the event script: its texts and
// title, the nib the flag chooses, modality to a parent, OK with the knob
// option, Cancel and the close box, Help, the logo's hover and web site, and
// exactly one 'iend' however the window goes.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "servicetest.h"

namespace {

using namespace servicetest;
using carbontest::StaticText;
using carbontest::Title;

// Each test gets its own preference folders, launch record and scratch folder, built before SetUp
// runs and destroyed after TearDown, so no preference, opened page or script outlives the test.
class Dialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LoadService gives back the same object for the same bundle, so every test reuses one
        // service, and this Init and SetProductName put back the folder and name an earlier test
        // may have changed.
        m_Service = LoadService(SERVICE_A_BUNDLE);
        ASSERT_NE(m_Service, nullptr);
        m_Service->Init("Quellix/VST");
        m_Service->SetProductName(kProductName);
    }
    void TearDown() override
    {
        // Disposes of every window still open, such as a dialog a test leaves showing or the host
        // window of the modality test, so the next test's FrontWindow and GetWindowList start from
        // none.
        while (GetWindowList() != nullptr)
            DisposeWindow(GetWindowList());
    }
    // Each line of the script is one step, such as a click on a control named by its four-letter
    // signature and index, a hover, a close or a select.
    void Run(const std::string& script) { carbontest::RunScript(m_Scratch.Path(), script); }

    CPreferenceFolders m_Preferences;
    CLaunchRecord m_Record;
    CTempFolder m_Scratch;
    CProductInfo* m_Service = nullptr;
};

TEST_F(Dialog, ShowsTheProductsTextsVersionAndLogo)
{
    m_Service->InfoDialog(nullptr, true);
    WindowRef window = FrontWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Title(window), kProductName);
    // Seeded with values that GetWindowModality has to overwrite, so a call that wrote nothing
    // would fail the checks below.
    WindowModality modality = 99;
    WindowRef parent = window;
    GetWindowModality(window, &modality, &parent);
    EXPECT_EQ(modality, kWindowModalityNone) << "without a parent the nib's modality stays";
    EXPECT_EQ(parent, nullptr);

    const TWProductVersion* version = m_Service->GetProductVersion();
    EXPECT_TRUE(IsThisBuildsStamp(version->lBuild)) << "the image's stamp";
    // The build number is appended in decimal to the fixed version text, so this check follows
    // whatever stamp the image carries.
    EXPECT_EQ(StaticText(DialogControl("VERS", 0)), "Version 1.3 Build " + std::to_string(version->lBuild));
    EXPECT_EQ(StaticText(DialogControl("NAME", 0)), kProductName);
    EXPECT_EQ(StaticText(DialogControl("CPRT", 0)), version->pszCopyright);
    EXPECT_EQ(StaticText(DialogControl("OPTS", 0)), "Options");
    EXPECT_EQ(Title(DialogControl("KNOB", 0)), "Up / Down mouse control of circular knobs");
    EXPECT_EQ(Title(DialogControl("CLOS", 0)), "OK");
    EXPECT_EQ(Title(DialogControl("CLOS", 1)), "Cancel");
    EXPECT_EQ(Title(DialogControl("HELP", 0)), "Help");

    CGImageRef logo = HIImageViewCopyImage(DialogControl("LOGO", 0));
    EXPECT_EQ(CGImageGetWidth(logo), 240u);
    EXPECT_EQ(CGImageGetHeight(logo), 96u);
    CGImageRelease(logo);
    // At rest the logo has a single tracking area and is drawn at 70% alpha, the value the hover
    // test expects it to return to.
    EXPECT_NE(carbontest::WindowsDescription().find("image-view 'LOGO' 0 image 240x96 tracking-areas 1 alpha 70%"),
              std::string::npos);
}

TEST_F(Dialog, ATrueFlagChoosesTheNibWithTheKnobOption)
{
    // The first two cases differ only in the stored value: with no value the box is present and
    // unchecked, with a stored "yes" it is checked. A false flag drops both the box and the
    // Options label, even when "yes" is stored.
    const struct {
        const char* stored;  // the preference's value, or null for none
        bool flag;
        bool knob;         // the window has the check box
        SInt32 value;      // and its value
    } cases[] = {
        {nullptr, true, true, 0},
        {"<string>yes</string>", true, true, 1},
        {"<string>yes</string>", false, false, 0},
    };
    for (const auto& c : cases) {
        // Clears the any-user store, then Init(nullptr) re-reads the preference without changing
        // the help folder set in SetUp.
        fs::remove_all(m_Preferences.AnyUser());
        if (c.stored != nullptr)
            CPreferenceFolders::WriteKnob(m_Preferences.AnyUser(), c.stored);
        m_Service->Init(nullptr);
        m_Service->InfoDialog(nullptr, c.flag);
        ASSERT_NE(FrontWindow(), nullptr);
        ControlRef knob = DialogControl("KNOB", 0);
        EXPECT_EQ(knob != nullptr, c.knob) << "flag " << c.flag;
        EXPECT_EQ(DialogControl("OPTS", 0) != nullptr, c.knob) << "flag " << c.flag;
        EXPECT_EQ(GetControl32BitValue(knob), c.value) << "flag " << c.flag;
        DisposeWindow(FrontWindow());
    }

    // The option bit, whatever the other bits say.
    m_Service->SetInfoDialogOptions(6, false);
    // 6 shares no bit with 1, so only the bit 1 decides the nib. With that bit set the window
    // comes without the check box, and with it cleared the box is there.
    for (bool clear : {false, true}) {
        m_Service->SetInfoDialogOptions(1, clear);
        // CreateInfoDialog only builds the window, so the test disposes of it itself.
        WindowRef window = m_Service->CreateInfoDialog();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(carbontest::ControlOf(window, "KNOB", 0) == nullptr, !clear) << "bit 1 chooses InfoKnob";
        DisposeWindow(window);
    }
}

TEST_F(Dialog, IsWindowModalOnlyToAParent)
{
    // The host is a window from the same InfoKnob nib, shown so that it can act as a parent.
    IBNibRef nib = nullptr;
    cftest::CRef<CFBundleRef> bundle(carbontest::CreateBundle(SERVICE_A_BUNDLE));
    ASSERT_EQ(CreateNibReferenceWithCFBundle(bundle, CFSTR("InfoKnob"), &nib), noErr);
    WindowRef host = nullptr;
    CreateWindowFromNib(nib, CFSTR("InfoDialog"), &host);
    DisposeNibReference(nib);
    ShowWindow(host);

    // With a parent the dialog becomes window-modal to it, while the nullptr parent in the first
    // test leaves the nib's modality.
    m_Service->InfoDialog(host, true);
    WindowRef window = FrontWindow();
    ASSERT_NE(window, host);
    WindowModality modality = 0;
    WindowRef parent = nullptr;
    GetWindowModality(window, &modality, &parent);
    EXPECT_EQ(modality, kWindowModalityWindowModal);
    EXPECT_EQ(parent, host);
}

TEST_F(Dialog, OKStoresTheToggledKnobOptionAndSendsOneInfoEnd)
{
    // The counter is made before the dialog opens so that it catches the end event sent when OK
    // closes it.
    CInfoEndCounter ends;
    m_Service->InfoDialog(nullptr, true);
    // No value is stored, so the click checks the box. OK then stores "yes" for any user and sets
    // the flag for this process.
    Run("click KNOB 0\nclick CLOS 0\n");
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_EQ(GetWindowList(), nullptr);
    EXPECT_TRUE(m_Service->KnobsDragVertical());
    EXPECT_EQ(CPreferenceFolders::Knob(m_Preferences.AnyUser()), "yes");

    // And back.
    m_Service->InfoDialog(nullptr, true);
    // Reopening shows the stored state, so the next click unchecks the box and OK stores "no".
    EXPECT_EQ(GetControl32BitValue(DialogControl("KNOB", 0)), 1);
    Run("click KNOB 0\nclick CLOS 0\n");
    EXPECT_EQ(ends.Count(), 2);
    EXPECT_EQ(CPreferenceFolders::Knob(m_Preferences.AnyUser()), "no");
}

TEST_F(Dialog, CancelAndTheCloseBoxLeaveTheOptionAndSendOneInfoEnd)
{
    // Both scripts toggle the box, then leave by Cancel (CLOS index 1) or by the close box.
    // Neither may store anything.
    for (const char* script : {"click KNOB 0\nclick CLOS 1\n", "click KNOB 0\nclose\n"}) {
        // A new counter for each script keeps the count of one at one script's end event.
        CInfoEndCounter ends;
        m_Service->InfoDialog(nullptr, true);
        Run(script);
        EXPECT_EQ(ends.Count(), 1) << script;
        EXPECT_EQ(GetWindowList(), nullptr) << script;
        EXPECT_FALSE(m_Service->KnobsDragVertical()) << script;
        EXPECT_FALSE(fs::exists(m_Preferences.AnyUser() / kCommonDomainFile)) << script;
    }
}

TEST_F(Dialog, WithoutTheKnobCheckBoxOKClosesAndStoresNothing)
{
    CInfoEndCounter ends;
    // A false flag gives the nib without the check box, and OK still closes the window and sends
    // the end event. No file appears in either scope.
    m_Service->InfoDialog(nullptr, false);
    Run("click CLOS 0\n");
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_EQ(GetWindowList(), nullptr);
    EXPECT_FALSE(fs::exists(m_Preferences.AnyUser() / kCommonDomainFile));
    EXPECT_FALSE(fs::exists(m_Preferences.CurrentUser() / kCommonDomainFile));
}

TEST_F(Dialog, HelpOpensPage300EachTimeAndTheWindowStays)
{
    CInfoEndCounter ends;
    m_Service->InfoDialog(nullptr, true);
    // Two clicks on Help give two identical entries for page 300. The window stays open and sends
    // no end event.
    Run("click HELP 0\nclick HELP 0\n");
    const std::string page = (fs::canonical(SERVICE_A_BUNDLE) / "Contents/Resources/Quellix/VST/information.html").string();
    EXPECT_EQ(m_Record.Opened(), (std::vector<std::string>{page, page}));
    EXPECT_NE(FrontWindow(), nullptr);
    EXPECT_EQ(ends.Count(), 0);
}

TEST_F(Dialog, TheLogoLightsUpUnderThePointerAndOpensTheWebSite)
{
    m_Service->InfoDialog(nullptr, true);
    ControlRef logo = DialogControl("LOGO", 0);
    // The hover raises the logo to full alpha and takes it back to 0.7. A click opens one URL and
    // leaves the dialog open.
    Run("hover LOGO 0 in\n");
    EXPECT_DOUBLE_EQ(HIViewGetAlpha(logo), 1.0);
    Run("hover LOGO 0 out\n");
    EXPECT_DOUBLE_EQ(HIViewGetAlpha(logo), 0.7);
    Run("click LOGO 0\n");
    EXPECT_EQ(m_Record.Opened(), std::vector<std::string>{"https://www.tarnwell.com/"});
    EXPECT_NE(FrontWindow(), nullptr);
}

TEST_F(Dialog, EveryCopiedTextTitleImageAndURLIsReleased)
{
    // The stored value and this Init come before the count is taken, so the key the preference
    // cache keeps is not counted as a leak.
    CPreferenceFolders::WriteKnob(m_Preferences.AnyUser(), "<string>no</string>");
    m_Service->Init(nullptr);  // the preference cache holds the key from here on
    CInfoEndCounter ends;
    // The three pages opened below are the logo's URL, Help's page and OpenHelp(2). Every object
    // that hover, clicks, OK and help create must be gone again by the end.
    const CFIndex before = QuellixCFGetLiveObjectCount();
    m_Service->InfoDialog(nullptr, true);
    Run("hover LOGO 0 in\nhover LOGO 0 out\nclick LOGO 0\nclick HELP 0\nclick KNOB 0\nclick CLOS 0\n");
    m_Service->OpenHelp(nullptr, 2);
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_EQ(m_Record.Opened().size(), 3u);
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), before);
}

TEST_F(Dialog, WithoutNibsNothingIsShownAndNoInfoEndIsSent)
{
    CTempFolder folder;
    // Only the code is copied and no resources, so there is neither nib nor help book. InfoDialog
    // shows no window and sends no end event, and OpenHelp opens nothing.
    CProductInfo* service = LoadService(CopyServiceCode(SERVICE_A_BUNDLE, folder.Path(), "Bare.bundle"));
    service->Init("Quellix/VST");
    CInfoEndCounter ends;
    service->InfoDialog(nullptr, true);
    EXPECT_EQ(GetWindowList(), nullptr);
    service->OpenHelp(nullptr, 1);
    EXPECT_TRUE(m_Record.Opened().empty());
    EXPECT_EQ(ends.Count(), 0);
}

TEST_F(Dialog, AMissingOrBrokenLogoLeavesTheViewEmptyAndTheHoverWorking)
{
    // One pass removes logo.pict and the other replaces it with a few bytes that are no whole
    // image. Either way the view exists without an image, and its hover still sets the alpha.
    for (const bool missing : {true, false}) {
        CTempFolder folder;
        const fs::path bundle = CopyServiceCode(SERVICE_A_BUNDLE, folder.Path(), "No Logo.bundle");
        CopyResources(SERVICE_A_BUNDLE, bundle);
        if (missing)
            fs::remove(bundle / "Contents/Resources/logo.pict");
        else
            cftest::WriteFile(bundle / "Contents/Resources/logo.pict", std::string("\x89PNG\r\n\x1a\n", 8) + "cut");
        CProductInfo* service = LoadService(bundle);
        service->Init("Quellix/VST");
        service->InfoDialog(nullptr, true);
        ControlRef logo = DialogControl("LOGO", 0);
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(HIImageViewCopyImage(logo), nullptr) << (missing ? "missing" : "broken");
        Run("hover LOGO 0 in\n");
        EXPECT_DOUBLE_EQ(HIViewGetAlpha(logo), 1.0) << (missing ? "missing" : "broken");
        // Disposed of so that FrontWindow in the next pass finds that pass's dialog.
        DisposeWindow(FrontWindow());
    }
}

}  // namespace
