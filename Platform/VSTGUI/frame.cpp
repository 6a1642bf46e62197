// Views and the frame that owns them.
#include "aeffguieditor.h"
#include "vstgui.h"

CView::CView(const CRect& size)
    : size(size), pBackground(nullptr), pParentFrame(nullptr), m_bDirty(false), m_bMouseEnabled(true)
{
}

CView::~CView()
{
    if (pBackground != nullptr)
        pBackground->forget();
}

void CView::draw(CDrawContext* context)
{
    if (pBackground != nullptr)
        pBackground->draw(context, size);
}

void CView::mouse(CDrawContext*, CPoint&, long) {}

void CView::setBackground(CBitmap* background)
{
    // The new bitmap is remembered before the old one is forgotten, so setting the background it
    // already has never drops its last reference in between.
    if (background != nullptr)
        background->remember();
    if (pBackground != nullptr)
        pBackground->forget();
    pBackground = background;
    setDirty();
}

// The frame's drawRect repaints the frame's background and every view that overlaps this view's
// rectangle, so neighbours under or over it are drawn again too.
void CView::redraw(CDrawContext* context)
{
    if (pParentFrame != nullptr)
        pParentFrame->drawRect(context, size);
    setDirty(false);  // also when the view has no area to draw
}

CFrame::CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor)
    : CView(size), m_pSystemWindow(systemWindow), m_pEditor(editor), m_BackgroundColor(getPanelColor())
{
}

// Each view holds the one reference the frame took over in addView, and that reference is given up
// here.
CFrame::~CFrame()
{
    for (CView* view : m_Views)
        view->forget();
}

bool CFrame::addView(CView* view)
{
    if (view == nullptr)
        return false;
    view->setFrame(this);
    m_Views.push_back(view);
    return true;
}

CView* CFrame::getView(long index) const
{
    // A negative index or one past the end gives null rather than reading outside the list.
    return index >= 0 && index < getNbViews() ? m_Views[static_cast<size_t>(index)] : nullptr;
}

void CFrame::draw(CDrawContext* context)
{
    // The views sit in the frame's own coordinates, so the whole frame is its size placed at 0, 0
    // and not its place in the window.
    drawRect(context, CRect(0, 0, size.width(), size.height()));
}

void CFrame::drawRect(CDrawContext* context, const CRect& updateRect)
{
    // Without a context, the frame builds one on its window and draws through it in a single
    // recursive call.
    if (context == nullptr) {
        CDrawContext own(this, nullptr, m_pSystemWindow);
        drawRect(&own, updateRect);
        return;
    }
    CRect area = updateRect;
    // Clamps the update to the frame: (-10, -10, 50, 50) in a 100 × 80 frame becomes (0, 0, 50,
    // 50).
    area.bound(CRect(0, 0, size.width(), size.height()));
    CRect previous;
    // The caller's clip is saved and put back at the end, so drawing a part leaves the context as
    // it was.
    context->getClipRect(previous);
    context->setClipRect(area);
    context->setFillColor(m_BackgroundColor);
    context->fillRect(area);
    // Views are drawn in the order they were added, so later views cover earlier ones. Drawing a
    // view clears its dirty mark.
    for (CView* view : m_Views)
        if (view->getViewSize().rectOverlap(area)) {
            view->draw(context);
            view->setDirty(false);
        }
    context->setClipRect(previous);
}

void CFrame::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if (buttons == -1)
        buttons = context->getMouseButtons();
    // Walks from the last added view, the topmost one drawn, and stops at the first that takes the
    // click.
    for (auto view = m_Views.rbegin(); view != m_Views.rend(); ++view) {
        if ((*view)->getMouseEnabled() && (*view)->getViewSize().pointInside(where)) {
            (*view)->mouse(context, where, buttons);
            return;
        }
    }
}

void CFrame::idle()
{
    // Checks first so that no draw context is built when nothing is dirty.
    bool dirty = false;
    for (CView* view : m_Views)
        dirty = dirty || view->isDirty();
    if (!dirty)
        return;
    CDrawContext context(this, nullptr, m_pSystemWindow);
    // One redraw also draws the overlapping views and clears their marks, so views already drawn
    // this way are skipped later in the loop.
    for (CView* view : m_Views)
        if (view->isDirty())
            view->redraw(&context);
}

void CFrame::beginEdit(long index)
{
    // Without an editor the edit brackets are dropped.
    if (m_pEditor != nullptr)
        m_pEditor->beginEdit(index);
}

void CFrame::endEdit(long index)
{
    if (m_pEditor != nullptr)
        m_pEditor->endEdit(index);
}
