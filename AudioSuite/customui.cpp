/*
 * Turns the process's and the view's calls into calls on the effect's editor, which is made with
 * the bridge over the shell and owner and deleted with it. Open must come first: it stores the
 * window, which Close and Mouse then depend on. Control values pass through
 * ControlValueToParameter on their way to the editor. Rectangles are reordered between the host's
 * left, top, right, bottom and the editor's top, left, bottom, right.
 */
#include "customui.h"

#include "controlconversion.h"
#include "editorbridge.h"
#include "effectshell.h"
#include "guieditor.h"
#include "inouiprocess.h"

// The editor exists from construction on, before any Open.
CCustomUI::CCustomUI(INoUIProcess* owner, CEffect* shell)
    : ICustomUI(owner), m_pWindow(nullptr), m_Rect{0, 0, 0, 0}, m_pEditor(new CGUIEditor(shell, owner))
{
}

CCustomUI::~CCustomUI()
{
    delete m_pEditor;
}

int32_t CCustomUI::Open(void* window)
{
    m_pWindow = window;
    m_pEditor->open(window);
    return 1;
}

int32_t CCustomUI::Close()
{
    // m_pWindow is still null before the first Open, so nothing is closed. It stays set after a
    // Close, so a repeated Close reaches the editor again.
    if (m_pWindow != nullptr)
        m_pEditor->close();
    return 0;
}

int32_t CCustomUI::SetControlValue(int32_t controlIndex, int32_t controlValue)
{
    // Example: control 5 with value 2147483647 refreshes parameter 3 with 1.0.
    if (controlIndex >= kFirstParameterControl)
        m_pEditor->ParameterChanged(controlIndex - kFirstParameterControl, ControlValueToParameter(controlValue));
    return 0;
}

void CCustomUI::Idle()
{
    m_pEditor->idle();
}

void CCustomUI::Draw(int16_t left, int16_t, int16_t right, int16_t bottom)
{
    // ERect is top, left, bottom, right; top is fixed at 0.
    ERect area = {0, left, bottom, right};
    m_pEditor->draw(&area);
}

void CCustomUI::GetRect(int16_t* left, int16_t* top, int16_t* right, int16_t* bottom)
{
    ERect* rect = nullptr;
    m_pEditor->getRect(&rect);
    // The editor's ERect is reordered into the cached Rect before it is copied out field by field.
    m_Rect = Rect{rect->top, rect->left, rect->bottom, rect->right};
    *left = m_Rect.left;
    *top = m_Rect.top;
    *right = m_Rect.right;
    *bottom = m_Rect.bottom;
}

void CCustomUI::SetRect(int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    ERect* rect = nullptr;
    // This writes straight into the editor's own rectangle. The editor's open sets that rectangle
    // again, so the change lasts only until the next opening.
    m_pEditor->getRect(&rect);
    *rect = ERect{top, left, bottom, right};
}

void CCustomUI::ControlAtPoint(int16_t, int16_t, int32_t* controlIndex)
{
    *controlIndex = kFirstParameterControl;
}

int32_t CCustomUI::Mouse(int16_t x, int16_t y)
{
    CFrame* frame = m_pEditor->getFrame();
    if (frame == nullptr)
        return 0;
    // A drawing context is built for each click, over the window from the last Open.
    CDrawContext context(frame, nullptr, m_pWindow);
    CPoint where(x, y);
    frame->mouse(&context, where, -1);
    return 0;
}

// Without a shell there is no effect to edit, and so no editor.
ICustomUI* CreateCustomUI(INoUIProcess* owner, CEffect* shell)
{
    return shell != nullptr ? new CCustomUI(owner, shell) : nullptr;
}
