// Rendering through a plug-in so that the output lines up with the input:
// the plug-in's delay, measured on a twin instance or chosen from what the
// plug-in reports, is removed from the start of the output, and silence fed
// past the end of the input flushes what the delay holds back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CPluginInstance;

// The delay probe: the longest delay it finds, in samples, and its length in
// frames: 16384 correlated frames, with kProbeMaxLag before them for the
// effect to settle and kProbeMaxLag after them for the lag (MeasureLatency,
// latency.h).
constexpr size_t kProbeMaxLag = 4096;
constexpr size_t kProbeFrames = 16384 + 2 * kProbeMaxLag;

// The delay of a started instance at its settings: loud seeded white noise
// (kProbeFrames frames, different in each channel) run through it, measured
// on the first channel with MeasureLatency up to kProbeMaxLag samples. *lag is
// −1 when the probe came out silent (a gate that mutes it). Probe a twin of
// the instance that renders, started and set the same way: the probe leaves
// its state behind. False with a message when the plug-in fails to process.
bool ProbeDelay(CPluginInstance& twin, int32_t channels, int32_t blockSize, long* lag, std::string* error);

// The delay to compensate and how it was found.
struct CDelayChoice {
    enum EHow {
        kGiven,     // set by hand
        kMeasured,  // the probe's lag
        kReported,  // the probe came out silent; the plug-in reports its effect's own delay
        kNone       // the probe came out silent and nothing reports the effect's own: 0
    };
    int64_t samples;
    EHow how;
    int32_t reported;  // what the plug-in reports, −1 for nothing
    bool reportedIsOwn;
};

// From the probe's lag (−1: silent) and what the plug-in reports.
CDelayChoice ChooseDelay(long measured, int32_t reported, bool reportedIsOwn);

// What a probe that came out silent means.
extern const char* const kDelayNotMeasurable;

// One sentence: the delay compensated, how it was found and what the plug-in
// reports.
std::string DescribeDelay(const CDelayChoice& delay);

// Interleaved frames in: the number given (at most the number asked for,
// fewer only at the end), 0 at the end, −1 with a message on failure.
using CFrameSource = std::function<int64_t(float* frames, int64_t count, std::string* error)>;
// Interleaved frames out; false with a message on failure.
using CFrameSink = std::function<bool(const float* frames, int64_t count, std::string* error)>;

// Runs the source through a started instance in blocks of blockSize frames
// and gives the sink its output without the first `delay` frames, feeding
// silence after the source's end until the sink has had as many frames as
// the source gave. *frames gets that count. False with a message when the
// source, the plug-in or the sink fails. Allocates two blocks, whatever the
// length.
bool RenderAligned(CPluginInstance& plugin, int32_t channels, int32_t blockSize, int64_t delay,
                   const CFrameSource& source, const CFrameSink& sink, int64_t* frames, std::string* error);

// A whole signal in memory, rendered so into *output.
bool RenderAligned(CPluginInstance& plugin, const std::vector<float>& input, int32_t channels, int32_t blockSize,
                   int64_t delay, std::vector<float>* output, std::string* error);
