// CFullParamDisplay: a value display that shows what the effect shell says
// of one parameter, "%s %s" of its display text and label ("41 " for Noise
// Thinner's strength at 0.418). Its tag is the parameter index. Without a
// shell it shows its own value, "%2.2f". Drawn over its background as any
// value display.
#pragma once

#include "vstcontrols.h"

class AudioEffectX;

class CFullParamDisplay : public CParamDisplay {
public:
    CFullParamDisplay(const CRect& size, CBitmap* background, long style, AudioEffectX* shell, long index);
    void draw(CDrawContext* context) override;

private:
    AudioEffectX* m_pShell;  // not owned; may be null
};
