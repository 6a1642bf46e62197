/*
 * Draws the preset menu as its background bitmap alone, and opens its pop-up only on a left-button
 * click, between beginEdit and endEdit so the choice counts as one edit.
 */
#include "myoptionmenu.h"

CMyOptionMenu::CMyOptionMenu(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                             CBitmap* bgWhenClick, long style)
    : COptionMenu(size, listener, tag, background, bgWhenClick, style)
{
}

void CMyOptionMenu::draw(CDrawContext* context)
{
    if (pBackground != nullptr)
        pBackground->draw(context, size);
}

void CMyOptionMenu::mouse(CDrawContext* context, CPoint&, long buttons)
{
    if ((buttons & kLButton) == 0)
        return;
    beginEdit();
    popUp(context);
    endEdit();
}
