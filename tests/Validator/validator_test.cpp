// The validator: every effect driven the way hostile but ordinary hosts drive
// it. Failures name the effect, preset, parameter, block size, rate, layout
// and seed; QUELLIX_SEED replays a run.
#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "allocationcounter.h"
#include "hostsim.h"
#include "plugintarget.h"
#include "testsignals.h"
#include "textformat.h"

namespace {

constexpr uint32_t kRates[] = {22050, 44100, 48000, 96000, 192000};
constexpr uint32_t kOddBlocks[] = {1, 2, 3, 64, 500, 512, 1024, 4097};
constexpr uint32_t kAnnouncedBlock = 512;
constexpr uint32_t kSteadyRate = 48000;

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
const float kOddValues[] = {0.f, 1.f, -0.01f, 1.01f, -1e9f, 1e9f, kNaN, kInf, -kInf};

class Validator : public testing::TestWithParam<TargetEntry> {
protected:
    std::unique_ptr<IPluginTarget> Make() const { return GetParam().make(); }
    RunInfo Info(int32_t preset, uint32_t rate) const
    {
        RunInfo run;
        run.effect = GetParam().name;
        run.preset = preset;
        run.rate = rate;
        return run;
    }
    // Runs `seconds` of a signal in blocks of the announced size.
    static bool Play(HostSim& host, RunInfo run, Signal signal, double seconds, bool check = true)
    {
        run.signal = signal;
        run.block = kAnnouncedBlock;
        const uint32_t blocks = static_cast<uint32_t>(seconds * run.rate / kAnnouncedBlock) + 1;
        for (uint32_t b = 0; b < blocks; ++b)
            if (!host.Block(run, check))
                return false;
        return true;
    }
};

// Every preset at every rate, through block sizes that change from block to
// block, mono and stereo, in place and separate, replace and add, with
// resets and suspend/resume in between.
TEST_P(Validator, PresetsRatesBlocksAndLayouts)
{
    const Signal signals[] = {Signal::Noise, Signal::Sine, Signal::Impulses, Signal::Denormals, Signal::Silence};
    auto effect = Make();
    const int32_t presets = effect->Presets();
    for (int32_t preset = 0; preset < presets; ++preset)
        for (uint32_t rate : kRates) {
            auto fresh = Make();
            HostSim host(fresh.get(), ValidatorSeed() + preset * 7919 + rate);
            host.SetUp(preset, rate, kAnnouncedBlock);
            RunInfo run = Info(preset, rate);
            const uint32_t count = sizeof(kOddBlocks) / sizeof(kOddBlocks[0]) + 8;
            for (uint32_t i = 0; i < count; ++i) {
                run.block = i < 8 ? kOddBlocks[i] : 1 + Below(host.Rand(), HostSim::kCapacity);
                run.stereo = i % 2 == 0;
                run.inPlace = (i / 2) % 2 == 0;
                run.add = (i / 4) % 2 == 1;
                run.signal = signals[i % 5];
                ASSERT_TRUE(host.Block(run)) << host.Error();
                if (i % 5 == 4)
                    fresh->Reset();
                if (i % 7 == 6) {
                    fresh->Suspend();
                    fresh->Resume();
                }
            }
        }
}

// Each parameter at its ends, just outside, huge, NaN and infinite: the
// output stays finite and bounded, the texts fit their fields, and the effect
// works again once the value is good.
TEST_P(Validator, ParameterSweeps)
{
    auto probe = Make();
    const int32_t parameters = probe->Parameters();
    for (int32_t parameter = 0; parameter < parameters; ++parameter)
        for (float value : kOddValues) {
            auto effect = Make();
            HostSim host(effect.get(), ValidatorSeed() + parameter);
            host.SetUp(0, kSteadyRate, kAnnouncedBlock);
            const float good = effect->GetParameter(parameter);
            RunInfo run = Info(0, kSteadyRate);
            run.parameter = parameter;
            run.value = value;

            effect->SetParameter(parameter, value);
            char texts[3][64];
            std::memset(texts, '#', sizeof texts);
            effect->Texts(parameter, texts[0], texts[1], texts[2]);
            for (const char* text : texts)
                ASSERT_LT(std::strlen(text), size_t{kTextSize}) << run.Describe();
            ASSERT_TRUE(Play(host, run, Signal::Noise, 0.25)) << host.Error();
            effect->SetParameter(parameter, good);
            ASSERT_TRUE(Play(host, run, Signal::Sine, 0.25)) << host.Error();
        }
}

// A block holding NaN and infinity passes; once it has left the effect (one
// second later) finite input gives finite, bounded output again.
TEST_P(Validator, RecoversAfterNonFiniteInput)
{
    auto effect = Make();
    const int32_t presets = effect->Presets();
    for (int32_t preset = 0; preset < presets; ++preset) {
        auto fresh = Make();
        HostSim host(fresh.get(), ValidatorSeed() + preset);
        host.SetUp(preset, kSteadyRate, kAnnouncedBlock);
        RunInfo run = Info(preset, kSteadyRate);
        ASSERT_TRUE(Play(host, run, Signal::Noise, 0.1)) << host.Error();
        Play(host, run, Signal::NonFinite, 0.05, false);
        Play(host, run, Signal::Noise, 1.0, false);
        ASSERT_TRUE(Play(host, run, Signal::Noise, 0.5)) << "after a bad block: " << host.Error();
    }
}

// Reset returns an effect to where set-up left it: after a reset, the same
// input gives the same output as a fresh instance just set up, sample for
// sample.
TEST_P(Validator, ResetRepeatsTheOutput)
{
    auto effect = Make();
    const int32_t presets = effect->Presets();
    for (int32_t preset = 0; preset < presets; ++preset) {
        auto played = Make();
        auto fresh = Make();
        HostSim playedHost(played.get(), ValidatorSeed());
        HostSim freshHost(fresh.get(), ValidatorSeed());
        playedHost.SetUp(preset, kSteadyRate, kAnnouncedBlock);
        freshHost.SetUp(preset, kSteadyRate, kAnnouncedBlock);
        RunInfo run = Info(preset, kSteadyRate);
        ASSERT_TRUE(Play(playedHost, run, Signal::Noise, 0.6)) << playedHost.Error();
        played->Reset();

        run.signal = Signal::Noise;
        run.block = kAnnouncedBlock;
        playedHost.Restart(ValidatorSeed() + 1);
        freshHost.Restart(ValidatorSeed() + 1);
        ASSERT_TRUE(SameOutput(playedHost, freshHost, run, 60)) << "after Reset, against a fresh instance";
    }
}

// Silence gives silence, from the start and, 3 s after a loud passage, again
// for an effect without a tail; an effect with a tail has fallen below
// kTailDb by then (Cleaner's narrow tone-remover section rings on at −79 to
// −89 dBFS, depending on the noise; Gleam's reverb is far lower).
TEST_P(Validator, SilenceAfterSilence)
{
    auto effect = Make();
    HostSim host(effect.get(), ValidatorSeed());
    host.SetUp(0, kSteadyRate, kAnnouncedBlock);
    RunInfo run = Info(0, kSteadyRate);
    run.signal = Signal::Silence;
    run.block = kAnnouncedBlock;
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(host.Block(run)) << host.Error();
        ASSERT_TRUE(host.LastBlockSilent(run.block, 2)) << "block " << i << "; " << run.Describe();
    }
    ASSERT_TRUE(Play(host, run, Signal::Noise, 1.0)) << host.Error();
    ASSERT_TRUE(Play(host, run, Signal::Silence, 3.0)) << host.Error();
    if (GetParam().hasTail) {
        constexpr double kTailDb = -70.0;  // peak, dBFS
        EXPECT_LT(20.0 * std::log10(host.LastBlockPeak(run.block, 2)), kTailDb)
            << "3 s after a loud passage; " << run.Describe();
    } else {
        EXPECT_TRUE(host.LastBlockSilent(run.block, 2)) << "3 s after a loud passage; " << run.Describe();
    }
}

