// A host's sample rate as the whole hertz an effect takes: negative rates
// and NaN give 0, fractions are cut off, rates of 2^32 or more give
// 4294967295. Shared by the plug-in adapters.
#pragma once

#include <cstdint>

inline uint32_t RateToHertz(float rate)
{
    if (!(rate > 0.f))
        return 0;
    if (rate >= 4294967296.f)
        return 4294967295u;
    return static_cast<uint32_t>(rate);
}
