// CGleam: the "Tarnwell Audio Gleam" effect ('twgl'), a general enhancer.
// Spectral noise reduction, a compander that expands with it, a high-shelf
// biquad that brightens, a second compander that compresses and a reverb
// that adds ambience, in one chain behind four controls:
//   0 "Noise Reduction"  (percent)
//   1 "Compression"      (the second compander's Compress text)
//   2 "Brightness"       shelf frequency and gain together (percent)
//   3 "Ambience"         room, damping, width, wet and dry together (percent)
// Presets: "Remove Noise", "Add Ambience", "Flatten", "Overall Improvement",
// "Brighten". The output is 1024 samples late, and the reverb keeps sounding
// after the input stops.
//
// Stereo only: a host feeds a mono input to both channels. The VST build
// (TW_VST_BUILD) leaves the flag clear, as its shell does not read it.
//
// Everything but construction is the container's: see CFilterWrap for
// threads, in-place processing and allocation; the reverb's delay memory is
// allocated when processing starts.
#pragma once

#include "filterwrap.h"

class CGleam : public CFilterWrap {
public:
    CGleam();
    ~CGleam() override;
};
