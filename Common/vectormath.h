// Logarithm and exponential of four lanes in double precision, for code that
// must round to the same floats as the library functions: the spectral
// magnitude law and the compander's curve. Inline, so that each build of a
// RunVectorPath body (vectorpath.h) gets its own copy. Results come back by
// reference: a 32-byte vector returned by value would change the ABI between
// the builds.
//
// Each kernel is a long chain of dependent operations; a loop over many lanes
// runs faster in several passes with a short chain each (the processor then
// overlaps the groups of one pass) than in one pass over the whole chain.
#pragma once

#include <cfloat>
#include <cstdint>

#include "vectorfloat.h"

// Four lanes of doubles and of their bit patterns, two SSE2 or NEON registers
// or one AVX register. Casts between vector types reinterpret the bits.
typedef double V4d __attribute__((vector_size(32)));
typedef uint64_t V4u __attribute__((vector_size(32)));

// Four floats or 32-bit integers as doubles, lane by lane: one conversion on
// AVX. (__builtin_convertvector converts two halves and merges them, and the
// merge ties the iterations of a loop together.)
template <typename Lanes>
__attribute__((always_inline)) inline void Widen(const Lanes& x, V4d& wide)
{
    wide = V4d{static_cast<double>(x[0]), static_cast<double>(x[1]), static_cast<double>(x[2]),
               static_cast<double>(x[3])};
}

// Lanes of m that hold positive normal floats (not zero, subnormal,
// negative, infinite or NaN).
__attribute__((always_inline)) inline V4i PositiveNormal(V4f m)
{
    return (m >= FLT_MIN) & (m <= FLT_MAX);
}

// m = 2^e·f with f in [√½, √2), and s = (f − 1)/(f + 1), |s| < 0.1716, for
// the lanes of m that hold positive normal floats; the others are split as 1
// (e = 0, s = 0), and their results are the caller's to replace. Returns the
// mask of the positive normal lanes.
__attribute__((always_inline)) inline V4i LogSplit(V4f m, V4d& e, V4d& s)
{
    const V4i normal = PositiveNormal(m);
    const V4i one = (V4i){} + 0x3f800000;
    // The offset by the bits of √½ makes the exponent field step at √½
    // instead of 1.
    const V4i bits = ((V4i)m & normal) | (one & ~normal);
    const V4i e32 = (bits - 0x3f3504f3) >> 23;
    const V4f f32 = (V4f)(bits - (e32 << 23));
    Widen(e32, e);
    V4d f;
    Widen(f32, f);
    s = (f - 1.0) / (f + 1.0);
    return normal;
}

// ln f = 2·atanh(s) = 2s·P(s²) from the s of LogSplit, with P of degree 4
// fitted at Chebyshev nodes on s² in [0, 0.02944]: relative error below
// 4.3e-12; s = 0 (f = 1) gives exactly 0. Estrin's scheme keeps the
// dependency chain short.
__attribute__((always_inline)) inline void LnOfSplit(const V4d& s, V4d& lnf)
{
    const V4d t = s * s;
    const V4d t2 = t * t;
    const V4d p01 = t * 0.3333333262373747 + 1.0000000000041798;
    const V4d p23 = t * 0.142675254688993 + 0.2000019233718583;
    const V4d series = p01 + t2 * (p23 + t2 * 0.11808180325150984);
    lnf = (s + s) * series;
}

// 2^y for |y| below 1022: y = n + r with n whole and |r| <= ½, e^(r·ln 2) by
// a polynomial of degree 8 fitted at Chebyshev nodes on [−0.3466, 0.3466]
// (relative error below 1.1e-12; r = 0 gives exactly 1), times 2^n built in
// the exponent field. In two steps: Exp2Reduce gives x = r·ln 2 and the sum
// that holds n in its low bits, Exp2Finish the power from them.
__attribute__((always_inline)) inline void Exp2Reduce(const V4d& y, V4d& shifted, V4d& x)
{
    const double ln2 = 0.6931471805599453;
    const double round = 6755399441055744.0;  // 1.5·2^52: adding it rounds to whole
    shifted = y + round;
    const V4d n = shifted - round;
    x = (y - n) * ln2;  // |x| < 0.3466
}

__attribute__((always_inline)) inline void Exp2Finish(const V4d& shifted, const V4d& x, V4d& power)
{
    const V4d x2 = x * x;
    const V4d x4 = x2 * x2;
    const V4d e01 = x * 0.9999999999797716 + 1.0;
    const V4d e23 = x * 0.1666666689115292 + 0.4999999999979767;
    const V4d e45 = x * 0.008333266076972877 + 0.04166666689112447;
    const V4d e67 = x * 0.0001991587846413009 + 0.0013888821649139832;
    const V4d e03 = e01 + x2 * e23;
    const V4d e47 = e45 + x2 * e67;
    const V4d poly = e03 + x4 * (e47 + x4 * 2.4876178726890333e-05);

    // 2^n from the low bits of the rounded sum: n + 1023 into the exponent.
    const V4d scale = (V4d)(((V4u)shifted + 1023) << 52);
    power = poly * scale;
}

__attribute__((always_inline)) inline void Exp2(const V4d& y, V4d& power)
{
    V4d shifted, x;
    Exp2Reduce(y, shifted, x);
    Exp2Finish(shifted, x, power);
}

inline bool AllLanes(V4i mask)
{
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
}
