// The one source of random test input. Every random case draws from a
// TestRandom seeded by TestSeed, so QUELLIX_SEED replays any of them; a
// SeededRandom also names its seed in every failure while it is in scope.
#pragma once

#include <gtest/gtest.h>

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

// The generator behind every random test input.
using TestRandom = std::mt19937;

// Uniform in [−amplitude, amplitude].
inline float Uniform(TestRandom& random, float amplitude = 1.f)
{
    return std::uniform_real_distribution<float>(-amplitude, amplitude)(random);
}

// Uniform over 0 … n − 1.
inline uint32_t Below(TestRandom& random, uint32_t n)
{
    return std::uniform_int_distribution<uint32_t>(0, n - 1)(random);
}

// Uniform white noise in [−amplitude, amplitude].
inline std::vector<float> Noise(TestRandom& random, size_t count, float amplitude = 0.5f)
{
    std::uniform_real_distribution<float> dist(-amplitude, amplitude);
    std::vector<float> samples(count);
    for (float& s : samples)
        s = dist(random);
    return samples;
}

// The random source of one test, seeded by TestSeed(fallback), with the seed
// in every failure message while it is in scope. Lives on the test's thread.
class SeededRandom : public TestRandom {
public:
    explicit SeededRandom(uint32_t fallback = 20261217u) : SeededRandom(Seeded{TestSeed(fallback)}) {}

    uint32_t Seed() const { return m_dwSeed; }

private:
    struct Seeded {
        uint32_t seed;
    };
    explicit SeededRandom(Seeded s)
        : TestRandom(s.seed),
          m_dwSeed(s.seed),
          m_Trace(__FILE__, __LINE__, testing::Message() << "seed " << s.seed << " (QUELLIX_SEED replays)")
    {
    }

    uint32_t m_dwSeed;
    testing::ScopedTrace m_Trace;
};