// Silence after a loud passage must not leave the effect computing on
// subnormal numbers, the cause of the classic slow-down: the processor's
// denormal-operand flag stays clear while the tail dies away.
TEST_P(Validator, NoDenormalArithmeticInSilenceAfterLoud)
{
    auto effect = Make();
    const int32_t presets = effect->Presets();
    for (int32_t preset = 0; preset < presets; ++preset) {
        auto fresh = Make();
        HostSim host(fresh.get(), ValidatorSeed() + preset);
        host.SetUp(preset, kSteadyRate, kAnnouncedBlock);
        RunInfo run = Info(preset, kSteadyRate);
        ASSERT_TRUE(Play(host, run, Signal::Noise, 1.0)) << host.Error();
        ASSERT_TRUE(Play(host, run, Signal::Silence, 2.0)) << host.Error();
        constexpr unsigned kDenormalFlag = 0x0002;
        _mm_setcsr(_mm_getcsr() & ~0x003Fu);
        ASSERT_TRUE(Play(host, run, Signal::Silence, 1.0)) << host.Error();
        EXPECT_EQ(_mm_getcsr() & kDenormalFlag, 0u) << "subnormal operands in silence; " << run.Describe();
    }
}

// A block no longer than the announced size allocates nothing, in any layout.
TEST_P(Validator, SteadyBlocksAllocateNothing)
{
    auto effect = Make();
    HostSim host(effect.get(), ValidatorSeed());
    host.SetUp(0, kSteadyRate, kAnnouncedBlock);
    RunInfo run = Info(0, kSteadyRate);
    run.block = kAnnouncedBlock;
    ASSERT_TRUE(host.Block(run));
    for (int layout = 0; layout < 8; ++layout) {
        run.stereo = layout % 2 == 0;
        run.inPlace = (layout / 2) % 2 == 0;
        run.add = layout / 4 == 1;
        run.block = layout % 3 == 0 ? kAnnouncedBlock : 100 + layout;
        AllocationCounter counter;
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(host.Block(run)) << host.Error();
        EXPECT_EQ(counter.Count(), 0) << run.Describe();
    }
}

