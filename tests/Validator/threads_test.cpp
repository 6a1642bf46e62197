// A render thread processes without pause while a control thread changes
// parameters, selects presets, reads texts and, where the format allows it
// while a block renders, resets and changes the rate. Run under
// ThreadSanitizer in its own build, it shows that the regions keep the two
// apart; in every build, that every block comes out finite and bounded and
// that the effect, set up again afterwards, sounds as a fresh instance does.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "hostsim.h"
#include "plugintarget.h"

namespace {

class Threads : public testing::TestWithParam<TargetEntry> {};

TEST_P(Threads, RenderAndControlRunTogether)
{
    std::unique_ptr<IPluginTarget> effect = GetParam().make();
    HostSim host(effect.get(), ValidatorSeed());
    host.SetUp(0, 48000, 512);

    std::atomic<bool> stop{false};
    std::thread control([&] {
        TestRandom random(ValidatorSeed() ^ 0x5A5A5A5Au);
        char display[64], name[64], label[64];
        const int32_t parameters = effect->Parameters();
        for (uint32_t i = 0; !stop.load(); ++i) {
            const int32_t parameter = static_cast<int32_t>(Below(random, parameters));
            effect->SetParameter(parameter, 0.5f + 0.5f * Uniform(random));
            effect->Texts(parameter, display, name, label);
            if (i % 16 == 0)
                effect->SelectPreset(static_cast<int32_t>(Below(random, effect->Presets())));
            if (i % 64 == 0 && GetParam().resetsWhileRendering)
                effect->Reset();
            if (i % 128 == 0 && GetParam().resetsWhileRendering)
                effect->SetSampleRate(i % 256 == 0 ? 44100 : 48000);
            std::this_thread::yield();
        }
    });

    RunInfo run;
    run.effect = GetParam().name;
    run.signal = Signal::Noise;
    bool ok = true;
    for (int i = 0; i < 300 && ok; ++i) {
        run.block = i % 3 == 0 ? 512 : 1 + Below(host.Rand(), 1024);
        run.stereo = i % 4 != 3;
        ok = host.Block(run);
    }
    stop = true;
    control.join();
    EXPECT_TRUE(ok) << host.Error();

    std::unique_ptr<IPluginTarget> fresh = GetParam().make();
    HostSim freshHost(fresh.get(), ValidatorSeed());
    run.block = 512;
    run.stereo = true;
    for (HostSim* h : {&host, &freshHost}) {
        h->SetUp(0, 48000, 512);
        h->Restart(ValidatorSeed() + 1);
    }
    ASSERT_TRUE(SameOutput(host, freshHost, run, 40)) << "after the race";
}

std::string TargetName(const testing::TestParamInfo<TargetEntry>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Effects, Threads, testing::ValuesIn(EffectTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(VstFiles, Threads, testing::ValuesIn(VstTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(UnitComponents, Threads, testing::ValuesIn(UnitTargets()), TargetName);

}  // namespace
