// What every small filter of the library shares: identity and texts, and the
// processing invariants (in place, block partition, add, clone, no allocation).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "allocationcounter.h"
#include "chorus.h"
#include "clip.h"
#include "delayfilter.h"
#include "djecho.h"
#include "echo.h"
#include "fade.h"
#include "fourcc.h"
#include "gain.h"
#include "monofilter.h"
#include "noise.h"
#include "rectify.h"
#include "ringmod.h"
#include "stereoblock.h"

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
         {1.f, 0.02f, 0.9f, 0.9f, 0.05f, 0.5f, 0.5f, 0.3f, 0.6f}},
        {"Delay", [] { return new CDelayFilter; }, FourCharCode("TWdl"), {"Delay Left", "Delay Right", "Mix"},
         {"ms", "ms", ""}, "", true, {0.05f, 0.1f, 0.6f}},
        {"Echo", [] { return new CEcho; }, FourCharCode("TWec"), {"Delay A", "Delay B", "Feedback", "Damping", "Mix"},
         {"ms", "ms", "", "", ""}, "", true, {0.01f, 0.023f, 0.9f, 0.3f, 0.6f}},
        {"DJEcho", [] { return new CDJEcho; }, FourCharCode("Tdec"), {"Delay A", "Delay B", "Feedback", "Damping", "Mix"},
         {"ms", "ms", "", "", ""}, "", true, {0.005f, 0.0113f, 0.1f, 0.3f, 0.6f}},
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

// A filter ready to run: rand seeded first, as the oscillator and the noise
// generator draw from it; every parameter moved off its default.
FilterPtr Prepared(const FilterInfo& info)
{
    std::srand(kSeed);
    FilterPtr filter(info.make());
    const int32_t count = filter->GetParameterCount();
    for (int32_t i = 0; i < count; ++i)
        filter->SetParameter(i, info.params.empty() ? 0.25f + 0.5f * static_cast<float>(i + 1) / (count + 1)
                                                    : info.params[i]);
    filter->StartProcess();
    std::srand(kSeed + 1);
    return filter;
}

class LibraryFilter : public ::testing::TestWithParam<FilterInfo> {};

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

TEST_P(LibraryFilter, InPlaceEqualsSeparateBuffers)
{
    const StereoBlock input = NoiseBlock(3000, kSeed);
    FilterPtr separate = Prepared(GetParam());
    const StereoBlock expected = ProcessInBlocks(*separate, input, 500);

    FilterPtr inPlace = Prepared(GetParam());
    StereoBlock buffer = input;
    for (size_t start = 0; start < buffer.Size(); start += 500) {
        float* io[2] = {buffer.left.data() + start, buffer.right.data() + start};
        inPlace->ProcessBlock(io, io, 500, false);
    }
    EXPECT_EQ(buffer.left, expected.left);
    EXPECT_EQ(buffer.right, expected.right);
}

TEST_P(LibraryFilter, AnyBlockPartitionGivesTheSameSamples)
{
    if (!GetParam().partitionFree)
        GTEST_SKIP() << "depends on the block size by design";
    const StereoBlock input = NoiseBlock(3000, kSeed);
    FilterPtr whole = Prepared(GetParam());
    const StereoBlock expected = ProcessInBlocks(*whole, input, 3000);
    for (size_t blockSize : {1, 7, 512}) {
        FilterPtr split = Prepared(GetParam());
        const StereoBlock actual = ProcessInBlocks(*split, input, blockSize);
        EXPECT_EQ(actual.left, expected.left) << "block size " << blockSize;
        EXPECT_EQ(actual.right, expected.right) << "block size " << blockSize;
    }
}

