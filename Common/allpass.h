// allpass: one Schroeder allpass of the reverb model. The delay buffer belongs
// to the model; the allpass only points into it. No lock, no allocation.
#pragma once

#include <cfloat>
#include <cmath>

#include "lineruns.h"
#include "source.h"
#include "vectorfloat.h"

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
        const float y = Step(m_pfBuffer + m_nIndex, x);
        if (++m_nIndex >= m_nSize)
            m_nIndex = 0;
        return y;
    }

    // The next n steps in place on io, n at most the buffer length: then
    // every delayed sample is read before its place is written, and the steps
    // are independent of each other. Inline, so that each vector build
    // (vectorpath.h) compiles its own.
    __attribute__((always_inline)) inline void ProcessBlock(float* io, int n)
    {
        auto run = [&](float* line, int k, int count) __attribute__((always_inline)) { Run(line, io + k, count); };
        m_nIndex = ForLineRuns(m_pfBuffer, m_nSize, m_nIndex, n, run);
    }

private:
    static constexpr float kStoreBound = 1000.f;

    __attribute__((always_inline)) inline void Run(float* line, float* io, int count)
    {
        const float feedback = m_fFeedback;
        int j = 0;
        for (; j + 8 <= count; j += 8)
            RunLanes<V8f>(line + j, io + j, feedback);
        for (; j + 4 <= count; j += 4)
            RunLanes<V4f>(line + j, io + j, feedback);
        for (; j < count; ++j)
            io[j] = Step(line + j, io[j]);
    }

    // Four or eight steps of Run; NaN is kept, as in Step.
    template <typename Lanes>
    __attribute__((always_inline)) static inline void RunLanes(float* line, float* io, float feedback)
    {
        typedef decltype(Lanes{} < Lanes{}) Mask;
        Lanes delayed, x;
        LoadLanes(delayed, line);
        LoadLanes(x, io);
        const Lanes size = (Lanes)((Mask)delayed & 0x7fffffff);
        const Mask flush = (size < FLT_MIN) | (delayed > kStoreBound) | (delayed < -kStoreBound);
        const Lanes b = (Lanes)((Mask)delayed & ~flush);
        StoreLanes(line, b * feedback + x);
        StoreLanes(io, b - x);
    }

    // The step on one place of the line, without moving on.
    inline float Step(float* place, float x)
    {
        float b = *place;
        if (std::fabs(b) < FLT_MIN)
            b = 0.f;
        if (b > kStoreBound || b < -kStoreBound)
            b = 0.f;
        *place = b * m_fFeedback + x;
        return b - x;
    }

    float m_fFeedback = 0.f;
    float* m_pfBuffer = nullptr;  // not owned
    int m_nSize = 0;
    int m_nIndex = 0;
};
