// The editor and its bridge in this process, over a recording process: the
// layout, the names, the value texts, the presets, the road of a knob and of
// a preset, and the bridge's calls. Code in the test program is image 0, so
// the editor finds no bundle: every bitmap is missing (controls of size 0)
// and no helper is ever launched.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "controlconversion.h"
#include "customui.h"
#include "editortest.h"
#include "effectfacts.h"
#include "effectshell.h"
#include "fftnoise.h"
#include "fullparamdisplay.h"
#include "gleam.h"
#include "guieditor.h"
#include "helperlaunch.h"
#include "myoptionmenu.h"

namespace {

using namespace editortest;

// Any window pointer: the screen keeps pixels for it and never looks inside.
void* const kWindow = reinterpret_cast<void*>(0x5157);

std::vector<std::string> Names(size_t count)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back("P" + std::to_string(i));
    return names;
}

class Editor : public ::testing::Test {
protected:
    void SetUp() override { ResetScreen(); }
    void TearDown() override { QuellixScreenForgetWindow(kWindow); }
    CRecordingProcess m_Process;
};

ERect RectOf(CGUIEditor& editor)
{
    ERect* rect = nullptr;
    editor.getRect(&rect);
    return *rect;
}

// Three columns at least, 68 pixels each, at most ten; the rectangle is set
// (not moved) at every opening.
TEST_F(Editor, WidthFollowsTheParameterCount)
{
    const struct {
        size_t parameters;
        int16_t width;
        long knobs;
    } cases[] = {{1, 204, 1}, {2, 204, 2}, {3, 204, 3}, {4, 272, 4}, {10, 680, 10}, {12, 680, 10}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.parameters);
        CScriptedShell shell("Tarnwell Cleaner", Names(row.parameters));
        CGUIEditor editor(&shell, &m_Process);
        ERect rect = RectOf(editor);
        EXPECT_EQ((std::vector<int>{rect.top, rect.left, rect.bottom, rect.right}),
                  (std::vector<int>{0, 0, 130, row.width}));
        for (int opening = 0; opening < 2; ++opening) {
            editor.open(kWindow);
            rect = RectOf(editor);
            EXPECT_EQ((std::vector<int>{rect.top, rect.left, rect.bottom, rect.right}),
                      (std::vector<int>{80, 0, 210, row.width}));
            const CRect frame = editor.getFrame()->getViewSize();
            EXPECT_EQ((std::vector<long>{frame.left, frame.top, frame.right, frame.bottom}),
                      (std::vector<long>{0, 80, row.width, 210}));
            long knobs = 0;
            for (long tag = 0; tag < static_cast<long>(row.parameters); ++tag)
                knobs += ControlWithTag<CAnimKnob>(editor.getFrame(), tag) != nullptr;
            EXPECT_EQ(knobs, row.knobs);
            // Higher indexes are ignored.
            editor.ParameterChanged(static_cast<int32_t>(row.parameters), 0.f);
            editor.ParameterChanged(-1, 0.f);
            editor.close();
        }
    }
}

TEST_F(Editor, NamesSplitAtTheirLastSpace)
{
    const struct {
        const char* name;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"Hum Frequency", "Hum", "Frequency"}, {"Strength", "Strength", "<none>"},
        {"Min Level", "Min", "Level"},         {"Level ", "Level", ""},
        {" Gain", " Gain", "<none>"},          {"Noise Floor Level", "Noise Floor", "Level"},
    };
    std::vector<std::string> names;
    for (const auto& row : cases)
        names.push_back(row.name);
    CScriptedShell shell("Tarnwell Hum Stripper", names);
    CGUIEditor editor(&shell, &m_Process);
    editor.open(kWindow);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const CCoord x = 68 * static_cast<CCoord>(i);
        EXPECT_EQ(LabelAt(editor.getFrame(), x, 100), cases[i].line1);
        EXPECT_EQ(LabelAt(editor.getFrame(), x, 112), cases[i].line2);
    }
}

