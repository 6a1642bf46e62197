// The effect definitions as tables: maps, controls and presets written out
// from the effects' documented definitions, independently of their
// constructors, for the tests that check every effect against them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filterwrap.h"
#include "fourcc.h"

#if __has_include("humstripper.h")
#include "humstripper.h"
#endif
#if __has_include("cleaner.h")
#include "cleaner.h"
#endif
#if __has_include("gleam.h")
#include "gleam.h"
#endif

// Effect definitions as plain tables, built by EffectDefinitions into a vector with one
// EffectDefinition per effect whose header is found. Each entry carries a factory for the effect,
// its identity, the effect names of its filter nodes in order, and three linked tables. A MapRow
// points at a node's parameter and names the control driving it. A ControlRow lists, by index, the
// map rows it drives. A PresetRow gives one value per control, in control order.
struct MapRow {
    int32_t node;
    int32_t param;
    float min;
    float max;
    float value;
    int32_t control;
};

struct ControlRow {
    const char* name;
    const char* label;
    float value;
    int32_t displayType;
    std::vector<int32_t> maps;
};

struct PresetRow {
    const char* name;
    std::vector<float> values;
};

struct EffectDefinition {
    std::string name;
    // The factory allocates with new, so whoever calls it owns the returned effect and must delete
    // it.
    std::function<CFilterWrap*()> make;
    const char* effectName;
    int32_t uniqueId;
    bool onlyStereo;
    std::vector<const char*> filters;  // effect names of the nodes, in order
    std::vector<MapRow> maps;
    std::vector<ControlRow> controls;
    std::vector<PresetRow> presets;
};

// An entry is compiled in only when its header is found, so the returned vector may be empty.
inline std::vector<EffectDefinition> EffectDefinitions()
{
    std::vector<EffectDefinition> effects;
#if __has_include("humstripper.h")
    // A map row with min above max runs backwards: map 2 reverses, so Strength 0.851 gives 0.5 +
    // (0 − 0.5)·0.851 = 0.0745, while map 1 rises with the same control.
    effects.push_back({"HumStripper",
                       [] { return new CHumStripper; },
                       "Tarnwell Hum Stripper",
                       FourCharCode("twhs"),
                       false,
                       {"Tone Remover"},
                       {
                           {0, 0, 0.1781f, 0.2589f, 0.23f, 0},
                           {0, 1, 0.022f, 0.263f, 0.08f, 1},
                           {0, 2, 0.5f, 0.f, 0.5f, 1},
                           {0, 3, 0.f, 0.796f, 0.482f, 2},
                       },
                       {
                           {"Frequency", "Hz", 0.6438f, 0, {0}},
                           {"Strength", "dB", 0.851f, 1, {1, 2}},
                           {"Hum Distortion", "", 0.761f, -3, {3}},
                       },
                       {
                           {"Remove 60 Hz", {0.6438f, 0.851f, 0.761f}},
                           {"Remove 50 Hz", {0.3536f, 0.873f, 0.769f}},
                       }});
#endif
    return effects;
}
