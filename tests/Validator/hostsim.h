// A small host for the validator: sets an effect up as the plug-in adapters
// do, feeds it generated signals in odd block sizes and channel layouts, and
// checks every block it gets back.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugintarget.h"
#include "testsignals.h"

// The seed of every random choice: QUELLIX_SEED when set, else a fixed one.
inline uint32_t ValidatorSeed()
{
    static const uint32_t seed = TestSeed();
    return seed;
}

enum class Signal { Silence, Noise, Sine, Impulses, Denormals, NonFinite };

inline const char* SignalName(Signal signal)
{
    switch (signal) {
    case Signal::Silence: return "silence";
    case Signal::Noise: return "noise";
    case Signal::Sine: return "sine";
    case Signal::Impulses: return "impulses";
    case Signal::Denormals: return "denormals";
    case Signal::NonFinite: return "nan/inf";
    }
    return "?";
}

// Everything needed to replay a failure.
struct RunInfo {
    std::string effect;
    int32_t preset = 0;
    int32_t parameter = -1;
    float value = 0.f;
    uint32_t rate = 48000;
    uint32_t block = 0;
    bool stereo = true;
    bool inPlace = false;
    bool add = false;
    Signal signal = Signal::Noise;

    std::string Describe() const
    {
        std::ostringstream text;
        text << "effect " << effect << ", preset " << preset;
        if (parameter >= 0)
            text << ", parameter " << parameter << " = " << value;
        text << ", block " << block << ", rate " << rate << ", " << (stereo ? "stereo" : "mono") << ", "
             << (inPlace ? "in place" : "separate") << ", " << (add ? "add" : "replace") << ", "
             << SignalName(signal) << ", seed " << ValidatorSeed() << " (QUELLIX_SEED)";
        return text.str();
    }
};

class HostSim {
public:
    static constexpr float kBound = 1000.f;

    HostSim(IPluginTarget* target, uint32_t seed) : m_pTarget(target), m_Random(seed)
    {
        for (auto& channel : m_In)
            channel.resize(kCapacity);
        for (auto& channel : m_Out)
            channel.resize(kCapacity);
    }

    void SetUp(int32_t preset, uint32_t rate, uint32_t blockSize)
    {
        m_pTarget->SetUp(preset, rate, blockSize);
        m_fPhase = 0.f;
        m_dwRate = rate;
    }

    // Processes one block; false (with the reason in m_Error) when the output
    // holds a value that is not finite or beyond ±kBound and checking is on.
    bool Block(const RunInfo& run, bool check = true)
    {
        const uint32_t n = run.block;
        const int32_t channels = run.stereo ? 2 : 1;
        for (int32_t ch = 0; ch < 2; ++ch) {
            Fill(m_In[ch].data(), n, run.signal);
            std::fill(m_Out[ch].begin(), m_Out[ch].begin() + n, 0.f);
        }
        // A mono stream into a target that needs two inputs is fed to both, as
        // the adapters do; the second output is then a buffer of the host's.
        const bool duplicate = !run.stereo && m_pTarget->NeedsTwoInputs();
        if (duplicate)
            std::copy(m_In[0].begin(), m_In[0].begin() + n, m_In[1].begin());
        const bool second = channels == 2 || duplicate;
        float* in[2] = {m_In[0].data(), second ? m_In[1].data() : nullptr};
        float* out[2] = {m_Out[0].data(), second ? m_Out[1].data() : nullptr};
        if (run.inPlace) {
            for (int32_t ch = 0; ch < 2; ++ch)
                if (in[ch] != nullptr) {
                    std::copy(in[ch], in[ch] + n, out[ch]);
                    in[ch] = out[ch];
                }
        }
        m_pTarget->Process(in, out, n, run.add);
        if (!check)
            return true;
        for (int32_t ch = 0; ch < channels; ++ch)
            for (uint32_t s = 0; s < n; ++s) {
                const float y = out[ch][s];
                if (!std::isfinite(y) || std::fabs(y) > kBound) {
                    std::ostringstream text;
                    text << "output " << y << " at channel " << ch << " sample " << s << "; " << run.Describe();
                    m_Error = text.str();
                    return false;
                }
            }
        return true;
    }

    // True when the last block's present outputs were exactly zero.
    bool LastBlockSilent(uint32_t n, int32_t channels) const { return LastBlockPeak(n, channels) == 0.f; }

    // The largest magnitude in the last block's present outputs.
    float LastBlockPeak(uint32_t n, int32_t channels) const
    {
        float peak = 0.f;
        for (int32_t ch = 0; ch < channels; ++ch)
            for (uint32_t s = 0; s < n; ++s)
                peak = std::max(peak, std::fabs(m_Out[ch][s]));
        return peak;
    }

    // Starts the generated signals again from a seed.
    void Restart(uint32_t seed)
    {
        m_Random.seed(seed);
        m_fPhase = 0.f;
    }
    const float* Output(int32_t channel) const { return m_Out[channel].data(); }

    TestRandom& Rand() { return m_Random; }
    const std::string& Error() const { return m_Error; }

    static constexpr uint32_t kCapacity = 8192;

private:
    void Fill(float* x, uint32_t n, Signal signal)
    {
        const float step = 2.f * 3.14159265f * 997.f / static_cast<float>(m_dwRate);
        for (uint32_t s = 0; s < n; ++s) {
            switch (signal) {
            case Signal::Silence: x[s] = 0.f; break;
            case Signal::Noise: x[s] = Uniform(m_Random); break;
            case Signal::Sine:
                x[s] = 0.9f * std::sin(m_fPhase);
                m_fPhase = std::fmod(m_fPhase + step, 6.2831853f);
                break;
            case Signal::Impulses: x[s] = Below(m_Random, 500) == 0 ? 1.f : 0.f; break;
            case Signal::Denormals: x[s] = Uniform(m_Random) * 1e-39f; break;
            case Signal::NonFinite: {
                const uint32_t pick = Below(m_Random, 4);
                x[s] = pick == 0   ? std::numeric_limits<float>::quiet_NaN()
                       : pick == 1 ? std::numeric_limits<float>::infinity()
                       : pick == 2 ? -std::numeric_limits<float>::infinity()
                                   : Uniform(m_Random);
                break;
            }
            }
        }
    }

    IPluginTarget* m_pTarget;
    TestRandom m_Random;
    std::vector<float> m_In[2];
    std::vector<float> m_Out[2];
    std::string m_Error;
    float m_fPhase = 0.f;
    uint32_t m_dwRate = 48000;
};

// Renders `blocks` blocks of `run` through two hosts, each from where it
// stands, and compares their present outputs sample for sample: fails with
// the first bad block, or with the first sample where the two differ.
inline testing::AssertionResult SameOutput(HostSim& first, HostSim& second, const RunInfo& run, int blocks)
{
    const int32_t channels = run.stereo ? 2 : 1;
    for (int b = 0; b < blocks; ++b) {
        for (HostSim* host : {&first, &second})
            if (!host->Block(run))
                return testing::AssertionFailure() << host->Error();
        for (int32_t ch = 0; ch < channels; ++ch)
            for (uint32_t s = 0; s < run.block; ++s)
                if (first.Output(ch)[s] != second.Output(ch)[s])
                    return testing::AssertionFailure()
                           << first.Output(ch)[s] << " against " << second.Output(ch)[s] << " at channel " << ch
                           << ", sample " << static_cast<size_t>(b) * run.block + s << " (block " << b << "); "
                           << run.Describe();
    }
    return testing::AssertionSuccess();
}
