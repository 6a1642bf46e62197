// What the multi filter and the steroid filter promise alike: identity and
// texts, the same samples in place, in other blocks and adding, the channel
// rule for missing pointers, no allocation, the draws and the repeat of a
// reset, the clone, and the region around Reset. Each filter's test file
// instantiates the suites with its own data.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "allocationcounter.h"
#include "containergrowth.h"
#include "sweptfiltertesting.h"
#include "threadtesting.h"

namespace {

struct FilterDelete {
    void operator()(CFilter* f) const { f->Delete(); }
};
using FilterPtr = std::unique_ptr<CSweptFilter, FilterDelete>;

constexpr float kSine = 0.1f, kRandom = 0.9f;  // LFO values
constexpr int32_t kFrequency = 1;
constexpr uint32_t kSeed = 5;  // noise and rand

// An audibly sweeping filter with the given shape.
FilterPtr Sweeping(const SweptFilterCase& c, float lfo = kSine)
{
    FilterPtr f(c.make());
    c.setSweeping(*f, lfo);
    return f;
}

// "Mix" is the last parameter of both filters.
int32_t MixIndex(CFilter& f)
{
    return f.GetParameterCount() - 1;
}

}  // namespace

TEST_P(SweptFilter, IdentityNamesAndLabels)
{
    const SweptFilterCase& c = GetParam();
    FilterPtr f(c.make());
    char text[32];
    f->GetEffectName(text);
    EXPECT_STREQ(text, c.effectName);
    EXPECT_EQ(f->GetUniqueID(), c.id);
    const int32_t count = static_cast<int32_t>(c.names.size());
    ASSERT_EQ(f->GetParameterCount(), count);
    ASSERT_EQ(c.labels.size(), c.names.size());
    for (int32_t i = 0; i < count; ++i) {
        std::strcpy(text, "x");
        f->GetParameterName(i, text);
        EXPECT_STREQ(text, c.names[i]) << "index " << i;
        std::strcpy(text, "x");
        f->GetParameterLabel(i, text);
        EXPECT_STREQ(text, c.labels[i]) << "index " << i;
    }
    for (const int32_t outside : {count, -1}) {
        std::strcpy(text, "keep");
        f->GetParameterName(outside, text);
        EXPECT_STREQ(text, "keep") << "name " << outside;
        f->GetParameterDisplay(outside, text);
        EXPECT_STREQ(text, "keep") << "display " << outside;
        f->GetParameterLabel(outside, text);
        EXPECT_STREQ(text, "") << "label " << outside;
    }
}

TEST_P(SweptFilter, DisplayTexts)
{
    const SweptFilterCase& c = GetParam();
    FilterPtr f(c.make());
    ASSERT_EQ(static_cast<int32_t>(c.defaultTexts.size()), f->GetParameterCount());
    char text[32];
    for (int32_t i = 0; i < f->GetParameterCount(); ++i) {
        f->GetParameterDisplay(i, text);
        EXPECT_STREQ(text, c.defaultTexts[i]) << "default of " << i;
    }
    for (const DisplayCase& d : c.displays) {
        f->SetParameter(d.index, d.v);
        f->GetParameterDisplay(d.index, text);
        EXPECT_STREQ(text, d.text) << "index " << d.index << " v " << d.v;
    }
}

// In place in odd blocks, and adding onto the output: the same samples as
// separate buffers in blocks of 512, fully wet and mixed, with either sweep.
TEST_P(SweptFilter, InPlaceBlocksAndAddGiveTheSameSamples)
{
    const SweptFilterCase& c = GetParam();
    SeededRandom random(kSeed);
    const StereoSignal in = StereoNoise(random, 5000, c.peak);
    const StereoSignal prior = StereoNoise(random, in.size(), 0.25f);
    for (const float lfo : {kSine, kRandom}) {
        for (const float mix : {1.f, 0.6f}) {
            auto prepared = [&] {
                std::srand(random.Seed());  // the same draws for the Random shape
                FilterPtr f = Sweeping(c, lfo);
                f->SetParameter(MixIndex(*f), mix);
                return f;
            };
            FilterPtr reference = prepared();
            const StereoSignal expected = Process(*reference, in, 512);

            for (const std::size_t blockSize : {37, 77}) {
                FilterPtr inPlace = prepared();
                StereoSignal buffer = in;
                ProcessInBlocks(*inPlace, buffer, buffer, blockSize);
                for (int ch = 0; ch < 2; ++ch)
                    for (std::size_t i = 0; i < in.size(); ++i)
                        ASSERT_EQ(buffer.ch[ch][i], expected.ch[ch][i])
                            << "lfo " << lfo << " mix " << mix << " in place in blocks of " << blockSize << ", ch "
                            << ch << " sample " << i;
            }

            FilterPtr adding = prepared();
            StereoSignal sum = prior;
            ProcessInBlocks(*adding, in, sum, 512, true);
            for (int ch = 0; ch < 2; ++ch)
                for (std::size_t i = 0; i < in.size(); ++i)
                    ASSERT_EQ(sum.ch[ch][i], prior.ch[ch][i] + expected.ch[ch][i])
                        << "lfo " << lfo << " mix " << mix << " add, ch " << ch << " sample " << i;
        }
    }
}

