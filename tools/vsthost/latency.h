// Measuring a plug-in's delay from what it does to a broadband probe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The lag, 0 to maxLag samples, at which one channel of an interleaved output
// correlates best (largest absolute correlation, so an inverted output counts
// too) with the same channel of the input; −1 when the output is silent there.
// Input frames maxLag to frames − maxLag are correlated: the first maxLag give
// the effect time to settle. Use white noise, so that neither tones nor
// filters can make the lag ambiguous.
long MeasureLatency(const std::vector<float>& input, const std::vector<float>& output, int32_t channels,
                    int32_t channel, size_t maxLag);