TEST_F(Editor, TitleAndHelpNumberComeFromTheEffectName)
{
    const struct {
        const char* name;
        const char* title;
        uint32_t help;
    } cases[] = {
        {"Tarnwell Audio Gleam", "Audio Gleam", 2},     {"Tarnwell Auto Hush", "Auto Hush", 3},
        {"Tarnwell Noise Dimmer", "Noise Dimmer", 4},   {"Tarnwell Cleaner", "Cleaner", 5},
        {"Tarnwell Hum Stripper", "Hum Stripper", 6},   {"Tarnwell Noise Thinner", "Noise Thinner", 7},
        {"Tarnwell Reverb", "Reverb", 8},               {"Other Cleaner", "Other Cleaner", 8},
        {"TarnwellCleaner", "TarnwellCleaner", 8},      {"tarnwell Cleaner", "tarnwell Cleaner", 8},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CScriptedShell shell(row.name, Names(1));
        CGUIEditor editor(&shell, &m_Process);
        EXPECT_EQ(editor.GetHelpNumber(), row.help);
        editor.open(kWindow);
        EXPECT_EQ(LabelAt(editor.getFrame(), 6, 2), row.title);
    }
}

TEST_F(Editor, PresetMenuHoldsAtMostTenPrograms)
{
    for (size_t programs : {3u, 10u, 12u}) {
        SCOPED_TRACE(programs);
        CScriptedShell shell("Tarnwell Cleaner", Names(2), Names(programs));
        CGUIEditor editor(&shell, &m_Process);
        editor.open(kWindow);
        CMyOptionMenu* menu = ControlWithTag<CMyOptionMenu>(editor.getFrame(), CGUIEditor::kPresetTag);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getNbEntries(), static_cast<long>(std::min<size_t>(programs, 10)));
        char last[256] = {};
        EXPECT_TRUE(menu->getEntry(menu->getNbEntries() - 1, last));
        EXPECT_EQ(std::string(last), "P" + std::to_string(std::min<size_t>(programs, 10) - 1));
    }
}

// No bundle around the test program: every bitmap is missing, and each
// control lies at its place with width and height 0 and still works.
TEST_F(Editor, AMissingBitmapLeavesAWorkingControlOfSizeZero)
{
    CScriptedShell shell("Tarnwell Cleaner", Names(4));
    CGUIEditor editor(&shell, &m_Process);
    editor.open(kWindow);
    CFrame* frame = editor.getFrame();
    const struct {
        const char* control;
        CControl* found;
        CRect place;
    } cases[] = {
        {"knob 0", ControlWithTag<CAnimKnob>(frame, 0), CRect(34, 31, 34, 31)},
        {"knob 3", ControlWithTag<CAnimKnob>(frame, 3), CRect(238, 31, 238, 31)},
        {"help", ControlWithTag<CKickButton>(frame, CGUIEditor::kHelpTag), CRect(216, -4, 216, -4)},
        {"information", ControlWithTag<CKickButton>(frame, CGUIEditor::kInfoTag), CRect(191, -4, 191, -4)},
        {"presets", ControlWithTag<CMyOptionMenu>(frame, CGUIEditor::kPresetTag), CRect(241, -4, 241, -4)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.control);
        ASSERT_NE(row.found, nullptr);
        const CRect& place = row.found->getViewSize();
        EXPECT_EQ((std::vector<long>{place.left, place.top, place.right, place.bottom}),
                  (std::vector<long>{row.place.left, row.place.top, row.place.right, row.place.bottom}));
    }
    shell.setParameter(3, 0.75f);
    editor.ParameterChanged(3, 0.f);
    EXPECT_EQ(ControlWithTag<CAnimKnob>(frame, 3)->getValue(), 0.75f);

    ERect whole = {0, 0, 130, 272};
    editor.draw(&whole);
    EXPECT_TRUE(Recorded("bitmap").empty());
    EXPECT_EQ(Recorded("text \"0.75 \" 214 83 262 98").size(), 1u);
}

