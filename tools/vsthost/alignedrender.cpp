/*
 * Renders through a plug-in with its processing delay removed from the output. ProbeDelay feeds
 * seeded noise through a twin instance using the in-memory RenderAligned at zero delay, then
 * measures the lag. ChooseDelay combines that lag with the plug-in's reported latency, and
 * DescribeDelay phrases the choice. The streaming RenderAligned drops the first `delay` output
 * frames and pads with silence after the source ends, until the sink has received as many frames
 * as the source gave. The vector overload wraps the streaming one with lambdas over the input and
 * output vectors.
 */
#include "alignedrender.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "latency.h"
#include "plugininstance.h"

namespace {

constexpr float kProbeLevel = 0.3f;  // uniform white noise, peak
// A fixed seed makes every probe the same noise, so measurements repeat from run to run.
constexpr unsigned kProbeSeed = 20261218;

// What the plug-in reports, in words.
std::string Report(const CDelayChoice& delay)
{
    if (delay.reported < 0)
        return "the plug-in reports none";
    const std::string samples = "the plug-in reports " + std::to_string(delay.reported);
    // When reportedIsOwn is false, the reported value is still shown but is marked as the format's
    // fixed latency.
    return delay.reportedIsOwn ? samples : samples + ", the fixed latency its format gives every effect";
}

}  // namespace

const char* const kDelayNotMeasurable = "delay not measurable: the probe came out silent";

bool ProbeDelay(CPluginInstance& twin, int32_t channels, int32_t blockSize, long* lag, std::string* error)
{
    std::mt19937 random(kProbeSeed);
    std::uniform_real_distribution<float> uniform(-kProbeLevel, kProbeLevel);
    std::vector<float> probe(kProbeFrames * static_cast<size_t>(channels));
    for (float& s : probe)
        s = uniform(random);
    std::vector<float> output;
    // A delay of 0 leaves the plug-in's lag in the output, so the output lines up frame for frame
    // with the probe for measuring.
    if (!RenderAligned(twin, probe, channels, blockSize, 0, &output, error))
        return false;
    *lag = MeasureLatency(probe, output, channels, 0, kProbeMaxLag);
    return true;
}

CDelayChoice ChooseDelay(long measured, int32_t reported, bool reportedIsOwn)
{
    // A measured lag always wins; a reported value is used only when it is the effect's own. For
    // example, measured −1 and reported 64 but not own gives kNone with 0 samples.
    if (measured >= 0)
        return {measured, CDelayChoice::kMeasured, reported, reportedIsOwn};
    if (reported >= 0 && reportedIsOwn)
        return {reported, CDelayChoice::kReported, reported, reportedIsOwn};
    return {0, CDelayChoice::kNone, reported, reportedIsOwn};
}

std::string DescribeDelay(const CDelayChoice& delay)
{
    const std::string compensated =
        "delay compensated: " + std::to_string(delay.samples) + (delay.samples == 1 ? " sample" : " samples");
    // ChooseDelay never returns kGiven, so only a CDelayChoice built elsewhere reaches that case.
    switch (delay.how) {
    case CDelayChoice::kGiven: return compensated + ", set by hand; " + Report(delay);
    case CDelayChoice::kMeasured:
        return compensated + ", measured with a noise probe on a twin instance; " + Report(delay);
    case CDelayChoice::kReported:
        return compensated + ", the delay the plug-in reports (" + kDelayNotMeasurable + ")";
    case CDelayChoice::kNone: break;
    }
    // kNone falls through to here.
    return compensated + " (" + kDelayNotMeasurable + "); " + Report(delay);
}

bool RenderAligned(CPluginInstance& plugin, int32_t channels, int32_t blockSize, int64_t delay,
                   const CFrameSource& source, const CFrameSink& sink, int64_t* frames, std::string* error)
{
    const size_t width = static_cast<size_t>(channels);
    std::vector<float> in(static_cast<size_t>(blockSize) * width), out(in.size());
    int64_t given = 0;      // frames the source gave
    int64_t processed = 0;  // frames through the plug-in, silence included
    int64_t written = 0;    // frames the sink took
    // Once the source returns 0, ended stays set and the source is not called again.
    bool ended = false;
    for (;;) {
        int64_t n = 0;
        if (!ended) {
            n = source(in.data(), blockSize, error);
            if (n < 0)
                return false;
            ended = n == 0;
            given += n;
        }
        if (ended) {
            // Silence until the sink has the source's length.
            if (written >= given)
                break;
            // Trace with delay 100, 1000 frames given and blockSize 256: the source blocks yield
            // 900 written frames and 1000 processed. Silence of min(256, 1000 + 100 − 1000) = 100
            // frames then brings written to 1000.
            n = std::min<int64_t>(blockSize, given + delay - processed);
            std::fill(in.begin(), in.begin() + static_cast<long>(n * channels), 0.f);
        }
        if (!plugin.Process(in.data(), out.data(), static_cast<int32_t>(n), error))
            return false;
        // The first `delay` frames are the plug-in's delay, not the input.
        const int64_t skip = std::min(n, std::max<int64_t>(0, delay - processed));
        // Capping by given − written keeps the sink from ever receiving more frames than the
        // source gave.
        const int64_t take = std::min(n - skip, given - written);
        processed += n;
        if (take > 0 && !sink(out.data() + skip * channels, take, error))
            return false;
        written += std::max<int64_t>(take, 0);
    }
    *frames = written;
    return true;
}

bool RenderAligned(CPluginInstance& plugin, const std::vector<float>& input, int32_t channels, int32_t blockSize,
                   int64_t delay, std::vector<float>* output, std::string* error)
{
    const size_t width = static_cast<size_t>(channels);
    size_t read = 0;
    output->clear();
    output->reserve(input.size());
    const CFrameSource source = [&](float* frames, int64_t count, std::string*) {
        // The count here is in samples, not frames; the return converts back to frames.
        const size_t n = std::min(static_cast<size_t>(count) * width, input.size() - read);
        std::memcpy(frames, input.data() + read, n * sizeof(float));
        read += n;
        // This returns 0 once the input is used up, which ends the source.
        return static_cast<int64_t>(n / width);
    };
    const CFrameSink sink = [&](const float* frames, int64_t count, std::string*) {
        output->insert(output->end(), frames, frames + static_cast<size_t>(count) * width);
        return true;
    };
    int64_t frames = 0;
    return RenderAligned(plugin, channels, blockSize, delay, source, sink, &frames, error);
}
