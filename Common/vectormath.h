// Logarithm and exponential of lanes of doubles, for code that
// must round to the same floats as the library functions: the spectral
// magnitude law and the compander's curve. Inline, so that each build of a
// RunVectorPath body (vectorpath.h) gets its own copy.
#pragma once

#include <cstdint>

#include "vectorfloat.h"

// Lanes of doubles and of their bit patterns: four in two SSE2 or NEON
// registers or one AVX register, eight in twice as many. Casts between vector
// types reinterpret the bits. A kernel on eight lanes runs as two or four
// independent chains whose operations alternate, which keeps the processor's
// scheduler fed where one chain would leave it waiting.
typedef double V4d __attribute__((vector_size(32)));
typedef uint64_t V4u __attribute__((vector_size(32)));
typedef double V8d __attribute__((vector_size(64)));
typedef uint64_t V8u __attribute__((vector_size(64)));

// The companion types of a vector of floats.
template <typename Floats>
struct Wide;
template <>
struct Wide<V4f> {
    typedef V4i Ints;
    typedef V4d Doubles;
    typedef V4u Bits;
};
template <>
struct Wide<V8f> {
    typedef V8i Ints;
    typedef V8d Doubles;
    typedef V8u Bits;
};

// Floats or 32-bit integers as doubles, lane by lane: one conversion per AVX
// register. (__builtin_convertvector converts halves and merges them, and the
// merge ties the iterations of a loop together.)
template <typename Lanes>
__attribute__((always_inline)) inline void Widen(const Lanes& x, V4d& wide)
{
    wide = V4d{static_cast<double>(x[0]), static_cast<double>(x[1]), static_cast<double>(x[2]),
               static_cast<double>(x[3])};
}

template <typename Lanes>
__attribute__((always_inline)) inline void Widen(const Lanes& x, V8d& wide)
{
    wide = V8d{static_cast<double>(x[0]), static_cast<double>(x[1]), static_cast<double>(x[2]),
               static_cast<double>(x[3]), static_cast<double>(x[4]), static_cast<double>(x[5]),
               static_cast<double>(x[6]), static_cast<double>(x[7])};
}

// m = 2^e·f with f in [√½, √2), for positive normal floats m (other lanes
// give meaningless parts), and s = (f − 1)/(f + 1), |s| < 0.1716. (Results
// by reference: a 32-byte vector returned by value would change the ABI
// between the builds.)
template <typename Floats, typename Doubles>
__attribute__((always_inline)) inline void LogSplit(const Floats& m, Doubles& e, Doubles& s)
{
    typedef typename Wide<Floats>::Ints Ints;
    // The offset by the bits of √½ makes the exponent field step at √½
    // instead of 1.
    const Ints bits = (Ints)m;
    const Ints e32 = (bits - 0x3f3504f3) >> 23;
    const Floats f32 = (Floats)(bits - (e32 << 23));
    Widen(e32, e);
    Doubles f;
    Widen(f32, f);
    s = (f - 1.0) / (f + 1.0);
}

// ln f = 2·atanh(s) = 2s·P(s²) from the s of LogSplit, with P of degree 4
// fitted at Chebyshev nodes on s² in [0, 0.02944]: relative error below
// 4.3e-12; s = 0 (f = 1) gives exactly 0. Estrin's scheme keeps the
// dependency chain short.
template <typename Doubles>
__attribute__((always_inline)) inline void LnOfSplit(const Doubles& s, Doubles& lnf)
{
    const Doubles t = s * s;
    const Doubles t2 = t * t;
    const Doubles p01 = t * 0.3333333262373747 + 1.0000000000041798;
    const Doubles p23 = t * 0.142675254688993 + 0.2000019233718583;
    const Doubles series = p01 + t2 * (p23 + t2 * 0.11808180325150984);
    lnf = (s + s) * series;
}

// Both: m = 2^e·f and ln f.
template <typename Floats, typename Doubles>
__attribute__((always_inline)) inline void LogParts(const Floats& m, Doubles& e, Doubles& lnf)
{
    Doubles s;
    LogSplit(m, e, s);
    LnOfSplit(s, lnf);
}

template <typename Doubles>
struct BitsOf;
template <>
struct BitsOf<V4d> {
    typedef V4u Type;
};
template <>
struct BitsOf<V8d> {
    typedef V8u Type;
};

template <typename Doubles>
__attribute__((always_inline)) inline void Exp2(const Doubles& y, Doubles& power)
{
    typedef typename BitsOf<Doubles>::Type Bits;
    const double ln2 = 0.6931471805599453;
    const double round = 6755399441055744.0;  // 1.5·2^52: adding it rounds to whole
    const Doubles shifted = y + round;
    const Doubles n = shifted - round;
    const Doubles x = (y - n) * ln2;  // |x| < 0.3466

    const Doubles x2 = x * x;
    const Doubles x4 = x2 * x2;
    const Doubles e01 = x * 0.9999999999797716 + 1.0;
    const Doubles e23 = x * 0.1666666689115292 + 0.4999999999979767;
    const Doubles e45 = x * 0.008333266076972877 + 0.04166666689112447;
    const Doubles e67 = x * 0.0001991587846413009 + 0.0013888821649139832;
    const Doubles e03 = e01 + x2 * e23;
    const Doubles e47 = e45 + x2 * e67;
    const Doubles poly = e03 + x4 * (e47 + x4 * 2.4876178726890333e-05);

    // 2^n from the low bits of the rounded sum: n + 1023 into the exponent.
    const Doubles scale = (Doubles)(((Bits)shifted + 1023) << 52);
    power = poly * scale;
}

// Whether every lane of a mask is set.
template <typename Mask>
__attribute__((always_inline)) inline bool AllLanes(const Mask& mask)
{
    int32_t all = -1;
    for (unsigned i = 0; i < sizeof(Mask) / sizeof(int32_t); ++i)
        all &= mask[i];
    return all != 0;
}