// Every text the value display of any parameter of any effect can show,
// drawn as the editor draws it, fits its field (see FitsValueField): at 0,
// at 1, at each preset's value and at every 1/10000 between (finer than any
// display's own steps: a sweep of a million steps shows no other text). Each
// text is measured once, as the pixels it changes in the field drawn
// without it.
TEST_F(Editor, EveryValueTextFitsItsField)
{
    constexpr int kSweepSteps = 10000;
    for (const EffectFacts& facts : Effects()) {
        CEffect shell(nullptr, facts.make());
        char name[64] = {};
        shell.getEffectName(name);
        CGUIEditor editor(&shell, &m_Process);
        editor.open(kWindow);
        CFrame* frame = editor.getFrame();
        const CCoord frameTop = frame->getViewSize().top;
        for (int32_t p = 0; p < shell.getAeffect()->numParams; ++p) {
            CFullParamDisplay* display = ControlWithTag<CFullParamDisplay>(frame, p);
            ASSERT_NE(display, nullptr) << name << " " << p;
            const CRect field = display->getViewSize();
            const CRect inWindow = CRect(field).offset(0, frameTop);
            auto drawn = [&] {
                CDrawContext context(frame, nullptr, kWindow);
                display->draw(&context);
                return WindowPixels(kWindow, inWindow);
            };
            const long style = display->getStyle();
            display->setStyle(style | kNoTextStyle);
            const std::vector<uint32_t> blank = drawn();
            display->setStyle(style);

            std::vector<float> values = {0.f, 1.f};
            for (int32_t program = 0; program < shell.getAeffect()->numPrograms; ++program) {
                shell.setProgram(program);
                values.push_back(shell.getParameter(p));
            }
            for (int step = 1; step < kSweepSteps; ++step)
                values.push_back(static_cast<float>(step) / kSweepSteps);
            std::set<std::string> measured;
            for (float value : values) {
                shell.setParameter(p, value);
                char text[64] = {}, label[64] = {};
                shell.getParameterDisplay(p, text);
                shell.getParameterLabel(p, label);
                if (!measured.insert(std::string(text) + " " + label).second)
                    continue;
                const CRect ink = ChangedBox(blank, drawn(), field.width());
                EXPECT_TRUE(FitsValueField(ink, field)) << name << ", parameter " << p << " at " << value << ": \""
                                                        << text << " " << label << "\" covers " << BoxText(ink)
                                                        << " of its field " << BoxText(CRect(0, 0, field.width(),
                                                                                             field.height()));
            }
        }
    }
}

// A drag is one edit: the shell's bracket around it, the host control
// touched and released, and every new value both on the shell and, as a
// control value, in the library.
TEST_F(Editor, AKnobDragReachesTheShellAndTheHostControl)
{
    CScriptedShell shell("Tarnwell Auto Hush", {"Threshold", "Release"});
    CGUIEditor editor(&shell, &m_Process);
    editor.open(kWindow);
    AEffGUIEditor::setKnobMode(kCircularMode);
    CAnimKnob* knob = ControlWithTag<CAnimKnob>(editor.getFrame(), 1);
    ASSERT_NE(knob, nullptr);
    // The knob (size 0) is centred at (102, 31) of the frame, 80 pixels down
    // the window: up and right of it is 45° past the top, up and left 45°
    // before it.
    ScriptDrag({CPoint(112, 101), CPoint(92, 101)});
    CDrawContext context(editor.getFrame(), nullptr, kWindow);
    CPoint where(112, 21);
    knob->mouse(&context, where, QuellixScreenNextMouseButtons());

    const float upRight = static_cast<float>((45.0 + 135.0) / 270.0);
    const float upLeft = static_cast<float>((-45.0 + 135.0) / 270.0);
    EXPECT_EQ(shell.getParameter(1), upLeft);
    EXPECT_EQ(shell.m_Edits, (std::vector<std::string>{"begin 1", "end 1"}));
    const std::vector<std::string> expected = {"touch 3", "library 3 " + std::to_string(ParameterToControlValue(upRight)),
                                               "library 3 " + std::to_string(ParameterToControlValue(upLeft)),
                                               "release 3"};
    EXPECT_EQ(m_Process.m_Log, expected);
}

