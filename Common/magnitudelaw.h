// The magnitude law of the spectral noise reduction.
//
// Each pair of a packed spectrum (pair 0 is DC with Nyquist, treated as one
// complex number) with m = hypot(re, im)·N, the magnitude in units where a
// full-scale sine at a bin centre has about 1, is multiplied by
// g = p·(m^p / m), formed in double and rounded to float; a pair of
// magnitude 0 becomes 0, and one whose magnitude is not a number or infinite
// becomes not a number. A bin thus leaves with magnitude p·m^p: with p = 1
// every gain is exactly 1.
#pragma once

#include <cstdint>

// The law for one magnitude m (already scaled by N) in the plain
// double-precision form; the reference for ApplySpectralGain.
float SpectralGainReference(float m, float p);

// Gains of lCount magnitudes (already scaled by N): 0 for a magnitude of 0,
// otherwise the law, equal to SpectralGainReference or one float ulp from it.
void SpectralGains(const float* pMagnitudes, float* pGains, int32_t lCount, float p);

// Applies the law to the lPairs pairs of a packed spectrum of 2·lPairs
// values; fScale is N, the factor that undoes the forward transform's 1/N.
void ApplySpectralGain(float* pSpectrum, int32_t lPairs, float fScale, float p);
