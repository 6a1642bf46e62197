#include "cleaner.h"

#include "compander.h"
#include "effectbuilder.h"
#include "fourcc.h"
#include "noisereduction.h"
#include "textformat.h"
#include "toneremove.h"

namespace {

enum : int32_t { kNoiseNode = 0, kCompanderNode = 1, kToneNode = 2 };

const float kNoisePrototype[] = {0.2885f};
// Pre Gain, Compress, Threshold, Expand, Threshold, Attack, Release,
// Smoothing, Post Gain; Delay keeps the compander's default.
const float kCompanderPrototype[] = {0.4686f, 0.942f, 0.971f, 0.1369f, 0.664f, 0.02f, 0.04f, 0.5f, 0.6055f};
// Frequency, Width, Cut, Harmonics.
const float kTonePrototype[] = {0.2378f, 0.0901f, 0.3392f, 0.3221f};

const MapSetting kNoiseMaps[] = {
    {kNoiseNode, CNoiseReduction::kParamStrength, 0.f, 0.569f, 0.219f, 0},
};

const MapSetting kCompanderMaps[] = {
    {kCompanderNode, CCompander::kParamPreGain, 0.5f, 0.438f, 0.5f, 0},   // falls as noise reduction rises
    {kCompanderNode, CCompander::kParamCompress, 0.f, 1.f, 0.942f, -1},
    {kCompanderNode, CCompander::kParamCompressThreshold, 0.f, 1.f, 0.971f, -1},
    {kCompanderNode, CCompander::kParamExpand, 0.f, 0.27f, 0.365f, 0},
    {kCompanderNode, CCompander::kParamExpandThreshold, 0.f, 1.f, 0.664f, -1},
    {kCompanderNode, CCompander::kParamAttack, 0.f, 1.f, 0.02f, -1},
    {kCompanderNode, CCompander::kParamRelease, 0.f, 1.f, 0.04f, -1},
    {kCompanderNode, CCompander::kParamSmoothing, 0.f, 1.f, 0.5f, -1},
    {kCompanderNode, CCompander::kParamPostGain, 0.5f, 0.708f, 0.5f, 0},  // makes up for the expansion
};

// Map 10, made for the compander's Delay, drives the tone remover's
// Frequency instead, so the Delay keeps its default (0). Map 14, the tone
// remover's own Harmonics map, stays fixed at the prototype's value; control
// 3 through map 13 overrides it.
const MapSetting kToneMaps[] = {
    {kToneNode, CToneRemove::kParamFrequency, 0.1932f, 0.2589f, 0.1f, 1},  // about 45 to 75 Hz
    {kToneNode, CToneRemove::kParamWidth, 0.102f, 0.073f, 0.036f, 2},      // narrows as the cut deepens
    {kToneNode, CToneRemove::kParamCut, 0.575f, 0.f, 0.5f, 2},             // inverted: a deeper notch with Hum Cut
    {kToneNode, CToneRemove::kParamHarmonics, 0.f, 0.708f, 0.5f, 3},
};

const ControlSetting kControls[] = {
    {"Noise Reduction", "", 0.507f, kDisplayPercent, 4, {0, 1, 4, 9}},
    {"Hum Frequency", "Hz", 0.679f, 0, 1, {10}},  // the tone remover's Frequency text
    {"Hum Cut", "dB", 0.41f, 1, 2, {11, 12}},     // the tone remover's Cut text
    {"Hum Harmonics", "", 0.455f, kDisplayPercent, 1, {13}},
};

const PresetSetting kPresets[] = {
    {"Remove Noise", {1.f, 0.f, 0.f, 0.f}},
    {"Remove 60 Hz Hum", {0.f, 0.56f, 0.5f, 0.134f}},
    {"Remove 50 Hz Hum", {0.f, 0.209f, 0.679f, 0.127f}},
    {"Hum & Noise Begone!", {0.507f, 0.567f, 0.41f, 0.455f}},
};

}  // namespace

CCleaner::CCleaner()
{
    CopyText(m_szEffectName, "Tarnwell Cleaner", kEffectNameSize);
    m_lUniqueID = FourCharCode("twcL");

    // Serial chain in branch 0: noise reduction, compander, tone remover. The
    // prototypes go out of scope in reverse order, the tone remover first.
    CNoiseReduction noiseReduction;
    SetParameters(noiseReduction, kNoisePrototype, CountOf(kNoisePrototype));
    InstallFilter(&noiseReduction, false, 0);
    RewriteMaps(*this, 0, kNoiseMaps, CountOf(kNoiseMaps));

    CCompander compander;
    SetParameters(compander, kCompanderPrototype, CountOf(kCompanderPrototype));
    InstallFilter(&compander, false, 0);
    RewriteMaps(*this, 1, kCompanderMaps, CountOf(kCompanderMaps));

    CToneRemove toneRemove;
    SetParameters(toneRemove, kTonePrototype, CountOf(kTonePrototype));
    InstallFilter(&toneRemove, false, 0);
    RewriteMaps(*this, 10, kToneMaps, CountOf(kToneMaps));

    AddControls(*this, kControls, CountOf(kControls));
    AddPresets(*this, kPresets, CountOf(kPresets), CountOf(kControls));
}

CCleaner::~CCleaner() = default;
