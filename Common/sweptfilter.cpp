/*
 * Connects the filters' shared parameters to the sweep table: each table operation reads the
 * current parameter values and the filter's sample rate. GetSweptParameterDisplay formats indexes
 * 0 to 6, so each filter formats only its own.
 */
#include "sweptfilter.h"

#include <cmath>
#include <cstring>

#include "textformat.h"

CSweptFilter::CSweptFilter() = default;

CSweptFilter::~CSweptFilter() = default;

void CSweptFilter::CalcLFO()
{
    m_Sweep.CalcLFO(GetParameter(kParamLFO), GetParameter(kParamMagnitude));
    // Entry frequencies depend on the modulation values just written, so the coefficients are
    // recomputed after every wave change.
    CalcFilter();
}

void CSweptFilter::CalcFilter()
{
    m_Sweep.CalcFilter(GetParameter(kParamFilter), GetParameter(kParamFrequency), GetParameter(kParamQ),
                       GetParameter(kParamGain), m_fSampleRate);
}

void CSweptFilter::CalcTaps(_FilterTaps* entry, FilterType type, float q, float gainDb)
{
    CSweptBiQuadTable::CalcTaps(entry, type, q, gainDb, m_fSampleRate);
}

void CSweptFilter::GetFilterChoice(char* out)
{
    std::strcpy(out, CSweptBiQuadTable::FilterChoiceText(GetParameter(kParamFilter)));
}

void CSweptFilter::GetLFOChoice(char* out)
{
    std::strcpy(out, CSweptBiQuadTable::LFOChoiceText(GetParameter(kParamLFO)));
}

float CSweptFilter::Filter(_FilterTaps* taps, _FilterState* state, float x)
{
    return SectionStep(*taps, *state, x);
}

bool CSweptFilter::GetSweptParameterDisplay(int32_t index, char* out)
{
    const float v = GetParameter(index);
    const double d = static_cast<double>(v);
    switch (index) {
    case kParamFilter:
        GetFilterChoice(out);
        return true;
    case kParamFrequency:
        // The round law: 1 shows 24000 while the filter runs at about 23988 Hz.
        FormatFrequencyText(out, v);
        return true;
    case kParamQ:
        FormatQText(out, v);
        return true;
    case kParamGain:
        // 0 shows −40.00, 0.5 shows 0.00 and 1 shows 40.00.
        FormatText(out, "%.2f", static_cast<double>(v * 80.f) - 40.0);
        return true;
    case kParamLFO:
        GetLFOChoice(out);
        return true;
    case kParamRate:
        // This follows the sweep rate's law: 0.5 shows 0.63 and 1 shows 20.00.
        FormatText(out, "%.2f", std::pow(10.0, d * 3.0) / 50.0);
        return true;
    case kParamMagnitude:
        // 0.5 shows 50.00, half the full three-octave swing.
        FormatText(out, "%.2f", d * 100.0);
        return true;
    default:
        return false;
    }
}
