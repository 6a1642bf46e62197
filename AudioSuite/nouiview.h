// CNoUIView: the view the library makes under the class name "NoUIView"
// inside the process's plug-in view; it forwards drawing and clicks to the
// editor bridge (ICustomUI), which it does not own. Its behaviour belongs to
// the editor bridge and is defined there.
#pragma once

#include "customview.h"

class ICustomUI;

class CNoUIView : public CCustomView {
public:
    CNoUIView();
    ~CNoUIView() override;

    virtual void SetCustomUI(ICustomUI* customUI);
    void DrawContents(Rect* area) override;
    void MouseDown(EventRecord* event) override;

protected:
    ICustomUI* m_pCustomUI;
};
