#include "humstripper.h"

#include "effectbuilder.h"
#include "fourcc.h"
#include "textformat.h"
#include "toneremove.h"

namespace {

// Tone remover: Frequency, Width, Cut, Harmonics, as the controls' defaults
// give them.
const float kPrototype[] = {0.2301f, 0.2271f, 0.0745f, 0.6058f};

const MapSetting kMaps[] = {
    {0, CToneRemove::kParamFrequency, 0.1781f, 0.2589f, 0.23f, 0},  // about 40 to 75 Hz
    {0, CToneRemove::kParamWidth, 0.022f, 0.263f, 0.08f, 1},        // grows with Strength
    {0, CToneRemove::kParamCut, 0.5f, 0.f, 0.5f, 1},                // inverted: a deeper notch with Strength
    {0, CToneRemove::kParamHarmonics, 0.f, 0.796f, 0.482f, 2},
};

const ControlSetting kControls[] = {
    {"Frequency", "Hz", 0.6438f, 0, 1, {0}},  // the tone remover's Frequency text
    {"Strength", "dB", 0.851f, 1, 2, {1, 2}},  // the tone remover's Cut text
    {"Hum Distortion", "", 0.761f, kDisplayPercent, 1, {3}},
};

const PresetSetting kPresets[] = {
    {"Remove 60 Hz", {0.6438f, 0.851f, 0.761f}},
    {"Remove 50 Hz", {0.3536f, 0.873f, 0.769f}},
};

}  // namespace

CHumStripper::CHumStripper()
{
    CopyText(m_szEffectName, "Tarnwell Hum Stripper", kEffectNameSize);
    m_lUniqueID = FourCharCode("twhs");

    CToneRemove toneRemove;
    SetParameters(toneRemove, kPrototype, CountOf(kPrototype));
    InstallFilter(&toneRemove, false, 0);
    RewriteMaps(*this, 0, kMaps, CountOf(kMaps));

    AddControls(*this, kControls, CountOf(kControls));
    AddPresets(*this, kPresets, CountOf(kPresets), CountOf(kControls));
}

CHumStripper::~CHumStripper() = default;
