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
// double-precision form; the reference for the fast form.
float SpectralGainReference(float m, float p);

// The law with tables for one exponent p, built on the first call with that
// p and kept until a call brings another: at a steady strength a magnitude
// costs three table lookups and a short series; a new strength first
// rebuilds the tables, at about the cost of one spectrum's gains. Neither
// call allocates. Not thread-safe: the owner keeps its calls apart.
class CMagnitudeLaw {
public:
    CMagnitudeLaw();

    // Gains of lCount magnitudes (already scaled by N): 0 for a magnitude of
    // 0, otherwise the law, equal to SpectralGainReference or one float ulp
    // from it.
    void Gains(const float* pMagnitudes, float* pGains, int32_t lCount, float p);

    // Applies the law to the lPairs pairs of a packed spectrum of 2·lPairs
    // values; fScale is N, the factor that undoes the forward transform's 1/N.
    void Apply(float* pSpectrum, int32_t lPairs, float fScale, float p);

private:
    // Builds the tables for p unless they hold it; returns whether the fast
    // form applies to p at all.
    bool Prepare(float p);
    bool ChunkGains(const float* pMagnitudes, float* pGains, int32_t lCount, float p, bool bFast);

    float m_fExponent;         // the p of the tables; NaN before the first
    double m_dSeries[4];       // C(q, k) for k = 1 to 4, q = p − 1
    double m_dPowers[256];     // p·2^(q·(E − 127)) for the exponent field E
    double m_dRoots[128];      // c_i^q for the centres c_i of the fraction intervals
};

// The same for one call, with tables of their own.
void SpectralGains(const float* pMagnitudes, float* pGains, int32_t lCount, float p);
void ApplySpectralGain(float* pSpectrum, int32_t lPairs, float fScale, float p);
