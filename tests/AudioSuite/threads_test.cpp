// A processing thread renders blocks while a user-interface thread changes
// controls, the bypass and the rate, asks for defaults, touches controls and
// writes and reads the settings chunk. Run under ThreadSanitizer in its own
// build, it shows that the library's atomics and the effect's regions keep
// the two apart; here it checks that every block stays finite and the
// process ends in a state its own chunk restores.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

#include "controlconversion.h"
#include "plugincontrol.h"
#include "testsignals.h"
#include "suitetest.h"

namespace {

using namespace suitetest;

TEST(SuiteThreads, RenderAndControlRunTogether)
{
    constexpr int32_t kBlock = 512;
    constexpr int kBlocks = 300;
    auto process = MakeProcess(NewGleamProcess);
    SeededRandom random;
    const uint32_t controlSeed = random.Seed() ^ 0x5A5A5A5Au;

    std::atomic<bool> stop{false};
    std::thread control([&] {
        TestRandom controlRandom(controlSeed);
        std::uniform_real_distribution<float> unit(0.f, 1.f);
        for (uint32_t i = 0; !stop.load(); ++i) {
            process->SetControlValue(2 + static_cast<int32_t>(i % 4), ParameterToControlValue(unit(controlRandom)));
            int32_t value = 0;
            process->GetControlDefaultValue(2 + static_cast<int32_t>((i + 1) % 4), &value);
            process->TouchControl(3);
            process->ReleaseControl(3);
            if (i % 8 == 0)
                process->SetControlValue(1, (i / 8) % 2);
            if (i % 16 == 0)
                process->SetSampleRate(i % 32 == 0 ? 44100 : 48000);
            if (i % 32 == 0) {
                int32_t size = 0;
                process->GetChunkSize(kDigiControlsChunk, &size);
                std::vector<uint8_t> chunk(static_cast<size_t>(size));
                process->GetChunk(kDigiControlsChunk, chunk.data(), size);
                process->SetChunk(kDigiControlsChunk, chunk.data(), size);
            }
            std::this_thread::yield();
        }
    });

    std::vector<float> in[2] = {Noise(random, kBlock), Noise(random, kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    int rendered = 0;
    bool finite = true;
    for (int b = 0; b < kBlocks; ++b) {
        for (int32_t ch = 0; ch < 2; ++ch) {
            process->Connect(kDigiInput, ch, in[ch].data(), kBlock, 44100.f);
            process->Connect(kDigiOutput, ch, out[ch].data(), 0, 44100.f);
        }
        rendered += process->RenderAudio() == kBlock;
        for (const auto& channel : out)
            for (float s : channel)
                finite = finite && std::isfinite(s);
    }
    stop = true;
    control.join();

    EXPECT_EQ(rendered, kBlocks);
    EXPECT_TRUE(finite);
    // Each control and its parameter agree, by whichever road came last: a
    // host change (the parameter is the control's) or a default (the control
    // is the parameter's).
    for (int32_t i = 0; i < 4; ++i) {
        const float parameter = process->GetEffect()->GetParameter(i);
        const int32_t control = process->GetControl(i + 2)->GetValue();
        EXPECT_TRUE(ControlValueToParameter(control) == parameter || ParameterToControlValue(parameter) == control)
            << "parameter " << i;
    }
}

}  // namespace
