// The VSTGUI stand-in: the screen's scripted mouse, chooser and pixels, how
// knobs and buttons follow the mouse, and how a frame routes clicks and
// draws. Code of the test program is in no bundle, so its bitmaps are
// missing; none is needed here.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QuellixScreen.h"
#include "aeffguieditor.h"
#include "screenrecord.h"
#include "tempfolder.h"
#include "vstcontrols.h"

namespace {

void* const kWindow = reinterpret_cast<void*>(0x7157);

// What the listener heard: the tag and the value at each change.
class CHeard : public CControlListener {
public:
    void valueChanged(CDrawContext*, CControl* control) override
    {
        m_Values.push_back(control->getValue());
        m_Tags.push_back(control->getTag());
    }
    std::vector<float> m_Values;
    std::vector<long> m_Tags;
};

// A frame 100 × 100 at (0, 50) of the window, with no editor.
class Gui : public ::testing::Test {
protected:
    void SetUp() override
    {
        QuellixScreenResetInput();
        QuellixScreenSetRecording(1);
    }
    void TearDown() override
    {
        QuellixScreenSetRecording(0);
        QuellixScreenForgetWindow(kWindow);
    }
    // Queues the states (window coordinates), the button held in each.
    static void Script(const std::vector<CPoint>& held)
    {
        for (const CPoint& point : held)
            QuellixScreenPushMouse(static_cast<int>(point.h), static_cast<int>(point.v), kLButton);
    }
    // A click at where (frame coordinates) whose press is the first state.
    void Click(CPoint where)
    {
        CDrawContext context(&m_Frame, nullptr, kWindow);
        m_Frame.mouse(&context, where, -1);
    }

    CFrame m_Frame{CRect(0, 50, 100, 150), kWindow, nullptr};
    CHeard m_Heard;
};

TEST(Screen, MouseStatesAreReadInOrderAndTheButtonIsUpAfterThem)
{
    QuellixScreenResetInput();
    QuellixScreenPushMouse(1, 2, kLButton);
    QuellixScreenPushMouse(3, 4, kLButton | kShift);
    int h = -1, v = -1;
    EXPECT_EQ(QuellixScreenNextMouseButtons(), kLButton);
    QuellixScreenGetMouse(&h, &v);
    EXPECT_EQ((std::vector<int>{h, v}), (std::vector<int>{1, 2}));
    EXPECT_EQ(QuellixScreenNextMouseButtons(), kLButton | kShift);
    EXPECT_EQ(QuellixScreenNextMouseButtons(), 0);
    QuellixScreenGetMouse(&h, &v);
    EXPECT_EQ((std::vector<int>{h, v}), (std::vector<int>{3, 4}));  // released where it was
    QuellixScreenPushMouse(5, 6, kLButton);
    QuellixScreenResetInput();
    EXPECT_EQ(QuellixScreenNextMouseButtons(), 0);
    QuellixScreenGetMouse(&h, &v);
    EXPECT_EQ((std::vector<int>{h, v}), (std::vector<int>{0, 0}));
}

TEST(Screen, TheChooserAnswersInOrderAndCancelsOtherwise)
{
    QuellixScreenResetInput();
    QuellixScreenSetRecording(1);
    const char* entries[] = {"Soft \"A\"", "B"};
    for (int answer : {1, 2, -1})
        QuellixScreenPushMenuChoice(answer);
    EXPECT_EQ(QuellixScreenPopUpMenu(entries, 2, 0), 1);
    EXPECT_EQ(QuellixScreenPopUpMenu(entries, 2, 1), -1);  // names no entry
    EXPECT_EQ(QuellixScreenPopUpMenu(entries, 2, 1), -1);
    EXPECT_EQ(QuellixScreenPopUpMenu(entries, 2, 1), -1);  // nothing queued
    const std::vector<std::string> lines = ScreenRecordLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "popup current 0 entries 2 \"Soft \\\"A\\\"\" \"B\"");
    EXPECT_EQ(lines[1], "popup choice 1");
    EXPECT_EQ(lines[3], "popup choice -1");
    QuellixScreenSetRecording(0);
}

