#include "persamplemodel.h"

#include <cmath>

CPerSampleModel::CPerSampleModel(float room, float damp, float wet, float dry, float width)
    : m_fGain(0.015f), m_fWet1((width * 0.5f + 0.5f) * wet), m_fWet2(((1.f - width) * 0.5f) * wet), m_fDry(dry)
{
    const int combs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    const int allpasses[] = {556, 441, 341, 225};
    // The comb lengths add up to 11024 and the allpass lengths to 1563, so the left side takes
    // 12587 samples and the right side 12587 + 12·23 = 12863, 25450 in all. The lines hold
    // pointers into this buffer, so it must not be resized after this point.
    m_Memory.resize(25450);
    float* next = m_Memory.data();
    for (int side = 0; side < 2; ++side) {
        for (int c = 0; c < 8; ++c) {
            m_Comb[side][c].setbuffer(next, combs[c] + 23 * side);
            next += combs[c] + 23 * side;
            // A room of 0.5 gives a feedback of 0.84.
            m_Comb[side][c].setfeedback(room * 0.28f + 0.7f);
            m_Comb[side][c].setdamp(damp * 0.4f);
        }
        for (int a = 0; a < 4; ++a) {
            m_Allpass[side][a].setbuffer(next, allpasses[a] + 23 * side);
            next += allpasses[a] + 23 * side;
            m_Allpass[side][a].setfeedback(0.5f);
        }
    }
}

void CPerSampleModel::Freeze()
{
    // With gain 0 no input reaches the combs; a feedback of 1 with no damping keeps circulating
    // what they already hold.
    m_fGain = 0.f;
    for (auto& side : m_Comb)
        for (comb& c : side) {
            c.setfeedback(1.f);
            c.setdamp(0.f);
        }
}

void CPerSampleModel::Process(const float* inL, const float* inR, float* outL, float* outR, size_t n, bool mix)
{
    for (size_t i = 0; i < n; ++i) {
        float x = (inL[i] + inR[i]) * m_fGain;
        // Only the mixing form guards against a non-finite feed.
        if (mix && !std::isfinite(x))
            x = 0.f;
        float sum[2] = {0.f, 0.f};
        for (int c = 0; c < 8; ++c)
            for (int side = 0; side < 2; ++side)
                sum[side] += m_Comb[side][c].process(x);
        for (int a = 0; a < 4; ++a)
            for (int side = 0; side < 2; ++side)
                sum[side] = m_Allpass[side][a].process(sum[side]);
        // A width of 1 gives wet1 = wet and wet2 = 0, so the sides do not cross; a width of 0
        // gives each output half of both sides.
        const float mixL = (sum[0] * m_fWet1 + sum[1] * m_fWet2) + inL[i] * m_fDry;
        const float mixR = (sum[1] * m_fWet1 + sum[0] * m_fWet2) + inR[i] * m_fDry;
        outL[i] = mix ? outL[i] + mixL : mixL;
        outR[i] = mix ? outR[i] + mixR : mixR;
    }
}
