#include "reverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "allocationcounter.h"
#include "persamplemodel.h"
#include "revmodel.h"
#include "testsignals.h"

namespace {

constexpr int kFirstCombDelay = 1116;  // samples: the shortest left comb
constexpr uint32_t kSeed = 1116;

double RmsDb(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return 10.0 * std::log10(sum / static_cast<double>(to - from) + 1e-30);
}

// Runs `samples` through the reverb in blocks of 512, left and right alike.
void RunBlocks(CReverb& reverb, std::vector<float>& left, std::vector<float>& right, bool add = false)
{
    for (size_t start = 0; start < left.size(); start += 512) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(512, left.size() - start));
        float* io[2] = {left.data() + start, right.data() + start};
        reverb.ProcessBlock(io, io, n, add);
    }
}

std::string Display(CFilter& filter, int32_t index)
{
    char text[32] = "untouched";
    filter.GetParameterDisplay(index, text);
    return text;
}

}  // namespace

// The fast model, each comb and allpass over a chunk of samples at a time,
// equals its plain form bit for bit: loud and quiet
// noise, runaway and non-finite input, in blocks shorter and longer than a
// chunk, replacing and mixing, normal and frozen.
TEST(Reverb, ChunkedModelGivesThePerSampleSamples)
{
    struct Case {
        const char* name;
        float room, damp, wet, dry, width;
        bool freeze, mix;
    };
    const Case cases[] = {
        {"defaults", 0.5f, 0.5f, 0.5f, 0.6f, 1.f, false, false},
        {"Gleam, mixing", 0.292f, 1.f, 0.431f, 0.942f, 1.f, false, true},
        {"long, bright, narrow", 1.f, 0.f, 1.f, 0.f, 0.2f, false, true},
        {"frozen", 1.f, 0.3f, 0.8f, 0.5f, 0.5f, true, false},
    };
    SeededRandom random(kSeed);
    std::vector<float> left, right;
    for (float peak : {0.5f, 1e-3f, 200.f, 1e-30f, 1.f}) {
        const std::vector<float> l = Noise(random, 3000, peak), r = Noise(random, 3000, peak);
        left.insert(left.end(), l.begin(), l.end());
        right.insert(right.end(), r.begin(), r.end());
    }
    left[4000] = std::numeric_limits<float>::infinity();
    right[7000] = std::numeric_limits<float>::quiet_NaN();
    const size_t n = left.size();
    const int32_t blocks[] = {1, 100, 128, 129, 2000};

    for (const Case& c : cases) {
        for (int32_t block : blocks) {
            CPerSampleModel reference(c.room, c.damp, c.wet, c.dry, c.width);
            std::unique_ptr<revmodel> model(new revmodel);
            model->setroomsize(c.room);
            model->setdamp(c.damp);
            model->setwet(c.wet);
            model->setdry(c.dry);
            model->setwidth(c.width);
            std::vector<float> expectL(n, 0.25f), expectR(n, -0.25f), outL(n, 0.25f), outR(n, -0.25f);
            // Frozen: filled in normal mode first, then held.
            const size_t frozenFrom = c.freeze ? n / 2 : n;
            for (size_t at = 0; at < n; at += static_cast<size_t>(block)) {
                if (at >= frozenFrom && model->getmode() == 0.f) {
                    model->setmode(1.f);
                    reference.Freeze();
                }
                const int32_t count = static_cast<int32_t>(std::min<size_t>(block, n - at));
                reference.Process(left.data() + at, right.data() + at, expectL.data() + at, expectR.data() + at,
                                  static_cast<size_t>(count), c.mix);
                if (c.mix)
                    model->processmix(left.data() + at, right.data() + at, outL.data() + at, outR.data() + at, count, 1);
                else
                    model->processreplace(left.data() + at, right.data() + at, outL.data() + at, outR.data() + at, count,
                                          1);
            }
            for (size_t i = 0; i < n; ++i) {
                const bool bothNaN = std::isnan(expectL[i]) && std::isnan(outL[i]);
                ASSERT_TRUE(bothNaN || outL[i] == expectL[i]) << c.name << ", blocks of " << block << ", left " << i;
                const bool bothNaNR = std::isnan(expectR[i]) && std::isnan(outR[i]);
                ASSERT_TRUE(bothNaNR || outR[i] == expectR[i]) << c.name << ", blocks of " << block << ", right " << i;
            }
        }
    }
}

