// Helpers of the editor tests: a process that records what the editor asks
// of it, a shell whose names, parameters and programs a test chooses, the
// screen's draw record and scripted mouse, the controls of an open editor
// found by tag and place, and where a text's pixels lie in its field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "QuellixScreen.h"
#include "audioeffectx.h"
#include "inouiprocess.h"
#include "screenrecord.h"
#include "vstcontrols.h"

namespace editortest {

// Records SetLibraryControlValue, TouchControl and ReleaseControl as lines
// ("library 2 -94489344", "touch 2", "release 2"); the rest answers 0.
class CRecordingProcess : public INoUIProcess {
public:
    int32_t SetControlValue(int32_t, int32_t) override { return 0; }
    int32_t GetControlValue(int32_t, int32_t*) override { return 0; }
    int32_t GetControlDefaultValue(int32_t, int32_t*) override { return 0; }
    void SetCustomUI(ICustomUI*) override {}
    int32_t TouchControl(int32_t index) override { return Log("touch " + std::to_string(index)); }
    int32_t ReleaseControl(int32_t index) override { return Log("release " + std::to_string(index)); }
    void RunIdle() override {}
    int32_t GetReservedValue() override { return 0; }
    int16_t UseResourceFile() override { return 0; }
    void RestoreResourceFile(int16_t) override {}
    int32_t SetLibraryControlValue(int32_t index, int32_t value) override
    {
        return Log("library " + std::to_string(index) + " " + std::to_string(value));
    }

    std::vector<std::string> m_Log;

private:
    int32_t Log(const std::string& line)
    {
        m_Log.push_back(line);
        return 0;
    }
};

// A shell with the effect name, parameter names and program names a test
// gives; parameters start at 0.5 and show "%.2f". Counts the edit brackets.
class CScriptedShell : public AudioEffectX {
public:
    CScriptedShell(const std::string& name, const std::vector<std::string>& parameters,
                   const std::vector<std::string>& programs = {"One"})
        : AudioEffectX(nullptr, static_cast<int32_t>(programs.size()), static_cast<int32_t>(parameters.size())),
          m_Name(name),
          m_Parameters(parameters),
          m_Programs(programs),
          m_Values(parameters.size(), 0.5f)
    {
    }
    void processReplacing(float**, float**, int32_t) override {}
    void setParameter(int32_t index, float value) override
    {
        if (index >= 0 && index < static_cast<int32_t>(m_Values.size()))
            m_Values[static_cast<size_t>(index)] = value;
    }
    float getParameter(int32_t index) override
    {
        return index >= 0 && index < static_cast<int32_t>(m_Values.size()) ? m_Values[static_cast<size_t>(index)] : 0.f;
    }
    bool getEffectName(char* name) override { return Copy(name, m_Name); }
    void getParameterName(int32_t index, char* text) override
    {
        Copy(text, m_Parameters.at(static_cast<size_t>(index)));
    }
    void getParameterDisplay(int32_t index, char* text) override
    {
        std::snprintf(text, 16, "%.2f", static_cast<double>(getParameter(index)));
    }
    void getParameterLabel(int32_t, char* label) override { label[0] = '\0'; }
    bool getProgramNameIndexed(int32_t, int32_t index, char* text) override
    {
        return index >= 0 && index < static_cast<int32_t>(m_Programs.size()) &&
               Copy(text, m_Programs[static_cast<size_t>(index)]);
    }
    bool beginEdit(int32_t index) override
    {
        m_Edits.push_back("begin " + std::to_string(index));
        return false;
    }
    bool endEdit(int32_t index) override
    {
        m_Edits.push_back("end " + std::to_string(index));
        return false;
    }

    std::vector<std::string> m_Edits;

private:
    static bool Copy(char* out, const std::string& text)
    {
        std::snprintf(out, 64, "%s", text.c_str());
        return true;
    }

    std::string m_Name;
    std::vector<std::string> m_Parameters;
    std::vector<std::string> m_Programs;
    std::vector<float> m_Values;
};

// The screen's draw record, line by line.
inline std::vector<std::string> DrawRecord()
{
    return ScreenRecordLines();
}

// The recorded lines that begin with the prefix.
inline std::vector<std::string> Recorded(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& line : DrawRecord())
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line);
    return found;
}

// The record from now on, and a mouse and menu chooser with nothing queued.
inline void ResetScreen()
{
    QuellixScreenResetInput();
    QuellixScreenSetRecording(1);
}

// A mouse press at the first point, moved through the others with the
// button held, released at the last (window coordinates).
inline void ScriptDrag(const std::vector<CPoint>& points)
{
    QuellixScreenResetInput();
    for (const CPoint& point : points)
        QuellixScreenPushMouse(static_cast<int>(point.h), static_cast<int>(point.v), kLButton);
}

// The frame's view that is a control with the tag, as T, or null.
template <typename T>
T* ControlWithTag(CFrame* frame, long tag)
{
    for (long i = 0; frame != nullptr && i < frame->getNbViews(); ++i) {
        T* control = dynamic_cast<T*>(frame->getView(i));
        if (control != nullptr && control->getTag() == tag)
            return control;
    }
    return nullptr;
}

// The text of the label whose rectangle starts at (left, top), or "<none>".
inline std::string LabelAt(CFrame* frame, CCoord left, CCoord top)
{
    for (long i = 0; frame != nullptr && i < frame->getNbViews(); ++i) {
        CTextLabel* label = dynamic_cast<CTextLabel*>(frame->getView(i));
        if (label != nullptr && label->getViewSize().left == left && label->getViewSize().top == top)
            return label->getText();
    }
    return "<none>";
}

// The window's pixels in the area (window coordinates), row by row, as
// 0xAARRGGBB.
inline std::vector<uint32_t> WindowPixels(void* window, const CRect& area)
{
    std::vector<uint32_t> pixels;
    for (CCoord v = area.top; v < area.bottom; ++v)
        for (CCoord h = area.left; h < area.right; ++h)
            pixels.push_back(QuellixScreenGetPixel(window, static_cast<int>(h), static_cast<int>(v)));
    return pixels;
}

// The smallest rectangle, in the picture's own coordinates, that holds every
// pixel in which two pictures of the same size (row by row, width wide)
// differ; empty when none does.
inline CRect ChangedBox(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, CCoord width)
{
    CRect box(width, static_cast<CCoord>(after.size()) / width, 0, 0);
    for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] == after[i])
            continue;
        const CCoord h = static_cast<CCoord>(i) % width, v = static_cast<CCoord>(i) / width;
        box = CRect(std::min(box.left, h), std::min(box.top, v), std::max(box.right, h + 1), std::max(box.bottom, v + 1));
    }
    return box.isEmpty() ? CRect() : box;
}

constexpr CCoord kValueTextMargin = 2;  // pixels a value text leaves free left and right in its field

// Whether a value text's pixels (their box in its field's coordinates, the
// shadow included) are there and fit its field: kValueTextMargin free left
// and right, and clear of the field's edge rows.
inline bool FitsValueField(const CRect& ink, const CRect& field)
{
    return !ink.isEmpty() && ink.left >= kValueTextMargin && ink.right <= field.width() - kValueTextMargin &&
           ink.top >= 1 && ink.bottom <= field.height() - 1;
}

inline std::string BoxText(const CRect& box)
{
    return "(" + std::to_string(box.left) + ", " + std::to_string(box.top) + ")-(" + std::to_string(box.right) + ", " +
           std::to_string(box.bottom) + ")";
}

}  // namespace editortest
