/*
 * Draws one parameter's text by asking the effect shell, by tag, for its display text and label.
 * Without a shell it formats the control's own value instead. The result goes to the base's
 * drawText.
 */
#include "fullparamdisplay.h"

#include <cstdio>

#include "audioeffectx.h"

namespace {

constexpr size_t kTextSize = 256;  // far more than a display text or label holds

}  // namespace

CFullParamDisplay::CFullParamDisplay(const CRect& size, CBitmap* background, long style, AudioEffectX* shell,
                                     long index)
    : CParamDisplay(size, background, style), m_pShell(shell)
{
    setTag(index);
}

void CFullParamDisplay::draw(CDrawContext* context)
{
    // The buffers start zeroed, so a shell that writes nothing yields just " ".
    char text[kTextSize] = {};
    if (m_pShell != nullptr) {
        char display[kTextSize] = {};
        char label[kTextSize] = {};
        m_pShell->getParameterDisplay(static_cast<int32_t>(tag), display);
        m_pShell->getParameterLabel(static_cast<int32_t>(tag), label);
        std::snprintf(text, sizeof text, "%s %s", display, label);
    } else {
        // Example: a value of 0.418 draws "0.42".
        std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(value));
    }
    drawText(context, text);
}
