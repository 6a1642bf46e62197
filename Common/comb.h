// comb: one feedback comb of the reverb model, with a one-pole lowpass in its
// feedback path. The delay buffer belongs to the model; the comb only points
// into it. No lock, no allocation: the model's owner serialises the calls.
#pragma once

#include <cfloat>
#include <cmath>

#include "lineruns.h"
#include "numguard.h"
#include "source.h"
#include "vectorfloat.h"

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

    // The next n steps (n at most the buffer length, so each delayed sample
    // is read before its place is written) in three passes with the step's
    // arithmetic in its order. ReadBlock adds the outputs into sum and leaves
    // output·(1 − damping) in damped; Damp runs the lowpass of N combs side
    // by side, which turns damped into the filter stores; WriteBlock feeds
    // store·feedback + input back and moves on by n. Inline, so that each
    // vector build (vectorpath.h) compiles its own.
    __attribute__((always_inline)) inline void ReadBlock(float* sum, float* damped, int n)
    {
        const float damp2 = m_fDamp2;
        auto read = [&](float* line, int k, int count) __attribute__((always_inline)) {
            int j = 0;
            for (; j + 8 <= count; j += 8)
                ReadLanes<V8f>(line + j, sum + k + j, damped + k + j, damp2);
            for (; j + 4 <= count; j += 4)
                ReadLanes<V4f>(line + j, sum + k + j, damped + k + j, damp2);
            for (; j < count; ++j) {
                const float output = GuardFloat(line[j]);
                sum[k + j] += output;
                damped[k + j] = output * damp2;
            }
        };
        ForLineRuns(m_pfBuffer, m_nSize, m_nIndex, n, read);
    }

    // N a multiple of 4: four combs share a vector, one lane each, and the
    // groups run side by side; the rows of four samples are turned into
    // columns of four combs and back.
    template <int N>
    __attribute__((always_inline)) static inline void Damp(comb* const* combs, float* const* damped, int n)
    {
        static_assert(N % 4 == 0, "whole groups of four combs");
        constexpr int kGroups = N / 4;
        V4f store[kGroups], damp1[kGroups];
        for (int g = 0; g < kGroups; ++g) {
            comb* const* c = combs + 4 * g;
            store[g] = V4f{c[0]->m_fFilterStore, c[1]->m_fFilterStore, c[2]->m_fFilterStore, c[3]->m_fFilterStore};
            damp1[g] = V4f{c[0]->m_fDamp1, c[1]->m_fDamp1, c[2]->m_fDamp1, c[3]->m_fDamp1};
        }
        int k = 0;
        for (; k + 4 <= n; k += 4) {
            // column[g][j]: sample k + j of the four combs of group g.
            V4f column[kGroups][4];
            for (int g = 0; g < kGroups; ++g) {
                float* const* rows = damped + 4 * g;
                for (int j = 0; j < 4; ++j)
                    column[g][j] = LoadV4f(rows[j] + k);
                Transpose(column[g][0], column[g][1], column[g][2], column[g][3]);
            }
            // Step by step across the groups, so that their chains interleave.
            for (int j = 0; j < 4; ++j)
                for (int g = 0; g < kGroups; ++g)
                    column[g][j] = store[g] = NextStore(column[g][j], store[g], damp1[g]);
            for (int g = 0; g < kGroups; ++g) {
                float* const* rows = damped + 4 * g;
                Transpose(column[g][0], column[g][1], column[g][2], column[g][3]);
                for (int j = 0; j < 4; ++j)
                    StoreV4f(rows[j] + k, column[g][j]);
            }
        }
        for (; k < n; ++k)
            for (int g = 0; g < kGroups; ++g) {
                float* const* rows = damped + 4 * g;
                const V4f column = {rows[0][k], rows[1][k], rows[2][k], rows[3][k]};
                store[g] = NextStore(column, store[g], damp1[g]);
                for (int i = 0; i < 4; ++i)
                    rows[i][k] = store[g][i];
            }
        for (int g = 0; g < kGroups; ++g)
            for (int i = 0; i < 4; ++i)
                combs[4 * g + i]->m_fFilterStore = store[g][i];
    }

    __attribute__((always_inline)) inline void WriteBlock(const float* stores, const float* input, int n)
    {
        const float feedback = m_fFeedback;
        auto write = [&](float* line, int k, int count) __attribute__((always_inline)) {
            int j = 0;
            for (; j + 8 <= count; j += 8)
                WriteLanes<V8f>(line + j, stores + k + j, input + k + j, feedback);
            for (; j + 4 <= count; j += 4)
                WriteLanes<V4f>(line + j, stores + k + j, input + k + j, feedback);
            for (; j < count; ++j)
                line[j] = stores[k + j] * feedback + input[k + j];
        };
        m_nIndex = ForLineRuns(m_pfBuffer, m_nSize, m_nIndex, n, write);
    }

private:
    static constexpr float kStoreBound = 1000.f;

    // Four or eight steps of ReadBlock: the delayed samples flushed to 0 when
    // zero, subnormal, infinite or NaN, added into sum, times 1 − damping into
    // damped.
    template <typename Lanes>
    __attribute__((always_inline)) static inline void ReadLanes(const float* line, float* sum, float* damped,
                                                                float damp2)
    {
        typedef decltype(Lanes{} < Lanes{}) Mask;
        Lanes delayed, total;
        LoadLanes(delayed, line);
        LoadLanes(total, sum);
        const Lanes size = (Lanes)((Mask)delayed & 0x7fffffff);
        const Lanes output = (Lanes)((Mask)delayed & ((size >= FLT_MIN) & (size <= FLT_MAX)));
        StoreLanes(sum, total + output);
        StoreLanes(damped, output * damp2);
    }

    // Four or eight steps of WriteBlock.
    template <typename Lanes>
    __attribute__((always_inline)) static inline void WriteLanes(float* line, const float* stores, const float* input,
                                                                 float feedback)
    {
        Lanes store, x;
        LoadLanes(store, stores);
        LoadLanes(x, input);
        StoreLanes(line, store * feedback + x);
    }

    // The lowpass step of four combs: damped output plus store·damping, with
    // the flush and the ±1000 bound in one test (NaN fails it).
    __attribute__((always_inline)) static inline V4f NextStore(V4f damped, V4f store, V4f damp1)
    {
        const V4f v = damped + store * damp1;
        const V4f a = Abs(v);
        return Select((a >= FLT_MIN) & (a <= kStoreBound), v, Splat(0.f));
    }

    float m_fFeedback = 0.f;
    float m_fFilterStore = 0.f;  // memory of the lowpass
    float m_fDamp1 = 0.f;        // damping
    float m_fDamp2 = 1.f;        // 1 − damping
    float* m_pfBuffer = nullptr;  // not owned
    int m_nSize = 0;
    int m_nIndex = 0;
};
