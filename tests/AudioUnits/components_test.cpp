// The six components of Quellix.component as a host meets them: loaded from
// the bundle's Info.plist and reached only through their entries. Each is
// compared with the effect it wraps, driven directly.
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "effectfacts.h"
#include "exportedsymbols.h"
#include "unittest.h"

namespace {

// Every parameter must report exactly these flags: a name string the host releases, readable,
// writable, and values that have display strings. The check is for equality, so an extra or
// missing flag fails.
constexpr AudioUnitParameterOptions kParameterFlags =
    kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease |
    kAudioUnitParameterFlag_IsReadable | kAudioUnitParameterFlag_IsWritable |
    kAudioUnitParameterFlag_ValuesHaveStrings;

// Runs once per effect. It holds the effect created directly and a unit opened from the bundle's
// component with the same id, so each test checks the unit's answers against the effect driven by
// hand.
class Components : public testing::TestWithParam<EffectFacts> {
protected:
    void SetUp() override
    {
        // The directly driven effect is the reference every check below compares the unit with.
        m_pEffect.reset(GetParam().make());
        // A fatal failure in SetUp stops the test body from running when the component cannot be
        // opened.
        ASSERT_TRUE(m_Unit.Open(ThisBuildsUnitComponent(GetParam().id)));
    }
    // The count comes from the effect, not the unit, so the unit's parameter list is measured
    // against it.
    int32_t Count() const { return m_pEffect->GetParameterCount(); }
    std::unique_ptr<CFilterWrap> m_pEffect;
    CUnitInstance m_Unit;
};

TEST_P(Components, InfoPlistNamesTheComponentAndItsEntry)
{
    const CUnitComponent& component = ThisBuildsUnitComponent(GetParam().id);
    EXPECT_EQ(component.description.componentType, kAudioUnitType_Effect);
    EXPECT_EQ(CodeText(component.description.componentManufacturer), "TwFx");
    // The component's subtype code must be the effect's unique id read as a four-character code.
    EXPECT_EQ(CodeText(component.description.componentSubType), CodeText(static_cast<OSType>(m_pEffect->m_lUniqueID)));
    EXPECT_EQ(component.name, GetParam().unitName);
    EXPECT_EQ(component.factory, GetParam().unitEntry);
    EXPECT_EQ(CallComponentVersion(m_Unit.Unit()), 0x10003);
}

// The bundle's code exports its entries and the product-information calls,
// nothing of the SDK, the library or CoreFoundation inside it.
TEST(Bundle, ExportsOnlyItsEntries)
{
    // Besides one entry per component, only these two product-information calls may be exported.
    std::set<std::string> expected = {"InitializeProductInfo", "GetLibProductInfo"};
    for (const EffectFacts& facts : Effects())
        expected.insert(facts.unitEntry);
    // Compared as a set, so any missing entry or extra symbol fails.
    EXPECT_EQ(ExportedSymbols(QUELLIX_UNIT_BUNDLE "/Contents/MacOS/UnitPlugin.so"), expected);
}

TEST_P(Components, ParametersAreTheControlsAtPresetZero)
{
    // Global-scope parameter ids must run 0..Count-1 in order, one for one with the effect's
    // indices.
    ASSERT_EQ(m_Unit.ParameterList().size(), static_cast<size_t>(Count()));
    for (int32_t i = 0; i < Count(); ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i));
        EXPECT_EQ(m_Unit.ParameterList()[static_cast<size_t>(i)], static_cast<AudioUnitParameterID>(i));
        // Zero-filled so the text ends inside the 64 bytes even when the effect writes less.
        char name[64] = {}, label[64] = {};
        m_pEffect->GetParameterName(i, name);
        m_pEffect->GetParameterLabel(i, label);
        CUnitParameter parameter;
        ASSERT_EQ(m_Unit.ParameterInfo(static_cast<AudioUnitParameterID>(i), &parameter), noErr);
        EXPECT_EQ(parameter.name, name);
        // The C name and the CF name must both carry the effect's name.
        EXPECT_EQ(parameter.cfName, name);
        EXPECT_EQ(parameter.unitName, label);
        EXPECT_EQ(parameter.unit, kAudioUnitParameterUnit_CustomUnit);
        // Every parameter is normalised to 0..1, whatever its displayed unit.
        EXPECT_EQ(parameter.minValue, 0.f);
        EXPECT_EQ(parameter.maxValue, 1.f);
        EXPECT_EQ(parameter.flags, kParameterFlags);
        // On a freshly opened unit, the default and the current value must both be preset 0's
        // value. For example, a preset-0 value of 0.6 must show as default 0.6 and read back as
        // 0.6.
        const float preset0 = m_pEffect->GetPresetParameterIndexed(0, i);
        EXPECT_EQ(parameter.defaultValue, preset0);
        EXPECT_EQ(m_Unit.GetParameter(static_cast<AudioUnitParameterID>(i)), preset0);
    }
    // Parameters exist only in global scope, so the input scope lists none.
    EXPECT_TRUE(m_Unit.ParameterList(kAudioUnitScope_Input).empty());
}

