#include "realfft.h"

#include <cmath>

#include "vectorfloat.h"
#include "vectorpath.h"

CRealFFT::CRealFFT()
    : m_lSize(0),
      m_lHalf(0),
      m_pRe(nullptr),
      m_pIm(nullptr),
      m_pTwRe(nullptr),
      m_pTwIm(nullptr),
      m_pSplitRe(nullptr),
      m_pSplitIm(nullptr),
      m_pBitRev(nullptr)
{
}

CRealFFT::~CRealFFT()
{
    Finish();
}

void CRealFFT::Finish()
{
    delete[] m_pRe;
    delete[] m_pIm;
    delete[] m_pTwRe;
    delete[] m_pTwIm;
    delete[] m_pSplitRe;
    delete[] m_pSplitIm;
    delete[] m_pBitRev;
    m_pRe = m_pIm = m_pTwRe = m_pTwIm = m_pSplitRe = m_pSplitIm = nullptr;
    m_pBitRev = nullptr;
    m_lSize = m_lHalf = 0;
}

void CRealFFT::Init(int32_t lLog2Size)
{
    Finish();
    const int32_t log2Size = lLog2Size < 3 ? 3 : (lLog2Size > 20 ? 20 : lLog2Size);
    const int32_t bits = log2Size - 1;
    m_lSize = int32_t{1} << log2Size;
    m_lHalf = m_lSize / 2;
    const int32_t m = m_lHalf;

    m_pRe = new float[m]();
    m_pIm = new float[m]();
    m_pTwRe = new float[m]();
    m_pTwIm = new float[m]();
    m_pSplitRe = new float[m / 2 + 1];
    m_pSplitIm = new float[m / 2 + 1];
    m_pBitRev = new int32_t[m];

    const double pi = 3.14159265358979323846;
    for (int32_t h = 1; h < m; h *= 2)
        for (int32_t j = 0; j < h; ++j) {
            m_pTwRe[h + j] = static_cast<float>(std::cos(pi * j / h));
            m_pTwIm[h + j] = static_cast<float>(std::sin(pi * j / h));
        }
    for (int32_t k = 0; k <= m / 2; ++k) {
        m_pSplitRe[k] = static_cast<float>(std::cos(2.0 * pi * k / m_lSize));
        m_pSplitIm[k] = static_cast<float>(std::sin(2.0 * pi * k / m_lSize));
    }
    for (int32_t j = 0; j < m; ++j) {
        int32_t r = 0;
        for (int32_t b = 0; b < bits; ++b)
            if (j & (int32_t{1} << b))
                r |= int32_t{1} << (bits - 1 - b);
        m_pBitRev[j] = r;
    }
}