// Inside a container, a block longer than any before it grows the container
// in mid-stream, and the sweep and the sections run on.
TEST_P(SweptFilter, ALongerBlockInAContainerKeepsEverySample)
{
    const SweptFilterCase& c = GetParam();
    SeededRandom random(kSeed);
    for (const float lfo : {kSine, kRandom}) {
        SCOPED_TRACE(lfo);
        FilterPtr prototype = Sweeping(c, lfo);
        ExpectGrowthKeepsEverySample(*prototype, NoiseBlock(random, 6000, c.peak), random.Seed());
    }
}

// A missing pointer ends the channel loop: without the left pair nothing is
// processed; without the right pair the left is processed as in stereo.
TEST_P(SweptFilter, MissingChannelPointers)
{
    struct Case {
        const char* name;
        int missingChannel;
        bool missingInput;
    };
    const Case cases[] = {{"left input", 0, true}, {"left output", 0, false}, {"right input", 1, true}, {"right output", 1, false}};
    SeededRandom random(kSeed);
    const StereoSignal in = StereoNoise(random, 256, GetParam().peak);
    FilterPtr stereo = Sweeping(GetParam());
    const StereoSignal expected = Process(*stereo, in);
    for (const Case& c : cases) {
        FilterPtr f = Sweeping(GetParam());
        StereoSignal out(in.size(), 7.f);
        float* inputs[2] = {const_cast<float*>(in.ch[0].data()), const_cast<float*>(in.ch[1].data())};
        float* outputs[2] = {out.ch[0].data(), out.ch[1].data()};
        (c.missingInput ? inputs : outputs)[c.missingChannel] = nullptr;
        EXPECT_TRUE(f->ProcessBlock(inputs, outputs, static_cast<uint32_t>(in.size()), false));
        for (std::size_t i = 0; i < in.size(); ++i) {
            if (c.missingChannel == 1)
                ASSERT_EQ(out.ch[0][i], expected.ch[0][i]) << c.name << " sample " << i;
            else
                ASSERT_EQ(out.ch[0][i], 7.f) << c.name << " sample " << i;
            ASSERT_EQ(out.ch[1][i], 7.f) << c.name << " sample " << i;
        }
    }
}

TEST_P(SweptFilter, SteadyBlocksAndResetAllocateNothing)
{
    SeededRandom random(2);
    for (const float lfo : {kSine, kRandom}) {
        FilterPtr f = Sweeping(GetParam(), lfo);
        StereoSignal buffer = StereoNoise(random, 512, GetParam().peak);
        ProcessInBlocks(*f, buffer, buffer, 512);
        AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
            ProcessInBlocks(*f, buffer, buffer, 512);
        f->Reset();
        EXPECT_EQ(counter.Count(), 0) << "lfo " << lfo;
    }
}

// Each reset draws one target per channel from the continuing rand sequence
// (the constructor's reset draws the first two), and the glide starts again
// from entry 0.
TEST_P(SweptFilter, ResetDrawsOneTargetPerChannel)
{
    const unsigned seed = TestSeed(4242);
    SCOPED_TRACE(testing::Message() << "rand seed " << seed);
    std::srand(seed);
    int draws[6];
    for (int& d : draws)
        d = std::rand() % 16;
    std::srand(seed);
    FilterPtr f(GetParam().make());  // draws 0 and 1
    GetParam().setSweeping(*f, kRandom);
    const StereoSignal in = Impulse(100, 0.1f);
    for (int reset = 0; reset < 3; ++reset) {
        if (reset > 0)
            f->Reset();
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(f->m_Sweep.m_lFromEntry[ch], 0) << "reset " << reset << " ch " << ch;
            EXPECT_EQ(f->m_Sweep.m_lToEntry[ch], draws[2 * reset + ch]) << "reset " << reset << " ch " << ch;
        }
        Process(*f, in);  // a third of an entry at this rate: no retarget, no draw
    }
}

