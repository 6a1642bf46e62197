/*
 * Builds the Noise Thinner from one noise-reduction filter. The prototype's strength is set and
 * the filter installed; its one map is then rewritten so "Strength" drives the strength from 0 to
 * 1. The control and three presets follow.
 */
#include "fftnoise.h"

#include "effectbuilder.h"
#include "fourcc.h"
#include "noisereduction.h"
#include "textformat.h"

namespace {

// Noise reduction: its one parameter, the strength.
const float kPrototype[] = {0.418f};

const MapSetting kMaps[] = {
    {0, CNoiseReduction::kParamStrength, 0.f, 1.f, 0.5f, 0},  // from "Strength", one to one
};

const ControlSetting kControls[] = {
    {"Strength", "", 0.418f, kDisplayPercent, 1, {0}},
};

const PresetSetting kPresets[] = {
    {"Moderate", {0.418f}},
    {"Just a Touch", {0.082f}},
    {"Overboard", {0.94f}},
};

}  // namespace

CFFTNoise::CFFTNoise()
{
    CopyText(m_szEffectName, "Tarnwell Noise Thinner", kEffectNameSize);
    m_lUniqueID = FourCharCode("twnt");

    CNoiseReduction prototype;
    SetParameters(prototype, kPrototype, CountOf(kPrototype));
    InstallFilter(&prototype, false, 0);
    // Must follow InstallFilter, which makes the maps this rewrites.
    RewriteMaps(*this, 0, kMaps, CountOf(kMaps));

    AddControls(*this, kControls, CountOf(kControls));
    AddPresets(*this, kPresets, CountOf(kPresets), CountOf(kControls));
}

CFFTNoise::~CFFTNoise() = default;
