// Every effect of the system, for checks that run over all of them. An effect
// whose definition is not part of this build is left out.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "filterwrap.h"

#if __has_include("fftnoise.h")
#include "fftnoise.h"
#endif
#if __has_include("gate.h")
#include "gate.h"
#endif
#if __has_include("dynamicnoise.h")
#include "dynamicnoise.h"
#endif
#if __has_include("humstripper.h")
#include "humstripper.h"
#endif
#if __has_include("cleaner.h")
#include "cleaner.h"
#endif
#if __has_include("gleam.h")
#include "gleam.h"
#endif

struct EffectEntry {
    std::string name;
    std::function<CFilterWrap*()> make;
    bool hasTail;  // keeps sounding after the input falls silent (reverb)
};

// Test names and messages show the effect's name.
inline void PrintTo(const EffectEntry& entry, std::ostream* out)
{
    *out << entry.name;
}

inline std::vector<EffectEntry> AllEffects()
{
    std::vector<EffectEntry> effects;
#if __has_include("fftnoise.h")
    effects.push_back({"NoiseThinner", [] { return new CFFTNoise; }, false});
#endif
#if __has_include("gate.h")
    effects.push_back({"AutoHush", [] { return new CGate; }, false});
#endif
#if __has_include("dynamicnoise.h")
    effects.push_back({"NoiseDimmer", [] { return new CDynamicNoise; }, false});
#endif
#if __has_include("humstripper.h")
    effects.push_back({"HumStripper", [] { return new CHumStripper; }, false});
#endif
#if __has_include("cleaner.h")
    // A tone-remover section rings on for long: "Remove Noise" leaves a
    // +5.6 dB peak 0.02 octaves wide at 45 Hz, which decays with a 0.7 s time
    // constant (about -79 dBFS 3 s after a loud passage, exact silence after
    // some 40 s).
    effects.push_back({"Cleaner", [] { return new CCleaner; }, true});
#endif
#if __has_include("gleam.h")
    effects.push_back({"Gleam", [] { return new CGleam; }, true});
#endif
    return effects;
}
