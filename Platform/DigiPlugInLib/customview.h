// CCustomView: a view of a process's window content. The library keeps one
// plug-in view per process and owns it; a view owns the views built inside
// it. Subclasses draw in DrawContents and take clicks in MouseDown; nothing
// draws by itself here.
//
// Views of a program's own classes are made by name: the group registers a
// factory under a class name, and AddViewFromDescription builds the view that
// a description such as "!ClassName[('ID  ')]" names.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "quickdraw.h"

class CCustomView {
public:
    CCustomView();
    virtual ~CCustomView();

    CCustomView(const CCustomView&) = delete;
    CCustomView& operator=(const CCustomView&) = delete;

    // The view's frame becomes (0, 0)–(height, width) of its own coordinates.
    virtual void SetSize(int16_t width, int16_t height);
    virtual void DrawContents(Rect* area);
    virtual void MouseDown(EventRecord* event);

    // Whether the view shows in an attached window.
    void SetVisible(bool visible) { m_bVisible = visible; }
    bool IsVisible() const { return m_bVisible; }

    const Rect& GetFrame() const { return m_Frame; }
    int32_t GetID() const { return m_lID; }
    int32_t GetFlags() const { return m_lFlags; }

    // Builds the view the description names at frame inside this one and
    // returns it (this view owns it), or null when no factory is registered
    // under the class name or the factory made none. A description that is
    // not "!Name[('ID')]" (a name of 1 to 63 characters, an id of 4) throws
    // CDAEError(kDigiErrBadViewDescription).
    CCustomView* AddViewFromDescription(const char* description, const Rect& frame, int32_t flags);

    // The area to this view's DrawContents, then to each view inside it.
    void Draw(Rect* area);
    // A click: MouseDown of the innermost view whose frame holds the point,
    // else of this one.
    void Click(Point where);

private:
    Rect m_Frame;
    int32_t m_lID;
    int32_t m_lFlags;
    bool m_bVisible;
    std::vector<std::unique_ptr<CCustomView>> m_Subviews;
};

// A factory of views of one class, registered by name with the group.
typedef CCustomView* (*CreateViewProc)();
