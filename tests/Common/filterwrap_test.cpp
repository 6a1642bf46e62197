/*
 * Tests CFilterWrap, a container that holds installed filters in numbered branches, sums the
 * branch outputs into one block and maps its own host-facing controls onto the parameters of the
 * filters inside. Install adds a CTestFilter built from a prototype, and Stereo and Ramp provide
 * channel buffers. The tests cover the mix (branch sums, skipped filters, aliasing of input and
 * output, missing channels), growing for longer blocks and not allocating in steady state,
 * reported latency against an impulse, the map and control tables and their limits, text display
 * of control values, and copying. Thread tests check that control-side calls and audio blocks run
 * under m_Region one at a time.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "allocationcounter.h"
#include "filterwrap.h"
#include "noisereduction.h"
#include "testfilters.h"
#include "threadtesting.h"

namespace {

// Small block length used by most of the mixing tests.
constexpr uint32_t kBlock = 64;

// Installs a test filter with gain g (v0 = g/4) in a branch.
CTestFilter* Install(CFilterWrap& wrap, float gain, int32_t branch, bool makeControls = false)
{
    // InstallFilter returns the filter now held by the container, because the prototype is
    // destroyed on return, or null when the install is refused. The cast assumes the installed
    // filter is a CTestFilter.
    CTestFilter prototype;
    // CTestFilter's gain is four times parameter 0, so gain 2 is set as 0.5.
    prototype.SetParameter(0, gain / 4.f);
    return static_cast<CTestFilter*>(wrap.InstallFilter(&prototype, makeControls, branch));
}

struct Stereo {
    // Two channels of n samples each, filled with the given left and right values.
    explicit Stereo(uint32_t n, float left = 0.f, float right = 0.f) : l(n, left), r(n, right) {}
    std::vector<float> l, r;
    float* ptrs[2] = {nullptr, nullptr};
    // Rebuilds the pointer pair on every call so it always points into the vectors' current
    // storage. The returned array lives inside the struct.
    float** p()
    {
        ptrs[0] = l.data();
        ptrs[1] = r.data();
        return ptrs;
    }
};

// Produces scale, 2·scale, …, n·scale, so no sample is zero and a lost, scaled or shifted sample
// changes the result.
std::vector<float> Ramp(uint32_t n, float scale)
{
    std::vector<float> v(n);
    for (uint32_t i = 0; i < n; ++i)
        v[i] = scale * static_cast<float>(i + 1);
    return v;
}

}  // namespace

// Branch 0 multiplies by 2 and then by 3 in series, giving 6, and branch 2 multiplies by 5. The
// two are summed: input 1 becomes 11 on the left, and -0.5 becomes -5.5 on the right.
TEST(FilterWrap, BranchesAreSummedAndNegativeBranchesSkipped)
{
    CFilterWrap wrap;
    wrap.SetBlockSize(kBlock);
    Install(wrap, 2.f, 0);
    Install(wrap, 3.f, 0);   // branch 0: ×2 then ×3
    Install(wrap, 5.f, 2);   // branch 2, no branch 1
    CTestFilter* skipped = Install(wrap, 7.f, 0);
    // Filter index 3, the ×7 one, gets branch -1 and so never runs.
    wrap.SetFilterChannel(3, -1);

    Stereo in(kBlock, 1.f, -0.5f), out(kBlock, 100.f, 100.f);
    ASSERT_TRUE(wrap.ProcessBlock(in.p(), out.p(), kBlock, false));
    EXPECT_EQ(out.l[0], 6.f + 5.f);
    EXPECT_EQ(out.r[kBlock - 1], -0.5f * 11.f);
    EXPECT_EQ(skipped->m_lBlocks, 0);

    // Add mode adds this block's 11 to the 11 already in the output, giving 22.
    ASSERT_TRUE(wrap.ProcessBlock(in.p(), out.p(), kBlock, true));
    EXPECT_EQ(out.l[0], 22.f);  // add mode sums onto what was there
}

// Branch numbers far apart, up to the largest int32, still each run once: 1·3 + 1·2 = 5.
TEST(FilterWrap, HugeBranchNumbersRunInAscendingOrder)
{
    CFilterWrap wrap;
    wrap.SetBlockSize(kBlock);
    Install(wrap, 2.f, 0x7FFFFFFF);
    Install(wrap, 3.f, 1000000);
    Stereo in(kBlock, 1.f, 1.f), out(kBlock);
    wrap.ProcessBlock(in.p(), out.p(), kBlock, false);
    EXPECT_EQ(out.l[5], 5.f);
}

// With no filters the output becomes a copy of the input even in add mode, so the 9s are
// overwritten and not added to.
TEST(FilterWrap, EmptyChainCopiesInputEvenInAddMode)
{
    CFilterWrap wrap;
    wrap.SetBlockSize(kBlock);
    for (bool add : {false, true}) {
        Stereo in(kBlock, 0.25f, -0.75f), out(kBlock, 9.f, 9.f);
        wrap.ProcessBlock(in.p(), out.p(), kBlock, add);
        EXPECT_EQ(out.l, in.l) << "add " << add;
        EXPECT_EQ(out.r, in.r) << "add " << add;
    }
}

// Branch 0 multiplies by 2 and then by -1.5, giving -3, and branch 1 multiplies by 0.5. Every
// aliasing shape must give input·-3 + input·0.5 for every sample.
TEST(FilterWrap, InPlaceEqualsSeparateBuffers)
{
    // Aliasing shapes: none, full, the left pair only, and input 1 shared with
    // output 1 while the left pair is separate (a mono stream duplicated into
    // a stereo-only effect through a scratch channel).
    struct Case {
        const char* name;
        bool leftShared;
        bool rightShared;
    } const cases[] = {{"separate", false, false}, {"in place", true, true}, {"left only", true, false},
                       {"right only", false, true}};

    for (const Case& c : cases) {
        CFilterWrap wrap;
        wrap.SetBlockSize(kBlock);
        Install(wrap, 2.f, 0);
        Install(wrap, -1.5f, 0);
        Install(wrap, 0.5f, 1);

        const std::vector<float> left = Ramp(kBlock, 0.01f), right = Ramp(kBlock, -0.02f);
        // Separate outputs start at 3, so a sample that is never written cannot pass by chance.
        std::vector<float> inL = left, inR = right, outL(kBlock, 3.f), outR(kBlock, 3.f);
        float* in[2] = {inL.data(), inR.data()};
        // Each shape decides per side whether the output pointer is the input buffer itself.
        float* out[2] = {c.leftShared ? inL.data() : outL.data(), c.rightShared ? inR.data() : outR.data()};
        wrap.ProcessBlock(in, out, kBlock, false);

        for (uint32_t s = 0; s < kBlock; ++s) {
            ASSERT_EQ(out[0][s], left[s] * -3.f + left[s] * 0.5f) << c.name << " sample " << s;
            ASSERT_EQ(out[1][s], right[s] * -3.f + right[s] * 0.5f) << c.name << " sample " << s;
        }
    }
}

// Only the left input and only the right output exist. The right output, which starts at 5, must
// be cleared to zero, and the first filter still runs one block.
TEST(FilterWrap, MissingChannelsStayMissingAndEveryPresentOutputIsCleared)
{
    CFilterWrap wrap;
    wrap.SetBlockSize(kBlock);
    CTestFilter* first = Install(wrap, 2.f, 0);
    Install(wrap, 1.f, 0);

    std::vector<float> inL(kBlock, 1.f), outR(kBlock, 5.f);
    float* in[2] = {inL.data(), nullptr};
    float* out[2] = {nullptr, outR.data()};
    wrap.ProcessBlock(in, out, kBlock, false);
    EXPECT_EQ(outR, std::vector<float>(kBlock, 0.f));
    EXPECT_EQ(first->m_lBlocks, 1);
}

// The container grows its buffers and has every filter grow, not set up
// afresh: a host's SetBlockSize resets, a longer block must not.
TEST(FilterWrap, LongerBlockGrowsEveryBuffer)
{
    CFilterWrap wrap;
    wrap.SetBlockSize(1024);
    CTestFilter* filter = Install(wrap, 2.f, 0);
    Install(wrap, 1.f, 0);
    // Snapshot of the sizes the filter was set up with. After the 2048-sample block these must be
    // unchanged, and m_GrownSizes must hold exactly one grow, to 2048.
    const std::vector<uint32_t> setUp = filter->m_BlockSizes;
    Stereo in(2048, 1.f, 1.f), out(2048);
    // Input and output are the same buffers, so in.l holds the result: 1·2·1 = 2.
    ASSERT_TRUE(wrap.ProcessBlock(in.p(), in.p(), 2048, false));
    EXPECT_EQ(wrap.m_dwBlockSize, 2048u);
    EXPECT_EQ(filter->m_dwBlockSize, 2048u);
    EXPECT_EQ(filter->m_GrownSizes, std::vector<uint32_t>{2048u});
    EXPECT_EQ(filter->m_BlockSizes, setUp);
    EXPECT_EQ(in.l[2047], 2.f);
}

// No SetBlockSize comes first, yet a 100-sample block must be accepted and processed: 1·2·1 = 2.
TEST(FilterWrap, ProcessBeforeAnyBlockSizeRuns)
{
    CFilterWrap wrap;
    Install(wrap, 2.f, 0);
    Install(wrap, 1.f, 0);
    Stereo in(100, 1.f, 1.f), out(100);
    ASSERT_TRUE(wrap.ProcessBlock(in.p(), out.p(), 100, false));
    EXPECT_EQ(out.r[99], 2.f);
}

TEST(FilterWrap, SteadyBlocksAllocateNothing)
{
    CFilterWrap wrap;
    wrap.SetBlockSize(512);
    Install(wrap, 2.f, 0);
    Install(wrap, 1.f, 0);
    Install(wrap, 1.f, 1);
    Stereo in(512, 0.5f, 0.5f), out(512);
    // This first block prepares the buffers, and the counter is created only after it.
    wrap.ProcessBlock(in.p(), out.p(), 512, false);

    AllocationCounter counter;
    for (int i = 0; i < 10; ++i) {
        wrap.ProcessBlock(in.p(), out.p(), 512, false);
        wrap.ProcessBlock(in.p(), in.p(), 300, false);
        wrap.ProcessBlock(in.p(), out.p(), 512, true);
    }
    // Blocks of 512 with separate buffers, 300 in place and 512 in add mode, none longer than the
    // size set, must allocate nothing across ten rounds.
    EXPECT_EQ(counter.Count(), 0);
}

// The reported latency against where an impulse through the chain arrives
// loudest: spectral stages (1024 samples each at strength 0) and gains of 0.5
// (none), in series, in parallel branches (the slower one the louder) and
// taken out of processing.
TEST(FilterWrap, LatencyIsTheSlowestBranchsSumAndWhereAnImpulseArrives)
{
    // One installed filter: a CNoiseReduction stage when spectral, otherwise a CTestFilter at gain
    // 0.5.
    struct Stage {
        bool spectral;
        int32_t branch;  // −1: installed in branch 0, then taken out
    };
    // The expected latency, which is also the expected delay of the impulse's loudest output
    // sample.
    struct Case {
        const char* name;
        std::vector<Stage> stages;
        uint32_t latency;
    };
    // Spectral stages add 1024 each in series, and a stage taken out adds nothing. Parallel
    // branches report the slowest branch. In the last case branch 0 is 1024 samples late at half
    // level and branch 3 is 2048 late at full level, so the latency is 2048 and the peak also
    // arrives there.
    const Case cases[] = {
        {"empty chain", {}, 0},
        {"gain", {{false, 0}}, 0},
        {"spectral then gain", {{true, 0}, {false, 0}}, 1024},
        {"two spectral in series", {{true, 0}, {true, 0}}, 2048},
        {"second spectral taken out", {{true, 0}, {true, -1}}, 1024},
        {"gain, spectral stage taken out", {{false, 0}, {true, -1}}, 0},
        {"gain beside a spectral branch", {{false, 0}, {true, 1}}, 1024},
        {"two spectral in series beside a quieter one", {{true, 0}, {false, 0}, {true, 3}, {true, 3}}, 2048},
    };
    constexpr uint32_t kBlockSize = 256;
    constexpr uint32_t kAt = 100;  // input sample of the impulse
    constexpr uint32_t kLength = 4096;
    for (const Case& c : cases) {
        CFilterWrap wrap;
        wrap.SetBlockSize(kBlockSize);
        for (const Stage& stage : c.stages) {
            if (stage.spectral) {
                CNoiseReduction prototype;
                // Parameter 0 at 0 sets the stage to strength 0, as the comment above the test
                // describes.
                prototype.SetParameter(0, 0.f);
                wrap.InstallFilter(&prototype, false, stage.branch);
            } else {
                Install(wrap, 0.5f, stage.branch);
            }
            // The stage just installed is the last filter, so it is taken out of processing at
            // once.
            if (stage.branch < 0)
                wrap.SetFilterChannel(wrap.m_lFilterCount - 1, -1);
        }
        EXPECT_EQ(wrap.GetLatency(), c.latency) << c.name;

        std::vector<float> signal(kLength, 0.f), response(kLength);
        signal[kAt] = 1.f;
        // 4096 samples go through in 16 blocks of 256 on the left channel only, with the right
        // pointers null.
        for (uint32_t start = 0; start < kLength; start += kBlockSize) {
            float* in[2] = {signal.data() + start, nullptr};
            float* out[2] = {response.data() + start, nullptr};
            wrap.ProcessBlock(in, out, kBlockSize, false);
        }
        uint32_t loudest = 0;
        // The comparison is strict, so ties keep the earliest sample.
        for (uint32_t t = 1; t < kLength; ++t)
            if (std::fabs(response[t]) > std::fabs(response[loudest]))
                loudest = t;
        // For example, a latency of 2048 puts the peak at sample 2148, since the impulse sits at
        // 100.
        EXPECT_EQ(loudest - kAt, c.latency) << c.name;
    }
}

// Each CTestFilter brings two parameter maps, so two installs give 4. Only the second install
// creates controls, one per parameter, giving 2 controls. Map 1 stays fixed at the default 0.5,
// and map 2 is driven by control 0 and starts at gain 2/4 = 0.5.
TEST(FilterWrap, InstallFilterBuildsMapsAndControls)
{
    CFilterWrap wrap;
    Install(wrap, 1.f, 0, false);
    CTestFilter* second = Install(wrap, 2.f, -5, true);
    EXPECT_EQ(wrap.m_lFilterCount, 2);
    EXPECT_EQ(wrap.m_lParamCount, 4);
    EXPECT_EQ(wrap.GetParameterCount(), 2);
    EXPECT_EQ(wrap.GetFilterNode(1)->m_lChannel, 0);  // a negative channel is taken as 0
    EXPECT_EQ(wrap.GetFilterNode(1)->m_lFilterParams, 2);

    const CParamMap& fixed = *wrap.GetParamMap(1);
    EXPECT_EQ(fixed.m_lControl, -1);
    EXPECT_EQ(fixed.m_fValue, 0.5f);
    const CParamMap& driven = *wrap.GetParamMap(2);
    EXPECT_EQ(driven.m_lFilter, 1);
    EXPECT_EQ(driven.m_lParam, 0);
    EXPECT_EQ(driven.m_lControl, 0);
    EXPECT_EQ(driven.m_fValue, 0.5f);

    const CControlParam& control = *wrap.GetControlParam(1);
    EXPECT_EQ(control.m_lMapCount, 1);
    // Control 1 drives only map 3, the second filter's parameter 1. Its name is cut to 19
    // characters.
    EXPECT_EQ(control.m_lMaps[0], 3);
    EXPECT_EQ(control.m_fValue, 0.5f);
    EXPECT_STREQ(control.m_szName, "A very long offset ");  // 19 characters
    EXPECT_EQ(wrap.GetParameter(0), 0.f);  // the working preset starts at 0

    char text[kTextSize];
    wrap.GetParameterName(0, text);
    EXPECT_STREQ(text, "Gain");
    wrap.GetParameterLabel(0, text);
    EXPECT_STREQ(text, "x");

    // Activation applies the controls' value 0 to the maps they drive, so the second filter's gain
    // falls to 0 despite its 0.5 start.
    wrap.ActivatePreset();
    EXPECT_EQ(second->m_fGain, 0.f);
}

TEST(FilterWrap, ActivatePresetAppliesFixedMapsThenControlsInOrder)
{
    CFilterWrap wrap;
    CTestFilter* filter = Install(wrap, 1.f, 0, false);
    // Map 0 (gain) is fixed at 0.125 and driven by control 0 with an inverted
    // range; map 1 (offset) is driven by controls 0 and then 1.
    CParamMap* gain = wrap.GetParamMap(0);
    gain->m_fValue = 0.125f;
    // A minimum above the maximum inverts the range. A control maps as min + (max − min)·v, so 0
    // gives 0.825, 1 gives 0.708 and 0.5 gives the midpoint.
    gain->m_fMin = 0.825f;
    gain->m_fMax = 0.708f;
    for (int i = 0; i < 2; ++i) {
        // AllocateParameter returns the next control index, 0 and then 1.
        const int32_t c = wrap.AllocateParameter();
        ASSERT_EQ(c, i);
        wrap.SetControlName(c, "Control", "");
    }
    CControlParam* first = wrap.GetControlParam(0);
    first->m_lMaps[0] = 0;
    first->m_lMaps[1] = 1;
    first->m_lMapCount = 2;
    CControlParam* second = wrap.GetControlParam(1);
    second->m_lMaps[0] = 1;
    second->m_lMapCount = 1;
    // With range 0..1, map 1 receives the control value unchanged.
    wrap.GetParamMap(1)->m_fMin = 0.f;
    wrap.GetParamMap(1)->m_fMax = 1.f;

    struct Case {
        float v0, v1, gain, offsetParameter;
    } const cases[] = {{0.f, 0.3f, 0.825f, 0.3f}, {1.f, 0.9f, 0.708f, 0.9f}, {0.5f, 0.5f, 0.825f + (0.708f - 0.825f) * 0.5f, 0.5f}};
    for (const Case& c : cases) {
        wrap.SetParameter(0, c.v0);
        wrap.SetParameter(1, c.v1);
        EXPECT_EQ(filter->GetParameter(0), c.gain) << c.v0;
        // Both controls drive map 1, and control 1 is applied after control 0, so v1 is what the
        // filter holds.
        EXPECT_EQ(filter->GetParameter(1), c.offsetParameter) << c.v1;  // the later control wins
        EXPECT_EQ(wrap.GetParameter(1), c.v1);
        EXPECT_EQ(wrap.GetControlParam(1)->m_fValue, c.v1);
    }
    gain->m_lControl = -1;  // fixed only now
    // Control 0 now drives only map 1. Activation therefore leaves map 0 at its fixed 0.125.
    first->m_lMapCount = 1;
    first->m_lMaps[0] = 1;
    wrap.ActivatePreset();
    EXPECT_EQ(filter->GetParameter(0), 0.125f);
}

// Host values outside 0..1, NaN and both infinities included, are held to that range before
// mapping onto 0.2..0.6. Values below, and NaN, give 0.2, and values above give 0.6. GetParameter
// still returns the host's value.
TEST(FilterWrap, ControlValuesOutsideTheUnitRangeReachFiltersHeldToIt)
{
    CFilterWrap wrap;
    CTestFilter* filter = Install(wrap, 1.f, 0, true);
    wrap.GetParamMap(0)->m_fMin = 0.2f;
    wrap.GetParamMap(0)->m_fMax = 0.6f;
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value, filterValue;
    } const cases[] = {{-0.01f, 0.2f}, {1.01f, 0.6f}, {-1e9f, 0.2f}, {1e9f, 0.6f}, {nan, 0.2f}, {inf, 0.6f}, {-inf, 0.2f}};
    for (const Case& c : cases) {
        wrap.SetParameter(0, c.value);
        EXPECT_EQ(filter->GetParameter(0), c.filterValue) << c.value;
        // NaN never compares equal, so the stored value is not checked for it.
        if (!std::isnan(c.value)) {
            EXPECT_EQ(wrap.GetParameter(0), c.value) << "the host's value is kept";
        }
    }
}

// Percent truncates 0.418 to "41". Frequency spans 10 at 0 to half the sample rate at 1, which is
// 22050 at 44100. Level gives "0.00" at 1, "-150" at 0 and -12.04 at 0.5, matching 20·log10(0.5²).
// The buffer is prefilled, so each empty result is one the code actually wrote.
TEST(FilterWrap, DisplayTypes)
{
    CFilterWrap wrap;
    Install(wrap, 1.f, 0, true);
    CControlParam* control = wrap.GetControlParam(0);

    struct Case {
        int32_t type;
        float v;
        uint32_t rate;
        const char* text;
    } const cases[] = {
        {kDisplayPercent, 0.418f, 48000, "41"},
        {kDisplayPercent, 1.f, 48000, "100"},
        {kDisplayFrequency, 0.f, 48000, "10.00"},
        {kDisplayFrequency, 1.f, 44100, "22050.00"},
        {kDisplayLevel, 0.f, 48000, "-150"},
        {kDisplayLevel, 1.f, 48000, "0.00"},
        {kDisplayLevel, 0.5f, 48000, "-12.04"},
        {0, 0.3f, 48000, "0.300"},  // the filter's own display of its value
        {1, 0.3f, 48000, ""},       // beyond the control's one map
        {-4, 0.3f, 48000, ""},
    };
    for (const Case& c : cases) {
        wrap.SetSampleRate(c.rate);
        control->m_lDisplayType = c.type;
        wrap.SetParameter(0, c.v);
        char text[kTextSize] = "untouched";
        wrap.GetParameterDisplay(0, text);
        EXPECT_STREQ(text, c.text) << "type " << c.type << " v " << c.v;
    }
}

// Indexes -1 and 2 lie outside the two controls. All three texts are emptied, SetParameter stores
// nothing, GetParameter reads 0, and control 0's value stays 0.
TEST(FilterWrap, TextsOfIndexesOutsideAreEmpty)
{
    CFilterWrap wrap;
    Install(wrap, 1.f, 0, true);
    for (int32_t index : {-1, 2}) {
        char name[kTextSize] = "x", label[kTextSize] = "x", display[kTextSize] = "x";
        wrap.GetParameterName(index, name);
        wrap.GetParameterLabel(index, label);
        wrap.GetParameterDisplay(index, display);
        EXPECT_STREQ(name, "") << index;
        EXPECT_STREQ(label, "") << index;
        EXPECT_STREQ(display, "") << index;
        wrap.SetParameter(index, 0.7f);
        EXPECT_EQ(wrap.GetParameter(index), 0.f);
    }
    EXPECT_EQ(wrap.GetControlParam(0)->m_fValue, 0.f);
}

// Three containers each reach one limit: filters, controls and parameter maps. Each allocated
// control also grows the working preset. An install that needs controls when the control table is
// full is refused as a whole, so no filter is left installed.
TEST(FilterWrap, LimitsAreEnforced)
{
    CFilterWrap filters;
    for (int i = 0; i < kMaxFilters; ++i)
        ASSERT_NE(Install(filters, 1.f, 0), nullptr) << i;
    EXPECT_EQ(Install(filters, 1.f, 0), nullptr);
    EXPECT_EQ(filters.m_lFilterCount, kMaxFilters);

    CFilterWrap controls;
    for (int i = 0; i < kMaxControls; ++i)
        ASSERT_EQ(controls.AllocateParameter(), i);
    EXPECT_EQ(controls.AllocateParameter(), -1);
    EXPECT_EQ(controls.GetParameterCount(), kMaxControls);
    EXPECT_EQ(controls.m_Preset.GetParameterCount(), kMaxControls);
    EXPECT_EQ(Install(controls, 1.f, 0, true), nullptr);
    EXPECT_EQ(controls.m_lFilterCount, 0);

    CFilterWrap maps;
    CTestFilter wide;
    // Four installs of this filter fill the map table exactly, so a fifth install of a
    // two-parameter filter has no room and is refused.
    wide.m_Preset.Init(kMaxParamMaps / 4);
    for (int i = 0; i < 4; ++i)
        ASSERT_NE(maps.InstallFilter(&wide, false, 0), nullptr) << i;
    EXPECT_EQ(maps.m_lParamCount, kMaxParamMaps);
    EXPECT_EQ(Install(maps, 1.f, 0), nullptr);
    EXPECT_EQ(maps.m_lFilterCount, 4);
}

// A CFilterWrap offered as a filter is refused and leaves no filter or map behind.
TEST(FilterWrap, ContainersCannotBeInstalled)
{
    CFilterWrap wrap, inner;
    EXPECT_EQ(wrap.InstallFilter(&inner, true, 0), nullptr);
    EXPECT_EQ(wrap.m_lFilterCount, 0);
    EXPECT_EQ(wrap.m_lParamCount, 0);
}

// A new control appends a parameter to every preset in the bank and to the working preset, and
// preset 0's 0.4 is kept.
TEST(FilterWrap, AllocateParameterGrowsEveryPreset)
{
    CFilterWrap wrap;
    wrap.AllocateParameter();
    wrap.AddPreset("One");
    wrap.SetPresetParameter(0, 0, 0.4f);
    EXPECT_EQ(wrap.AllocateParameter(), 1);
    EXPECT_EQ(wrap.m_pPresets[0].GetParameterCount(), 2);
    EXPECT_EQ(wrap.GetPresetParameterIndexed(0, 0), 0.4f);
    EXPECT_EQ(wrap.m_Preset.GetParameterCount(), 2);
}

TEST(FilterWrap, SampleRateChangeReachesTheFiltersWorkingValues)
{
    CFilterWrap wrap;
    CTestFilter* filter = Install(wrap, 1.f, 0, true);
    filter->m_ActivationRates.clear();
    // m_ActivationRates records the rate at each activation. A rate change activates the filter at
    // 44100, and the same rate a second time activates nothing.
    wrap.SetSampleRate(44100);
    ASSERT_FALSE(filter->m_ActivationRates.empty());
    EXPECT_EQ(filter->m_ActivationRates.back(), 44100u);
    EXPECT_EQ(filter->m_dwSampleRate, 44100u);
    const size_t activations = filter->m_ActivationRates.size();
    wrap.SetSampleRate(44100);
    EXPECT_EQ(filter->m_ActivationRates.size(), activations);

    // A filter whose prototype ran at another rate follows the container's
    // rate even when the container's own rate does not change.
    CTestFilter prototype;
    prototype.SetSampleRate(96000);
    CTestFilter* other = static_cast<CTestFilter*>(wrap.InstallFilter(&prototype, false, 0));
    wrap.SetSampleRate(44100);
    // After the repeated call, the filter installed from the 96000 Hz prototype must last have
    // been activated at 44100.
    EXPECT_EQ(other->m_ActivationRates.back(), 44100u);
}

TEST(FilterWrapThreads, LifecycleCallsReachFiltersUnderTheContainersRegion)
{
    CFilterWrap wrap;
    CTestFilter* filter = Install(wrap, 1.f, 0);
    std::vector<bool> held;
    // Each start, reset, stop or block-size call reaching the filter records whether wrap.m_Region
    // was held at that moment.
    filter->m_OnCall = [&] { held.push_back(HeldElsewhere(wrap.m_Region)); };

    // A stopped container starts its filters and then resets them, returning 1. Together with
    // StopProcess and SetBlockSize this makes the four recorded calls, and all four must show the
    // region held.
    EXPECT_EQ(wrap.Reset(), 1);  // starts first, then resets
    EXPECT_TRUE(wrap.m_bProcessing);
    wrap.StopProcess();
    EXPECT_FALSE(wrap.m_bProcessing);
    wrap.SetBlockSize(128);
    EXPECT_EQ(filter->m_lStarts, 1);
    EXPECT_EQ(filter->m_lResets, 1);
    EXPECT_EQ(filter->m_lStops, 1);
    EXPECT_EQ(held, std::vector<bool>(4, true));

    // A filter installed while processing is stopped is not started. One installed after
    // StartProcess is started at once and set up with the container's block size of 128.
    CTestFilter* late = Install(wrap, 1.f, 0);
    EXPECT_EQ(late->m_lStarts, 0);
    wrap.StartProcess();
    CTestFilter* started = Install(wrap, 1.f, 0);
    EXPECT_EQ(started->m_lStarts, 1);
    EXPECT_EQ(started->m_BlockSizes.back(), 128u);
}

TEST(FilterWrap, CopyClonesTheDefinitionButNotIdentityOrPresets)
{
    CFilterWrap source;
    source.m_lUniqueID = 1234;
    std::strcpy(source.m_szEffectName, "Copied Effect");
    Install(source, 2.f, 0, true);
    Install(source, 3.f, 1, false);
    source.AddPreset("Preset");
    source.SetParameter(0, 0.5f);

    // Create gives an empty container of the same kind, to be filled by Copy.
    CFilter* copy = source.Create();
    // Copy clones each filter into a new object and keeps branches, controls, the working preset's
    // values and the effect name. The unique id comes out as 0 and the preset bank stays empty.
    ASSERT_TRUE(copy->Copy(static_cast<CFilter*>(&source)));
    CFilterWrap& wrap = *static_cast<CFilterWrap*>(copy);
    char name[kEffectNameSize];
    wrap.GetEffectName(name);
    EXPECT_STREQ(name, "Copied Effect");
    EXPECT_EQ(wrap.GetUniqueID(), 0);
    EXPECT_EQ(wrap.m_lPresetCount, 0);
    EXPECT_EQ(wrap.m_lFilterCount, 2);
    EXPECT_NE(wrap.GetFilterNode(0)->m_pFilter, source.GetFilterNode(0)->m_pFilter);
    EXPECT_EQ(wrap.GetFilterNode(1)->m_lChannel, 1);
    EXPECT_EQ(wrap.GetParameter(0), 0.5f);

    wrap.SetBlockSize(kBlock);
    source.SetBlockSize(kBlock);
    Stereo in(kBlock, 1.f, 1.f), a(kBlock), b(kBlock);
    // Both containers process the same input and must produce identical output.
    wrap.ProcessBlock(in.p(), a.p(), kBlock, false);
    source.ProcessBlock(in.p(), b.p(), kBlock, false);
    EXPECT_EQ(a.l, b.l);
    copy->Delete();

    CTestFilter notAContainer;
    CFilterWrap target;
    // Copying from a filter that is not a container fails.
    EXPECT_FALSE(target.Copy(static_cast<CFilter*>(&notAContainer)));
}

// Copy returns false at the filter that cannot be cloned and keeps what it cloned before it: the
// first filter.
TEST(FilterWrap, CopyStopsAtAFilterThatCannotBeCloned)
{
    CFilterWrap source;
    Install(source, 2.f, 0);
    CCloneOnceFilter once;
    ASSERT_NE(source.InstallFilter(&once, false, 0), nullptr);
    CFilterWrap target;
    EXPECT_FALSE(target.Copy(static_cast<CFilter*>(&source)));
    EXPECT_EQ(target.m_lFilterCount, 1);
}

// Parameter and block-size changes from a control thread while blocks run:
// every block is processed with one gain throughout (its first and last
// samples agree), and a block longer than the size just set grows the buffers
// inside the region.
TEST(FilterWrapThreads, ControlUpdatesAndBlocksExcludeEachOther)
{
    CFilterWrap wrap;
    wrap.SetBlockSize(256);
    Install(wrap, 1.f, 0, true);
    Install(wrap, 1.f, 0, false);
    // The control thread cycles parameter 0 through 0, 0.25, …, 1 and alternates the block size
    // between 128 and 256 until the main loop ends.
    std::atomic<bool> stop{false};
    std::thread control([&] {
        for (int i = 0; !stop; ++i) {
            wrap.SetParameter(0, (i % 5) * 0.25f);
            wrap.SetBlockSize(i % 2 ? 128 : 256);
        }
    });
    Stereo in(256, 1.f, 1.f), out(256);
    int refused = 0, torn = 0, firstTorn = -1;
    for (int i = 0; i < 2000; ++i) {
        // Every 256-sample block must be accepted, even right after the size was set to 128,
        // because the buffers grow inside the region.
        refused += !wrap.ProcessBlock(in.p(), out.p(), 256, false);
        // A block whose first and last left samples differ was processed under two gains.
        // firstTorn keeps the index of the first such block for the failure message.
        if (out.l[0] != out.l[255] && torn++ == 0)
            firstTorn = i;
    }
    stop = true;
    control.join();
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(torn, 0) << "first at block " << firstTorn;
}

TEST(FilterWrapDeathTest, IndexesOutsideAreFatal)
{
    CFilterWrap wrap;
    Install(wrap, 1.f, 0, true);
    // Both an index equal to the count and -1 end in a failed assertion that names the bound.
    EXPECT_DEATH(wrap.GetParamMap(2), "failed assertion `lParamID < m_lParamCount'");
    EXPECT_DEATH(wrap.GetParamMap(-1), "failed assertion `lParamID < m_lParamCount'");
    EXPECT_DEATH(wrap.GetControlParam(2), "failed assertion `lControlID < m_lControlCount'");
    EXPECT_DEATH(wrap.SetControlName(-1, "a", "b"), "failed assertion `lControlID < m_lControlCount'");
    EXPECT_DEATH(wrap.GetFilterNode(1), "failed assertion `lFilterID < m_lFilterCount'");
    EXPECT_DEATH(wrap.SetFilterChannel(1, 0), "failed assertion `lFilterID < m_lFilterCount'");
}

TEST(FilterWrapDeathTest, ReportNamesTheSourceFileRelativeToTheProject)
{
    CFilterWrap wrap;
    // The report must start the line with the source path relative to the project, then the line
    // number and the condition, and end with a newline. An empty container has no maps, so index 0
    // is already outside.
    EXPECT_DEATH(wrap.GetParamMap(0), "^Common/filterwrap\\.cpp:[0-9]+: failed assertion `lParamID < m_lParamCount'\n");
}
