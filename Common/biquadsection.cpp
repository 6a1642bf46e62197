/*
 * Helpers of the second-order section: the display texts for filter type, frequency and Q, and the
 * five normalised taps built from w0, alpha, the gain amplitude A and the shelf term. The taps are
 * worked out in double and stored as float.
 */
#include "biquadsection.h"

#include <cmath>

#include "textformat.h"

const char* FilterTypeText(int32_t type)
{
    switch (type) {
    case kLowPass:
        return "Low Pass";
    case kHighPass:
        return "High Pass";
    case kBandPass:
        return "Band Pass";
    case kNotch:
        return "Notch";
    case kAllPass:
        return "All Pass";
    case kPeakingEQ:
        return "EQ";
    case kLowShelf:
        return "Low Shelf";
    case kHighShelf:
        return "High Shelf";
    default:
        // Numbers outside the eight types show this, even though CalcSectionTaps runs them as the
        // high shelf.
        return "???";
    }
}

void FormatFrequencyText(char* out, float v)
{
    // The shown frequency uses kFrequencyTopShown and ignores the sample-rate limit, so it can
    // exceed what the filter runs. It is truncated and clamped to the int range before printing.
    FormatText(out, "%d", TruncClamp(MapFrequency(v, kFrequencyTopShown), INT32_MIN, INT32_MAX));
}

void FormatQText(char* out, float v)
{
    // With the Q law of biquad.h, v 0.5 has exponent 2 and shows 4 / 4 = 1.00.
    FormatText(out, "%.2f", 4.0 / std::pow(2.0, static_cast<double>(QExponent(v))));
}

void CalcSectionTaps(_FilterTaps* taps, int32_t type, double w0, double alpha, double A, double shelf)
{
    const double cosW0 = std::cos(w0);
    double b0, b1, b2, a0, a1, a2;
    // Cast to unsigned, a negative type also misses every case and ends in the high shelf.
    switch (static_cast<uint32_t>(type)) {
    case kLowPass:
        // At DC the low pass gain (b0 + b1 + b2) / (a0 + a1 + a2) is 2(1 − cos w0) / (2 − 2 cos
        // w0) = 1.
        b0 = (1.0 - cosW0) / 2.0;
        b1 = 1.0 - cosW0;
        b2 = (1.0 - cosW0) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosW0;
        a2 = 1.0 - alpha;
        break;
    case kHighPass:
        b0 = (1.0 + cosW0) / 2.0;
        b1 = -(1.0 + cosW0);
        b2 = (1.0 + cosW0) / 2.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosW0;
        a2 = 1.0 - alpha;
        break;
    case kBandPass:
        b0 = alpha;
        b1 = 0.0;
        b2 = -alpha;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosW0;
        a2 = 1.0 - alpha;
        break;
    case kNotch:
        b0 = 1.0;
        b1 = -2.0 * cosW0;
        b2 = 1.0;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosW0;
        a2 = 1.0 - alpha;
        break;
    case kAllPass:
        b0 = 1.0 - alpha;
        b1 = -2.0 * cosW0;
        b2 = 1.0 + alpha;
        a0 = 1.0 + alpha;
        a1 = -2.0 * cosW0;
        a2 = 1.0 - alpha;
        break;
    case kPeakingEQ:
        b0 = 1.0 + alpha * A;
        b1 = -2.0 * cosW0;
        b2 = 1.0 - alpha * A;
        // With A = 1, numerator and denominator match, so the response is flat.
        a0 = 1.0 + alpha / A;
        a1 = -2.0 * cosW0;
        a2 = 1.0 - alpha / A;
        break;
    case kLowShelf:
        b0 = A * ((A + 1.0) - (A - 1.0) * cosW0 + shelf);
        b1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW0);
        b2 = A * ((A + 1.0) - (A - 1.0) * cosW0 - shelf);
        a0 = (A + 1.0) + (A - 1.0) * cosW0 + shelf;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW0);
        a2 = (A + 1.0) + (A - 1.0) * cosW0 - shelf;
        break;
    default:  // high shelf, also for every number outside 0 to 6
        b0 = A * ((A + 1.0) + (A - 1.0) * cosW0 + shelf);
        b1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW0);
        b2 = A * ((A + 1.0) + (A - 1.0) * cosW0 - shelf);
        a0 = (A + 1.0) - (A - 1.0) * cosW0 + shelf;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW0);
        a2 = (A + 1.0) - (A - 1.0) * cosW0 - shelf;
        break;
    }
    // Dividing by a0 leaves a recursion with a0 = 1, so a0 is not stored. For 0 < w0 < π and
    // positive Q, alpha and shelf are positive, and so is every a0.
    taps->b0 = static_cast<float>(b0 / a0);
    taps->b1 = static_cast<float>(b1 / a0);
    taps->b2 = static_cast<float>(b2 / a0);
    taps->a1 = static_cast<float>(a1 / a0);
    taps->a2 = static_cast<float>(a2 / a0);
}
