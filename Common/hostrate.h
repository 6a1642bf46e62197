// A host's sample rate as the whole hertz an effect takes: negative rates
// and NaN give 0, fractions are cut off, rates of 2^32 or more give
// 4294967295. Shared by the plug-in adapters (float rates in VST, double in
// Audio Units).
#pragma once

#include <cstdint>
#include <type_traits>

template <class Rate>
inline uint32_t RateToHertz(Rate rate)
{
    static_assert(std::is_floating_point_v<Rate>, "a host's rate is a float or a double");
    if (!(rate > Rate(0)))
        return 0;
    if (rate >= Rate(4294967296.0))
        return 4294967295u;
    return static_cast<uint32_t>(rate);
}
