/*
 * Hands the library's drawing and clicks for the editor view on to the editor bridge, and supplies
 * the factory the group registers under "NoUIView".
 */
#include "nouiview.h"

#include <cstdio>

#include "icustomui.h"

namespace {

constexpr int16_t kEditorTop = 80;  // the editor's frame below the view's top edge

}  // namespace

CNoUIView::CNoUIView() : m_pCustomUI(nullptr) {}

CNoUIView::~CNoUIView() {}

void CNoUIView::SetCustomUI(ICustomUI* customUI)
{
    m_pCustomUI = customUI;
}

void CNoUIView::DrawContents(Rect* area)
{
    std::printf("CNoUIView::DrawContents\n");
    if (m_pCustomUI != nullptr)
        m_pCustomUI->Draw(area->left, area->top, area->right, area->bottom);
}

void CNoUIView::MouseDown(EventRecord* event)
{
    if (m_pCustomUI != nullptr)
        m_pCustomUI->Mouse(event->where.h, static_cast<int16_t>(event->where.v - kEditorTop));
}

CCustomView* NewNoUIView()
{
    return new CNoUIView;
}
