// Numerical guards shared by the filters.
#pragma once

#include <cmath>
#include <cstdint>

// A float that is zero, subnormal, infinite or not a number becomes exactly 0.
inline float GuardFloat(float x)
{
    return std::isnormal(x) ? x : 0.f;
}

// Truncates toward zero into [lo, hi]; NaN gives lo. Every float-to-integer
// conversion of a count, a length or an index goes through here, so no value
// from a host reaches an undefined conversion.
inline int32_t TruncClamp(double v, int32_t lo, int32_t hi)
{
    if (!(v >= static_cast<double>(lo)))
        return lo;
    if (v >= static_cast<double>(hi))
        return hi;
    return static_cast<int32_t>(v);
}

// A normalised value held to [0, 1]; NaN gives 0.
inline float ClampUnit(float v)
{
    if (!(v > 0.f))
        return 0.f;
    return v < 1.f ? v : 1.f;
}
