/*
 * Lists the effect components the tests go through, one row per effect. Each row holds three
 * identifying strings, the first a four-character code, and a factory that creates that effect on
 * the heap. The table is built once, on the first call, and handed out by reference.
 */
#include "cleaner.h"
#include "dynamicnoise.h"
#include "fftnoise.h"
#include "gate.h"
#include "gleam.h"
#include "humstripper.h"
#include "unittest.h"

namespace unittest {

namespace {

template <class Effect>
std::function<CFilterWrap*()> Maker()
{
    // The lambda captures nothing, and the caller owns the raw pointer it returns.
    return [] { return new Effect; };
}

}  // namespace

const std::vector<Component>& Components()
{
    static const std::vector<Component> table = {
        {"twgl", "AudioGleamUnitEntry", "Tarnwell: Audio Gleam", Maker<CGleam>()},
        {"twgt", "AutoHushUnitEntry", "Tarnwell: Auto Hush", Maker<CGate>()},
        {"twcL", "CleanerUnitEntry", "Tarnwell: Cleaner", Maker<CCleaner>()},
        {"twhs", "HumStripperUnitEntry", "Tarnwell: Hum Stripper", Maker<CHumStripper>()},
        {"twdn", "NoiseDimmerUnitEntry", "Tarnwell: Noise Dimmer", Maker<CDynamicNoise>()},
        {"twnt", "NoiseThinnerUnitEntry", "Tarnwell: Noise Thinner", Maker<CFFTNoise>()},
    };
    return table;
}

}  // namespace unittest
