// Float vectors of four and eight lanes (GCC/Clang vector extensions; four
// lanes fill one SSE or NEON register, eight one AVX register or two of the
// others), with their unaligned loads and stores, lane choice, and the few
// lane shuffles the transforms need.
#pragma once

#include <cstdint>
#include <cstring>

typedef float V4f __attribute__((vector_size(16)));
typedef int32_t V4i __attribute__((vector_size(16)));

// Eight floats: one AVX register, or two SSE or NEON registers in the
// baseline build. Passed by reference only (by value they would change the
// ABI between the builds).
typedef float V8f __attribute__((vector_size(32)));
typedef int32_t V8i __attribute__((vector_size(32)));

#if defined(__clang__)
#define TW_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shufflevector(a, b, i0, i1, i2, i3)
#define TW_SHUFFLE8(a, b, i0, i1, i2, i3, i4, i5, i6, i7) __builtin_shufflevector(a, b, i0, i1, i2, i3, i4, i5, i6, i7)
#else
#define TW_SHUFFLE(a, b, i0, i1, i2, i3) __builtin_shuffle(a, b, V4i{i0, i1, i2, i3})
#define TW_SHUFFLE8(a, b, i0, i1, i2, i3, i4, i5, i6, i7) __builtin_shuffle(a, b, V8i{i0, i1, i2, i3, i4, i5, i6, i7})
#endif

