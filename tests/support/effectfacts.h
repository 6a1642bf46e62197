// The six effects as the product offers them, written out once for every
// format's tests, the validator and the benchmarks that drive its targets:
// identity, names, sizes, delay, tail, help page, and how each format
// reaches the effect (the VST file, the Audio Unit entry; an AudioSuite type
// is found by its id). Plain data and the effect's own class: no test
// framework here.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "cleaner.h"
#include "dynamicnoise.h"
#include "fftnoise.h"
#include "fourcc.h"
#include "gate.h"
#include "gleam.h"
#include "humstripper.h"

struct EffectFacts {
    const char* key;       // "NoiseThinner": names tests and validator targets
    char id[5];            // the VST unique id, AudioSuite type and Audio Unit subtype
    const char* name;      // the effect's, VST product's and AudioSuite type's name
    const char* unitName;  // the Audio Unit component's name
    int32_t parameters;
    int32_t programs;
    int32_t delay;  // samples the output lags the input (the spectral stage's hop)
    bool hasTail;   // keeps sounding long after the input falls silent
    int32_t help;   // the help number of the effect's page in the help book
    const char* vstFile;    // the VST file's stem
    const char* unitEntry;  // the exported entry of the Audio Unit component
    CFilterWrap* (*make)();  // a new effect to drive directly, the caller's

    int32_t Id() const { return FourCharCode(id); }
};

// Test parameters print as the effect's key.
inline void PrintTo(const EffectFacts& facts, std::ostream* out)
{
    *out << facts.key;
}

template <class Effect>
CFilterWrap* MakeEffect()
{
    return new Effect;
}

// In registration order (the AudioSuite types, the Audio Unit components).
// Cleaner's tail is its tone-remover section: "Remove Noise" leaves a
// +5.6 dB peak 0.02 octaves wide at 45 Hz that decays with a 0.7 s time
// constant (about -79 dBFS 3 s after a loud passage, exact silence after
// some 40 s); Gleam's is its reverb.
inline const std::vector<EffectFacts>& Effects()
{
    static const std::vector<EffectFacts> table = {
        {"Gleam", "twgl", "Tarnwell Audio Gleam", "Tarnwell: Audio Gleam", 4, 5, 1024, true, 2, "GleamVst",
         "AudioGleamUnitEntry", MakeEffect<CGleam>},
        {"AutoHush", "twgt", "Tarnwell Auto Hush", "Tarnwell: Auto Hush", 2, 3, 0, false, 3, "HushVst",
         "AutoHushUnitEntry", MakeEffect<CGate>},
        {"Cleaner", "twcL", "Tarnwell Cleaner", "Tarnwell: Cleaner", 4, 4, 1024, true, 5, "CleanerVst",
         "CleanerUnitEntry", MakeEffect<CCleaner>},
        {"HumStripper", "twhs", "Tarnwell Hum Stripper", "Tarnwell: Hum Stripper", 3, 2, 0, false, 6, "StripperVst",
         "HumStripperUnitEntry", MakeEffect<CHumStripper>},
        {"NoiseDimmer", "twdn", "Tarnwell Noise Dimmer", "Tarnwell: Noise Dimmer", 2, 3, 0, false, 4, "DimmerVst",
         "NoiseDimmerUnitEntry", MakeEffect<CDynamicNoise>},
        {"NoiseThinner", "twnt", "Tarnwell Noise Thinner", "Tarnwell: Noise Thinner", 1, 3, 1024, false, 7,
         "ThinnerVst", "NoiseThinnerUnitEntry", MakeEffect<CFFTNoise>},
    };
    return table;
}

// The facts of the effect with this key; null for none.
inline const EffectFacts* FindEffect(const std::string& key)
{
    for (const EffectFacts& facts : Effects())
        if (key == facts.key)
            return &facts;
    return nullptr;
}
