// Block forms of the two library expressions of the compander's curve,
// giving the library's own floats, bit for bit:
//   LevelsToDecibels: (float)(20.0 * std::log10((double)L)) for each L
//   PowersOfTen:      (float)std::pow(10.0, (double)e) for each e
//
// Four lanes at a time are computed in double by the kernels of vectormath.h
// (relative error below 5.4e-12). Where every double within 1e-11 of that
// result rounds to one float, the library's result (within a few 1e-16 of the
// true value) rounds to it too, and that float is taken; otherwise (about one
// lane in 3000) and for arguments outside the kernels' range (levels that are
// not positive normal floats, exponents beyond ±37) the lane is computed with
// the library function. Both run through RunVectorPath; neither allocates.
// The output may be the input.
#pragma once

#include <cstdint>

float LevelDecibelsReference(float level);
float PowerOfTenReference(float exponent);

void LevelsToDecibels(const float* pLevels, float* pDecibels, int32_t lCount);
void PowersOfTen(const float* pExponents, float* pPowers, int32_t lCount);