// Reset clears every history and restarts the sweep: with the same draws the
// output repeats, sample for sample, whatever ran before.
TEST_P(SweptFilter, ResetRepeatsTheOutput)
{
    SeededRandom random(21);
    const StereoSignal in = StereoNoise(random, 3000, GetParam().peak);
    for (const float lfo : {kSine, kRandom}) {
        FilterPtr f = Sweeping(GetParam(), lfo);
        std::srand(random.Seed());
        f->Reset();
        const StereoSignal first = Process(*f, in);
        std::srand(random.Seed());
        f->Reset();
        const StereoSignal second = Process(*f, in);
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(second.ch[ch][i], first.ch[ch][i]) << "lfo " << lfo << " ch " << ch << " sample " << i;
    }
}

// The clone takes over the rate and every parameter, and with both reset
// gives the same samples (the Sine shape draws nothing that matters).
TEST_P(SweptFilter, CloneTakesOverTheParameters)
{
    SeededRandom random(8);
    const StereoSignal in = StereoNoise(random, 1000, GetParam().peak);
    for (const uint32_t rate : {44100u, 96000u}) {
        FilterPtr f = Sweeping(GetParam());
        f->SetSampleRate(rate);
        f->SetParameter(kFrequency, 0.4f);  // activates: the rate reaches the table, as in the clone's Copy
        FilterPtr clone(dynamic_cast<CSweptFilter*>(f->Clone()));
        ASSERT_TRUE(clone);
        EXPECT_EQ(clone->GetUniqueID(), GetParam().id);
        EXPECT_EQ(clone->m_dwSampleRate, rate);
        for (int32_t i = 0; i < f->GetParameterCount(); ++i)
            EXPECT_EQ(clone->GetParameter(i), f->GetParameter(i)) << "rate " << rate << " parameter " << i;
        f->Reset();
        clone->Reset();
        const StereoSignal a = Process(*f, in), b = Process(*clone, in);
        for (int ch = 0; ch < 2; ++ch)
            for (std::size_t i = 0; i < in.size(); ++i)
                ASSERT_EQ(b.ch[ch][i], a.ch[ch][i]) << "rate " << rate << " ch " << ch << " sample " << i;
    }
}

// Reset must wait for a block that holds the region. Then resets and
// parameter changes come from a control thread while blocks run: each takes
// the filter's region (the ThreadSanitizer build reports any state touched
// outside it), every output sample stays finite, and once the control thread
// has stopped, the filter given one value and reset gives what a twin given
// the same calls gives.
TEST_P(SweptFilterThreads, ResetAndBlocksExcludeEachOther)
{
    const SweptFilterCase& c = GetParam();
    FilterPtr f = Sweeping(c);
    ExpectWaitsForRegion(*f, [&] { f->Reset(); }, "Reset");

    SeededRandom random(1);
    const StereoSignal in = StereoNoise(random, 256, c.peak);
    StereoSignal out(in.size());
    std::atomic<bool> stop{false};
    std::thread control([&] {
        for (int i = 0; !stop; ++i) {
            f->Reset();
            f->SetParameter(c.controlParameter, static_cast<float>(i % 5) * 0.25f);
        }
    });
    size_t nonFinite = 0;
    for (int block = 0; block < 500; ++block) {
        ProcessInBlocks(*f, in, out, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (float y : out.ch[ch])
                nonFinite += !std::isfinite(y);
    }
    stop = true;
    control.join();
    EXPECT_EQ(nonFinite, 0u);

    FilterPtr twin = Sweeping(c);
    StereoSignal results[2];
    int k = 0;
    for (CFilter* g : {static_cast<CFilter*>(f.get()), static_cast<CFilter*>(twin.get())}) {
        g->SetParameter(c.controlParameter, 0.5f);
        std::srand(random.Seed());
        g->Reset();
        results[k++] = Process(*g, in);
    }
    for (int ch = 0; ch < 2; ++ch)
        for (std::size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ(results[0].ch[ch][i], results[1].ch[ch][i]) << "after the race, ch " << ch << " sample " << i;
}
