// What every filter of the library shares: identity and texts, and the
// processing invariants (in place, block partition, add, clone, no
// allocation, render and control on two threads). The swept filters and the
// spectral noise reduction have suites of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "allocationcounter.h"
#include "biquad.h"
#include "chorus.h"
#include "clip.h"
#include "compander.h"
#include "containergrowth.h"
#include "delayfilter.h"
#include "djecho.h"
#include "echo.h"
#include "fade.h"
#include "fourcc.h"
#include "gain.h"
#include "monofilter.h"
#include "noise.h"
#include "noisegate.h"
#include "rectify.h"
#include "reverb.h"
#include "ringmod.h"
#include "stereoblock.h"
#include "toneremove.h"

namespace {

struct FilterDelete {
    void operator()(CFilter* f) const { f->Delete(); }
};
using FilterPtr = std::unique_ptr<CFilter, FilterDelete>;

struct FilterInfo {
    const char* effectName;
    std::function<CFilter*()> make;
    int32_t id;
    std::vector<const char*> names;
    std::vector<const char*> labels;  // nullptr: the buffer is left untouched
    const char* labelOutside;         // label of an index past the last
    bool partitionFree = true;        // output independent of block sizes
    std::vector<float> params = {};   // for the invariants; empty: spread over 0.25 to 0.75
    // The same calls give the same samples: false for the chorus, whose
    // oscillators draw a new rate and depth at every activation, so that a
    // clone or a filter set up again differs in its draws.
    bool repeatable = true;
};

void PrintTo(const FilterInfo& info, std::ostream* os)
{
    *os << info.effectName;
}

const std::vector<FilterInfo>& Filters()
{
    static const std::vector<FilterInfo> filters = {
        {"Clip", [] { return new CClip; }, FourCharCode("TWcl"), {"Clip", "Level"}, {"dB", "dB"}, nullptr},
        {"Fade", [] { return new CFade; }, FourCharCode("TWfd"), {"Fade"}, {"dB"}, nullptr},
        {"Gain", [] { return new CGain; }, FourCharCode("TWgn"), {"Gain"}, {"dB"}, nullptr},
        {"Mono", [] { return new CMonoFilter; }, FourCharCode("TWmn"), {"Pan"}, {""}, ""},
        {"Noise", [] { return new CNoise; }, FourCharCode("TWnz"), {"Signal", "Filter"}, {"dB", nullptr}, nullptr,
         false},  // each channel draws its whole block in turn
        {"Rectifier", [] { return new CRectify; }, FourCharCode("TWrc"), {"Rectify"}, {"%"}, nullptr},
        {"RingMod", [] { return new CRingMod; }, FourCharCode("TWrm"), {"Frequency", "Amount"}, {"Hz", "dB"}, nullptr},
        // Short delays and fast sweeps, so that echoes and feedback reach
        // the few thousand samples the invariants run over.
        {"Chorus", [] { return new CChorus; }, FourCharCode("TWch"),
         {"Layers", "Delay", "Feedback", "LFO Rate", "LFO Depth", "Rate Rand", "Depth Rand", "Phase Delay", "Mix"},
         {"", "ms", "", "hz", "ms", "", "", "degrees", ""}, "", true,
         {1.f, 0.02f, 0.9f, 0.9f, 0.05f, 0.5f, 0.5f, 0.3f, 0.6f}, false},
        {"Delay", [] { return new CDelayFilter; }, FourCharCode("TWdl"), {"Delay Left", "Delay Right", "Mix"},
         {"ms", "ms", ""}, "", true, {0.05f, 0.1f, 0.6f}},
        {"Echo", [] { return new CEcho; }, FourCharCode("TWec"), {"Delay A", "Delay B", "Feedback", "Damping", "Mix"},
         {"ms", "ms", "", "", ""}, "", true, {0.01f, 0.023f, 0.9f, 0.3f, 0.6f}},
        {"DJEcho", [] { return new CDJEcho; }, FourCharCode("Tdec"), {"Delay A", "Delay B", "Feedback", "Damping", "Mix"},
         {"ms", "ms", "", "", ""}, "", true, {0.005f, 0.0113f, 0.1f, 0.3f, 0.6f}},
        // The filters of the six effects.
        {"BiQuad Filter", [] { return new CBiQuadFilter; }, FourCharCode("TWbq"), {"Filter", "Frequency", "Q", "Gain"},
         {"", "Hz", "", "dB"}, ""},
        {"Tone Remover", [] { return new CToneRemove; }, FourCharCode("TWtr"),
         {"Frequency", "Width", "Cut", "Harmonics"}, {"Hz", "", "dB", ""}, ""},
        {"Reverb", [] { return new CReverb; }, FourCharCode("TWrv"),
         {"Mode", "Room size", "Damping", "Width", "Wet level", "Dry level"}, {"mode", "size", "%", "%", "dB", "dB"},
         nullptr},
        {"Compander", [] { return new CCompander; }, FourCharCode("TWcp"),
         {"Pre Gain", "Compress", "Threshold", "Expand", "Threshold", "Attack", "Release", "Smoothing", "Post Gain",
          "Delay"},
         {"dB", "Ratio", "dB", "Ratio", "dB", "ms", "ms", nullptr, "dB", "ms"}, nullptr},
        {"Noise Gate", [] { return new CNoiseGate; }, FourCharCode("TWng"), {"Threshold", "Attack", "Release"},
         {"dB", "ms", "ms"}, nullptr},
    };
    return filters;
}

const FilterInfo& InfoOf(const std::string& name)
{
    for (const FilterInfo& info : Filters())
        if (name == info.effectName)
            return info;
    ADD_FAILURE() << "no filter " << name;
    return Filters().front();
}

constexpr uint32_t kSeed = 20261217;
constexpr char kUntouched[] = "untouched";

// Every parameter moved off its default.
void SetParameters(CFilter& filter, const FilterInfo& info)
{
    const int32_t count = filter.GetParameterCount();
    for (int32_t i = 0; i < count; ++i)
        filter.SetParameter(i, info.params.empty() ? 0.25f + 0.5f * static_cast<float>(i + 1) / (count + 1)
                                                   : info.params[i]);
}

// A filter ready to run: rand seeded first, as the oscillator and the noise
// generator draw from it; every parameter moved off its default; processing
// started and rand seeded again for the draws of the blocks.
FilterPtr Prepared(const FilterInfo& info)
{
    std::srand(TestSeed(kSeed));
    FilterPtr filter(info.make());
    SetParameters(*filter, info);
    filter->StartProcess();
    std::srand(TestSeed(kSeed) + 1);
    return filter;
}

// Every sample of both outputs is the same in a and b.
void ExpectSameSamples(const StereoBlock& a, const StereoBlock& b, const std::string& what)
{
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < a.Size(); ++i)
            ASSERT_EQ(a.Channel(ch)[i], b.Channel(ch)[i]) << what << ", channel " << ch << " sample " << i;
}

