// What a host learns of each property the SDK base answers, through a
// component's entry: in which scopes it exists, which element it needs, its
// size and whether it can be written; and the codes for reading a property
// that can only be written and for writing one that can only be read.
#include <gtest/gtest.h>

#include "effectfacts.h"
#include "unittest.h"

namespace {

constexpr AudioUnitScope kGlobal = kAudioUnitScope_Global;
constexpr AudioUnitScope kInput = kAudioUnitScope_Input;
constexpr AudioUnitScope kOutput = kAudioUnitScope_Output;
// Used to check that an unknown scope number is refused as an invalid scope.
constexpr AudioUnitScope kNoScope = 7;  // beyond the three scopes

}  // namespace

// Asks for property info for each case on one unit and checks the result code. Size and
// writability are compared only where the call succeeds.
TEST(Properties, InfoByScopeAndElement)
{
    // The first listed effect's parameter count sizes the parameter-list case.
    const EffectFacts& effect = Effects().front();
    const UInt32 parameters = static_cast<UInt32>(effect.parameters);
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(ThisBuildsUnitComponent(effect.id)));
    // Each case gives the property, scope and element asked for, the expected code, and the size
    // and writability expected on noErr. For example, a global parameter list for 10 parameters is
    // 10 × 4 = 40 bytes. An input-scope list succeeds with size 0, and class info accepts element
    // 3 in global scope.
    const struct {
        const char* name;
        AudioUnitPropertyID id;
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus result;
        UInt32 size;
        bool writable;
    } cases[] = {
        {"class info", kAudioUnitProperty_ClassInfo, kGlobal, 3, noErr, sizeof(CFPropertyListRef), true},
        {"class info, input", kAudioUnitProperty_ClassInfo, kInput, 0, kAudioUnitErr_InvalidScope, 0, false},
        {"sample rate, input", kAudioUnitProperty_SampleRate, kInput, 0, noErr, sizeof(Float64), true},
        {"sample rate, global", kAudioUnitProperty_SampleRate, kGlobal, 0, kAudioUnitErr_InvalidScope, 0, false},
        {"sample rate, output 1", kAudioUnitProperty_SampleRate, kOutput, 1, kAudioUnitErr_InvalidElement, 0, false},
        {"parameter list", kAudioUnitProperty_ParameterList, kGlobal, 0, noErr,
         parameters * static_cast<UInt32>(sizeof(AudioUnitParameterID)), false},
        {"parameter list, input", kAudioUnitProperty_ParameterList, kInput, 0, noErr, 0, false},
        {"parameter list, global 1", kAudioUnitProperty_ParameterList, kGlobal, 1, kAudioUnitErr_InvalidElement, 0,
         false},
        {"parameter list, no scope", kAudioUnitProperty_ParameterList, kNoScope, 0, kAudioUnitErr_InvalidScope, 0,
         false},
        // The element is the parameter's id.
        {"parameter info", kAudioUnitProperty_ParameterInfo, kGlobal, 2, noErr, sizeof(AudioUnitParameterInfo), false},
        {"parameter info, no scope", kAudioUnitProperty_ParameterInfo, kNoScope, 0, kAudioUnitErr_InvalidScope, 0,
         false},
        {"stream format, output", kAudioUnitProperty_StreamFormat, kOutput, 0, noErr,
         sizeof(AudioStreamBasicDescription), true},
        // Element 0 of the scope must exist, whatever element is asked for.
        {"element count, input 9", kAudioUnitProperty_ElementCount, kInput, 9, noErr, sizeof(UInt32), false},
        {"latency", kAudioUnitProperty_Latency, kGlobal, 0, noErr, sizeof(Float64), false},
        {"latency, output", kAudioUnitProperty_Latency, kOutput, 0, kAudioUnitErr_InvalidScope, 0, false},
        {"channels", kAudioUnitProperty_SupportedNumChannels, kGlobal, 0, noErr, 2 * sizeof(AUChannelInfo), false},
        {"maximum frames", kAudioUnitProperty_MaximumFramesPerSlice, kGlobal, 0, noErr, sizeof(UInt32), true},
        {"tail time", kAudioUnitProperty_TailTime, kGlobal, 0, noErr, sizeof(Float64), false},
        {"render callback", kAudioUnitProperty_SetRenderCallback, kInput, 0, noErr, sizeof(AURenderCallbackStruct),
         true},
        {"render callback, output", kAudioUnitProperty_SetRenderCallback, kOutput, 0, kAudioUnitErr_InvalidScope, 0,
         false},
        {"render callback, input 1", kAudioUnitProperty_SetRenderCallback, kInput, 1, kAudioUnitErr_InvalidElement, 0,
         false},
        {"factory presets", kAudioUnitProperty_FactoryPresets, kGlobal, 0, noErr, sizeof(CFArrayRef), false},
        {"present preset", kAudioUnitProperty_PresentPreset, kGlobal, 0, noErr, sizeof(AUPreset), true},
        {"unknown", 99, kGlobal, 0, kAudioUnitErr_InvalidProperty, 0, false},
    };
    for (const auto& c : cases) {
        // These sentinels catch an output left unwritten: no case expects a size of 12345, and
        // cases expecting a read-only property catch a writable flag left true.
        UInt32 size = 12345;
        Boolean writable = true;
        // A wrong code ends the test at that case, labelled by its name.
        ASSERT_EQ(AudioUnitGetPropertyInfo(unit.Unit(), c.id, c.scope, c.element, &size, &writable), c.result)
            << c.name;
        // Size and writability are only checked when the call succeeds.
        if (c.result == noErr) {
            EXPECT_EQ(size, c.size) << c.name;
            EXPECT_EQ(writable != 0, c.writable) << c.name;
        }
    }
}

// Setting a read-only property gives not-writable. Reading the write-only render callback gives
// invalid-property, the same code as an unknown id.
TEST(Properties, ReadOnlyAndWriteOnly)
{
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(ThisBuildsUnitComponent(Effects().front().id)));
    Float64 seconds = 1.0;
    // Latency and tail time can be read but not set.
    EXPECT_EQ(unit.Set(kAudioUnitProperty_Latency, seconds), kAudioUnitErr_PropertyNotWritable);
    EXPECT_EQ(unit.Set(kAudioUnitProperty_TailTime, seconds), kAudioUnitErr_PropertyNotWritable);
    AURenderCallbackStruct callback = {};
    EXPECT_EQ(unit.Get(kAudioUnitProperty_SetRenderCallback, &callback, kInput), kAudioUnitErr_InvalidProperty);
    // An unknown id is refused as invalid-property when set as well as when read.
    EXPECT_EQ(unit.Set(99, seconds), kAudioUnitErr_InvalidProperty);
}
