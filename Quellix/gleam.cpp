#include "gleam.h"

#include "biquad.h"
#include "compander.h"
#include "effectbuilder.h"
#include "fourcc.h"
#include "noisereduction.h"
#include "reverb.h"
#include "textformat.h"

namespace {

enum : int32_t { kNoiseNode = 0, kExpanderNode = 1, kShelfNode = 2, kCompressorNode = 3, kReverbNode = 4 };

// Prototype settings: the values the controls give at their defaults.
const float kNoisePrototype[] = {0.297f};
// Pre Gain, Compress, Threshold, Expand, Threshold, Attack, Release,
// Smoothing, Post Gain, Delay.
const float kExpanderPrototype[] = {0.4676f, 0.942f, 0.971f, 0.1409f, 0.664f, 0.02f, 0.04f, 0.5f, 0.582f, 0.f};
// Filter (high shelf), Frequency, Q, Gain.
const float kShelfPrototype[] = {0.949f, 0.7168f, 0.5f, 0.7719f};
const float kCompressorPrototype[] = {0.5f, 0.4797f, 0.829f, 0.f, 0.4f, 0.02f, 0.04f, 0.5f, 0.5f, 0.f};
// Mode, Room size, Damping, Width, Wet level, Dry level.
const float kReverbPrototype[] = {0.f, 0.3064f, 0.7903f, 0.6634f, 0.515f, 0.8156f};

const MapSetting kMaps[] = {
    {kNoiseNode, CNoiseReduction::kParamStrength, 0.f, 0.569f, 0.219f, 0},

    {kExpanderNode, CCompander::kParamPreGain, 0.5f, 0.438f, 0.5f, 0},   // falls as noise reduction rises
    {kExpanderNode, CCompander::kParamCompress, 0.f, 1.f, 0.942f, -1},
    {kExpanderNode, CCompander::kParamCompressThreshold, 0.f, 1.f, 0.971f, -1},
    {kExpanderNode, CCompander::kParamExpand, 0.f, 0.27f, 0.365f, 0},
    {kExpanderNode, CCompander::kParamExpandThreshold, 0.f, 1.f, 0.664f, -1},
    {kExpanderNode, CCompander::kParamAttack, 0.f, 1.f, 0.02f, -1},
    {kExpanderNode, CCompander::kParamRelease, 0.f, 1.f, 0.04f, -1},
    {kExpanderNode, CCompander::kParamSmoothing, 0.f, 1.f, 0.5f, -1},
    {kExpanderNode, CCompander::kParamPostGain, 0.5f, 0.657f, 0.5f, 0},  // makes up for the expansion
    {kExpanderNode, CCompander::kParamDelay, 0.f, 1.f, 0.f, -1},

    {kShelfNode, CBiQuadFilter::kParamFilter, 0.f, 1.f, 0.949f, -1},          // high shelf
    {kShelfNode, CBiQuadFilter::kParamFrequency, 0.825f, 0.708f, 0.803f, 2},  // falls as brightness rises
    {kShelfNode, CBiQuadFilter::kParamQ, 0.f, 1.f, 0.5f, -1},                 // Q 1
    {kShelfNode, CBiQuadFilter::kParamGain, 0.425f, 0.8f, 0.569f, 2},

    {kCompressorNode, CCompander::kParamPreGain, 0.f, 1.f, 0.5f, -1},
    {kCompressorNode, CCompander::kParamCompress, 0.f, 0.905f, 0.423f, 1},
    {kCompressorNode, CCompander::kParamCompressThreshold, 0.891f, 0.774f, 0.803f, 1},  // falls with it
    {kCompressorNode, CCompander::kParamExpand, 0.f, 1.f, 0.f, -1},
    {kCompressorNode, CCompander::kParamExpandThreshold, 0.f, 1.f, 0.4f, -1},
    {kCompressorNode, CCompander::kParamAttack, 0.f, 1.f, 0.02f, -1},
    {kCompressorNode, CCompander::kParamRelease, 0.f, 1.f, 0.04f, -1},
    {kCompressorNode, CCompander::kParamSmoothing, 0.f, 1.f, 0.5f, -1},
    {kCompressorNode, CCompander::kParamPostGain, 0.f, 1.f, 0.5f, -1},
    {kCompressorNode, CCompander::kParamDelay, 0.f, 1.f, 0.f, -1},

    {kReverbNode, CReverb::kParamMode, 0.f, 1.f, 0.f, -1},      // normal
    {kReverbNode, CReverb::kParamRoomSize, 0.19f, 0.416f, 0.292f, 3},
    {kReverbNode, CReverb::kParamDamping, 0.591f, 0.978f, 1.f, 3},
    {kReverbNode, CReverb::kParamWidth, 0.306f, 1.f, 1.f, 3},
    {kReverbNode, CReverb::kParamWet, 0.f, 1.f, 0.431f, 3},
    {kReverbNode, CReverb::kParamDry, 1.f, 0.642f, 0.942f, 3},  // falls as the wet rises
};

const ControlSetting kControls[] = {
    {"Noise Reduction", "", 0.522f, kDisplayPercent, 4, {0, 1, 4, 9}},
    {"Compression", "", 0.53f, 0, 2, {16, 17}},  // the second compander's Compress text
    {"Brightness", "", 0.925f, kDisplayPercent, 2, {12, 14}},
    {"Ambience", "", 0.515f, kDisplayPercent, 5, {26, 27, 28, 29, 30}},
};

const PresetSetting kPresets[] = {
    {"Remove Noise", {0.896f, 0.642f, 0.5f, 0.112f}},
    {"Add Ambience", {0.179f, 0.634f, 0.313f, 0.91f}},
    {"Flatten", {0.366f, 0.963f, 0.104f, 0.396f}},
    {"Overall Improvement", {0.478f, 0.47f, 0.455f, 0.463f}},
    {"Brighten", {0.522f, 0.53f, 0.925f, 0.515f}},
};

// Installs one prototype with its settings and rewrites its maps, which
// start where the maps installed so far end.
void Install(CFilterWrap& effect, CFilter& prototype, const float* settings, int32_t count)
{
    SetParameters(prototype, settings, count);
    const int32_t first = effect.m_lParamCount;
    effect.InstallFilter(&prototype, false, 0);
    RewriteMaps(effect, first, kMaps + first, prototype.GetParameterCount());
}

}  // namespace

CGleam::CGleam()
{
    CopyText(m_szEffectName, "Tarnwell Audio Gleam", kEffectNameSize);
    m_lUniqueID = FourCharCode("twgl");
#ifndef TW_VST_BUILD
    SetOnlyStereo(true);
#endif

    // Serial chain in branch 0. The prototypes go out of scope in reverse
    // order, the reverb first.
    CNoiseReduction noiseReduction;
    Install(*this, noiseReduction, kNoisePrototype, CountOf(kNoisePrototype));
    CCompander expander;
    Install(*this, expander, kExpanderPrototype, CountOf(kExpanderPrototype));
    CBiQuadFilter shelf;
    Install(*this, shelf, kShelfPrototype, CountOf(kShelfPrototype));
    CCompander compressor;
    Install(*this, compressor, kCompressorPrototype, CountOf(kCompressorPrototype));
    CReverb reverb;
    Install(*this, reverb, kReverbPrototype, CountOf(kReverbPrototype));
    static_assert(CountOf(kMaps) == 1 + 10 + 4 + 10 + 6, "one map per filter parameter");

    AddControls(*this, kControls, CountOf(kControls));
    AddPresets(*this, kPresets, CountOf(kPresets), CountOf(kControls));
}

CGleam::~CGleam() = default;