inline V4f LoadV4f(const float* p)
{
    V4f v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

inline void StoreV4f(float* p, V4f v)
{
    std::memcpy(p, &v, sizeof(v));
}

inline V4f Splat(float x)
{
    return V4f{x, x, x, x};
}

// Lanes of a where mask is set, else of b.
inline V4f Select(V4i mask, V4f a, V4f b)
{
    return (V4f)((mask & (V4i)a) | (~mask & (V4i)b));
}

inline V4f Abs(V4f v)
{
    return (V4f)((V4i)v & 0x7fffffff);
}

inline void LoadV8f(V8f& v, const float* p)
{
    std::memcpy(&v, p, sizeof(v));
}

inline void StoreV8f(float* p, const V8f& v)
{
    std::memcpy(p, &v, sizeof(v));
}

// Either width, for code written once for four and eight lanes; the forms
// for one float serve as the one-lane width of such code.
inline void LoadLanes(float& v, const float* p)
{
    v = *p;
}

inline void LoadLanes(V4f& v, const float* p)
{
    v = LoadV4f(p);
}

inline void LoadLanes(V8f& v, const float* p)
{
    LoadV8f(v, p);
}

inline void StoreLanes(float* p, const float& v)
{
    *p = v;
}

inline void StoreLanes(float* p, const V4f& v)
{
    StoreV4f(p, v);
}

inline void StoreLanes(float* p, const V8f& v)
{
    StoreV8f(p, v);
}

inline V4f Reverse(V4f v)
{
    return TW_SHUFFLE(v, v, 3, 2, 1, 0);
}

// (a0, b0, a1, b1)
inline V4f InterleaveLow(V4f a, V4f b)
{
    return TW_SHUFFLE(a, b, 0, 4, 1, 5);
}

// (a2, b2, a3, b3)
inline V4f InterleaveHigh(V4f a, V4f b)
{
    return TW_SHUFFLE(a, b, 2, 6, 3, 7);
}

// Rows a to d become columns: afterwards a holds the old lanes 0 of a, b, c,
// d, and so on.
inline void Transpose(V4f& a, V4f& b, V4f& c, V4f& d)
{
    const V4f ab01 = InterleaveLow(a, b), ab23 = InterleaveHigh(a, b);
    const V4f cd01 = InterleaveLow(c, d), cd23 = InterleaveHigh(c, d);
    a = TW_SHUFFLE(ab01, cd01, 0, 1, 4, 5);
    b = TW_SHUFFLE(ab01, cd01, 2, 3, 6, 7);
    c = TW_SHUFFLE(ab23, cd23, 0, 1, 4, 5);
    d = TW_SHUFFLE(ab23, cd23, 2, 3, 6, 7);
}

// Lanes 0 and 2 of lo, then of hi.
inline V4f EvenLanes(V4f lo, V4f hi)
{
    return TW_SHUFFLE(lo, hi, 0, 2, 4, 6);
}

// Lanes 1 and 3 of lo, then of hi.
inline V4f OddLanes(V4f lo, V4f hi)
{
    return TW_SHUFFLE(lo, hi, 1, 3, 5, 7);
}

// Eight lanes from two fours, and the two fours of eight.
inline void JoinHalves(V4f low, V4f high, V8f& out)
{
    out = __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

inline V4f LowHalf(const V8f& v)
{
    return __builtin_shufflevector(v, v, 0, 1, 2, 3);
}

inline V4f HighHalf(const V8f& v)
{
    return __builtin_shufflevector(v, v, 4, 5, 6, 7);
}

// Lanes moved between registers and memory for code written once for one,
// four and eight lanes. The eight-lane forms shuffle only within each half of the
// vector and place the halves by their loads and stores: shuffles across the
// halves are slow where the processor splits eight lanes into two fours.

// The one lane at p.
inline void LoadReversed(float& v, const float* p)
{
    v = *p;
}

// The four lanes at p, reversed.
inline void LoadReversed(V4f& v, const float* p)
{
    v = Reverse(LoadV4f(p));
}

// The eight lanes at p, reversed.
inline void LoadReversed(V8f& v, const float* p)
{
    V8f swapped;
    JoinHalves(LoadV4f(p + 4), LoadV4f(p), swapped);
    v = TW_SHUFFLE8(swapped, swapped, 3, 2, 1, 0, 7, 6, 5, 4);
}

// Two eight-lane vectors as four runs of four at p: the first halves of a
// and b at p + first and four floats after it, the second halves at
// p + second and four after it.
inline void LoadRuns(const float* p, int32_t first, int32_t second, V8f& a, V8f& b)
{
    JoinHalves(LoadV4f(p + first), LoadV4f(p + second), a);
    JoinHalves(LoadV4f(p + first + 4), LoadV4f(p + second + 4), b);
}

inline void StoreRuns(float* p, int32_t first, int32_t second, const V8f& a, const V8f& b)
{
    StoreV4f(p + first, LowHalf(a));
    StoreV4f(p + first + 4, LowHalf(b));
    StoreV4f(p + second, HighHalf(a));
    StoreV4f(p + second + 4, HighHalf(b));
}

// (a0, b0, a1, b1, …) at p.
inline void StoreInterleaved(float* p, const float& a, const float& b)
{
    p[0] = a;
    p[1] = b;
}

inline void StoreInterleaved(float* p, const V4f& a, const V4f& b)
{
    StoreV4f(p, InterleaveLow(a, b));
    StoreV4f(p + 4, InterleaveHigh(a, b));
}

inline void StoreInterleaved(float* p, const V8f& a, const V8f& b)
{
    const V8f low = TW_SHUFFLE8(a, b, 0, 8, 1, 9, 4, 12, 5, 13);    // pairs 0, 1 | 4, 5
    const V8f high = TW_SHUFFLE8(a, b, 2, 10, 3, 11, 6, 14, 7, 15);  // pairs 2, 3 | 6, 7
    StoreRuns(p, 0, 8, low, high);
}

// The pairs of StoreInterleaved in reverse order: (aN, bN, …, a0, b0) at p,
// N the last lane.
inline void StoreInterleavedReversed(float* p, const float& a, const float& b)
{
    StoreInterleaved(p, a, b);
}

inline void StoreInterleavedReversed(float* p, const V4f& a, const V4f& b)
{
    StoreInterleaved(p, Reverse(a), Reverse(b));
}

inline void StoreInterleavedReversed(float* p, const V8f& a, const V8f& b)
{
    const V8f low = TW_SHUFFLE8(a, b, 3, 11, 2, 10, 7, 15, 6, 14);  // pairs 3, 2 | 7, 6
    const V8f high = TW_SHUFFLE8(a, b, 1, 9, 0, 8, 5, 13, 4, 12);   // pairs 1, 0 | 5, 4
    StoreRuns(p, 8, 0, low, high);
}

// The even and odd lanes of the interleaved pairs at p: the inverse of
// StoreInterleaved.
inline void LoadDeinterleaved(const float* p, float& even, float& odd)
{
    even = p[0];
    odd = p[1];
}

inline void LoadDeinterleaved(const float* p, V4f& even, V4f& odd)
{
    const V4f lo = LoadV4f(p), hi = LoadV4f(p + 4);
    even = EvenLanes(lo, hi);
    odd = OddLanes(lo, hi);
}

inline void LoadDeinterleaved(const float* p, V8f& even, V8f& odd)
{
    V8f a, b;
    LoadRuns(p, 0, 8, a, b);
    even = TW_SHUFFLE8(a, b, 0, 2, 8, 10, 4, 6, 12, 14);
    odd = TW_SHUFFLE8(a, b, 1, 3, 9, 11, 5, 7, 13, 15);
}

// The even and odd lanes of the pairs at p, each in reverse order: the
// inverse of StoreInterleavedReversed.
inline void LoadDeinterleavedReversed(const float* p, float& even, float& odd)
{
    LoadDeinterleaved(p, even, odd);
}

inline void LoadDeinterleavedReversed(const float* p, V4f& even, V4f& odd)
{
    LoadDeinterleaved(p, even, odd);
    even = Reverse(even);
    odd = Reverse(odd);
}

inline void LoadDeinterleavedReversed(const float* p, V8f& even, V8f& odd)
{
    V8f a, b;
    LoadRuns(p, 8, 0, a, b);
    even = TW_SHUFFLE8(a, b, 10, 8, 2, 0, 14, 12, 6, 4);
    odd = TW_SHUFFLE8(a, b, 11, 9, 3, 1, 15, 13, 7, 5);
}
