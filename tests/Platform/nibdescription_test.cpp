// Nib descriptions: what the format allows is read into windows, controls and
// menu bars; anything else is refused with the first thing wrong.
#include <string>

#include <gtest/gtest.h>

#include "Controls.h"
#include "MacWindows.h"
#include "NibDescription.h"
#include "carbontest.h"

namespace {

using carbontest::Control;

bool Read(const std::string& body, carbon::CNibDescription* description, std::string* error)
{
    // Wraps the body in property-list XML, turns it into data, and returns the reader's result,
    // with any message in error.
    return carbon::ReadNibDescription(cftest::Data(cftest::PropertyListXml(body)), description, error);
}

std::string Window(const std::string& controls, const std::string& more = "")
{
    // One window named "W". Extra window keys in more go before Controls, and controls becomes the
    // array's contents.
    return "<dict><key>Windows</key><dict><key>W</key><dict>" + more + "<key>Controls</key><array>" + controls +
           "</array></dict></dict></dict>";
}

TEST(NibDescription, ReadsWindowsControlsAndMenuBars)
{
    carbon::CNibDescription description;
    std::string error;
    // On failure the reader's message is printed with the assertion.
    ASSERT_TRUE(Read(carbontest::PanelNib(), &description, &error)) << error;
    ASSERT_EQ(description.windows.size(), 2u);
    const carbon::CNibWindow& panel = description.windows[0];
    EXPECT_EQ(panel.name, "Panel");
    EXPECT_EQ(panel.title, "Settings");
    EXPECT_TRUE(panel.closeBox);
    EXPECT_EQ(panel.modality, kWindowModalityNone);
    ASSERT_EQ(panel.controls.size(), 4u);
    EXPECT_EQ(panel.controls[0].kind, kControlKindStaticText);
    // The escaped quotes in the XML come back as plain quotes in the text.
    EXPECT_EQ(panel.controls[0].text, "Hello \"you\"");
    EXPECT_EQ(panel.controls[1].command, carbontest::Code("togl"));
    EXPECT_EQ(panel.controls[2].id, 1);
    // The real is compared with a tolerance because 0.7 has no exact binary form.
    EXPECT_DOUBLE_EQ(panel.controls[3].alpha, 0.7);
    EXPECT_EQ(description.windows[1].modality, kWindowModalityAppModal);
    ASSERT_EQ(description.menuBars.size(), 1u);
    EXPECT_EQ(description.menuBars[0].menus[0].items[0].command, kHICommandQuit);
}

TEST(NibDescription, RefusesWhatTheFormatDoesNotAllow)
{
    // One byte over the text limit, which the expected message states as 1024 bytes.
    const std::string many(carbon::kMaxNibText + 1, 'x');
    // Empty ones: the count is checked first, and as many full controls would
    // hold more keys than the property-list reader takes.
    std::string controls;
    // The loop runs from 0 through kMaxNibControls inclusive, so it writes one control more than
    // allowed.
    for (size_t i = 0; i <= carbon::kMaxNibControls; ++i)
        controls += "<dict/>";
    const struct {
        const char* name;
        std::string body;
        const char* error;
    } cases[] = {
        {"not a property list", "<dict><key>Windows</key>", "not an XML property list"},
        {"an array at the root", "<array/>", "the description: not a dictionary"},
        {"an unknown section", "<dict><key>Views</key><dict/></dict>", "the description: unknown key \"Views\""},
        {"a window that is no dictionary", "<dict><key>Windows</key><dict><key>W</key><string/></dict></dict>",
         "window \"W\": not a dictionary"},
        {"an unknown window key", Window("", "<key>Size</key><integer>3</integer>"),
         "window \"W\": unknown key \"Size\""},
        {"an unknown modality", Window("", "<key>Modality</key><string>WindowModal</string>"),
         "window \"W\": Modality: unknown modality \"WindowModal\""},
        {"a control without kind", "<dict><key>Windows</key><dict><key>W</key><dict><key>Controls</key><array>"
                                   "<dict><key>Signature</key><string>NAME</string></dict></array></dict></dict></dict>",
         "window \"W\": Controls 0: no Kind"},
        {"an unknown kind", Window(Control("Slider", "NAME")), "Controls 0: Kind: unknown kind \"Slider\""},
        {"a short signature", Window(Control("StaticText", "NAM")),
         "Controls 0: Signature: not four printable ASCII characters"},
        {"a signature beyond ASCII", Window(Control("StaticText", "N\xC3\xA4M")),
         "Controls 0: Signature: not four printable ASCII characters"},
        {"an id beyond 32 bits", Window(Control("StaticText", "NAME", "<key>ID</key><integer>2147483648</integer>")),
         "Controls 0: ID: not a 32-bit integer"},
        {"two controls with one ControlID", Window(Control("StaticText", "NAME") + Control("PushButton", "NAME")),
         "Controls 1: a second control with the same ControlID"},
        {"a check box value of 2", Window(Control("CheckBox", "KNOB", "<key>Value</key><integer>2</integer>")),
         "Controls 0: Value: out of the control's range 0 to 1"},
        {"a button with a value", Window(Control("PushButton", "OKAY", "<key>Value</key><integer>1</integer>")),
         "Controls 0: Value: out of the control's range 0 to 0"},
        {"text on a button", Window(Control("PushButton", "OKAY", "<key>Text</key><string>t</string>")),
         "Controls 0: Text belongs to a StaticText only"},
        {"an alpha above 1", Window(Control("ImageView", "LOGO", "<key>Alpha</key><real>1.5</real>")),
         "Controls 0: Alpha: not a number from 0 to 1"},
        {"a command of five characters", Window(Control("PushButton", "OKAY", "<key>Command</key><string>okay!</string>")),
         "Controls 0: Command: not four printable ASCII characters"},
        {"a title too long", Window(Control("PushButton", "OKAY", "<key>Title</key><string>" + many + "</string>")),
         "Controls 0: Title: longer than 1024 bytes"},
        {"too many controls", Window(controls), "window \"W\": Controls: more than 256 elements"},
        {"a menu without title",
         "<dict><key>MenuBars</key><dict><key>M</key><array><dict><key>Items</key><array/></dict></array></dict></dict>",
         "menu bar \"M\": menu 0: no Title"},
        {"a menu item without title",
         "<dict><key>MenuBars</key><dict><key>M</key><array><dict><key>Title</key><string>File</string>"
         "<key>Items</key><array><dict/></array></dict></array></dict></dict>",
         "menu bar \"M\": menu 0: item 0: no Title"},
    };
    for (const auto& c : cases) {
        carbon::CNibDescription description;
        std::string error;
        EXPECT_FALSE(Read(c.body, &description, &error)) << c.name;
        // The expected text only has to be found inside the message, so a case may give just its
        // tail without the window prefix.
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
        // A refused description leaves both lists empty; no window or menu bar read before the
        // fault remains.
        EXPECT_TRUE(description.windows.empty() && description.menuBars.empty()) << c.name;
    }
}

}  // namespace