// Reset, with rand seeded alike, a and b give the same samples for the input.
void ExpectSoundAlike(CFilter& a, CFilter& b, const StereoBlock& input, unsigned seed, const std::string& what)
{
    std::vector<StereoBlock> outputs;
    for (CFilter* filter : {&a, &b}) {
        filter->Reset();
        std::srand(seed);
        outputs.push_back(ProcessInBlocks(*filter, input, 500));
    }
    ExpectSameSamples(outputs[0], outputs[1], what);
}

class LibraryFilter : public ::testing::TestWithParam<FilterInfo> {};
// The same filters, for the test that starts a second thread.
class LibraryFilterThreads : public LibraryFilter {};

TEST_P(LibraryFilter, IdentityNamesAndLabels)
{
    const FilterInfo& info = GetParam();
    FilterPtr filter(info.make());
    char text[32];
    filter->GetEffectName(text);
    EXPECT_STREQ(text, info.effectName);
    EXPECT_EQ(filter->GetUniqueID(), info.id);
    const int32_t count = static_cast<int32_t>(info.names.size());
    ASSERT_EQ(filter->GetParameterCount(), count);
    for (int32_t i = 0; i < count; ++i) {
        std::strcpy(text, kUntouched);
        filter->GetParameterName(i, text);
        EXPECT_STREQ(text, info.names[i]) << "name " << i;
        std::strcpy(text, kUntouched);
        filter->GetParameterLabel(i, text);
        EXPECT_STREQ(text, info.labels[i] ? info.labels[i] : kUntouched) << "label " << i;
    }
    for (int32_t outside : {count, -1}) {
        std::strcpy(text, kUntouched);
        filter->GetParameterName(outside, text);
        EXPECT_STREQ(text, kUntouched) << "name " << outside;
        filter->GetParameterDisplay(outside, text);
        EXPECT_STREQ(text, kUntouched) << "display " << outside;
        filter->GetParameterLabel(outside, text);
        EXPECT_STREQ(text, info.labelOutside ? info.labelOutside : kUntouched) << "label " << outside;
    }
}

