/*
 * Scores each lag from 0 to maxLag with one sum of products over a fixed input window and keeps
 * the strongest.
 */
#include "latency.h"

#include <cmath>

long MeasureLatency(const std::vector<float>& input, const std::vector<float>& output, int32_t channels,
                    int32_t channel, size_t maxLag)
{
    const size_t stride = static_cast<size_t>(channels);
    const size_t frames = input.size() / stride;
    // Keeps the window non-empty and i + lag below frames: frames 10, maxLag 4 sums i = 4 and 5
    // and reads y up to index 9.
    if (output.size() < input.size() || frames <= 2 * maxLag)
        return -1;
    // The channel on its own, so the correlation runs over adjacent samples.
    std::vector<float> x(frames), y(frames);
    for (size_t i = 0; i < frames; ++i) {
        x[i] = input[i * stride + static_cast<size_t>(channel)];
        y[i] = output[i * stride + static_cast<size_t>(channel)];
    }
    long best = -1;
    double bestValue = 0.0;
    for (size_t lag = 0; lag <= maxLag; ++lag) {
        double sum = 0.0;
        for (size_t i = maxLag; i < frames - maxLag; ++i)
            sum += static_cast<double>(x[i]) * y[i + lag];
        // Strict, so a tie keeps the smaller lag, and sums that are all zero leave −1.
        if (std::fabs(sum) > bestValue) {
            bestValue = std::fabs(sum);
            best = static_cast<long>(lag);
        }
    }
    return best;
}
