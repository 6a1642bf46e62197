// Controls that follow the mouse: the base control, knobs and the kick
// button.
#include <algorithm>
#include <cmath>

#include "aeffguieditor.h"
#include "vstcontrols.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// This leaves a 90-degree gap at the bottom: the knob's travel runs from −135 to +135 degrees,
// measured from the top.
constexpr double kSweepDegrees = 270.0;   // a circular knob's travel, centred on the top
// Dragging 200 pixels up moves a linear knob from vmin to vmax.
constexpr double kLinearPixels = 200.0;   // mouse travel over a linear knob's whole range

}  // namespace

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag), value(0.f), vmin(0.f), vmax(1.f)
{
    setBackground(background);
    // Cleared after the background is set, so a new control does not start marked for redraw.
    setDirty(false);
}

void CControl::setValue(float newValue)
{
    // The value is clamped first. The control is marked dirty only when the clamped value differs,
    // so setting the same value again causes no redraw.
    newValue = std::min(std::max(newValue, vmin), vmax);
    if (newValue != value)
        setDirty();
    value = newValue;
}

void CControl::beginEdit()
{
    if (getFrame() != nullptr)
        getFrame()->beginEdit(tag);
}

void CControl::endEdit()
{
    if (getFrame() != nullptr)
        getFrame()->endEdit(tag);
}

void CControl::ChangedByUser(CDrawContext* context)
{
    // The listener sees the new value first; a dirty control is then redrawn at once in the same
    // context.
    if (listener != nullptr)
        listener->valueChanged(context, this);
    if (isDirty())
        redraw(context);
}

CKnob::CKnob(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CControl(size, listener, tag, background)
{
}

// Circular: the pointer's angle from the top, clockwise, over the sweep; in
// the gap at the bottom the knob stays at the end it is nearer. Linear: the
// rise of the pointer since the press.
float CKnob::ValueAt(const CPoint& where, const CPoint& pressed, float pressedValue) const
{
    const double range = static_cast<double>(vmax) - vmin;
    if (AEffGUIEditor::getKnobMode() == kLinearMode)
        return static_cast<float>(pressedValue + static_cast<double>(pressed.v - where.v) / kLinearPixels * range);
    const double dx = static_cast<double>(where.h) - (size.left + size.width() / 2.0);
    const double dy = static_cast<double>(where.v) - (size.top + size.height() / 2.0);
    // At the exact centre the angle is undefined, so the value stays.
    if (dx == 0.0 && dy == 0.0)
        return value;
    // Measured from straight up, positive clockwise because v grows downward. A point directly
    // right of centre gives 90 degrees.
    const double degrees = std::atan2(dx, -dy) * 180.0 / kPi;
    if (std::fabs(degrees) > kSweepDegrees / 2.0)
        return value > vmin + range / 2.0 ? vmax : vmin;
    // Maps −135…+135 degrees onto vmin…vmax. At 90 degrees, (90 + 135) / 270 ≈ 0.833 of the range.
    return static_cast<float>(vmin + (degrees + kSweepDegrees / 2.0) / kSweepDegrees * range);
}

void CKnob::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if ((buttons & kLButton) == 0)
        return;
    // One beginEdit/endEdit pair brackets the whole drag.
    beginEdit();
    const CPoint pressed = where;
    const float pressedValue = value;
    CPoint at = where;
    do {
        // The first pass uses the press point itself, so a circular knob jumps to the angle
        // pressed.
        const float newValue = std::min(std::max(ValueAt(at, pressed, pressedValue), vmin), vmax);
        if (newValue != value) {
            setValue(newValue);
            ChangedByUser(context);
        }
        // Each poll consumes the next scripted state; the loop ends on the first state without the
        // left button.
        buttons = context->getMouseButtons();
        context->getMouseLocation(at);
    } while ((buttons & kLButton) != 0);
    endEdit();
}

// A sub-pixmap count below 1 is raised to 1, so draw never uses a negative frame count.
CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, long subPixmaps,
                     CCoord heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CKnob(size, listener, tag, background),
      m_lSubPixmaps(std::max(1L, subPixmaps)),
      m_HeightOfOneImage(heightOfOneImage),
      m_Offset(offset)
{
}

void CAnimKnob::draw(CDrawContext* context)
{
    if (pBackground == nullptr)
        return;
    const double range = static_cast<double>(vmax) - vmin;
    const double position = range > 0.0 ? (static_cast<double>(value) - vmin) / range : 0.0;
    // Example: with 31 sub-pixmaps and the value halfway, lround(0.5·30) = 15, so the strip is
    // read 15 image heights down.
    const long picture = std::lround(position * static_cast<double>(m_lSubPixmaps - 1));
    pBackground->draw(context, size, CPoint(m_Offset.h, m_Offset.v + picture * m_HeightOfOneImage));
}

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, CCoord heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), m_HeightOfOneImage(heightOfOneImage), m_Offset(offset)
{
}

void CKickButton::draw(CDrawContext* context)
{
    if (pBackground != nullptr)
        pBackground->draw(context, size, CPoint(m_Offset.h, m_Offset.v + (value > 0.5f ? m_HeightOfOneImage : 0)));
}

void CKickButton::mouse(CDrawContext* context, CPoint& where, long buttons)
{
    if ((buttons & kLButton) == 0)
        return;
    beginEdit();
    // The press itself reaches the listener as value 1 before the button is released.
    setValue(1.f);
    ChangedByUser(context);
    CPoint at = where;
    do {
        buttons = context->getMouseButtons();
        context->getMouseLocation(at);
    } while ((buttons & kLButton) != 0);
    setValue(0.f);
    // A release inside reports the return to 0 to the listener. A release outside only redraws, so
    // the listener last saw 1.
    if (size.pointInside(at))
        ChangedByUser(context);
    else
        redraw(context);
    endEdit();
}
