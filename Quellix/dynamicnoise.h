// CDynamicNoise: the Noise Dimmer effect, a compander used for expansion
// behind two controls. "Threshold" (dB, the compander's expansion-threshold
// display) drives the expansion threshold from 0.52 to 1; "Fade" (percent)
// drives "Expand" one to one. Every other compander parameter is fixed, the
// look-ahead at 0. Three factory presets: "Moderate", "Stronger",
// "Noise Gate". All behaviour at run time is the container's.
#pragma once

#include "filterwrap.h"

class CDynamicNoise : public CFilterWrap {
public:
    CDynamicNoise();
    ~CDynamicNoise() override;
};