// In place, replacing or adding, gives what separate buffers give; adding in
// place gives out = in + f(in).
TEST_P(LibraryFilter, InPlaceEqualsSeparateBuffers)
{
    SeededRandom random(kSeed);
    const StereoBlock input = NoiseBlock(random, 3000);
    for (bool add : {false, true}) {
        FilterPtr separate = Prepared(GetParam());
        StereoBlock in = input, expected = input;  // adding onto a copy of the input
        for (size_t start = 0; start < input.Size(); start += 500) {
            float* a[2] = {in.left.data() + start, in.right.data() + start};
            float* b[2] = {expected.left.data() + start, expected.right.data() + start};
            separate->ProcessBlock(a, b, 500, add);
        }
        FilterPtr inPlace = Prepared(GetParam());
        StereoBlock buffer = input;
        for (size_t start = 0; start < input.Size(); start += 500) {
            float* io[2] = {buffer.left.data() + start, buffer.right.data() + start};
            inPlace->ProcessBlock(io, io, 500, add);
        }
        ExpectSameSamples(buffer, expected, add ? "add" : "replace");
    }
}

TEST_P(LibraryFilter, AnyBlockPartitionGivesTheSameSamples)
{
    if (!GetParam().partitionFree)
        GTEST_SKIP() << "depends on the block size by design";
    SeededRandom random(kSeed);
    const StereoBlock input = NoiseBlock(random, 3000);
    FilterPtr whole = Prepared(GetParam());
    const StereoBlock expected = ProcessInBlocks(*whole, input, 3000);
    for (size_t blockSize : {1, 7, 512}) {
        FilterPtr split = Prepared(GetParam());
        ExpectSameSamples(ProcessInBlocks(*split, input, blockSize), expected,
                          "block size " + std::to_string(blockSize));
    }
    // Blocks of random lengths, in place.
    FilterPtr split = Prepared(GetParam());
    StereoBlock buffer = input;
    for (size_t start = 0; start < input.Size();) {
        const uint32_t n = std::min<uint32_t>(1 + Below(random, 700), static_cast<uint32_t>(input.Size() - start));
        float* io[2] = {buffer.left.data() + start, buffer.right.data() + start};
        split->ProcessBlock(io, io, n, false);
        start += n;
    }
    ExpectSameSamples(buffer, expected, "random blocks in place");
}

// Inside a container, a block longer than any before it grows the container
// in mid-stream, and the filter keeps what it holds.
TEST_P(LibraryFilter, ALongerBlockInAContainerKeepsEverySample)
{
    SeededRandom random(kSeed);
    FilterPtr prototype = Prepared(GetParam());
    ExpectGrowthKeepsEverySample(*prototype, NoiseBlock(random, 6000), random.Seed(), GetParam().partitionFree);
}

TEST_P(LibraryFilter, AddFlagAddsToTheOutput)
{
    SeededRandom random(kSeed);
    StereoBlock input = NoiseBlock(random, 256);
    FilterPtr replacing = Prepared(GetParam());
    StereoBlock replaced(256);
    replacing->ProcessBlock(input.Ptrs(), replaced.Ptrs(), 256, false);

    FilterPtr adding = Prepared(GetParam());
    StereoBlock added(256, 0.125f);
    EXPECT_TRUE(adding->ProcessBlock(input.Ptrs(), added.Ptrs(), 256, true));
    for (size_t i = 0; i < 256; ++i) {
        EXPECT_FLOAT_EQ(added.left[i], replaced.left[i] + 0.125f) << i;
        EXPECT_FLOAT_EQ(added.right[i], replaced.right[i] + 0.125f) << i;
    }
}