// A stretch of a stream: its blocks, its layout, and whether the host sets
// the effect up again, with a smaller block size, before it.
struct StreamPart {
    std::vector<uint32_t> blocks;
    bool stereo;
    uint32_t setUpBlock;  // 0: no set-up
};

struct GrowthCase {
    const char* name;
    bool inPlace;
    bool add;
    std::vector<StreamPart> parts;
};

// The parts in their own blocks or, for the reference, each part in blocks
// of at most the size announced for it; the outputs start as a ramp, so a
// block added to them shows.
void RunParts(IPluginTarget& effect, int32_t preset, const GrowthCase& c, bool reference,
              const std::vector<float> (&input)[2], std::vector<float> (&out)[2])
{
    effect.SetUp(preset, kSteadyRate, kAnnouncedBlock);
    const bool needsTwo = effect.NeedsTwoInputs();
    for (std::vector<float>& channel : out) {
        channel.resize(input[0].size());
        for (size_t s = 0; s < channel.size(); ++s)
            channel[s] = 0.001f * static_cast<float>(s % 64);
    }
    std::vector<float> work[2] = {std::vector<float>(HostSim::kCapacity), std::vector<float>(HostSim::kCapacity)};
    uint32_t done = 0;
    for (const StreamPart& part : c.parts) {
        uint32_t announced = kAnnouncedBlock;
        if (part.setUpBlock != 0) {
            effect.SetUp(preset, kSteadyRate, part.setUpBlock);
            announced = part.setUpBlock;
        }
        uint32_t length = 0;
        for (uint32_t n : part.blocks)
            length += n;
        std::vector<uint32_t> blocks = part.blocks;
        if (reference) {
            blocks.clear();
            for (uint32_t left = length; left > 0; left -= blocks.back())
                blocks.push_back(std::min(left, announced));
        }
        // A mono stream into an effect that needs two inputs is fed to both.
        const bool second = part.stereo || needsTwo;
        const std::vector<float>& right = part.stereo ? input[1] : input[0];
        for (uint32_t n : blocks) {
            float* in[2] = {const_cast<float*>(input[0].data()) + done,
                            second ? const_cast<float*>(right.data()) + done : nullptr};
            float* outs[2] = {out[0].data() + done, second ? out[1].data() + done : nullptr};
            if (c.inPlace) {
                for (int ch = 0; ch < 2; ++ch)
                    if (in[ch] != nullptr)
                        std::copy(in[ch], in[ch] + n, work[ch].begin());
                float* io[2] = {work[0].data(), second ? work[1].data() : nullptr};
                effect.Process(io, io, n, false);
                for (int ch = 0; ch < 2; ++ch)
                    if (outs[ch] != nullptr)
                        std::copy(io[ch], io[ch] + n, outs[ch]);
            } else {
                effect.Process(in, outs, n, c.add);
            }
            done += n;
        }
    }
}

