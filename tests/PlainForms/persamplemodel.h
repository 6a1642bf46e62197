// CPerSampleModel: the plain form of the reverb model (revmodel.h), one
// sample at a time: its own combs and allpasses, each stepped with its
// one-sample process(), on delay lines of the model's lengths, with the
// levels worked out from the setters' formulas.
#pragma once

#include <cstddef>
#include <vector>

#include "allpass.h"
#include "comb.h"

class CPerSampleModel {
public:
    // The model's setters' values (room size, damping, wet, dry, width).
    CPerSampleModel(float room, float damp, float wet, float dry, float width);

    // Freeze mode: no input, full feedback, no damping.
    void Freeze();

    // Both inputs present, separate outputs; mix adds into the outputs (and
    // counts a non-finite feed as silence), as processmix does.
    void Process(const float* inL, const float* inR, float* outL, float* outR, size_t n, bool mix);

private:
    float m_fGain, m_fWet1, m_fWet2, m_fDry;
    std::vector<float> m_Memory;
    comb m_Comb[2][8];
    allpass m_Allpass[2][4];
};
