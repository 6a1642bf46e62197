// CNoUIView: the view the library makes under the class name "NoUIView"
// inside the process's plug-in view. It forwards drawing and clicks to the
// editor bridge (ICustomUI), which it does not own; without one it only
// reports that it was asked to draw. Called on the host's user-interface
// thread.
#pragma once

#include "customview.h"

class ICustomUI;

class CNoUIView : public CCustomView {
public:
    CNoUIView();
    ~CNoUIView() override;

    virtual void SetCustomUI(ICustomUI* customUI);
    // Prints "CNoUIView::DrawContents" on every call, then has the bridge
    // draw the area.
    void DrawContents(Rect* area) override;
    // A click at the event's position, moved up by the 80 pixels at which
    // the editor's frame lies below the view's top.
    void MouseDown(EventRecord* event) override;

protected:
    ICustomUI* m_pCustomUI;
};

// The factory registered under "NoUIView"; the library owns the view.
CCustomView* NewNoUIView();
