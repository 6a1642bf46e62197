// CPerSampleCascade: the plain form of the tone remover (toneremove.h), its
// cascade one sample and one section at a time on copies of a filter's taps
// and histories. Each section: the step y = b0·x + b1·x1 + b2·x2 − a1·y1 −
// a2·y2 in this order; a zero, subnormal or non-finite y flushed to 0; the
// ring floor, the filter's one step beyond the peaking cascade (y and y1 to 0
// after two outputs in a row below CToneRemove::kRingFloor); a y beyond ±100
// output as 0 with x1 and y1 cleared; then the shift.
#pragma once

#include <cstdint>

#include "toneremove.h"

struct CPerSampleCascade {
    explicit CPerSampleCascade(const CToneRemove& filter);

    // One sample of channel ch through the first count sections.
    float Step(int ch, int32_t count, float x);

    _FilterTaps taps[CToneRemove::kMaxSections];
    _FilterState state[MAX_CHANNELS][CToneRemove::kMaxSections];
};