namespace {

// t = w·x, or conj(w)·x for the inverse, of four or eight lanes.
template <bool kInverse, typename V>
__attribute__((always_inline)) inline void Twiddle(const V& wr, const V& wi, const V& xr, const V& xi, V& tr, V& ti)
{
    if (kInverse) {
        tr = wr * xr + wi * xi;
        ti = wr * xi - wi * xr;
    } else {
        tr = wr * xr - wi * xi;
        ti = wr * xi + wi * xr;
    }
}

// Where the lanes of a vector lie in memory: one run (OneRun), or two runs of
// four, the second `offset` floats after the first (TwoRuns: two blocks side
// by side in eight lanes; an offset of 0 repeats the first run).
struct OneRun {
    template <typename V>
    void Load(V& v, const float* p) const
    {
        LoadLanes(v, p);
    }
    template <typename V>
    void Store(float* p, const V& v) const
    {
        StoreLanes(p, v);
    }
};

struct TwoRuns {
    int32_t offset;
    void Load(V8f& v, const float* p) const
    {
        JoinHalves(LoadV4f(p), LoadV4f(p + offset), v);
    }
    void Store(float* p, const V8f& v) const
    {
        StoreV4f(p, LowHalf(v));
        StoreV4f(p + offset, HighHalf(v));
    }
};

// Spans 2h and 4h of the butterflies j to j + lanes − 1 of one block of 4h
// values at r and i (or of two blocks, as data places them): (x0, x1) and
// (x2, x3) by w_h^j, then (x0, x2) by w_2h^j and (x1, x3) by w_2h^(j+h).
template <bool kInverse, typename V, typename Place = OneRun>
__attribute__((always_inline)) inline void RadixFourGroup(float* r, float* i, const float* w1r, const float* w1i,
                                                          const float* w2r, const float* w2i, int32_t h,
                                                          const Place& data = Place{}, const Place& twiddles = Place{})
{
    V x0r, x0i, x1r, x1i, x2r, x2i, x3r, x3i, ar, ai, br, bi, tr, ti;
    data.Load(x0r, r);
    data.Load(x0i, i);
    data.Load(x1r, r + h);
    data.Load(x1i, i + h);
    data.Load(x2r, r + 2 * h);
    data.Load(x2i, i + 2 * h);
    data.Load(x3r, r + 3 * h);
    data.Load(x3i, i + 3 * h);
    twiddles.Load(ar, w1r);
    twiddles.Load(ai, w1i);
    // span 2h: (x0, x1) and (x2, x3) by w_h^j
    Twiddle<kInverse>(ar, ai, x1r, x1i, tr, ti);
    x1r = x0r - tr;
    x1i = x0i - ti;
    x0r = x0r + tr;
    x0i = x0i + ti;
    Twiddle<kInverse>(ar, ai, x3r, x3i, tr, ti);
    x3r = x2r - tr;
    x3i = x2i - ti;
    x2r = x2r + tr;
    x2i = x2i + ti;
    // span 4h: (x0, x2) by w_2h^j, (x1, x3) by w_2h^(j+h)
    twiddles.Load(br, w2r);
    twiddles.Load(bi, w2i);
    Twiddle<kInverse>(br, bi, x2r, x2i, tr, ti);
    data.Store(r + 2 * h, x0r - tr);
    data.Store(i + 2 * h, x0i - ti);
    data.Store(r, x0r + tr);
    data.Store(i, x0i + ti);
    twiddles.Load(br, w2r + h);
    twiddles.Load(bi, w2i + h);
    Twiddle<kInverse>(br, bi, x3r, x3i, tr, ti);
    data.Store(r + 3 * h, x1r - tr);
    data.Store(i + 3 * h, x1i - ti);
    data.Store(r + h, x1r + tr);
    data.Store(i + h, x1i + ti);
}

// Lanes in a vector of any width: eight, four or one (a float).
template <typename V>
constexpr int32_t kLanes = static_cast<int32_t>(sizeof(V) / sizeof(float));

// The lane type of one block.
template <typename V>
struct Lanes {
    using Type = V;
};

// block(Lanes<V>{}, k) for k from first up to end − 1 in blocks of eight
// while eight remain, then of four, then of one.
template <typename Block>
__attribute__((always_inline)) inline void EachBlock(int32_t first, int32_t end, const Block& block)
{
    int32_t k = first;
    for (; k + 8 <= end; k += 8)
        block(Lanes<V8f>{}, k);
    for (; k + 4 <= end; k += 4)
        block(Lanes<V4f>{}, k);
    for (; k < end; ++k)
        block(Lanes<float>{}, k);
}

// Separates the spectra of the even (E) and odd (O) samples from Z = E + iO
// for the k of one block of lanes and their mirrors M − k, and combines them:
// X[k] = E[k] + t^k·O[k], X[M−k] = conj(E[k] − t^k·O[k]). The mirrors are
// stored first.
template <typename V>
__attribute__((always_inline)) inline void CombineBlock(float* pData, const float* re, const float* im,
                                                        const float* splitRe, const float* splitIm, int32_t m,
                                                        int32_t k, float half)
{
    const int32_t mirror = m - k - (kLanes<V> - 1);
    V zr, zi, yr, yi, tr, ti;
    LoadLanes(zr, re + k);
    LoadLanes(zi, im + k);
    LoadReversed(yr, re + mirror);
    LoadReversed(yi, im + mirror);
    const V er = half * (zr + yr), ei = half * (zi - yi);
    // O = −i/2·(Z − conj(Y))
    const V or_ = half * (zi + yi), oi = -half * (zr - yr);
    LoadLanes(tr, splitRe + k);
    LoadLanes(ti, splitIm + k);
    const V pr = tr * or_ - ti * oi, pi = tr * oi + ti * or_;
    StoreInterleavedReversed(pData + 2 * mirror, er - pr, -(ei - pi));
    StoreInterleaved(pData + 2 * k, er + pr, ei + pi);
}

// The inverse of CombineBlock, doubled, in place in the interleaved
// spectrum: E = X + conj(Y), O = (X − conj(Y))·conj(t^k), then
// Z[k] = E + iO and Z[M−k] = conj(E) + i·conj(O). The mirrors are stored
// first.
template <typename V>
__attribute__((always_inline)) inline void RebuildBlock(float* pData, const float* splitRe, const float* splitIm,
                                                        int32_t m, int32_t k)
{
    float* direct = pData + 2 * k;
    float* mirror = pData + 2 * (m - k - (kLanes<V> - 1));
    V xr, xi, yr, yi, tr, ti;
    LoadDeinterleaved(direct, xr, xi);
    LoadDeinterleavedReversed(mirror, yr, yi);
    const V er = xr + yr, ei = xi - yi;
    const V dr = xr - yr, di = xi + yi;
    LoadLanes(tr, splitRe + k);
    LoadLanes(ti, splitIm + k);
    const V or_ = dr * tr + di * ti, oi = di * tr - dr * ti;
    StoreInterleavedReversed(mirror, er + oi, -ei + or_);
    StoreInterleaved(direct, er - oi, ei + or_);
}

// One block of lanes of the split arrays back into interleaved pairs.
template <typename V>
__attribute__((always_inline)) inline void InterleaveBlock(float* pData, const float* re, const float* im)
{
    V r, i;
    LoadLanes(r, re);
    LoadLanes(i, im);
    StoreInterleaved(pData, r, i);
}

// Spans 2 and 4 (twiddles 1 and ±i) of one group from its x0 to x3, real
// and imaginary parts, into the values for places b to b + 3: of one group
// (float) or of four groups side by side (V4f).
template <bool kInverse, typename T>
__attribute__((always_inline)) inline void FirstGroup(const T* xr, const T* xi, T* r, T* i)
{
    const T ar = xr[0] + xr[1], ai = xi[0] + xi[1];
    const T br = xr[0] - xr[1], bi = xi[0] - xi[1];
    const T cr = xr[2] + xr[3], ci = xi[2] + xi[3];
    const T dr = xr[2] - xr[3], di = xi[2] - xi[3];
    // d times +i (forward) or −i (inverse)
    const T tr = kInverse ? di : -di;
    const T ti = kInverse ? -dr : dr;
    r[0] = ar + cr;
    i[0] = ai + ci;
    r[1] = br + tr;
    i[1] = bi + ti;
    r[2] = ar - cr;
    i[2] = ai - ci;
    r[3] = br - tr;
    i[3] = bi - ti;
}

}  // namespace

