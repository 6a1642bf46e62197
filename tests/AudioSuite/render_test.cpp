// RenderBlock: the stereo and mono roads, bypass, counts, the sample-rate
// watch, buffers shared between input and output, and blocks that allocate
// nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "allocationcounter.h"
#include "effectshell.h"
#include "gleam.h"
#include "testsignals.h"
#include "suitetest.h"

namespace {

using namespace suitetest;

constexpr int32_t kBlock = 512;
constexpr float kUntouched = 123.f;  // what the outputs hold before a block

CEffectProcess* NewCountingThinnerProcess()
{
    return new CNoUIProcessAS(new CCountingThinner);
}

// A process with stereo or mono buffers of noise, connected as a host does.
class Render : public ::testing::Test {
protected:
    void Open(EffectFactory factory, int32_t channels = 2)
    {
        m_pProcess = MakeProcess(factory, channels);
        TestRandom random(TestSeed());
        for (auto& channel : m_In)
            channel = Noise(random, 4096);
        for (auto& channel : m_Out)
            channel.assign(4096, kUntouched);
    }
    CCountingThinner& Counter() { return *static_cast<CCountingThinner*>(m_pProcess->GetEffect()); }
    void Connect(int32_t channels, int32_t count, float rate = 44100.f)
    {
        for (int32_t ch = 0; ch < 2; ++ch) {
            if (ch < channels) {
                m_pProcess->Connect(kDigiInput, ch, m_In[ch].data(), count, rate);
                m_pProcess->Connect(kDigiOutput, ch, m_Out[ch].data(), 0, rate);
            } else {
                m_pProcess->Disconnect(kDigiInput, ch);
                m_pProcess->Disconnect(kDigiOutput, ch);
            }
        }
    }
    int32_t Count(int32_t side, int32_t index)
    {
        DigiConnection connection;
        return m_pProcess->GetConnection(side, index, &connection) ? connection.count : -1;
    }
    bool OutputsUntouched(int32_t channels)
    {
        for (int32_t ch = 0; ch < channels; ++ch)
            for (float s : m_Out[ch])
                if (s != kUntouched)
                    return false;
        return true;
    }

