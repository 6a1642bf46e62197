// CHumStripper: the "Tarnwell Hum Stripper" effect ('twhs'). One tone
// remover notches a hum fundamental and its harmonics behind three controls:
//   0 "Frequency"       fundamental, about 40 to 75 Hz (shown in Hz)
//   1 "Strength"        notch width and depth together (shown as the cut in dB)
//   2 "Hum Distortion"  how many harmonics are cut (percent)
// Presets: "Remove 60 Hz", "Remove 50 Hz". Mono or stereo.
//
// Everything but construction is the container's: see CFilterWrap for
// threads, in-place processing and allocation.
#pragma once

#include "filterwrap.h"

class CHumStripper : public CFilterWrap {
public:
    CHumStripper();
    ~CHumStripper() override;
};