// The clone takes over the rate and every parameter; activated at the new
// rate and reset, original and clone give the same samples.
TEST_P(LibraryFilter, CloneTakesOverTheParameters)
{
    FilterPtr original = Prepared(GetParam());
    original->SetSampleRate(44100);
    original->ActivatePreset();  // the rate reaches the working values, as in the clone's Copy
    FilterPtr clone(original->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetUniqueID(), original->GetUniqueID());
    EXPECT_EQ(clone->m_dwSampleRate, 44100u);
    for (int32_t i = 0; i < original->GetParameterCount(); ++i)
        EXPECT_EQ(clone->GetParameter(i), original->GetParameter(i)) << i;
    if (!GetParam().repeatable)
        return;

    SeededRandom random(kSeed);
    clone->StartProcess();
    ExpectSoundAlike(*original, *clone, NoiseBlock(random, 3000), random.Seed(), "clone");
}

TEST_P(LibraryFilter, SteadyBlocksAllocateNothing)
{
    FilterPtr filter = Prepared(GetParam());
    SeededRandom random(kSeed);
    StereoBlock input = NoiseBlock(random, 512);
    StereoBlock output(512);
    filter->ProcessBlock(input.Ptrs(), output.Ptrs(), 512, false);
    AllocationCounter counter;
    for (int block = 0; block < 8; ++block) {
        filter->ProcessBlock(input.Ptrs(), output.Ptrs(), 512, block % 2 == 1);
        filter->ProcessBlock(input.Ptrs(), input.Ptrs(), 512, false);
    }
    filter->Reset();
    EXPECT_EQ(counter.Count(), 0);
}

// A render thread processes without pause while a control thread changes
// parameters, resets, stops and starts processing, and reads texts: every
// operation that touches processing state holds the filter's region, so none
// frees or clears what a block is using (the ThreadSanitizer and
// AddressSanitizer builds see any that does). Every block comes out finite;
// once the control thread has stopped, the filter set up again and reset
// gives what a fresh one gives.
TEST_P(LibraryFilterThreads, RenderAndControlTogether)
{
    FilterPtr filter = Prepared(GetParam());
    const int32_t count = filter->GetParameterCount();
    SeededRandom random(kSeed);
    std::atomic<bool> stop{false};
    std::thread control([&, seed = random.Seed()] {
        TestRandom values(seed);
        char text[32];
        for (uint32_t i = 0; !stop.load(); ++i) {
            const int32_t index = static_cast<int32_t>(i % static_cast<uint32_t>(count));
            filter->SetParameter(index, 0.5f + 0.5f * Uniform(values));
            filter->GetParameterDisplay(index, text);
            if (i % 8 == 0)
                filter->Reset();
            if (i % 16 == 0) {
                filter->StopProcess();
                filter->StartProcess();
            }
            std::this_thread::yield();
        }
    });
    StereoBlock input = NoiseBlock(random, 256);
    StereoBlock output(256);
    int refused = 0;
    size_t nonFinite = 0;
    for (int block = 0; block < 400; ++block) {
        refused += !filter->ProcessBlock(input.Ptrs(), output.Ptrs(), 256, false);
        for (int ch = 0; ch < 2; ++ch)
            for (float y : output.Channel(ch))
                nonFinite += !std::isfinite(y);
    }
    stop = true;
    control.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(nonFinite, 0u);
    if (!GetParam().repeatable)
        return;

    // After the race: set up alike, the filter and a fresh one sound alike.
    // The parameters go in twice, as the compander's ActivatePreset raises a
    // stored compression threshold to the expansion threshold in force, so
    // one pass can keep a value from the race.
    FilterPtr fresh = Prepared(GetParam());
    SetParameters(*filter, GetParam());
    SetParameters(*filter, GetParam());
    for (int32_t i = 0; i < count; ++i)
        ASSERT_EQ(filter->GetParameter(i), fresh->GetParameter(i)) << "parameter " << i;
    ExpectSoundAlike(*filter, *fresh, NoiseBlock(random, 3000), random.Seed(), "after the race");
}

std::string FilterName(const ::testing::TestParamInfo<FilterInfo>& p)
{
    std::string name = p.param.effectName;
    name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
    return name;
}

INSTANTIATE_TEST_SUITE_P(All, LibraryFilter, ::testing::ValuesIn(Filters()), FilterName);
INSTANTIATE_TEST_SUITE_P(All, LibraryFilterThreads, ::testing::ValuesIn(Filters()), FilterName);

struct DisplayCase {
    const char* filter;
    int32_t index;
    float value;
    const char* text;
};