    std::unique_ptr<CNoUIProcessAS> m_pProcess;
    std::vector<float> m_In[2], m_Out[2];
};

// The library's rate resets the effect when it changes between blocks, not
// on the first; the connection's rate reaches the shell once per change.
TEST_F(Render, RateWatch)
{
    struct Step {
        int32_t processRate;
        float connectionRate;
        bool bypass;
        int32_t resets;            // effect resets so far, after the shell's own
        std::vector<uint32_t> rates;  // rates the effect got after set-up
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Step steps[] = {
        {44100, 44100.f, false, 0, {44100}},
        {44100, 44100.f, false, 0, {44100}},
        {48000, 48000.f, false, 1, {44100, 48000}},
        {48000, 48000.f, false, 1, {44100, 48000}},
        {48000, nan, false, 1, {44100, 48000}},           // not a number: unchanged
        {44100, 44100.f, true, 2, {44100, 48000}},        // bypassed: the reset, not the rate
        {44100, 44100.f, false, 2, {44100, 48000, 44100}},
    };
    Open(NewCountingThinnerProcess);
    const int32_t resetsAtSetUp = Counter().m_lResets;
    const size_t ratesAtSetUp = Counter().m_Rates.size();
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("block " + std::to_string(i));
        m_pProcess->SetSampleRate(step.processRate);
        m_pProcess->SetControlValue(1, step.bypass ? 1 : 0);
        Connect(2, kBlock, step.connectionRate);
        EXPECT_EQ(m_pProcess->RenderAudio(), kBlock);
        EXPECT_EQ(Counter().m_lResets - resetsAtSetUp, step.resets);
        EXPECT_EQ(std::vector<uint32_t>(Counter().m_Rates.begin() + static_cast<long>(ratesAtSetUp),
                                        Counter().m_Rates.end()),
                  step.rates);
    }
}

TEST_F(Render, UnequalStereoCountsRenderNothing)
{
    Open(NewNoiseThinnerProcess);
    Connect(2, kBlock);
    m_pProcess->Connect(kDigiInput, 1, m_In[1].data(), 256, 44100.f);
    EXPECT_EQ(m_pProcess->RenderAudio(), 0);
    EXPECT_TRUE(OutputsUntouched(2));
    EXPECT_EQ(Count(kDigiInput, 0), kBlock);
    EXPECT_EQ(Count(kDigiInput, 1), 256);
}

TEST_F(Render, MissingBuffersOrConnectionsRenderNothing)
{
    Open(NewNoiseThinnerProcess);
    EXPECT_EQ(m_pProcess->RenderAudio(), 0);  // nothing connected
    Connect(2, kBlock);
    m_pProcess->Connect(kDigiOutput, 1, nullptr, 0, 44100.f);
    EXPECT_EQ(m_pProcess->RenderAudio(), 0);
    Connect(1, kBlock);
    m_pProcess->Connect(kDigiInput, 0, nullptr, kBlock, 44100.f);
    EXPECT_EQ(m_pProcess->RenderAudio(), 0);
    EXPECT_TRUE(OutputsUntouched(2));
}

TEST_F(Render, BypassCopiesTheInputsAndSetsTheCounts)
{
    for (int32_t channels : {1, 2}) {
        SCOPED_TRACE(channels == 2 ? "stereo" : "mono");
        Open(NewGleamProcess, channels);
        m_pProcess->SetControlValue(1, 1);
        Connect(channels, kBlock);
        EXPECT_EQ(m_pProcess->RenderAudio(), kBlock);
        for (int32_t ch = 0; ch < channels; ++ch) {
            EXPECT_TRUE(std::equal(m_In[ch].begin(), m_In[ch].begin() + kBlock, m_Out[ch].begin()));
            EXPECT_EQ(m_Out[ch][kBlock], kUntouched);
            EXPECT_EQ(Count(kDigiInput, ch), 0);
            EXPECT_EQ(Count(kDigiOutput, ch), kBlock);
        }
    }
}

// Noise Thinner at strength 0 passes the input 1024 samples late: the best
// correlation of output and input lies at that lag. Its frames reach back to
// sample 256 with the fold's small pre-echo; before that, exact silence.
TEST_F(Render, NoiseThinnerDelaysBy1024Samples)
{
    constexpr size_t kDelay = 1024, kFirstFrame = 256, kBlocks = 16;
    Open(NewNoiseThinnerProcess);
    m_pProcess->SetControlValue(2, INT32_MIN);  // strength 0
    std::vector<float> in, out;
    SeededRandom random;
    for (size_t block = 0; block < kBlocks; ++block) {
        m_In[0] = Noise(random, kBlock);
        m_In[1] = m_In[0];
        Connect(2, kBlock);
        ASSERT_EQ(m_pProcess->RenderAudio(), kBlock);
        in.insert(in.end(), m_In[0].begin(), m_In[0].begin() + kBlock);
        out.insert(out.end(), m_Out[0].begin(), m_Out[0].begin() + kBlock);
    }
    for (size_t i = 0; i < kFirstFrame; ++i)
        ASSERT_EQ(out[i], 0.f) << "sample " << i;
    size_t best = 0;
    double bestValue = 0.0;
    for (size_t lag = 0; lag <= 2 * kDelay; ++lag) {
        double sum = 0.0;
        for (size_t i = 2 * kDelay; i < out.size(); ++i)
            sum += static_cast<double>(in[i - lag]) * out[i];
        if (sum > bestValue) {
            bestValue = sum;
            best = lag;
        }
    }
    EXPECT_EQ(best, kDelay);
}

// Gleam works in stereo only: a mono block gives both of its channels the
// input and adds both of its outputs into the one output.
TEST_F(Render, MonoThroughGleamIsTheSumOfItsTwoChannels)
{
    Open(NewGleamProcess, 1);
    CGleam direct;
    direct.SetPreset(0);
    direct.SetBlockSize(1920);
    direct.SetSampleRate(44100);
    direct.Reset();
    direct.SetChannels(1);
    direct.SetSampleRate(44100);
    direct.SetBlockSize(kBlock);
    std::vector<float> left(kBlock), right(kBlock);
    for (int block = 0; block < 8; ++block) {
        Connect(1, kBlock);
        ASSERT_EQ(m_pProcess->RenderAudio(), kBlock);
        float* in[2] = {m_In[0].data(), m_In[0].data()};
        float* out[2] = {left.data(), right.data()};
        direct.ProcessBlock(in, out, kBlock, false);
        for (int32_t i = 0; i < kBlock; ++i)
            ASSERT_EQ(m_Out[0][static_cast<size_t>(i)], left[static_cast<size_t>(i)] + right[static_cast<size_t>(i)])
                << "block " << block << ", sample " << i;
    }
}

TEST_F(Render, AMonoBlockOfNoSamplesStillReachesTheShell)
{
    Open(NewCountingThinnerProcess, 1);
    const size_t before = Counter().m_Blocks.size();
    Connect(1, 0);
    EXPECT_EQ(m_pProcess->RenderAudio(), 0);
    EXPECT_TRUE(OutputsUntouched(1));
    ASSERT_EQ(Counter().m_Blocks.size(), before + 1);
    EXPECT_EQ(Counter().m_Blocks.back(), 0u);
}

TEST_F(Render, ANegativeCountCountsAsNone)
{
    Open(NewNoiseThinnerProcess);
    Connect(2, -5);
    EXPECT_EQ(m_pProcess->RenderAudio(), 0);
    EXPECT_TRUE(OutputsUntouched(2));
    EXPECT_EQ(Count(kDigiOutput, 0), 0);
}

// One buffer as input and output gives what separate buffers give, with and
// without bypass, in either road; clearing the output first would have
// lost the input.
TEST_F(Render, ABufferThatIsBothInputAndOutput)
{
    for (EffectFactory factory : {NewGleamProcess, NewHumStripperProcess})
        for (int32_t channels : {1, 2})
            for (bool bypass : {false, true}) {
                SCOPED_TRACE(std::to_string(channels) + " channels" + (bypass ? ", bypassed" : ""));
                auto separate = MakeProcess(factory, channels);
                auto shared = MakeProcess(factory, channels);
                separate->SetControlValue(1, bypass);
                shared->SetControlValue(1, bypass);
                SeededRandom random;
                for (int block = 0; block < 4; ++block) {
                    std::vector<float> in[2], out[2], io[2];
                    for (int32_t ch = 0; ch < channels; ++ch) {
                        in[ch] = Noise(random, kBlock);
                        out[ch].assign(kBlock, kUntouched);
                        io[ch] = in[ch];
                        separate->Connect(kDigiInput, ch, in[ch].data(), kBlock, 44100.f);
                        separate->Connect(kDigiOutput, ch, out[ch].data(), 0, 44100.f);
                        shared->Connect(kDigiInput, ch, io[ch].data(), kBlock, 44100.f);
                        shared->Connect(kDigiOutput, ch, io[ch].data(), 0, 44100.f);
                    }
                    ASSERT_EQ(separate->RenderAudio(), kBlock);
                    ASSERT_EQ(shared->RenderAudio(), kBlock);
                    for (int32_t ch = 0; ch < channels; ++ch)
                        ASSERT_EQ(io[ch], out[ch]) << "block " << block << ", channel " << ch;
                }
            }
}

// Blocks no longer than the 512 frames announced allocate nothing, in every
// road.
TEST_F(Render, SteadyBlocksAllocateNothing)
{
    for (int32_t channels : {1, 2})
        for (bool bypass : {false, true}) {
            Open(NewGleamProcess, channels);
            m_pProcess->SetControlValue(1, bypass);
            Connect(channels, kBlock);
            m_pProcess->RenderAudio();
            AllocationCounter counter;
            for (int32_t n : {kBlock, 100, kBlock}) {
                Connect(channels, n);
                m_pProcess->RenderAudio();
            }
            EXPECT_EQ(counter.Count(), 0) << channels << " channels" << (bypass ? ", bypassed" : "");
        }
}

}  // namespace
