// MapChannels: the sample loop of a stateless filter that turns each input
// sample into one output sample on its own.
#pragma once

#include <cstdint>

#include "filter.h"

// Runs map(x) over the whole block of channel 0, then of channel 1. A channel
// whose input or output pointer is null is skipped and its output left as it
// is. The result replaces the output sample or, with add, is added to it.
// Each sample is read before it is written, so in == out is allowed.
template <typename Map>
inline void MapChannels(float** in, float** out, uint32_t samples, bool add, Map map)
{
    for (int32_t ch = 0; ch < MAX_CHANNELS; ++ch) {
        const float* x = in[ch];
        float* y = out[ch];
        if (x == nullptr || y == nullptr)
            continue;
        for (uint32_t i = 0; i < samples; ++i) {
            const float v = map(x[i]);
            y[i] = add ? y[i] + v : v;
        }
    }
}
