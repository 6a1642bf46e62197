// CRealFFT: in-place FFT of N = 2^k real samples in the packed layout of the
// spectral noise reduction.
//
// Forward: element 0 holds the real value at DC, element 1 the real value at
// the Nyquist frequency, elements 2k and 2k + 1 the real and imaginary part of
// bin k for k = 1 to N/2 − 1, with X[k] = (1/N)·Σ x[n]·e^(+2πi·k·n/N).
// Inverse is its exact inverse: x[n] = Σ over all N bins of X[k]·e^(−2πi·k·n/N).
//
// The N real samples are transformed as N/2 complex values (even samples real,
// odd imaginary) by a radix-2 decimation in time on split real and imaginary
// arrays, two passes per sweep over the data, eight butterflies per vector
// where the size allows; then the spectra of the even and odd samples are
// separated and combined into the real spectrum, eight bins at a time, then
// four, then one (each formula written once for every width).
// Twiddles are tabulated in double and rounded to float once, in Init.
// Plain form: CPlainRealFFT (tests/PlainForms/plainrealfft.h).
//
// Init allocates; Forward and Inverse never do. Not thread-safe: the owner
// keeps its calls apart.
#pragma once

#include <cstdint>

#include "source.h"

class CRealFFT : public CSource {
public:
    CRealFFT();
    ~CRealFFT();

    CRealFFT(const CRealFFT&) = delete;
    CRealFFT& operator=(const CRealFFT&) = delete;

    // Sizes for N = 2^lLog2Size real samples, lLog2Size from 3 to 20 (held to
    // that range).
    void Init(int32_t lLog2Size);
    void Finish();
    int32_t GetSize() const { return m_lSize; }

    void Forward(float* pData);
    void Inverse(float* pData);

private:
    template <bool kInverse>
    void FirstPasses(const float* pSource);
    template <bool kInverse>
    void FirstPassesOneByOne(const float* pSource);
    template <bool kInverse>
    void Butterflies();

    int32_t m_lSize;   // N real samples
    int32_t m_lHalf;   // M = N/2 complex values
    float* m_pRe;      // work, M
    float* m_pIm;      // work, M
    float* m_pTwRe;    // stage twiddles e^(+iπ·j/h) at [h + j], j < h, h = 1, 2, 4 … M/2
    float* m_pTwIm;
    float* m_pSplitRe; // e^(+2πi·k/N), k = 0 to M/2
    float* m_pSplitIm;
    int32_t* m_pBitRev; // bit-reversed index, M entries
};
