// CFFTNoise: the Noise Thinner effect, spectral noise reduction behind one
// control, "Strength" (0 to 1, shown in percent), which drives the filter's
// strength one to one. Three factory presets: "Moderate", "Just a Touch",
// "Overboard". The output is delayed by 1024 samples at every block size.
// All behaviour at run time is the container's.
#pragma once

#include "filterwrap.h"

class CFFTNoise : public CFilterWrap {
public:
    CFFTNoise();
    ~CFFTNoise() override;
};
