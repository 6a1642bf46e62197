// CMyOptionMenu: the preset menu. It shows only its background bitmap, never
// the chosen entry's text, and a click draws nothing for the clicked state:
// the edit begins and the menu pops up.
#pragma once

#include "vstcontrols.h"

class CMyOptionMenu : public COptionMenu {
public:
    CMyOptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                  CBitmap* bgWhenClick, long style);
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where, long buttons = -1) override;
};