// A window's pixels grow and keep what was drawn; a PNG of an area inside
// them is written, one outside them refused.
TEST_F(Gui, WindowPixelsKeepWhatIsDrawnAndWriteAsPNG)
{
    {
        CDrawContext context(&m_Frame, nullptr, kWindow);
        context.setFillColor(CColor{10, 200, 30, 255});
        context.fillRect(CRect(0, 0, 10, 10));
    }
    EXPECT_EQ(QuellixScreenGetPixel(kWindow, 5, 55), 0xFF0AC81Eu);  // the frame is 50 down
    EXPECT_EQ(QuellixScreenGetPixel(kWindow, 5, 45), 0u);
    ASSERT_NE(QuellixScreenGetWindowSurface(kWindow, 400, 300), nullptr);
    EXPECT_EQ(QuellixScreenGetPixel(kWindow, 5, 55), 0xFF0AC81Eu);
    EXPECT_EQ(QuellixScreenGetPixel(kWindow, 399, 299), 0u);

    CTempFolder folder;
    const std::string png = (folder.Path() / "area.png").string();
    EXPECT_EQ(QuellixScreenWriteWindowPNG(kWindow, 0, 50, 10, 60, png.c_str()), 0);
    EXPECT_EQ(QuellixScreenWriteWindowPNG(kWindow, 0, 50, 401, 60, png.c_str()), -1);
    EXPECT_EQ(QuellixScreenWriteWindowPNG(kWindow, 5, 50, 5, 60, png.c_str()), -1);
    EXPECT_EQ(QuellixScreenWriteWindowPNG(kWindow, 0, 0, 10, 10, (folder.Path() / "no" / "a.png").c_str()), -1);
    EXPECT_EQ(QuellixScreenGetWindowSurface(nullptr, 10, 10), nullptr);
    QuellixScreenForgetWindow(kWindow);
    EXPECT_EQ(QuellixScreenGetPixel(kWindow, 5, 55), 0u);
    EXPECT_EQ(QuellixScreenWriteWindowPNG(kWindow, 0, 50, 10, 60, png.c_str()), -1);
}

// A circular knob takes the angle of the pointer around its centre over
// 270°, centred on the top; in the gap below it keeps the nearer end.
TEST_F(Gui, ACircularKnobFollowsThePointersAngle)
{
    AEffGUIEditor::setKnobMode(kCircularMode);
    const struct {
        const char* where;
        CPoint at;  // from the knob's centre
        float start;
        double value;
    } cases[] = {
        {"above", CPoint(0, -10), 0.f, 0.5},
        {"right", CPoint(10, 0), 0.f, 225.0 / 270.0},
        {"left", CPoint(-10, 0), 1.f, 45.0 / 270.0},
        {"lower left", CPoint(-10, 10), 0.25f, 0.0},
        {"lower right", CPoint(10, 10), 0.75f, 1.0},
        {"below, from high", CPoint(0, 10), 0.75f, 1.0},
        {"below, from low", CPoint(0, 10), 0.25f, 0.0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.where);
        CKnob* knob = new CKnob(CRect(20, 20, 60, 60), &m_Heard, 7, nullptr);
        m_Frame.addView(knob);
        knob->setValue(row.start);
        // Pressed at the centre (which keeps the value), then moved there.
        Script({CPoint(40, 90), CPoint(40 + row.at.h, 90 + row.at.v)});
        Click(CPoint(40, 40));
        EXPECT_NEAR(knob->getValue(), row.value, 1e-6);
        knob->setMouseEnabled(false);
    }
}

// A linear knob moves 1/200 of its range per pixel of vertical travel from
// the press, held to its range; a press that does not move changes nothing.
TEST_F(Gui, ALinearKnobFollowsUpAndDownMovement)
{
    AEffGUIEditor::setKnobMode(kLinearMode);
    CKnob* knob = new CKnob(CRect(20, 20, 60, 60), &m_Heard, 3, nullptr);
    m_Frame.addView(knob);
    knob->setValue(0.4f);
    Script({CPoint(30, 80)});
    Click(CPoint(30, 30));
    EXPECT_TRUE(m_Heard.m_Values.empty());

    Script({CPoint(30, 80), CPoint(90, 40), CPoint(30, 300)});
    Click(CPoint(30, 30));
    ASSERT_EQ(m_Heard.m_Values.size(), 2u);
    EXPECT_NEAR(m_Heard.m_Values[0], 0.6, 1e-6);  // 40 pixels up; across does not count
    EXPECT_EQ(m_Heard.m_Values[1], 0.f);
    EXPECT_EQ(m_Heard.m_Tags, (std::vector<long>{3, 3}));
    AEffGUIEditor::setKnobMode(kCircularMode);
}

// The listener hears 1 at the press and 0 at the release over the button;
// released elsewhere, the button goes back to 0 unheard.
TEST_F(Gui, AKickButtonFiresOnlyWhenReleasedOverIt)
{
    CKickButton* button = new CKickButton(CRect(10, 10, 30, 30), &m_Heard, 101, 20, nullptr, CPoint(0, 0));
    m_Frame.addView(button);
    Script({CPoint(15, 65), CPoint(25, 75)});
    Click(CPoint(15, 15));
    EXPECT_EQ(m_Heard.m_Values, (std::vector<float>{1.f, 0.f}));

    m_Heard.m_Values.clear();
    Script({CPoint(15, 65), CPoint(50, 65)});
    Click(CPoint(15, 15));
    EXPECT_EQ(m_Heard.m_Values, (std::vector<float>{1.f}));
    EXPECT_EQ(button->getValue(), 0.f);
}