// The first two radix-2 passes one group b at a time, which takes the source
// indexes rev(b) + {0, M/2, M/4, 3M/4}: the form of FirstPasses for
// transforms of fewer than 32 samples.
template <bool kInverse>
void CRealFFT::FirstPassesOneByOne(const float* pSource)
{
    const int32_t m = m_lHalf;
    const int32_t offsets[4] = {0, m / 2, m / 4, m / 2 + m / 4};
    for (int32_t b = 0; b < m; b += 4) {
        float xr[4], xi[4];
        for (int q = 0; q < 4; ++q) {
            xr[q] = pSource[2 * (m_pBitRev[b] + offsets[q])];
            xi[q] = pSource[2 * (m_pBitRev[b] + offsets[q]) + 1];
        }
        FirstGroup<kInverse>(xr, xi, m_pRe + b, m_pIm + b);
    }
}

// The first two radix-2 passes, with the groups in the order of j = rev(b),
// four at a time in vector lanes, so that their sources are read as runs;
// the four results of each group are turned from lanes into a run of four
// for its place b = rev(j).
template <bool kInverse>
__attribute__((always_inline)) inline void CRealFFT::FirstPasses(const float* pSource)
{
    const int32_t m = m_lHalf;
    const int32_t quarter = m / 4;
    if (quarter < 4) {
        FirstPassesOneByOne<kInverse>(pSource);
        return;
    }
    const int32_t offsets[4] = {0, m / 2, quarter, m / 2 + quarter};
    for (int32_t j = 0; j < quarter; j += 4) {
        V4f xr[4], xi[4];
        for (int q = 0; q < 4; ++q) {
            const float* x = pSource + 2 * (j + offsets[q]);
            const V4f lo = LoadV4f(x), hi = LoadV4f(x + 4);
            xr[q] = EvenLanes(lo, hi);
            xi[q] = OddLanes(lo, hi);
        }
        V4f r[4], i[4];
        FirstGroup<kInverse>(xr, xi, r, i);
        Transpose(r[0], r[1], r[2], r[3]);
        Transpose(i[0], i[1], i[2], i[3]);
        for (int lane = 0; lane < 4; ++lane) {
            const int32_t b = m_pBitRev[j + lane];
            StoreV4f(m_pRe + b, r[lane]);
            StoreV4f(m_pIm + b, i[lane]);
        }
    }
}

