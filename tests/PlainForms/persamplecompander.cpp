/*
 * Copies a CCompander's curve values into m_Curve and keeps its follower coefficients. Each
 * Process call starts from silence, because envelope and smoothed are local and begin at 0.
 */
#include "persamplecompander.h"

#include <cmath>

CPerSampleCompander::CPerSampleCompander(const CCompander& c)
    : m_fAttack(c.m_fAttack), m_fRelease(c.m_fRelease), m_fSmoothNew(c.m_fSmoothNew), m_fSmoothOld(c.m_fSmoothOld)
{
    m_Curve.m_fPreGain = c.m_fPreGain;
    m_Curve.m_fCompressThreshold = c.m_fCompressThreshold;
    m_Curve.m_fExpandThreshold = c.m_fExpandThreshold;
    m_Curve.m_fPostGain = c.m_fPostGain;
    m_Curve.m_fCompressSlope = c.m_fCompressSlope;
    m_Curve.m_fExpandFactor = c.m_fExpandFactor;
}

std::vector<float> CPerSampleCompander::Process(const std::vector<float>& input, size_t lookAhead)
{
    std::vector<float> output(input.size());
    float envelope = 0.f, smoothed = 0.f;
    for (size_t s = 0; s < input.size(); ++s) {
        const float r = std::fabs(input[s]);
        // The first lookAhead outputs are silence: with lookAhead 2, outputs 0 and 1 are 0 and
        // output 2 uses input 0.
        const float delayed = s >= lookAhead ? input[s - lookAhead] : 0.f;
        const float e = envelope;
        const float follow = r >= e ? e + (r - e) * m_fAttack : e + (r - e) * m_fRelease;
        float level = follow * m_fSmoothNew + m_fSmoothOld * smoothed;
        if (!std::isfinite(level))
            level = 0.f;
        // smoothed keeps the level before the floor and the knee below, while envelope takes the
        // adjusted level at the end of the step.
        smoothed = level;
        // The floor keeps the division by level below away from zero.
        if (static_cast<double>(level) < 0.001)
            level = static_cast<float>(0.001);
        // Above 20 only 0.9 of the excess is kept: a level of 30 becomes 29.
        if (level > 20.f)
            level = (level - 20.f) * 0.9f + 20.f;
        output[s] = (m_Curve.Transform(level) / level) * delayed;
        envelope = level;
    }
    return output;
}