// A click goes to the last added view that holds it and takes clicks.
TEST_F(Gui, AClickGoesToTheTopmostViewUnderIt)
{
    CKickButton* below = new CKickButton(CRect(0, 0, 50, 50), &m_Heard, 1, 10, nullptr, CPoint(0, 0));
    CKickButton* above = new CKickButton(CRect(20, 20, 40, 40), &m_Heard, 2, 10, nullptr, CPoint(0, 0));
    m_Frame.addView(below);
    m_Frame.addView(above);
    for (const auto& [where, tag] : {std::pair<CPoint, long>{CPoint(25, 25), 2}, {CPoint(5, 5), 1}}) {
        m_Heard.m_Tags.clear();
        Script({CPoint(where.h, where.v + 50)});
        Click(where);
        EXPECT_EQ(m_Heard.m_Tags, (std::vector<long>{tag, tag}));
    }
    above->setMouseEnabled(false);
    m_Heard.m_Tags.clear();
    Script({CPoint(25, 75)});
    Click(CPoint(25, 25));
    EXPECT_EQ(m_Heard.m_Tags, (std::vector<long>{1, 1}));
    m_Heard.m_Tags.clear();
    Script({CPoint(80, 130)});
    Click(CPoint(80, 80));
    EXPECT_TRUE(m_Heard.m_Tags.empty());
}

// Values set by code are drawn at the next idle, each view once, over the
// frame's background; an idle with nothing changed draws nothing.
TEST_F(Gui, IdleDrawsTheViewsWhoseValueChanged)
{
    CParamDisplay* changed = new CParamDisplay(CRect(0, 0, 40, 20));
    CParamDisplay* same = new CParamDisplay(CRect(0, 30, 40, 50));
    m_Frame.addView(changed);
    m_Frame.addView(same);
    m_Frame.setBackgroundColor(CColor{1, 2, 3, 255});
    m_Frame.draw();
    changed->setValue(0.25f);
    same->setValue(0.f);
    QuellixScreenSetRecording(1);
    m_Frame.idle();
    EXPECT_EQ(ScreenRecordLines(), (std::vector<std::string>{
                                 "clip 0 0 100 100",
                                 "clip 0 0 40 20",
                                 "fill 0 0 40 20 colour 1 2 3 255",
                                 "fill 0 0 40 20 colour 255 255 255 255",
                                 "frame 0 0 40 20 colour 0 0 0 255",
                                 "text \"0.25\" 0 0 40 20 font 3 normal align center colour 0 0 0 255",
                                 "clip 0 0 100 100",
                             }));
    QuellixScreenSetRecording(1);
    m_Frame.idle();
    EXPECT_TRUE(ScreenRecordLines().empty());
}

TEST_F(Gui, AnOptionMenuTakesTheChosenEntry)
{
    COptionMenu* menu = new COptionMenu(CRect(0, 0, 40, 20), &m_Heard, 102);
    m_Frame.addView(menu);
    for (const char* entry : {"A", "C"})
        menu->addEntry(entry);
    menu->addEntry("B", 1);
    EXPECT_FALSE(menu->addEntry(nullptr));
    EXPECT_EQ(menu->getNbEntries(), 3);
    QuellixScreenPushMenuChoice(2);
    Script({CPoint(5, 55)});
    Click(CPoint(5, 5));
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_EQ(m_Heard.m_Values, (std::vector<float>{2.f}));
    char text[256] = {};
    EXPECT_TRUE(menu->getEntry(2, text));
    EXPECT_STREQ(text, "C");
    EXPECT_FALSE(menu->getEntry(3, text));
    EXPECT_FALSE(menu->setCurrent(3));
    // A cancelled pop-up changes nothing.
    Script({CPoint(5, 55)});
    Click(CPoint(5, 5));
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_EQ(m_Heard.m_Values.size(), 1u);
}

TEST(Bitmap, AMissingBitmapIsEmpty)
{
    CBitmap* bitmap = new CBitmap(114);
    EXPECT_FALSE(bitmap->isLoaded());
    EXPECT_EQ(bitmap->getWidth(), 0);
    EXPECT_EQ(bitmap->getHeight(), 0);
    bitmap->forget();
}

TEST(EditorBase, KnobModeIsOneOfThree)
{
    EXPECT_TRUE(AEffGUIEditor::setKnobMode(kLinearMode));
    EXPECT_FALSE(AEffGUIEditor::setKnobMode(3));
    EXPECT_FALSE(AEffGUIEditor::setKnobMode(-1));
    EXPECT_EQ(AEffGUIEditor::getKnobMode(), kLinearMode);
    EXPECT_TRUE(AEffGUIEditor::setKnobMode(kCircularMode));
}

}  // namespace