TEST(LibraryFilterTexts, DisplayTexts)
{
    const DisplayCase cases[] = {
        {"Clip", CClip::kParamClip, 0.f, "0.00"},
        {"Clip", CClip::kParamClip, 1.f, "60.00"},
        {"Clip", CClip::kParamLevel, 0.f, "-150"},
        {"Clip", CClip::kParamLevel, 1.f, "0.00"},
        {"Clip", CClip::kParamLevel, 0.5f, "-6.02"},
        {"Fade", CFade::kParamFade, 1.f, "0.00"},
        {"Fade", CFade::kParamFade, 0.f, "-150"},
        {"Gain", CGain::kParamGain, 0.5f, "0.00"},
        {"Gain", CGain::kParamGain, 0.f, "-20.00"},
        {"Gain", CGain::kParamGain, 1.f, "20.00"},
        {"Mono", CMonoFilter::kParamPan, 0.f, "-90"},
        {"Mono", CMonoFilter::kParamPan, 0.5f, "0"},
        {"Mono", CMonoFilter::kParamPan, 1.f, "90"},
        {"Noise", CNoise::kParamSignal, 1.f, "0.00"},
        {"Noise", CNoise::kParamSignal, 0.5f, "-6.02"},
        {"Noise", CNoise::kParamSignal, 0.f, "-150"},
        {"Noise", CNoise::kParamFilter, 0.1f, "10.0"},
        {"Rectifier", CRectify::kParamRectify, 0.9f, "90.0"},
        {"Rectifier", CRectify::kParamRectify, 0.f, "0.0"},
        {"RingMod", CRingMod::kParamFrequency, 0.f, "10.00"},
        {"RingMod", CRingMod::kParamFrequency, 0.2f, "47.43"},
        {"RingMod", CRingMod::kParamFrequency, 1.f, "24000.01"},  // the display's float steps
        {"RingMod", CRingMod::kParamAmount, 0.f, "-150"},
        {"RingMod", CRingMod::kParamAmount, 1.f, "0.00"},
        {"Chorus", CChorus::kParamLayers, 0.415f, "2"},
        {"Chorus", CChorus::kParamLayers, 1.f, "4"},
        {"Chorus", CChorus::kParamLayers, 0.f, "1"},
        {"Chorus", CChorus::kParamDelay, 0.455f, "45.5"},
        {"Chorus", CChorus::kParamDelay, 0.05f, "5.00"},
        {"Chorus", CChorus::kParamDelay, 1.f, "100."},
        {"Chorus", CChorus::kParamFeedback, 0.585f, "17.0"},
        {"Chorus", CChorus::kParamLfoRate, 0.48f, "0.28"},
        {"Chorus", CChorus::kParamLfoDepth, 0.925f, "9.25"},
        {"Chorus", CChorus::kParamRateRand, 0.82f, "82.00"},
        {"Chorus", CChorus::kParamDepthRand, 0.79f, "79.00"},
        {"Chorus", CChorus::kParamPhaseDelay, 0.5f, "180.0"},
        {"Chorus", CChorus::kParamMix, 0.795f, "59"},
        {"Delay", CDelayFilter::kParamDelayLeft, 0.1f, "10"},
        {"Delay", CDelayFilter::kParamDelayRight, 0.2f, "20"},
        {"Delay", CDelayFilter::kParamDelayLeft, 0.f, "Off"},
        {"Delay", CDelayFilter::kParamMix, 0.5f, "0"},
        {"Delay", CDelayFilter::kParamMix, 1.f, "100"},
        {"Echo", echo::kParamDelayA, 0.1f, "100"},
        {"Echo", echo::kParamDelayB, 0.f, "Off"},
        {"Echo", echo::kParamFeedback, 0.4f, "-20.0"},
        {"Echo", echo::kParamDamping, 0.5f, "50.0"},
        {"Echo", echo::kParamMix, 0.5f, "0"},
        {"DJEcho", echo::kParamDelayA, 0.1f, "200"},
        {"DJEcho", echo::kParamDelayB, 0.f, "Off"},
        {"DJEcho", echo::kParamFeedback, 1.f, "100.0"},
    };
    for (const DisplayCase& c : cases) {
        FilterPtr filter(InfoOf(c.filter).make());
        filter->SetParameter(c.index, c.value);
        char text[32] = "";
        filter->GetParameterDisplay(c.index, text);
        EXPECT_STREQ(text, c.text) << c.filter << " parameter " << c.index << " at " << c.value;
    }
}

}  // namespace