TEST_P(Components, FactoryPresetsSelectTheEffectsPresets)
{
    // Each preset is a (number, name) pair, and the numbers run from 0.
    const auto presets = m_Unit.FactoryPresets();
    ASSERT_EQ(presets.size(), static_cast<size_t>(m_pEffect->m_lPresetCount));
    // A fresh unit presents preset 0.
    EXPECT_EQ(m_Unit.PresentPreset(), presets[0]);
    for (int32_t p = 0; p < m_pEffect->m_lPresetCount; ++p) {
        SCOPED_TRACE("preset " + std::to_string(p));
        char name[64] = {};
        m_pEffect->GetPresetNameIndexed(p, name);
        EXPECT_EQ(presets[static_cast<size_t>(p)], std::make_pair(p, std::string(name)));

        // The unit and the effect are switched to the same preset. After that, each parameter's
        // value, default and display text must agree between the two.
        ASSERT_EQ(m_Unit.SetPreset(p), noErr);
        EXPECT_EQ(m_Unit.PresentPreset(), presets[static_cast<size_t>(p)]);
        m_pEffect->SetPreset(p);
        for (int32_t i = 0; i < Count(); ++i) {
            const AudioUnitParameterID id = static_cast<AudioUnitParameterID>(i);
            CUnitParameter parameter;
            ASSERT_EQ(m_Unit.ParameterInfo(id, &parameter), noErr);
            EXPECT_EQ(m_Unit.GetParameter(id), m_pEffect->GetParameter(i)) << "parameter " << i;
            // After a preset change, the reported default follows that preset, not preset 0.
            EXPECT_EQ(parameter.defaultValue, m_pEffect->GetParameter(i)) << "parameter " << i;
            // The name buffer is reused for the display text.
            m_pEffect->GetParameterDisplay(i, name);
            // A null value asks for the text at the parameter's current value.
            EXPECT_EQ(m_Unit.ParameterString(id, nullptr), name) << "parameter " << i;
        }
    }
}

TEST_P(Components, PresetNumbersOutsideTheListChangeNothing)
{
    // This is the last valid number, so last + 1 is the first number past the list.
    const int32_t last = m_pEffect->m_lPresetCount - 1;
    ASSERT_EQ(m_Unit.SetPreset(last), noErr);
    std::vector<float> values;
    for (int32_t i = 0; i < Count(); ++i)
        values.push_back(m_Unit.GetParameter(static_cast<AudioUnitParameterID>(i)));
    // The three bad numbers are below zero, one past the end and far past it. Each must be
    // refused, and the present preset and every value must stay as they were.
    for (SInt32 bad : {-1, last + 1, 1000}) {
        EXPECT_EQ(m_Unit.SetPreset(bad), kAudioUnitErr_InvalidPropertyValue) << bad;
        EXPECT_EQ(m_Unit.PresentPreset().first, last);
        for (int32_t i = 0; i < Count(); ++i)
            EXPECT_EQ(m_Unit.GetParameter(static_cast<AudioUnitParameterID>(i)), values[static_cast<size_t>(i)]);
    }
}

