#include "realfft.h"

#include <cmath>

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

// Decimation in time over the M complex values in bit-reversed order; the
// forward transform turns by e^(+iπ·j/h), the inverse by its conjugate.
template <bool kInverse>
void CRealFFT::Butterflies()
{
    const int32_t m = m_lHalf;
    float* __restrict re = m_pRe;
    float* __restrict im = m_pIm;

    // Spans 2 and 4 together: the twiddles are 1 and ±i.
    for (int32_t b = 0; b < m; b += 4) {
        const float ar = re[b] + re[b + 1], ai = im[b] + im[b + 1];
        const float br = re[b] - re[b + 1], bi = im[b] - im[b + 1];
        const float cr = re[b + 2] + re[b + 3], ci = im[b + 2] + im[b + 3];
        float dr = re[b + 2] - re[b + 3], di = im[b + 2] - im[b + 3];
        // d times +i (forward) or −i (inverse)
        const float tr = kInverse ? di : -di;
        const float ti = kInverse ? -dr : dr;
        re[b] = ar + cr;
        im[b] = ai + ci;
        re[b + 2] = ar - cr;
        im[b + 2] = ai - ci;
        re[b + 1] = br + tr;
        im[b + 1] = bi + ti;
        re[b + 3] = br - tr;
        im[b + 3] = bi - ti;
    }

    for (int32_t h = 4; h < m; h *= 2) {
        const float* __restrict wr = m_pTwRe + h;
        const float* __restrict wi = m_pTwIm + h;
        for (int32_t b = 0; b < m; b += 2 * h) {
            float* __restrict r0 = re + b;
            float* __restrict i0 = im + b;
            float* __restrict r1 = re + b + h;
            float* __restrict i1 = im + b + h;
            for (int32_t j = 0; j < h; ++j) {
                const float xr = r1[j], xi = i1[j];
                const float tr = kInverse ? wr[j] * xr + wi[j] * xi : wr[j] * xr - wi[j] * xi;
                const float ti = kInverse ? wr[j] * xi - wi[j] * xr : wr[j] * xi + wi[j] * xr;
                r1[j] = r0[j] - tr;
                i1[j] = i0[j] - ti;
                r0[j] += tr;
                i0[j] += ti;
            }
        }
    }
}

void CRealFFT::Forward(float* pData)
{
    const int32_t m = m_lHalf;
    if (m == 0)
        return;
    for (int32_t j = 0; j < m; ++j) {
        const int32_t r = m_pBitRev[j];
        m_pRe[j] = pData[2 * r];
        m_pIm[j] = pData[2 * r + 1];
    }
    Butterflies<false>();

    // Separate the spectra of the even (E) and odd (O) samples from Z = E + iO
    // and combine them: X[k] = E[k] + t^k·O[k], X[M−k] = conj(E[k] − t^k·O[k]).
    const float scale = 1.f / static_cast<float>(m_lSize);
    const float half = 0.5f * scale;
    pData[0] = (m_pRe[0] + m_pIm[0]) * scale;
    pData[1] = (m_pRe[0] - m_pIm[0]) * scale;
    for (int32_t k = 1; k <= m / 2; ++k) {
        const float zr = m_pRe[k], zi = m_pIm[k];
        const float yr = m_pRe[m - k], yi = m_pIm[m - k];
        const float er = half * (zr + yr), ei = half * (zi - yi);
        // O = −i/2·(Z − conj(Y))
        const float or_ = half * (zi + yi), oi = -half * (zr - yr);
        const float tr = m_pSplitRe[k], ti = m_pSplitIm[k];
        const float pr = tr * or_ - ti * oi, pi = tr * oi + ti * or_;
        pData[2 * k] = er + pr;
        pData[2 * k + 1] = ei + pi;
        if (k != m - k) {
            pData[2 * (m - k)] = er - pr;
            pData[2 * (m - k) + 1] = -(ei - pi);
        }
    }
}

void CRealFFT::Inverse(float* pData)
{
    const int32_t m = m_lHalf;
    if (m == 0)
        return;
    // Rebuild Z = E + iO (times 2, the inverse's scale) in bit-reversed order.
    const int32_t* rev = m_pBitRev;
    m_pRe[0] = pData[0] + pData[1];
    m_pIm[0] = pData[0] - pData[1];
    for (int32_t k = 1; k <= m / 2; ++k) {
        const float xr = pData[2 * k], xi = pData[2 * k + 1];
        const float yr = pData[2 * (m - k)], yi = pData[2 * (m - k) + 1];
        // E = (X + conj(Y))/2, O = (X − conj(Y))/2·conj(t^k); both doubled.
        const float er = xr + yr, ei = xi - yi;
        const float dr = xr - yr, di = xi + yi;
        const float tr = m_pSplitRe[k], ti = m_pSplitIm[k];
        const float or_ = dr * tr + di * ti, oi = di * tr - dr * ti;
        // Z[k] = E + iO, Z[M−k] = conj(E) + i·conj(O)
        m_pRe[rev[k]] = er - oi;
        m_pIm[rev[k]] = ei + or_;
        if (k != m - k) {
            m_pRe[rev[m - k]] = er + oi;
            m_pIm[rev[m - k]] = -ei + or_;
        }
    }
    Butterflies<true>();
    for (int32_t j = 0; j < m; ++j) {
        pData[2 * j] = m_pRe[j];
        pData[2 * j + 1] = m_pIm[j];
    }
}
