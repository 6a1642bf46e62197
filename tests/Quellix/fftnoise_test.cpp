#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "fftnoise.h"
#include "noisereduction.h"
#include "testsignals.h"

namespace {

CNoiseReduction* InstalledFilter(CFFTNoise& effect)
{
    return dynamic_cast<CNoiseReduction*>(effect.GetFilterNode(0)->m_pFilter);
}

}  // namespace

// Identity, chain, map, control, presets and allocation: the effect-definition
// table (effectdefinitions_test.cpp). Until a preset is chosen the installed
// filter keeps the prototype's setting and the working preset holds 0.
TEST(FFTNoise, BeforeAPresetTheFilterKeepsThePrototypesSetting)
{
    CFFTNoise effect;
    CNoiseReduction* filter = InstalledFilter(effect);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->GetParameter(CNoiseReduction::kParamStrength), 0.418f);
    EXPECT_EQ(effect.GetParameter(0), 0.f);
}

// The display is the percentage formed in single precision: 0.94f·100 is
// 94 as a float, 93.99… in double.
TEST(FFTNoise, FactoryPresets)
{
    struct Case {
        const char* name;
        float strength;
        const char* display;
        const char* filterDisplay;
    };
    const Case cases[] = {
        {"Moderate", 0.418f, "41", "0.42"},
        {"Just a Touch", 0.082f, "8", "0.08"},
        {"Overboard", 0.94f, "94", "0.94"},
    };
    CFFTNoise effect;
    for (int32_t i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        char text[32];
        ASSERT_EQ(effect.GetPresetNameIndexed(i, text), 1);
        EXPECT_STREQ(text, c.name);
        effect.SetPreset(i);
        EXPECT_EQ(effect.GetParameter(0), c.strength) << c.name;
        effect.GetParameterDisplay(0, text);
        EXPECT_STREQ(text, c.display) << c.name;
        CNoiseReduction* filter = InstalledFilter(effect);
        EXPECT_EQ(filter->GetParameter(CNoiseReduction::kParamStrength), c.strength) << c.name;
        EXPECT_EQ(filter->m_fStrength, c.strength) << c.name;
        filter->GetParameterDisplay(0, text);
        EXPECT_STREQ(text, c.filterDisplay) << c.name;
    }
}

// The effect is the filter alone: driven at the same strength they give the
// same samples, stereo and with a missing second channel.
TEST(FFTNoise, ProcessesLikeTheFilterDrivenDirectly)
{
    SeededRandom random;
    const uint32_t block = 512;
    const std::vector<float> left = Noise(random, 8 * block, 0.4f);
    const std::vector<float> right = Noise(random, 8 * block, 0.2f);

    for (bool stereo : {true, false}) {
        CFFTNoise effect;
        effect.SetPreset(2);
        effect.SetBlockSize(block);
        effect.Reset();
        CNoiseReduction direct;
        direct.SetParameter(CNoiseReduction::kParamStrength, 0.94f);
        direct.SetBlockSize(block);

        std::vector<float> outL(block), outR(block, 5.f), refL(block), refR(block);
        for (size_t pos = 0; pos < left.size(); pos += block) {
            float* in[2] = {const_cast<float*>(left.data()) + pos,
                            stereo ? const_cast<float*>(right.data()) + pos : nullptr};
            float* out[2] = {outL.data(), stereo ? outR.data() : nullptr};
            float* ref[2] = {refL.data(), refR.data()};
            ASSERT_TRUE(effect.ProcessBlock(in, out, block, false));
            ASSERT_TRUE(direct.ProcessBlock(in, ref, block, false));
            for (uint32_t i = 0; i < block; ++i) {
                ASSERT_EQ(outL[i], refL[i]) << "sample " << pos + i;
                if (stereo) {
                    ASSERT_EQ(outR[i], refR[i]) << "right sample " << pos + i;
                }
            }
        }
        if (!stereo) {
            EXPECT_EQ(outR, std::vector<float>(block, 5.f));
        }
    }
}

// A block longer than the announced size makes the container grow, and the
// 1024-sample delay runs on: the audio queued before it comes out as from a
// stream announced with the longer size.
TEST(FFTNoise, OverlongBlockKeepsTheQueuedAudio)
{
    SeededRandom random;
    const std::vector<float> input = Noise(random, 256 + 2048, 0.5f);
    std::vector<float> grown(input.size(), 3.f), announced(input.size(), 3.f);
    for (std::vector<float>* out : {&grown, &announced}) {
        CFFTNoise effect;
        effect.SetPreset(0);
        effect.SetBlockSize(out == &grown ? 256 : 2048);
        effect.Reset();
        size_t pos = 0;
        for (uint32_t n : {256u, 2048u}) {
            float* in[2] = {const_cast<float*>(input.data()) + pos, nullptr};
            float* outs[2] = {out->data() + pos, nullptr};
            ASSERT_TRUE(effect.ProcessBlock(in, outs, n, false));
            pos += n;
        }
        EXPECT_EQ(effect.m_dwBlockSize, 2048u);
    }
    for (size_t t = 0; t < input.size(); ++t)
        ASSERT_EQ(grown[t], announced[t]) << "sample " << t;
    EXPECT_NE(grown[1024 + 100], 0.f);  // the first block's audio, 1024 samples late
}
