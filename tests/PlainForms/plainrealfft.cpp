/*
 * Treats the N real samples as N/2 complex values, runs an in-place radix-2 complex transform in
 * Passes over re and im, and separates the spectra of the even and odd samples with the split
 * twiddles. Forward leaves the packed spectrum in x: x[0] holds the DC term and x[1] the Nyquist
 * term, both real, followed by bins 1 to m−1 as (re, im) pairs. Inverse rebuilds the complex
 * values from the spectrum before running Passes, then interleaves the result back into x. The
 * Inverse adds no scale of its own; the 1/N is applied only in Forward.
 */
#include "plainrealfft.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

CPlainRealFFT::CPlainRealFFT(int32_t bits) : n(int32_t{1} << bits), m(n / 2), re(m), im(m) {}

void CPlainRealFFT::Passes(bool inverse)
{
    // bits here is log2 of m, one less than the constructor's: an argument of 4 gives n 16, m 8
    // and 3 here.
    int32_t bits = 0;
    while ((int32_t{1} << bits) < m)
        ++bits;
    // With 3 bits, j = 1 (001) pairs with 4 (100) and j = 3 (011) pairs with 6 (110); the r > j
    // test swaps each pair only once.
    for (int32_t j = 0; j < m; ++j) {
        int32_t r = 0;
        for (int32_t b = 0; b < bits; ++b)
            if (j & (int32_t{1} << b))
                r |= int32_t{1} << (bits - 1 - b);
        if (r > j) {
            std::swap(re[j], re[r]);
            std::swap(im[j], im[r]);
        }
    }
    // h is half the span: each block of 2h values is combined from its two halves.
    for (int32_t h = 1; h < m; h *= 2)
        for (int32_t b = 0; b < m; b += 2 * h)
            for (int32_t j = 0; j < h; ++j) {
                float& xr = re[b + j + h];
                float& xi = im[b + j + h];
                float tr, ti;
                // The twiddle is 1 when h is 1 and exactly i when h is 2 and j is 1, so neither
                // goes through rounded cos and sin. The forward pass multiplies by cos + i·sin,
                // the inverse by its conjugate.
                if (h == 1) {
                    tr = xr;
                    ti = xi;
                } else if (h == 2 && j == 1) {
                    tr = inverse ? xi : -xi;  // times −i or +i
                    ti = inverse ? -xr : xr;
                } else {
                    const float wr = static_cast<float>(std::cos(kPi * j / h));
                    const float wi = static_cast<float>(std::sin(kPi * j / h));
                    tr = inverse ? wr * xr + wi * xi : wr * xr - wi * xi;
                    ti = inverse ? wr * xi - wi * xr : wr * xi + wi * xr;
                }
                // The upper value is written first, from the old lower value; the lower value is
                // only overwritten after that.
                xr = re[b + j] - tr;
                xi = im[b + j] - ti;
                re[b + j] = re[b + j] + tr;
                im[b + j] = im[b + j] + ti;
            }
}

float CPlainRealFFT::SplitRe(int32_t k) const
{
    return static_cast<float>(std::cos(2.0 * kPi * k / n));
}

float CPlainRealFFT::SplitIm(int32_t k) const
{
    return static_cast<float>(std::sin(2.0 * kPi * k / n));
}

void CPlainRealFFT::Forward(float* x)
{
    for (int32_t j = 0; j < m; ++j) {
        re[j] = x[2 * j];
        im[j] = x[2 * j + 1];
    }
    Passes(false);
    const float scale = 1.f / static_cast<float>(n), half = 0.5f * scale;
    // The DC term is the sum of all samples times 1/N; the Nyquist term is their alternating sum
    // times 1/N.
    x[0] = (re[0] + im[0]) * scale;
    x[1] = (re[0] - im[0]) * scale;
    // Bins k and m−k are built together from the same two values. At k = m/2 they are the same
    // bin, so it is written only once; with m = 1 the loop does not run.
    for (int32_t k = 1; k <= m / 2; ++k) {
        const float er = half * (re[k] + re[m - k]), ei = half * (im[k] - im[m - k]);
        const float or_ = half * (im[k] + im[m - k]), oi = -half * (re[k] - re[m - k]);
        const float pr = SplitRe(k) * or_ - SplitIm(k) * oi, pi = SplitRe(k) * oi + SplitIm(k) * or_;
        x[2 * k] = er + pr;
        x[2 * k + 1] = ei + pi;
        if (k != m - k) {
            x[2 * (m - k)] = er - pr;
            x[2 * (m - k) + 1] = -(ei - pi);
        }
    }
}

void CPlainRealFFT::Inverse(float* x)
{
    // Undoes Forward's DC and Nyquist step, with no halving.
    const float x0 = x[0], xm = x[1];
    re[0] = x0 + xm;
    im[0] = x0 - xm;
    // Each bin pair is recombined into complex values k and m−k, which are the mirror of Forward's
    // split.
    for (int32_t k = 1; k <= m / 2; ++k) {
        const float xr = x[2 * k], xi = x[2 * k + 1], yr = x[2 * (m - k)], yi = x[2 * (m - k) + 1];
        const float er = xr + yr, ei = xi - yi, dr = xr - yr, di = xi + yi;
        const float or_ = dr * SplitRe(k) + di * SplitIm(k), oi = di * SplitRe(k) - dr * SplitIm(k);
        re[k] = er - oi;
        im[k] = ei + or_;
        re[m - k] = er + oi;
        im[m - k] = -ei + or_;
    }
    Passes(true);
    for (int32_t j = 0; j < m; ++j) {
        x[2 * j] = re[j];
        x[2 * j + 1] = im[j];
    }
}
