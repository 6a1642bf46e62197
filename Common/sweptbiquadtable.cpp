#include "sweptbiquadtable.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Top of the swept filters' frequency law: 10 Hz at 0, about 23988 Hz at 1
// (the float value of 2398.8005).
constexpr double kSweptFrequencyTop = 2398.800537109375;
constexpr float kLimitDivisor = 2.01f;  // entry frequencies stay below sr / 2.01
constexpr int32_t kRebaseSteps = static_cast<int32_t>(CSweptBiQuadTable::kRebaseEntries);

const char* const kFilterChoices[] = {"Low P", "High P", "Band P", "Notch", "All P", "EQ", "Low Sh", "High Sh"};
const char* const kLFOChoices[] = {"Sine", "Triangle", "Saw", "Square", "Random"};

const float kTriangle[CSweptBiQuadTable::kEntries] = {0.f,  0.25f,  0.5f,  0.75f,  1.f,   0.75f,  0.5f,  0.25f,
                                                      0.f, -0.25f, -0.5f, -0.75f, -1.f, -0.75f, -0.5f, -0.25f};

}  // namespace

CSweptBiQuadTable::CSweptBiQuadTable()
    : m_taps{},
      m_curTaps{},
      m_fRate(0.f),
      m_dStep(0.0),
      m_dPosition(0.0),
      m_lLastStep(0),
      m_lPhaseSteps(0),
      m_bRandom(false),
      m_lFromEntry{},
      m_lToEntry{},
      m_lCountdown(0),
      m_dAnchor(0.0),
      m_lWhole(0),
      m_fFraction(0.f)
{
}

const char* CSweptBiQuadTable::FilterChoiceText(float v)
{
    const int32_t k = MapFilterType(v);
    return k >= 0 && k < 8 ? kFilterChoices[k] : "???";
}

const char* CSweptBiQuadTable::LFOChoiceText(float v)
{
    const int32_t k = TruncClamp((v * 5.f) * 0.999f, -1, 5);
    return k >= 0 && k < 5 ? kLFOChoices[k] : "???";
}

void CSweptBiQuadTable::SetRate(float v, float sampleRate)
{
    m_fRate = static_cast<float>(std::pow(10.0, static_cast<double>(v * 3.f)) / 50.0);
    const float step = m_fRate * 16.f / sampleRate;
    // A rate of 0 Hz or a host value of NaN or far beyond 1 would make the
    // step infinite or NaN; held to at most one rebase span, the position
    // stays finite and its whole part within 32 bits.
    m_dStep = step >= 0.f ? std::min(static_cast<double>(step), kRebaseEntries) : 0.0;
}

void CSweptBiQuadTable::CalcLFO(float lfo, float magnitude)
{
    const int32_t shape = TruncClamp(static_cast<float>(static_cast<double>(lfo * 5.f) * 0.999), -1, kLFORandom + 1);
    const bool random = shape == kLFORandom;
    if (random && !m_bRandom) {
        // A glide starts where the sweep is now: an anchor left from an
        // earlier spell in Random would put t far outside [0, 1] and
        // extrapolate the coefficients beyond the table.
        m_lCountdown = 0;
        m_dAnchor = m_dPosition;
    }
    m_bRandom = random;
    for (int32_t e = 0; e < kEntries; ++e) {
        float& w = m_taps[e].fModulation;
        switch (shape) {
        case kLFOSine:
            w = static_cast<float>(std::sin(e * kTwoPi * 0.0625));
            break;
        case kLFOTriangle:
            w = kTriangle[e];
            break;
        case kLFOSaw:
        case kLFORandom:  // the glide reads the ramp out of order
            w = 2.f * (static_cast<float>(e) * 0.0625f) - 1.f;
            break;
        case kLFOSquare:
            w = e < kEntries / 2 ? 1.f : -1.f;
            break;
        default:  // not reachable from 0 to 1: the previous wave stays
            break;
        }
        w *= magnitude;
    }
}

void CSweptBiQuadTable::CalcFilter(float filter, float frequency, float q, float gain, float sampleRate)
{
    const float f0 = MapFrequency(frequency, kSweptFrequencyTop);
    const float qValue = MapQ(q);
    const float gainDb = MapGainDb(gain);
    // No 0.999 here, unlike the choice text: k/8 computes type k.
    const int32_t type = TruncClamp(filter * 8.f, INT32_MIN, INT32_MAX);
    const float lf = std::log10(f0);
    const float limit = sampleRate / kLimitDivisor;
    const double octaves = std::log10(8.0);  // a wave value of ±1 is three octaves
    for (_FilterTaps& entry : m_taps) {
        const float exponent = static_cast<float>(octaves * static_cast<double>(entry.fModulation) + static_cast<double>(lf));
        const float f = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
        entry.fFrequency = limit > f ? f : limit;
        CalcTaps(&entry, type, qValue, gainDb, sampleRate);
    }
}

void CSweptBiQuadTable::CalcTaps(_FilterTaps* entry, int32_t type, float q, float gainDb, float sampleRate)
{
    const double w0 = kTwoPi * static_cast<double>(entry->fFrequency) / static_cast<double>(sampleRate);
    const double sinW0 = std::sin(w0);
    const double A = std::pow(10.0, static_cast<double>(gainDb) / 40.0);
    const double alpha = sinW0 / static_cast<double>(2.f * q);
    const double shelf = std::sqrt(A) * sinW0 / static_cast<double>(q);  // 2·√A·alpha
    CalcSectionTaps(entry, type, w0, alpha, A, shelf);
}

void CSweptBiQuadTable::ResetSweep()
{
    m_dPosition = 0.0;
    m_lLastStep = 0;
    m_dAnchor = 0.0;
    m_lCountdown = 0;
    for (int32_t ch = 0; ch < kSweepChannels; ++ch) {
        m_lFromEntry[ch] = 0;
        m_lToEntry[ch] = std::rand() % kEntries;
    }
    m_lWhole = 0;
    m_fFraction = 0.f;
}

void CSweptBiQuadTable::Rebase()
{
    // Whole cycles only: the entry (position AND 15), the fraction and the
    // glide's (position − anchor) / 16 are unchanged, and so is whether the
    // whole step differs from the last one.
    m_dPosition -= kRebaseEntries;
    m_dAnchor -= kRebaseEntries;
    // Every later whole step is at least 0, so a last step already below 0
    // differs from all of them, as it did before; it is left as it is rather
    // than wrapped.
    if (m_lLastStep >= 0)
        m_lLastStep -= kRebaseSteps;
}