TEST(Reverb, DryOnlyBeforeTheFirstCombDelay)
{
    SeededRandom random(kSeed);
    const std::vector<float> left = Noise(random, 2048), right = Noise(random, 2048);
    CReverb reverb;
    reverb.StartProcess();
    std::vector<float> inL = left, inR = right, outL(2048), outR(2048);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    reverb.ProcessBlock(in, out, 2048, false);
    const float dry = 0.95f;
    for (int i = 0; i < kFirstCombDelay; ++i) {
        ASSERT_EQ(outL[i], left[i] * dry) << "sample " << i;
        ASSERT_EQ(outR[i], right[i] * dry) << "sample " << i;
    }
    EXPECT_NE(outL[kFirstCombDelay], left[kFirstCombDelay] * dry) << "the first echo arrives";
}

TEST(Reverb, FreezeSustainsTheTailAndIgnoresInput)
{
    SeededRandom random(kSeed);
    const size_t fill = 48000, hold = 5 * 48000;
    const std::vector<float> source = Noise(random, fill);

    // Two reverbs, filled alike, then held: the frozen one with fresh noise
    // coming in, the normal one with silence.
    CReverb frozen, normal, frozenOther;
    for (CReverb* r : {&frozen, &normal, &frozenOther}) {
        r->SetParameter(CReverb::kParamDry, 0.f);  // wet only
        r->StartProcess();
        std::vector<float> l = source, rr = source;
        RunBlocks(*r, l, rr);
    }
    frozen.SetParameter(CReverb::kParamMode, 0.5f);
    frozenOther.SetParameter(CReverb::kParamMode, 1.f);
    EXPECT_EQ(Display(frozen, 0), "Freeze");

    std::vector<float> inputA = Noise(random, hold), inputB(hold, 0.f);
    std::vector<float> aL = inputA, aR = inputA, bL = inputB, bR = inputB, nL(hold, 0.f), nR(hold, 0.f);
    RunBlocks(frozen, aL, aR);
    RunBlocks(frozenOther, bL, bR);
    RunBlocks(normal, nL, nR);

    const double start = RmsDb(aL, 0, 4800);
    EXPECT_NEAR(RmsDb(aL, hold - 4800, hold), start, 3.0) << "the frozen tail holds its level";
    EXPECT_LT(RmsDb(nL, hold - 4800, hold), start - 60.0) << "the normal tail decays";
    EXPECT_EQ(aL, bL) << "input does not reach a frozen tail";

    // Reset (mute) keeps a frozen tail; leaving freeze lets it decay.
    frozen.Reset();
    std::vector<float> cL(4800, 0.f), cR(4800, 0.f);
    RunBlocks(frozen, cL, cR);
    EXPECT_NEAR(RmsDb(cL, 0, 4800), start, 3.0);
    frozen.SetParameter(CReverb::kParamMode, 0.4999f);
    EXPECT_EQ(Display(frozen, 0), "Normal");
    std::vector<float> dL(hold, 0.f), dR(hold, 0.f);
    RunBlocks(frozen, dL, dR);
    EXPECT_LT(RmsDb(dL, hold - 4800, hold), start - 60.0);
}

TEST(Reverb, WithoutModelOutputIsUntouched)
{
    CReverb reverb;
    std::vector<float> input(256, 0.5f), outL(256, 3.f), outR(256, -3.f);
    float* in[2] = {input.data(), input.data()};
    float* out[2] = {outL.data(), outR.data()};
    for (bool add : {false, true}) {
        EXPECT_TRUE(reverb.ProcessBlock(in, out, 256, add));
        EXPECT_EQ(outL, std::vector<float>(256, 3.f)) << "add " << add;
        EXPECT_EQ(outR, std::vector<float>(256, -3.f)) << "add " << add;
    }
    // The same after StopProcess.
    reverb.StartProcess();
    reverb.StopProcess();
    EXPECT_EQ(reverb.m_pModel, nullptr);
    reverb.ProcessBlock(in, out, 256, false);
    EXPECT_EQ(outL, std::vector<float>(256, 3.f));
}

