#include "dynamicnoise.h"

#include "compander.h"
#include "effectbuilder.h"
#include "fourcc.h"
#include "textformat.h"

namespace {

// The compander's parameters 0 to 8; "Delay" keeps its default.
const float kPrototype[] = {0.52f, 0.f, 1.f, 0.335f, 0.8032f, 0.03f, 0.235f, 0.635f, 0.505f};

// Maps 0 to 8; map 9 ("Delay") keeps what InstallFilter made of it. A fixed
// map (control −1) applies its value only.
const MapSetting kMaps[] = {
    {0, CCompander::kParamPreGain, 0.465f, 0.555f, 0.52f, -1},
    {0, CCompander::kParamCompress, 0.f, 1.f, 0.f, -1},
    {0, CCompander::kParamCompressThreshold, 0.f, 1.f, 1.f, -1},
    {0, CCompander::kParamExpand, 0.f, 1.f, 0.805f, 1},             // from "Fade"
    {0, CCompander::kParamExpandThreshold, 0.52f, 1.f, 0.785f, 0},  // from "Threshold"
    {0, CCompander::kParamAttack, 0.f, 1.f, 0.03f, -1},
    {0, CCompander::kParamRelease, 0.095f, 0.265f, 0.235f, -1},
    {0, CCompander::kParamSmoothing, 0.52f, 0.59f, 0.635f, -1},
    {0, CCompander::kParamPostGain, 0.5f, 1.f, 0.505f, -1},
};

const ControlSetting kControls[] = {
    {"Threshold", "dB", 0.59f, 0, 1, {4}},  // the compander's expansion-threshold text
    {"Fade", "", 0.335f, kDisplayPercent, 1, {3}},
};

const PresetSetting kPresets[] = {
    {"Moderate", {0.59f, 0.335f}},
    {"Stronger", {0.76f, 0.42f}},
    {"Noise Gate", {0.725f, 1.f}},
};

}  // namespace

CDynamicNoise::CDynamicNoise()
{
    CopyText(m_szEffectName, "Tarnwell Noise Dimmer", kEffectNameSize);
    m_lUniqueID = FourCharCode("twdn");

    CCompander prototype;
    SetParameters(prototype, kPrototype, CountOf(kPrototype));
    InstallFilter(&prototype, false, 0);
    RewriteMaps(*this, 0, kMaps, CountOf(kMaps));

    AddControls(*this, kControls, CountOf(kControls));
    AddPresets(*this, kPresets, CountOf(kPresets), CountOf(kControls));
}

CDynamicNoise::~CDynamicNoise() = default;
