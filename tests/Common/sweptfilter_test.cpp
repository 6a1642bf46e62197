// What the multi filter and the steroid filter promise alike: identity and
// texts, the same samples in place, in other blocks and adding, the channel
// rule for missing pointers, no allocation, the region around Reset and the
// clone. Each filter's test file instantiates the suite with its own data.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "allocationcounter.h"
#include "sweptfiltertesting.h"

namespace {

struct FilterDelete {
    void operator()(CFilter* f) const { f->Delete(); }
};
using FilterPtr = std::unique_ptr<CFilter, FilterDelete>;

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
    SCOPED_TRACE(testing::Message() << "seed " << kSeed);
    const StereoSignal in = Noise(5000, c.peak, kSeed);
    const StereoSignal prior = Noise(in.size(), 0.25f, kSeed + 1);
    for (const float lfo : {kSine, kRandom}) {
        for (const float mix : {1.f, 0.6f}) {
            auto prepared = [&] {
                std::srand(kSeed);  // the same draws for the Random shape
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
    const StereoSignal in = Noise(256, GetParam().peak, kSeed);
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
    for (const float lfo : {kSine, kRandom}) {
        FilterPtr f = Sweeping(GetParam(), lfo);
        StereoSignal buffer = Noise(512, GetParam().peak, 2);
        ProcessInBlocks(*f, buffer, buffer, 512);
        AllocationCounter counter;
        for (int block = 0; block < 8; ++block)
            ProcessInBlocks(*f, buffer, buffer, 512);
        f->Reset();
        EXPECT_EQ(counter.Count(), 0) << "lfo " << lfo;
    }
}

TEST_P(SweptFilter, ResetAndBlocksExcludeEachOther)
{
    FilterPtr f = Sweeping(GetParam());
    ExpectWaitsForRegion(*f, [&] { f->Reset(); }, "Reset");
    RunResetsAgainstBlocks(*f, GetParam().controlParameter, 500);
}

// The clone takes over the rate and every parameter, and with both reset
// gives the same samples (the Sine shape draws nothing that matters).
TEST_P(SweptFilter, CloneTakesOverTheParameters)
{
    const StereoSignal in = Noise(1000, GetParam().peak, 8);
    for (const uint32_t rate : {44100u, 96000u}) {
        FilterPtr f = Sweeping(GetParam());
        f->SetSampleRate(rate);
        f->SetParameter(kFrequency, 0.4f);  // activates: the rate reaches the table, as in the clone's Copy
        FilterPtr clone(f->Clone());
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
