// Seeds and random signals shared by the tests. Every seeded test takes its
// seed from TestSeed, so QUELLIX_SEED replays any of them; each prints the
// seed it used when it fails.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

// QUELLIX_SEED when set, else the test's own fixed seed.
inline uint32_t TestSeed(uint32_t fallback = 20261217u)
{
    const char* text = std::getenv("QUELLIX_SEED");
    return text != nullptr ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0)) : fallback;
}

// Uniform white noise in [−amplitude, amplitude].
inline std::vector<float> Noise(std::mt19937& random, size_t count, float amplitude = 0.5f)
{
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (float& s : samples)
        s = dist(random);
    return samples;
}
