// CCleaner: the "Tarnwell Cleaner" effect ('twcL'). Spectral noise reduction,
// a compander and a tone remover in one chain, behind four controls:
//   0 "Noise Reduction"  noise-reduction strength with the compander's gains
//                        and expansion (percent)
//   1 "Hum Frequency"    hum fundamental, about 45 to 75 Hz (shown in Hz)
//   2 "Hum Cut"          notch width and depth (shown as the cut in dB)
//   3 "Hum Harmonics"    how many harmonics are cut (percent)
// Presets: "Remove Noise", "Remove 60 Hz Hum", "Remove 50 Hz Hum",
// "Hum & Noise Begone!". Mono or stereo; the output is 1024 samples late.
//
// Everything but construction is the container's: see CFilterWrap for
// threads, in-place processing and allocation.
#pragma once

#include "filterwrap.h"

class CCleaner : public CFilterWrap {
public:
    CCleaner();
    ~CCleaner() override;
};
