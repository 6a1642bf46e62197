// CPerSampleCompander: the plain form of the compander (compander.h), one
// sample at a time on one channel, as plainly as the algorithm goes: the
// follower, the smoothing, the curve through Transform (the library's log10
// and pow), and the look-ahead as the input lookAhead samples earlier.
#pragma once

#include <cstddef>
#include <vector>

#include "compander.h"

class CPerSampleCompander {
public:
    // The compander's curve values and follower coefficients, from silence.
    explicit CPerSampleCompander(const CCompander& compander);

    std::vector<float> Process(const std::vector<float>& input, size_t lookAhead);

private:
    CCompander m_Curve;  // for Transform, with the same curve values
    float m_fAttack, m_fRelease, m_fSmoothNew, m_fSmoothOld;
};
