// SuitePlugin as a host shows its editor, for the tests: the bundle's code
// loaded as its own image through the host driver, one process of a type,
// its view attached to a window, drawn, clicked and idled through the
// plug-in's entries.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "editortest.h"
#include "fourcc.h"
#include "suitehost.h"

namespace editortest {

constexpr int16_t kFrameTop = 80;  // the editor's frame below the view's top

// SuitePlugin with one process of a type, its view in a window (any pointer:
// the screen keeps the pixels for it).
class CEditorHost {
public:
    CEditorHost() { ResetScreen(); }
    ~CEditorHost()
    {
        if (m_Process.IsOpen())
            m_Process.Call(kDigiSetViewPort, 0, 0, nullptr);
        m_Process.Close();
        QuellixScreenForgetWindow(Window());
    }

    void Open(const char (&type)[5], const std::filesystem::path& bundle = SUITE_PLUGIN_BUNDLE)
    {
        std::string error;
        ASSERT_TRUE(m_Host.Load(bundle.string(), &error)) << error;
        ASSERT_TRUE(m_Process.Open(m_Host.FindType(FourCharCode(type)), 2, 44100, &error)) << error;
    }
    void Attach() { m_Process.Call(kDigiSetViewPort, 0, 0, &m_Port); }
    void Detach() { m_Process.Call(kDigiSetViewPort, 0, 0, nullptr); }
    Rect ViewRect() const
    {
        Rect rect = {-1, -1, -1, -1};
        m_Process.Call(kDigiGetViewRect, 0, 0, &rect);
        return rect;
    }
    void Draw(Rect area) { m_Process.Call(kDigiDrawView, 0, 0, &area); }
    // A press at the first point (view coordinates), held through the
    // others, released at the last.
    void Drag(const std::vector<CPoint>& points)
    {
        ScriptDrag(points);
        Point where = {static_cast<int16_t>(points.front().v), static_cast<int16_t>(points.front().h)};
        m_Process.Call(kDigiClickView, 0, 0, &where);
    }
    void Click(CCoord h, CCoord v) { Drag({CPoint(h, v)}); }
    void Idle() { m_Process.Call(kDigiIdle); }
    void* Window() { return &m_Port; }
    CSuiteProcess& Process() { return m_Process; }

private:
    CSuiteHost m_Host;
    CSuiteProcess m_Process{m_Host};
    GrafPort m_Port = {&m_Port};
};

}  // namespace editortest