// The other controls' edits reach the shell only.
TEST_F(Editor, ButtonAndMenuEditsTouchNoHostControl)
{
    CScriptedShell shell("Tarnwell Auto Hush", {"Threshold", "Release"}, {"A", "B"});
    CGUIEditor editor(&shell, &m_Process);
    editor.open(kWindow);
    CDrawContext context(editor.getFrame(), nullptr, kWindow);
    CPoint where(0, 0);
    ControlWithTag<CMyOptionMenu>(editor.getFrame(), CGUIEditor::kPresetTag)->mouse(&context, where, kLButton);
    ControlWithTag<CKickButton>(editor.getFrame(), CGUIEditor::kHelpTag)->mouse(&context, where, kLButton);
    EXPECT_EQ(shell.m_Edits, (std::vector<std::string>{"begin 102", "end 102", "begin 101", "end 101"}));
    EXPECT_TRUE(m_Process.m_Log.empty());
    // The cancelled pop-up showed the two programs.
    EXPECT_EQ(Recorded("popup"),
              (std::vector<std::string>{"popup current 0 entries 2 \"A\" \"B\"", "popup choice -1"}));
}

// Gleam's fourth preset through the menu: the program on the shell, then
// each parameter read back, set again, given to the host and shown.
TEST_F(Editor, APresetReachesTheShellAndEveryHostControl)
{
    CEffect shell(nullptr, new CGleam);
    CCustomUI bridge(&m_Process, &shell);
    bridge.Open(kWindow);
    CFrame* frame = bridge.GetEditor()->getFrame();
    QuellixScreenPushMenuChoice(3);
    CDrawContext context(frame, nullptr, kWindow);
    CPoint where(0, 0);
    ControlWithTag<CMyOptionMenu>(frame, CGUIEditor::kPresetTag)->mouse(&context, where, kLButton);

    const float expected[] = {0.478f, 0.47f, 0.455f, 0.463f};
    for (int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(shell.getParameter(p), expected[p]) << p;
        EXPECT_EQ(ControlWithTag<CAnimKnob>(frame, p)->getValue(), expected[p]) << p;
    }
    EXPECT_EQ(shell.getProgram(), 3);
    EXPECT_EQ(m_Process.m_Log, (std::vector<std::string>{"library 2 -94489344", "library 3 -128849024",
                                                         "library 4 -193273472", "library 5 -158913792"}));
}

class Bridge : public Editor {
protected:
    CEffect m_Shell{nullptr, new CFFTNoise};
    CCustomUI m_Bridge{&m_Process, &m_Shell};

    CAnimKnob* Knob() { return ControlWithTag<CAnimKnob>(m_Bridge.GetEditor()->getFrame(), 0); }
};

TEST_F(Bridge, RectangleIsSetAtTheFirstOpeningAndReportedAsItIs)
{
    auto rect = [this] {
        int16_t left = -1, top = -1, right = -1, bottom = -1;
        m_Bridge.GetRect(&left, &top, &right, &bottom);
        return std::vector<int>{left, top, right, bottom};
    };
    EXPECT_EQ(rect(), (std::vector<int>{0, 0, 204, 130}));
    m_Bridge.Open(kWindow);
    EXPECT_EQ(rect(), (std::vector<int>{0, 80, 204, 210}));
    m_Bridge.Close();
    m_Bridge.Open(kWindow);
    EXPECT_EQ(rect(), (std::vector<int>{0, 80, 204, 210}));
    m_Bridge.SetRect(1, 2, 300, 400);
    EXPECT_EQ(rect(), (std::vector<int>{1, 2, 300, 400}));
}

