/*
 * Builds the Auto Hush around one noise gate. Threshold, attack and release are set and installed,
 * then the three maps are rewritten so "Min Level" drives the threshold and "Decay" drives attack
 * and release.
 */
#include "gate.h"

#include "effectbuilder.h"
#include "fourcc.h"
#include "noisegate.h"
#include "textformat.h"

namespace {

// Noise gate: Threshold, Attack, Release.
const float kPrototype[] = {0.74f, 0.0099f, 0.0462f};

// Decay's default 0.195 gives attack 0.005 + 0.195 × 0.025 ≈ 0.0099 and release 0.015 + 0.195 ×
// 0.16 ≈ 0.0462, the prototype's values, when read linearly from min to max.
const MapSetting kMaps[] = {
    {0, CNoiseGate::kParamThreshold, 0.f, 1.f, 0.8f, 0},       // from "Min Level"
    {0, CNoiseGate::kParamAttack, 0.005f, 0.03f, 0.02f, 1},    // from "Decay"
    {0, CNoiseGate::kParamRelease, 0.015f, 0.175f, 0.04f, 1},  // from "Decay"
};

const ControlSetting kControls[] = {
    {"Min Level", "dB", 0.74f, 0, 1, {0}},    // the gate's threshold text
    {"Decay", "ms", 0.195f, 1, 2, {1, 2}},    // the gate's release text
};

const PresetSetting kPresets[] = {
    {"Conversation", {0.74f, 0.195f}},
    {"Minimal", {0.665f, 0.39f}},
    {"Extreme", {0.91f, 0.35f}},
};

}  // namespace

CGate::CGate()
{
    CopyText(m_szEffectName, "Tarnwell Auto Hush", kEffectNameSize);
    m_lUniqueID = FourCharCode("twgt");

    CNoiseGate prototype;
    SetParameters(prototype, kPrototype, CountOf(kPrototype));
    InstallFilter(&prototype, false, 0);
    RewriteMaps(*this, 0, kMaps, CountOf(kMaps));

    AddControls(*this, kControls, CountOf(kControls));
    AddPresets(*this, kPresets, CountOf(kPresets), CountOf(kControls));
}

CGate::~CGate() = default;