// A mono host hands over the left pointers only, and the container runs
// middle filters in place: in place must equal separate buffers, with the
// right expression's dry term reading the input, not the left result. (Stereo
// in place: the library-filter suite.)
TEST(Reverb, MonoInPlaceEqualsSeparateBuffers)
{
    SeededRandom random(kSeed);
    const size_t n = 6000;
    const std::vector<float> left = Noise(random, n);
    for (bool add : {false, true}) {
        CReverb separate, inPlace;
        for (CReverb* r : {&separate, &inPlace}) {
            r->SetParameter(CReverb::kParamWidth, 0.4f);  // some cross-feed between the sides
            r->StartProcess();
        }
        std::vector<float> in = left, out = left, buffer = left;
        for (size_t start = 0; start < n; start += 500) {
            float* a[2] = {in.data() + start, nullptr};
            float* b[2] = {out.data() + start, nullptr};
            float* c[2] = {buffer.data() + start, nullptr};
            separate.ProcessBlock(a, b, 500, add);
            inPlace.ProcessBlock(c, c, 500, add);
        }
        EXPECT_EQ(buffer, out) << "add " << add;
    }
}

TEST(Reverb, MonoFallsBackToTheLeftPointers)
{
    // Both right pointers null: the left output receives both sides, the
    // right expression (whose feed is the left input twice) last.
    CReverb mono, stereo;
    mono.StartProcess();
    stereo.StartProcess();
    std::vector<float> input(3000), monoOut(3000), outL(3000), outR(3000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(std::sin(i * 0.05) * 0.5);
    float* monoIn[2] = {input.data(), nullptr};
    float* monoO[2] = {monoOut.data(), nullptr};
    float* stereoIn[2] = {input.data(), input.data()};
    float* stereoO[2] = {outL.data(), outR.data()};
    mono.ProcessBlock(monoIn, monoO, 3000, false);
    stereo.ProcessBlock(stereoIn, stereoO, 3000, false);
    EXPECT_EQ(monoOut, outR);
}

TEST(Reverb, MissingLeftChannelIsSkipped)
{
    std::vector<float> input(3000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<float>(std::sin(i * 0.03) * 0.5);
    CReverb rightOnly, mono;
    rightOnly.StartProcess();
    mono.StartProcess();

    // Right pointers only: the right channel runs alone, as a mono left
    // channel's right expression does.
    std::vector<float> outR(3000, 0.f), monoOut(3000, 0.f);
    float* in[2] = {nullptr, input.data()};
    float* out[2] = {nullptr, outR.data()};
    EXPECT_TRUE(rightOnly.ProcessBlock(in, out, 3000, false));
    float* monoIn[2] = {input.data(), nullptr};
    float* monoO[2] = {monoOut.data(), nullptr};
    mono.ProcessBlock(monoIn, monoO, 3000, false);
    EXPECT_EQ(outR, monoOut);

    // No input, or no output at all: nothing runs.
    float* none[2] = {nullptr, nullptr};
    const std::vector<float> before = outR;
    EXPECT_TRUE(rightOnly.ProcessBlock(none, out, 3000, false));
    EXPECT_TRUE(rightOnly.ProcessBlock(in, none, 3000, true));
    EXPECT_EQ(outR, before);
}

TEST(Reverb, RestartBeginsFromSilence)
{
    SeededRandom random(kSeed);
    const std::vector<float> noise = Noise(random, 4000);
    CReverb reverb;
    reverb.StartProcess();
    std::vector<float> l = noise, r = noise;
    RunBlocks(reverb, l, r);

    // A second StartProcess keeps the running tail.
    reverb.StartProcess();
    std::vector<float> tailL(2000, 0.f), tailR(2000, 0.f);
    RunBlocks(reverb, tailL, tailR);
    EXPECT_GT(RmsDb(tailL, 0, 2000), -80.0);

    // Stop and start: a silent model again.
    reverb.StopProcess();
    reverb.StartProcess();
    std::vector<float> quietL(2000, 0.f), quietR(2000, 0.f);
    RunBlocks(reverb, quietL, quietR);
    EXPECT_EQ(quietL, std::vector<float>(2000, 0.f));

    // Reset in normal mode mutes the delay lines and the combs' lowpass
    // memories: silence follows at once, while a twin keeps its tail.
    CReverb twin;
    twin.StartProcess();
    for (CReverb* r : {&reverb, &twin}) {
        std::vector<float> l2 = noise, r2 = noise;
        RunBlocks(*r, l2, r2);
    }
    reverb.Reset();
    std::vector<float> afterL(2000, 0.f), afterR(2000, 0.f), twinL(2000, 0.f), twinR(2000, 0.f);
    RunBlocks(reverb, afterL, afterR);
    RunBlocks(twin, twinL, twinR);
    EXPECT_EQ(afterL, std::vector<float>(2000, 0.f));
    EXPECT_EQ(afterR, std::vector<float>(2000, 0.f));
    EXPECT_GT(RmsDb(twinL, 0, 2000), -80.0);
}

TEST(Reverb, ParametersWaitForTheModel)
{
    // Set before the model exists, they reach it at StartProcess: a dry level
    // of 0.5 shows in the first samples.
    CReverb reverb;
    reverb.SetParameter(CReverb::kParamDry, 0.5f);
    reverb.StartProcess();
    std::vector<float> input(16, 0.8f), outL(16), outR(16);
    float* in[2] = {input.data(), input.data()};
    float* o[2] = {outL.data(), outR.data()};
    reverb.ProcessBlock(in, o, 16, false);
    EXPECT_EQ(outL[0], 0.8f * 0.5f);
    EXPECT_EQ(outR[15], 0.8f * 0.5f);
    // A clone starts without a model and carries the parameters.
    CFilter* clone = reverb.Clone();
    EXPECT_EQ(static_cast<CReverb*>(clone)->m_pModel, nullptr);
    EXPECT_EQ(clone->GetParameter(CReverb::kParamDry), 0.5f);
    clone->Delete();
}

TEST(Reverb, InfiniteInputStaysOutOfTheTail)
{
    const float inf = std::numeric_limits<float>::infinity();
    for (bool add : {false, true}) {
        CReverb reverb;
        reverb.StartProcess();
        std::vector<float> l(6000, 0.1f), r(6000, 0.1f);
        l[10] = inf;
        r[20] = std::numeric_limits<float>::quiet_NaN();
        std::vector<float> outL(6000, 0.f), outR(6000, 0.f);
        float* in[2] = {l.data(), r.data()};
        float* out[2] = {outL.data(), outR.data()};
        reverb.ProcessBlock(in, out, 6000, add);
        for (size_t i = 100; i < 6000; ++i) {
            ASSERT_TRUE(std::isfinite(outL[i])) << "add " << add << ", sample " << i;
            ASSERT_TRUE(std::isfinite(outR[i])) << "add " << add << ", sample " << i;
        }
    }
}

// Identity, names and labels: the library-filter suite (libfilters_test.cpp).
TEST(Reverb, DisplayTexts)
{
    CReverb reverb;
    const char* const defaults[] = {"Normal", "0.840", "50", "100", "0.440", "0.950"};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Display(reverb, i), defaults[i]) << "index " << i;

    const struct {
        int32_t index;
        float v;
        const char* text;
    } displays[] = {
        {CReverb::kParamMode, 0.5f, "Freeze"}, {CReverb::kParamMode, 0.4999f, "Normal"},
        {CReverb::kParamRoomSize, 0.f, "0.700"}, {CReverb::kParamRoomSize, 1.f, "0.980"},
        {CReverb::kParamDamping, 0.418f, "41"}, {CReverb::kParamWidth, 0.f, "0"},
        {CReverb::kParamWet, 1.f, "1.000"},     {CReverb::kParamDry, 0.8156f, "0.816"},
    };
    for (const auto& d : displays) {
        reverb.SetParameter(d.index, d.v);
        EXPECT_EQ(Display(reverb, d.index), d.text) << "index " << d.index << " at " << d.v;
    }
}

TEST(Reverb, ModelSettersRoundTrip)
{
    auto model = std::make_unique<revmodel>();
    for (float v : {0.f, 0.3064f, 0.5f, 1.f}) {
        model->setroomsize(v);
        EXPECT_NEAR(model->getroomsize(), v, 1e-6f);
        model->setdamp(v);
        EXPECT_NEAR(model->getdamp(), v, 1e-6f);
    }
    model->setmode(0.5f);
    EXPECT_EQ(model->getmode(), 1.f);
    model->setmode(0.49f);
    EXPECT_EQ(model->getmode(), 0.f);
}

// Parameters reach the running model without allocating (blocks and Reset:
// the library-filter suite).
TEST(Reverb, ParameterChangesDoNotAllocate)
{
    CReverb reverb;
    reverb.StartProcess();
    std::vector<float> left(512, 0.1f), right(512, -0.1f);
    float* io[2] = {left.data(), right.data()};
    reverb.ProcessBlock(io, io, 512, false);
    AllocationCounter counter;
    for (int i = 0; i < 4; ++i) {
        reverb.SetParameter(CReverb::kParamRoomSize, 0.3f + 0.1f * static_cast<float>(i));
        reverb.SetParameter(CReverb::kParamMode, i % 2 == 0 ? 0.7f : 0.2f);
        reverb.ProcessBlock(io, io, 512, false);
    }
    EXPECT_EQ(counter.Count(), 0);
}