// Controls 0 and 1 are no parameters; control 2 refreshes parameter 0 with
// the shell's value (the control value given is not used).
TEST_F(Bridge, OnlyParameterControlsRefreshTheEditor)
{
    m_Bridge.Open(kWindow);
    m_Bridge.Draw(0, 0, 204, 130);
    m_Shell.m_pEffect->SetParameter(0, 0.25f);
    EXPECT_EQ(m_Bridge.SetControlValue(0, 7), 0);
    EXPECT_EQ(m_Bridge.SetControlValue(1, 7), 0);
    EXPECT_EQ(Knob()->getValue(), 0.418f);
    EXPECT_FALSE(Knob()->isDirty());
    EXPECT_EQ(m_Bridge.SetControlValue(2, 7), 0);
    EXPECT_EQ(Knob()->getValue(), 0.25f);
    auto* display = ControlWithTag<CFullParamDisplay>(m_Bridge.GetEditor()->getFrame(), 0);
    EXPECT_EQ(display->getValue(), 0.25f);

    // The next idle draws both, the display with the shell's text.
    char text[64] = {};
    m_Shell.getParameterDisplay(0, text);
    ResetScreen();
    m_Bridge.Idle();
    EXPECT_EQ(Recorded("text \"" + std::string(text) + " \" 10 83 58 98").size(), 1u);
    EXPECT_FALSE(Knob()->isDirty());
    const size_t drawn = DrawRecord().size();
    m_Bridge.Idle();
    EXPECT_EQ(DrawRecord().size(), drawn);
}

TEST_F(Bridge, DrawStartsAtTheFrameTop)
{
    m_Bridge.Open(kWindow);
    ResetScreen();
    m_Bridge.Draw(10, 50, 100, 120);
    const std::vector<std::string> drawn = DrawRecord();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_EQ(drawn[1], "clip 10 0 100 120");
    EXPECT_EQ(drawn[2], "fill 10 0 100 120 colour 166 166 166 255");
}

TEST_F(Bridge, ControlAtAnyPointIsTheFirstParameter)
{
    for (int16_t x : {-5, 0, 500}) {
        int32_t control = -1;
        m_Bridge.ControlAtPoint(x, x, &control);
        EXPECT_EQ(control, 2);
    }
}

// Without an open frame, Close and Mouse leave everything as it is: the
// mouse's script is not read. An editor deleted while open closes first.
TEST_F(Bridge, CloseAndMouseWithoutAFrameDoNothing)
{
    EXPECT_EQ(m_Bridge.Close(), 0);
    QuellixScreenPushMouse(30, 100, kLButton);
    EXPECT_EQ(m_Bridge.Mouse(30, 20), 0);
    EXPECT_EQ(m_Bridge.Open(kWindow), 1);
    EXPECT_EQ(m_Bridge.Open(kWindow), 1);
    EXPECT_EQ(m_Bridge.Close(), 0);
    EXPECT_EQ(m_Bridge.GetEditor()->getFrame(), nullptr);
    EXPECT_EQ(m_Bridge.Close(), 0);
    EXPECT_EQ(m_Bridge.Mouse(30, 20), 0);
    EXPECT_EQ(QuellixScreenNextMouseButtons(), kLButton);
    // Closed, the editor still hears the shell but shows nothing.
    m_Shell.setParameter(0, 0.5f);

    CEffect shell(nullptr, new CFFTNoise);
    {
        CCustomUI bridge(&m_Process, &shell);
        bridge.Open(kWindow);
    }
    EXPECT_EQ(shell.getEditor(), nullptr);
}

// Code linked into the program has no folder of its own: a button released
// launches nothing and says nothing.
TEST_F(Bridge, NoHelperFromCodeInTheProgram)
{
    char folder[1024] = "left over";
    EXPECT_FALSE(FindOwnFolder(folder, sizeof folder));
    EXPECT_STREQ(folder, "");
    m_Bridge.Open(kWindow);
    CKickButton* help = ControlWithTag<CKickButton>(m_Bridge.GetEditor()->getFrame(), CGUIEditor::kHelpTag);
    const CFIndex objects = QuellixCFGetLiveObjectCount();
    ::testing::internal::CaptureStdout();
    help->setValue(1.f);
    m_Bridge.GetEditor()->valueChanged(nullptr, help);
    help->setValue(0.f);
    m_Bridge.GetEditor()->valueChanged(nullptr, help);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(QuellixCFGetLiveObjectCount(), objects);
}

}  // namespace