// The display text at a value is the effect's text at that value; neither
// the effect's value nor the SDK's stored one moves.
TEST_P(Components, ParameterStringAtAValueAndAtTheCurrentOne)
{
    for (int32_t i = 0; i < Count(); ++i) {
        const AudioUnitParameterID id = static_cast<AudioUnitParameterID>(i);
        // The current value and text are recorded so the probes below can be shown not to move
        // them.
        const float current = m_Unit.GetParameter(id);
        const std::string currentText = m_Unit.ParameterString(id, nullptr);
        // The expected text is taken from the effect by setting each value there. The unit is
        // asked for the text at that value without having it set; 0.37 lies between the ends.
        for (float value : {0.f, 0.37f, 1.f}) {
            char expected[64] = {};
            m_pEffect->SetParameter(i, value);
            m_pEffect->GetParameterDisplay(i, expected);
            // The status starts as paramErr so that a call which never writes it fails the check.
            OSStatus status = paramErr;
            EXPECT_EQ(m_Unit.ParameterString(id, &value, &status), expected) << "parameter " << i << " at " << value;
            EXPECT_EQ(status, noErr);
        }
        EXPECT_EQ(m_Unit.GetParameter(id), current);
        EXPECT_EQ(m_Unit.ParameterString(id, nullptr), currentText) << "parameter " << i;
    }
}

TEST_P(Components, AnIdOutOfRangeIsRefused)
{
    // The first id past the last parameter.
    const AudioUnitParameterID count = static_cast<AudioUnitParameterID>(Count());
    struct Case {
        AudioUnitParameterID id;
        AudioUnitScope scope;
        const char* message;
    };
    // In global scope, an out-of-range id, up to the largest id, is expected to print the effect's
    // error line. An input-scope query is expected to be refused without printing anything.
    const Case cases[] = {
        {count, kAudioUnitScope_Global, "Error: filter parameter id out of range!\n"},
        {0xFFFFFFFFu, kAudioUnitScope_Global, "Error: filter parameter id out of range!\n"},
        {0, kAudioUnitScope_Input, ""},
    };
    for (const Case& c : cases) {
        CUnitParameter parameter;
        // Stdout is flushed before it is read, so that text still in the C stdio buffer is
        // counted.
        testing::internal::CaptureStdout();
        const OSStatus status = m_Unit.ParameterInfo(c.id, &parameter, c.scope);
        std::fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << "id " << c.id << ", scope " << c.scope;
        EXPECT_EQ(status, kAudioUnitErr_InvalidParameter);
    }
    testing::internal::CaptureStdout();
    OSStatus status = noErr;
    const float value = 0.5f;
    // Asking for the display string of an out-of-range id is refused silently.
    m_Unit.ParameterString(count, &value, &status);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(status, kAudioUnitErr_InvalidParameter);
}

TEST_P(Components, FixedValuesAndChannelConfigurations)
{
    Float64 latency = 0.0, tail = 0.0;
    // The latency and tail time are fixed: 0.02 s and 0.5 s.
    EXPECT_EQ(m_Unit.Get(kAudioUnitProperty_Latency, &latency), noErr);
    EXPECT_EQ(latency, 0.02);
    EXPECT_EQ(m_Unit.Get(kAudioUnitProperty_TailTime, &tail), noErr);
    EXPECT_EQ(tail, 0.5);
    // There is room for exactly two entries, and the returned size must equal that room.
    AUChannelInfo channels[2] = {};
    UInt32 size = sizeof channels;
    ASSERT_EQ(AudioUnitGetProperty(m_Unit.Unit(), kAudioUnitProperty_SupportedNumChannels, kAudioUnitScope_Global, 0,
                                   channels, &size),
              noErr);
    EXPECT_EQ(size, sizeof channels);
    // The supported configurations are mono to mono and stereo to stereo.
    EXPECT_EQ(channels[0].inChannels, 1);
    EXPECT_EQ(channels[0].outChannels, 1);
    EXPECT_EQ(channels[1].inChannels, 2);
    EXPECT_EQ(channels[1].outChannels, 2);
}

TEST_P(Components, OnlyMatchingChannelPairsInitialise)
{
    struct Case {
        UInt32 in, out;
        OSStatus result;
    };
    // Mismatched pairs and three-channel pairs must fail with a format error, while 1→1 and 2→2
    // initialise.
    for (const Case& c : {Case{1, 2, kAudioUnitErr_FormatNotSupported}, Case{2, 1, kAudioUnitErr_FormatNotSupported},
                          Case{3, 3, kAudioUnitErr_FormatNotSupported}, Case{1, 1, noErr}, Case{2, 2, noErr}}) {
        // The unit is uninitialised first, because formats are refused while it is initialised
        // (checked at the end). The last case leaves the unit initialised.
        ASSERT_EQ(m_Unit.Uninitialize(), noErr);
        ASSERT_EQ(m_Unit.SetStreamFormat(kAudioUnitScope_Input, 44100.0, c.in), noErr);
        ASSERT_EQ(m_Unit.SetStreamFormat(kAudioUnitScope_Output, 44100.0, c.out), noErr);
        EXPECT_EQ(m_Unit.Initialize(), c.result) << "{" << c.in << ", " << c.out << "}";
    }
    // While initialised the formats stay as they are.
    EXPECT_EQ(m_Unit.SetStreamFormat(kAudioUnitScope_Input, 48000.0, 2), kAudioUnitErr_Initialized);
}

