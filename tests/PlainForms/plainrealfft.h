// CPlainRealFFT: the plain form of the real FFT (realfft.h), with the
// transform's own arithmetic in its plainest float form: the N/2 complex
// values (even samples real, odd imaginary) in bit-reversed order, radix-2
// passes span by span (the first by 1, the second by ±i, the later ones by
// the twiddles e^(±iπ·j/h), each rounded from double), then the split into
// the real spectrum; the inverse undoes the split first. Same packed layout
// and scaling as CRealFFT.
#pragma once

#include <cstdint>
#include <vector>

class CPlainRealFFT {
public:
    // N = 2^bits real samples.
    explicit CPlainRealFFT(int32_t bits);

    void Forward(float* x);
    void Inverse(float* x);

private:
    void Passes(bool inverse);
    float SplitRe(int32_t k) const;
    float SplitIm(int32_t k) const;

    int32_t n, m;
    std::vector<float> re, im;
};
