/*
 * Runs the tone remover's cascade on copies of a CToneRemove's taps and histories taken at
 * construction, so stepping it never changes the filter itself. Each Step carries one channel's
 * sample through the sections in order, each output feeding the next section, and updates that
 * channel's histories as it goes.
 */
#include "persamplecascade.h"

#include <algorithm>
#include <cmath>
#include <iterator>

CPerSampleCascade::CPerSampleCascade(const CToneRemove& filter)
{
    std::copy(std::begin(filter.m_Taps), std::end(filter.m_Taps), taps);
    for (int ch = 0; ch < MAX_CHANNELS; ++ch)
        std::copy(std::begin(filter.m_State[ch]), std::end(filter.m_State[ch]), state[ch]);
}

float CPerSampleCascade::Step(int ch, int32_t count, float x)
{
    // With count 0 the loop is skipped and x comes back unchanged; count must not exceed
    // kMaxSections.
    for (int32_t i = 0; i < count; ++i) {
        const _FilterTaps& t = taps[i];
        _FilterState& h = state[ch][i];
        float y = t.b0 * x + t.b1 * h.x1 + t.b2 * h.x2 - t.a1 * h.y1 - t.a2 * h.y2;
        if (!std::isnormal(y))
            y = 0.f;
        // h.y1 is still the previous output here, so this needs two small outputs in a row.
        if (std::fabs(y) < CToneRemove::kRingFloor && std::fabs(h.y1) < CToneRemove::kRingFloor) {
            y = 0.f;
            h.y1 = 0.f;
        }
        // After a clip the shift below moves the cleared x1 and y1 into x2 and y2, so only x1 (the
        // new input) is left non-zero.
        if (y > 100.f || y < -100.f) {
            y = 0.f;
            h.x1 = 0.f;
            h.y1 = 0.f;
        }
        h.x2 = h.x1;
        h.x1 = x;
        h.y2 = h.y1;
        h.y1 = y;
        x = y;
    }
    return x;
}
