// Helpers of the Audio Unit tests: test signals rendered through a unit and
// compared; unitbundle.h loads the bundle, effectfacts.h names its six
// components with the effect each wraps.
#pragma once

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "auhost.h"
#include "samesamples.h"
#include "testsignals.h"
#include "unitbundle.h"

namespace unittest {

// Stereo noise, non-interleaved.
struct StereoSignal {
    std::vector<float> channel[2];
};

inline StereoSignal Noise(size_t frames, uint32_t seed, float amplitude = 0.3f)
{
    std::mt19937 random(seed);
    return {{::Noise(random, frames, amplitude), ::Noise(random, frames, amplitude)}};
}

// Renders a signal through an initialised unit in blocks, in place (output
// buffers also given as input) or not; returns both channels.
inline StereoSignal RenderBlocks(CUnitInstance& unit, const StereoSignal& in, UInt32 channels, UInt32 block,
                                 bool inPlace = false)
{
    const size_t frames = in.channel[0].size();
    StereoSignal out = {{std::vector<float>(frames), std::vector<float>(frames)}};
    std::vector<float> work[2] = {std::vector<float>(block), std::vector<float>(block)};
    std::vector<float> source[2] = {std::vector<float>(block), std::vector<float>(block)};
    for (size_t start = 0; start < frames; start += block) {
        const UInt32 n = static_cast<UInt32>(std::min<size_t>(block, frames - start));
        for (UInt32 c = 0; c < channels; ++c)
            std::copy(in.channel[c].begin() + start, in.channel[c].begin() + start + n,
                      (inPlace ? work : source)[c].begin());
        const float* inputs[2] = {(inPlace ? work : source)[0].data(), (inPlace ? work : source)[1].data()};
        float* outputs[2] = {work[0].data(), work[1].data()};
        if (unit.Render(inputs, outputs, channels, n) != noErr)
            throw std::runtime_error("render failed");
        for (UInt32 c = 0; c < channels; ++c)
            std::copy(work[c].begin(), work[c].begin() + n, out.channel[c].begin() + start);
    }
    return out;
}

// Success when two signals' first `channels` channels hold the same samples.
inline testing::AssertionResult SameSamples(const StereoSignal& a, const StereoSignal& b, UInt32 channels)
{
    for (UInt32 c = 0; c < channels; ++c)
        if (testing::AssertionResult same = ::SameSamples(a.channel[c], b.channel[c]); !same)
            return same << " in channel " << c;
    return testing::AssertionSuccess();
}

}  // namespace unittest