// A host that sends a block longer than any before it, and later a longer
// one again: the effect grows for each and keeps every sample it holds, in
// stereo and mono, into separate outputs, added to them, in place, where a
// mono stream turns stereo, longer by one sample only, and before a host sets
// the effect up again with a smaller block size. Each gives, sample for
// sample, what the same stream gives in blocks of at most the announced size.
TEST_P(Validator, LongerBlocksMidStreamKeepEverySample)
{
    const std::vector<uint32_t> growing = {512, 512, 512, 1500, 512, 512, 300, 3000, 512, 512, 512, 512};
    const std::vector<uint32_t> steady(6, kAnnouncedBlock);
    const GrowthCase cases[] = {
        {"stereo", false, false, {{growing, true, 0}}},
        {"mono", false, false, {{growing, false, 0}}},
        {"added to the outputs", false, true, {{growing, true, 0}, {growing, false, 0}}},
        {"in place", true, false, {{growing, true, 0}, {growing, false, 0}}},
        {"mono, turning stereo with the longer block", false, false, {{steady, false, 0}, {growing, true, 0}}},
        {"longer by one sample", false, false, {{{512, 512, 513, 512, 1, 514, 512, 512, 512, 512}, true, 0}}},
        {"then set up with a smaller size", false, false,
         {{growing, true, 0}, {{256, 256, 256, 700, 256, 256, 256, 256, 256, 256}, true, 256}}},
    };
    SeededRandom random(ValidatorSeed());
    const int32_t presets = Make()->Presets();
    for (const GrowthCase& c : cases) {
        uint32_t length = 0;
        for (const StreamPart& part : c.parts)
            for (uint32_t n : part.blocks)
                length += n;
        const std::vector<float> input[2] = {Noise(random, length), Noise(random, length)};
        for (int32_t preset = 0; preset < presets; ++preset) {
            std::vector<float> outputs[2][2];
            RunParts(*Make(), preset, c, false, input, outputs[0]);
            RunParts(*Make(), preset, c, true, input, outputs[1]);
            for (int ch = 0; ch < 2; ++ch)
                for (uint32_t s = 0; s < length; ++s)
                    ASSERT_EQ(outputs[0][ch][s], outputs[1][ch][s])
                        << GetParam().name << ", " << c.name << ", preset " << preset << ", channel " << ch
                        << ", sample " << s << ", seed " << ValidatorSeed();
        }
    }
}

// A host saves a session and opens it again: every preset with every
// parameter moved, saved as the format saves it and restored into a new
// instance that started on another preset, reads back the same values and,
// from a reset, gives the same samples.
class SavedState : public Validator {};

TEST_P(SavedState, RestoredIntoANewInstanceSoundsTheSame)
{
    SeededRandom random(ValidatorSeed());
    const int32_t presets = Make()->Presets();
    for (int32_t preset = 0; preset < presets; ++preset) {
        auto saved = Make();
        auto restored = Make();
        HostSim savedHost(saved.get(), ValidatorSeed());
        HostSim restoredHost(restored.get(), ValidatorSeed());
        savedHost.SetUp(preset, kSteadyRate, kAnnouncedBlock);
        restoredHost.SetUp((preset + 1) % presets, kSteadyRate, kAnnouncedBlock);
        for (int32_t i = 0; i < saved->Parameters(); ++i)
            saved->SetParameter(i, 0.5f + Uniform(random, 0.5f));
        RunInfo run = Info(preset, kSteadyRate);
        ASSERT_TRUE(Play(savedHost, run, Signal::Noise, 0.1)) << savedHost.Error();

        std::unique_ptr<ISavedState> state = saved->SaveState();
        ASSERT_NE(state, nullptr) << run.Describe();
        ASSERT_TRUE(restored->RestoreState(*state)) << run.Describe();
        for (int32_t i = 0; i < saved->Parameters(); ++i)
            ASSERT_EQ(restored->GetParameter(i), saved->GetParameter(i)) << "parameter " << i << "; " << run.Describe();

        run.signal = Signal::Noise;
        run.block = kAnnouncedBlock;
        saved->Reset();
        restored->Reset();
        savedHost.Restart(ValidatorSeed() + 1);
        restoredHost.Restart(ValidatorSeed() + 1);
        ASSERT_TRUE(SameOutput(savedHost, restoredHost, run, 40)) << "saved, then restored, after the reset";
    }
}

std::string TargetName(const testing::TestParamInfo<TargetEntry>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Effects, Validator, testing::ValuesIn(EffectTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(VstFiles, Validator, testing::ValuesIn(VstTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(SuiteTypes, Validator, testing::ValuesIn(SuiteTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(UnitComponents, Validator, testing::ValuesIn(UnitTargets()), TargetName);
// The formats that keep settings in a host's session.
INSTANTIATE_TEST_SUITE_P(SuiteTypes, SavedState, testing::ValuesIn(SuiteTargets()), TargetName);
INSTANTIATE_TEST_SUITE_P(UnitComponents, SavedState, testing::ValuesIn(UnitTargets()), TargetName);

}  // namespace
