// CGate: the Auto Hush effect, a noise gate behind two controls. "Min Level"
// (dB, the gate's threshold display) drives the threshold one to one; "Decay"
// (ms, the gate's release display) drives attack 0.005 to 0.03 and release
// 0.015 to 0.175 together. Three factory presets: "Conversation", "Minimal",
// "Extreme". All behaviour at run time is the container's.
#pragma once

#include "filterwrap.h"

class CGate : public CFilterWrap {
public:
    CGate();
    ~CGate() override;
};
