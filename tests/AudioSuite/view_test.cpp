// The process's plug-in view and editor bridge: made on first need, opened
// and closed with the host's window, and nothing left behind when making the
// view fails.
#include <gtest/gtest.h>

#include <stdexcept>

#include "customview.h"
#include "effectshell.h"
#include "nouiview.h"
#include "suitetest.h"

namespace {

using namespace suitetest;

class PlugInView : public ::testing::Test {
protected:
    void SetUp() override { m_pProcess = MakeProcess(NewNoiseThinnerProcess); }

    CPlugInOpen m_Open;  // registers "NoUIView"
    std::unique_ptr<CNoUIProcessAS> m_pProcess;
    GrafPort m_Port = {reinterpret_cast<void*>(0x1234)};
};

TEST_F(PlugInView, ViewRectComesFromTheBridgeMadeOnFirstNeed)
{
    g_FakeEditor.rect[0] = 0, g_FakeEditor.rect[1] = 0, g_FakeEditor.rect[2] = 204, g_FakeEditor.rect[3] = 210;
    Rect rect = {1, 1, 1, 1};
    m_pProcess->GetViewRect(&rect);
    EXPECT_EQ(g_FakeEditor.liveCustomUIs, 1);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.bottom, 210);
    EXPECT_EQ(rect.right, 204);
    m_pProcess->GetViewRect(&rect);
    EXPECT_EQ(g_FakeEditor.liveCustomUIs, 1);
}

// Attaching a window builds the view (a CNoUIView inside the process's view,
// joined to the bridge) and opens the editor; detaching closes it.
TEST_F(PlugInView, AWindowBuildsTheViewAndOpensTheEditor)
{
    m_pProcess->SetViewPort(&m_Port);
    CCustomView* view = m_pProcess->GetPlugInView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetFrame().right, 204);
    EXPECT_EQ(view->GetFrame().bottom, 130);
    EXPECT_EQ(g_FakeEditor.Take(), std::vector<std::string>{"ui Open 0x1234"});

    // The CNoUIView inside forwards drawing and clicks to the bridge.
    Rect area = {50, 10, 120, 100};
    ::testing::internal::CaptureStdout();
    m_pProcess->DrawView(&area);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "CNoUIView::DrawContents\n");
    m_pProcess->ClickView(Point{100, 30});
    EXPECT_EQ(g_FakeEditor.Take(), (std::vector<std::string>{"ui Draw 10 50 100 120", "ui Mouse 30 20"}));

    m_pProcess->SetViewPort(nullptr);
    EXPECT_EQ(g_FakeEditor.Take(), std::vector<std::string>{"ui Close"});
    EXPECT_FALSE(view->IsVisible());
    m_pProcess->SetViewPort(&m_Port);
    EXPECT_EQ(m_pProcess->GetPlugInView(), view);  // made once
    EXPECT_TRUE(view->IsVisible());
    EXPECT_EQ(g_FakeEditor.Take(), std::vector<std::string>{"ui Open 0x1234"});
}

CCustomView* NoView()
{
    throw std::runtime_error("no view");
}

// A view that cannot be made takes the bridge (and its editor, which
// detaches from the shell) and the half-built view with it: nothing dangles,
// and the next window tries again.
TEST_F(PlugInView, AFailedViewLeavesNothingBehind)
{
    for (const char* failure : {"bridge", "view"}) {
        SCOPED_TRACE(failure);
        SetUp();
        const bool bridgeFails = std::string(failure) == "bridge";
        g_FakeEditor.rectThrows = bridgeFails;
        if (!bridgeFails)
            gThisGroup->RegisterViewClass("NoUIView", NoView);
        m_pProcess->SetViewPort(&m_Port);
        EXPECT_EQ(m_pProcess->GetPlugInView(), nullptr);
        EXPECT_EQ(g_FakeEditor.liveCustomUIs, 0);
        EXPECT_EQ(g_FakeEditor.shell->getEditor(), nullptr);
        g_FakeEditor.Take();
        // Control changes, idle and detaching reach no bridge or view.
        m_pProcess->SetControlValue(2, 0);
        m_pProcess->RunIdle();
        m_pProcess->SetViewPort(nullptr);
        EXPECT_TRUE(g_FakeEditor.Take().empty());

        g_FakeEditor.rectThrows = false;
        gThisGroup->RegisterViewClass("NoUIView", NewNoUIView);
        m_pProcess->SetViewPort(&m_Port);
        EXPECT_NE(m_pProcess->GetPlugInView(), nullptr);
        EXPECT_EQ(g_FakeEditor.liveCustomUIs, 1);
    }
}

TEST(NoUIView, WithoutABridgeItOnlyReportsDrawing)
{
    CNoUIView view;
    Rect area = {0, 0, 10, 10};
    ::testing::internal::CaptureStdout();
    view.DrawContents(&area);
    view.DrawContents(&area);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "CNoUIView::DrawContents\nCNoUIView::DrawContents\n");
    EventRecord click = {};
    view.MouseDown(&click);
}

// A build without an editor gives no bridge and no view; everything else
// works.
TEST_F(PlugInView, WithoutAnEditorThereIsNoView)
{
    g_FakeEditor.makeCustomUI = false;
    Rect rect = {1, 1, 1, 1};
    m_pProcess->GetViewRect(&rect);
    EXPECT_EQ(rect.bottom, 0);
    EXPECT_EQ(rect.right, 0);
    m_pProcess->SetViewPort(&m_Port);
    EXPECT_EQ(m_pProcess->GetPlugInView(), nullptr);
    int32_t control = -1;
    m_pProcess->ControlAtPoint(Point{5, 5}, &control);
    EXPECT_EQ(control, 0);
    m_pProcess->SetViewPort(nullptr);
    EXPECT_TRUE(g_FakeEditor.Take().empty());
}

TEST_F(PlugInView, IdleAndPointQuestionsReachTheBridge)
{
    Rect rect;
    m_pProcess->GetViewRect(&rect);
    m_pProcess->RunIdle();
    int32_t control = -1;
    EXPECT_EQ(m_pProcess->ControlAtPoint(Point{20, 10}, &control), 0);
    EXPECT_EQ(control, 2);
    EXPECT_EQ(m_pProcess->HighlightControl(2, true, 0), 0);
    EXPECT_EQ(m_pProcess->GetViewStyle(), 0);
    EXPECT_EQ(g_FakeEditor.Take(), (std::vector<std::string>{"ui Idle", "ui ControlAtPoint 10 20"}));
}

// The process deletes the bridge (and the editor with it) before the shell.
TEST_F(PlugInView, TheBridgeGoesBeforeTheShell)
{
    Rect rect;
    m_pProcess->GetViewRect(&rect);
    m_pProcess.reset();
    EXPECT_EQ(g_FakeEditor.liveCustomUIs, 0);
}

}  // namespace