// Two instances share nothing: a parameter set on one leaves the other's
// value and sound alone.
TEST_P(Components, TwoInstancesAreIndependent)
{
    CUnitInstance other;
    ASSERT_TRUE(other.Open(ThisBuildsUnitComponent(GetParam().id)));
    ASSERT_EQ(m_Unit.Start(44100.0, 2), noErr);
    ASSERT_EQ(other.Start(44100.0, 2), noErr);
    const float before = other.GetParameter(0);
    // The change goes to the far end from the current value so that it is certain to differ. Below
    // 0.5 it goes to 1, otherwise to 0.
    const float changed = before < 0.5f ? 1.f : 0.f;
    ASSERT_EQ(m_Unit.SetParameter(0, changed), noErr);
    EXPECT_EQ(m_Unit.GetParameter(0), changed);
    EXPECT_EQ(other.GetParameter(0), before);

    // A third, untouched instance is the reference: the other instance must still render the same
    // samples as a fresh one.
    CUnitInstance fresh;
    ASSERT_TRUE(fresh.Open(ThisBuildsUnitComponent(GetParam().id)));
    ASSERT_EQ(fresh.Start(44100.0, 2), noErr);
    const unittest::StereoSignal signal = unittest::Noise(8192, TestSeed(7));
    // Each side renders 8192 frames of stereo noise as 16 blocks of 512.
    EXPECT_TRUE(SameSamples(RenderSeeded([&] { return unittest::RenderBlocks(other, signal, 2, 512); }),
                            RenderSeeded([&] { return unittest::RenderBlocks(fresh, signal, 2, 512); }), 2));
}

// A session saved from one instance and restored into a new one sounds the
// same: the restored values reach the effect.
TEST_P(Components, SavedStateRestoredInANewInstanceSoundsTheSame)
{
    // One seeded source supplies both the noise seed and the random parameter values.
    SeededRandom random(11);
    const uint32_t seed = random.Seed();
    // The unit starts from the last preset, then every parameter is moved to a random value in [0,
    // 1).
    ASSERT_EQ(m_Unit.SetPreset(m_pEffect->m_lPresetCount - 1), noErr);
    for (int32_t i = 0; i < Count(); ++i)
        m_Unit.SetParameter(static_cast<AudioUnitParameterID>(i), std::uniform_real_distribution<float>()(random));
    // The saved property list is released by the test once it has been restored.
    CFPropertyListRef state = m_Unit.SaveState();
    ASSERT_NE(state, nullptr);

    CUnitInstance restored;
    ASSERT_TRUE(restored.Open(ThisBuildsUnitComponent(GetParam().id)));
    EXPECT_EQ(restored.RestoreState(state), noErr);
    CFRelease(state);
    for (int32_t i = 0; i < Count(); ++i) {
        const AudioUnitParameterID id = static_cast<AudioUnitParameterID>(i);
        EXPECT_EQ(restored.GetParameter(id), m_Unit.GetParameter(id)) << "parameter " << i;
    }
    // After a restore the preset number is -1, while the name is the one the saved instance
    // presented.
    EXPECT_EQ(restored.PresentPreset(), std::make_pair(-1, m_Unit.PresentPreset().second));

    ASSERT_EQ(m_Unit.Start(44100.0, 2), noErr);
    ASSERT_EQ(restored.Start(44100.0, 2), noErr);
    const unittest::StereoSignal signal = unittest::Noise(8192, seed);
    EXPECT_TRUE(SameSamples(RenderSeeded([&] { return unittest::RenderBlocks(m_Unit, signal, 2, 512); }),
                            RenderSeeded([&] { return unittest::RenderBlocks(restored, signal, 2, 512); }), 2));
}

// One instantiation per entry of Effects(), each named by the effect's id.
INSTANTIATE_TEST_SUITE_P(Quellix, Components, testing::ValuesIn(Effects()),
                         [](const testing::TestParamInfo<EffectFacts>& info) { return std::string(info.param.id); });

}  // namespace
