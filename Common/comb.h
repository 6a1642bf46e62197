// comb: one feedback comb of the reverb model, with a one-pole lowpass in its
// feedback path. The delay buffer belongs to the model; the comb only points
// into it. No lock, no allocation: the model's owner serialises the calls.
#pragma once

#include "numguard.h"
#include "source.h"

class comb : public CSource {
public:
    comb() = default;

    void setbuffer(float* buffer, int size)
    {
        m_pfBuffer = buffer;
        m_nSize = size;
    }
    // Silences the comb: the buffer and the lowpass memory, which would
    // otherwise feed the old tail back in after a reset.
    void mute()
    {
        for (int i = 0; i < m_nSize; ++i)
            m_pfBuffer[i] = 0.f;
        m_fFilterStore = 0.f;
    }
    void setdamp(float value)
    {
        m_fDamp1 = value;
        m_fDamp2 = 1.f - value;
    }
    float getdamp() { return m_fDamp1; }
    void setfeedback(float value) { m_fFeedback = value; }
    float getfeedback() { return m_fFeedback; }

    // One step: the delayed sample comes out; the lowpassed output times the
    // feedback plus the input goes in. The output and the lowpass store are
    // flushed to 0 when zero, subnormal, infinite or NaN, and a store beyond
    // ±1000 restarts from 0, so nothing unbounded recirculates.
    inline float process(float input)
    {
        const float output = GuardFloat(m_pfBuffer[m_nIndex]);
        m_fFilterStore = GuardFloat(output * m_fDamp2 + m_fFilterStore * m_fDamp1);
        if (m_fFilterStore > kStoreBound || m_fFilterStore < -kStoreBound)
            m_fFilterStore = 0.f;
        m_pfBuffer[m_nIndex] = m_fFilterStore * m_fFeedback + input;
        if (++m_nIndex >= m_nSize)
            m_nIndex = 0;
        return output;
    }

private:
    static constexpr float kStoreBound = 1000.f;

    float m_fFeedback = 0.f;
    float m_fFilterStore = 0.f;  // memory of the lowpass
    float m_fDamp1 = 0.f;        // damping
    float m_fDamp2 = 1.f;        // 1 − damping
    float* m_pfBuffer = nullptr;  // not owned
    int m_nSize = 0;
    int m_nIndex = 0;
};
