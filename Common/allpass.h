// allpass: one Schroeder allpass of the reverb model. The delay buffer belongs
// to the model; the allpass only points into it. No lock, no allocation.
#pragma once

#include <cfloat>
#include <cmath>

#include "source.h"

class allpass : public CSource {
public:
    allpass() = default;

    void setbuffer(float* buffer, int size)
    {
        m_pfBuffer = buffer;
        m_nSize = size;
    }
    void mute()
    {
        for (int i = 0; i < m_nSize; ++i)
            m_pfBuffer[i] = 0.f;
    }
    void setfeedback(float value) { m_fFeedback = value; }
    float getfeedback() { return m_fFeedback; }

    // One step: the delayed sample b, flushed to 0 when zero or subnormal and
    // restarted from 0 beyond ±1000 (which also catches infinity), feeds
    // b·feedback + x back and comes out as b − x.
    inline float process(float x)
    {
        float b = m_pfBuffer[m_nIndex];
        if (std::fabs(b) < FLT_MIN)
            b = 0.f;
        if (b > kStoreBound || b < -kStoreBound)
            b = 0.f;
        m_pfBuffer[m_nIndex] = b * m_fFeedback + x;
        if (++m_nIndex >= m_nSize)
            m_nIndex = 0;
        return b - x;
    }

private:
    static constexpr float kStoreBound = 1000.f;

    float m_fFeedback = 0.f;
    float* m_pfBuffer = nullptr;  // not owned
    int m_nSize = 0;
    int m_nIndex = 0;
};