TEST_P(LibraryFilter, AddFlagAddsToTheOutput)
{
    StereoBlock input = NoiseBlock(256, kSeed);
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

TEST_P(LibraryFilter, CloneTakesOverTheParameters)
{
    FilterPtr original = Prepared(GetParam());
    original->SetSampleRate(44100);
    FilterPtr clone(original->Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetUniqueID(), original->GetUniqueID());
    EXPECT_EQ(clone->m_dwSampleRate, 44100u);
    for (int32_t i = 0; i < original->GetParameterCount(); ++i)
        EXPECT_EQ(clone->GetParameter(i), original->GetParameter(i)) << i;
}

TEST_P(LibraryFilter, SteadyBlocksAllocateNothing)
{
    FilterPtr filter = Prepared(GetParam());
    StereoBlock input = NoiseBlock(512, kSeed);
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
// frees or clears what a block is using. Meant for the ThreadSanitizer and
// AddressSanitizer builds.
TEST_P(LibraryFilter, ThreadsRenderAndControlTogether)
{
    FilterPtr filter = Prepared(GetParam());
    const int32_t count = filter->GetParameterCount();
    std::atomic<bool> stop{false};
    std::thread control([&] {
        std::mt19937 engine(kSeed);
        std::uniform_real_distribution<float> value(0.f, 1.f);
        char text[32];
        for (uint32_t i = 0; !stop.load(); ++i) {
            const int32_t index = static_cast<int32_t>(i % static_cast<uint32_t>(count));
            filter->SetParameter(index, value(engine));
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
    StereoBlock input = NoiseBlock(256, kSeed);
    StereoBlock output(256);
    for (int block = 0; block < 400; ++block)
        ASSERT_TRUE(filter->ProcessBlock(input.Ptrs(), output.Ptrs(), 256, block % 2 == 1));
    stop = true;
    control.join();
}

INSTANTIATE_TEST_SUITE_P(All, LibraryFilter, ::testing::ValuesIn(Filters()),
                         [](const ::testing::TestParamInfo<FilterInfo>& p) { return std::string(p.param.effectName); });

struct DisplayCase {
    const char* filter;
    int32_t index;
    float value;
    const char* text;
};

TEST(LibraryFilterTexts, DisplayTexts)
{
    const DisplayCase cases[] = {
        {"Clip", 0, 0.f, "0.00"},
        {"Clip", 0, 1.f, "60.00"},
        {"Clip", 1, 0.f, "-150"},
        {"Clip", 1, 1.f, "0.00"},
        {"Clip", 1, 0.5f, "-6.02"},
        {"Fade", 0, 1.f, "0.00"},
        {"Fade", 0, 0.f, "-150"},
        {"Gain", 0, 0.5f, "0.00"},
        {"Gain", 0, 0.f, "-20.00"},
        {"Gain", 0, 1.f, "20.00"},
        {"Mono", 0, 0.f, "-90"},
        {"Mono", 0, 0.5f, "0"},
        {"Mono", 0, 1.f, "90"},
        {"Noise", 0, 1.f, "0.00"},
        {"Noise", 0, 0.5f, "-6.02"},
        {"Noise", 0, 0.f, "-150"},
        {"Noise", 1, 0.1f, "10.0"},
        {"Rectifier", 0, 0.9f, "90.0"},
        {"Rectifier", 0, 0.f, "0.0"},
        {"RingMod", 0, 0.f, "10.00"},
        {"RingMod", 0, 0.2f, "47.43"},
        {"RingMod", 0, 1.f, "24000.01"},  // the display's float steps
        {"RingMod", 1, 0.f, "-150"},
        {"RingMod", 1, 1.f, "0.00"},
        {"Chorus", 0, 0.415f, "2"},
        {"Chorus", 0, 1.f, "4"},
        {"Chorus", 0, 0.f, "1"},
        {"Chorus", 1, 0.455f, "45.5"},
        {"Chorus", 1, 0.05f, "5.00"},
        {"Chorus", 1, 1.f, "100."},
        {"Chorus", 2, 0.585f, "17.0"},
        {"Chorus", 3, 0.48f, "0.28"},
        {"Chorus", 4, 0.925f, "9.25"},
        {"Chorus", 5, 0.82f, "82.00"},
        {"Chorus", 6, 0.79f, "79.00"},
        {"Chorus", 7, 0.5f, "180.0"},
        {"Chorus", 8, 0.795f, "59"},
        {"Delay", 0, 0.1f, "10"},
        {"Delay", 1, 0.2f, "20"},
        {"Delay", 0, 0.f, "Off"},
        {"Delay", 2, 0.5f, "0"},
        {"Delay", 2, 1.f, "100"},
        {"Echo", 0, 0.1f, "100"},
        {"Echo", 1, 0.f, "Off"},
        {"Echo", 2, 0.4f, "-20.0"},
        {"Echo", 3, 0.5f, "50.0"},
        {"Echo", 4, 0.5f, "0"},
        {"DJEcho", 0, 0.1f, "200"},
        {"DJEcho", 1, 0.f, "Off"},
        {"DJEcho", 2, 1.f, "100.0"},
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