// The remaining radix-2 passes of the decimation in time, from span 8 on,
// two at a time (spans 2h and 4h in one sweep over the data, the same
// arithmetic as two sweeps), eight butterflies per vector (while h is 4,
// those of two blocks side by side). The forward transform turns by
// e^(+iπ·j/h), the inverse by its conjugate.
template <bool kInverse>
__attribute__((always_inline)) inline void CRealFFT::Butterflies()
{
    const int32_t m = m_lHalf;
    float* __restrict re = m_pRe;
    float* __restrict im = m_pIm;
    int32_t h = 4;
    for (; 4 * h <= m; h *= 4) {
        const float* w1r = m_pTwRe + h;  // w_h^j
        const float* w1i = m_pTwIm + h;
        const float* w2r = m_pTwRe + 2 * h;  // w_2h^j and w_2h^(j+h)
        const float* w2i = m_pTwIm + 2 * h;
        int32_t b = 0;
        if (h == 4) {
            // Blocks of sixteen: two side by side in eight lanes.
            for (; b + 32 <= m; b += 32)
                RadixFourGroup<kInverse, V8f>(re + b, im + b, w1r, w1i, w2r, w2i, h, TwoRuns{16}, TwoRuns{0});
        }
        for (; b < m; b += 4 * h) {
            int32_t j = 0;
            for (; j + 8 <= h; j += 8)
                RadixFourGroup<kInverse, V8f>(re + b + j, im + b + j, w1r + j, w1i + j, w2r + j, w2i + j, h);
            for (; j < h; j += 4)
                RadixFourGroup<kInverse, V4f>(re + b + j, im + b + j, w1r + j, w1i + j, w2r + j, w2i + j, h);
        }
    }
    if (2 * h <= m) {
        // One single pass left (M an odd power of 2).
        const float* wr = m_pTwRe + h;
        const float* wi = m_pTwIm + h;
        for (int32_t b = 0; b < m; b += 2 * h) {
            for (int32_t j = 0; j < h; j += 4) {
                float* r = re + b + j;
                float* i = im + b + j;
                const V4f x0r = LoadV4f(r), x0i = LoadV4f(i);
                V4f tr, ti;
                Twiddle<kInverse>(LoadV4f(wr + j), LoadV4f(wi + j), LoadV4f(r + h), LoadV4f(i + h), tr, ti);
                StoreV4f(r + h, x0r - tr);
                StoreV4f(i + h, x0i - ti);
                StoreV4f(r, x0r + tr);
                StoreV4f(i, x0i + ti);
            }
        }
    }
}

void CRealFFT::Forward(float* pData)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        const int32_t m = m_lHalf;
        if (m == 0)
            return;
        FirstPasses<false>(pData);
        Butterflies<false>();

        // Separate the spectra of the even (E) and odd (O) samples from Z = E + iO
        // and combine them: X[k] = E[k] + t^k·O[k], X[M−k] = conj(E[k] − t^k·O[k]).
        const float scale = 1.f / static_cast<float>(m_lSize);
        const float half = 0.5f * scale;
        pData[0] = (m_pRe[0] + m_pIm[0]) * scale;
        pData[1] = (m_pRe[0] - m_pIm[0]) * scale;
        // k = 1 to M/2 with their mirrors M − k (reversed lanes). The block
        // holding k = M/2 has it on both sides; the direct value is stored last.
        EachBlock(1, m / 2 + 1, [&](auto lanes, int32_t k) TW_VECTOR_BODY {
            CombineBlock<typename decltype(lanes)::Type>(pData, m_pRe, m_pIm, m_pSplitRe, m_pSplitIm, m, k, half);
        });
    });
}

void CRealFFT::Inverse(float* pData)
{
    RunVectorPath([&]() TW_VECTOR_BODY {
        const int32_t m = m_lHalf;
        if (m == 0)
            return;
        // Rebuild Z = E + iO (times 2, the inverse's scale) in place, interleaved.
        const float x0 = pData[0], xm = pData[1];
        pData[0] = x0 + xm;
        pData[1] = x0 - xm;
        EachBlock(1, m / 2 + 1, [&](auto lanes, int32_t k) TW_VECTOR_BODY {
            RebuildBlock<typename decltype(lanes)::Type>(pData, m_pSplitRe, m_pSplitIm, m, k);
        });
        FirstPasses<true>(pData);
        Butterflies<true>();
        EachBlock(0, m, [&](auto lanes, int32_t j) TW_VECTOR_BODY {
            InterleaveBlock<typename decltype(lanes)::Type>(pData + 2 * j, m_pRe + j, m_pIm + j);
        });
    });
}
