// TWBaseUnit in this process, opened through the same entry body as the
// bundle's, over test effects whose state the tests can read: how the
// adapter sets the effect up, what it does when construction or memory
// fails, how it renders odd buffers, and what a restored state changes.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "allocationcounter.h"
#include "gleam.h"
#include "testgain.h"
#include "twbaseunit.h"
#include "unitentry.h"
#include "unittest.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// CTestGain that reports the Reset calls it saw when it is destroyed.
int32_t g_lResetsAtDestruction = -1;
// Destroying the effect writes its Reset count to the global, so a test can read it after Close
// has freed the unit.
class CCountingGain : public CTestGain {
public:
    ~CCountingGain() override { g_lResetsAtDestruction = m_lResets; }
};

// The description carries the given subtype with the manufacturer code "TwFx", and its entry is
// UnitEntry<Unit>. Opening it therefore runs the bundle's entry body inside this process.
template <class Unit>
CUnitComponent LocalComponent(const char* subtype = "tsg1")
{
    return CUnitComponent{{kAudioUnitType_Effect, TextCode(subtype), TextCode("TwFx"), 0, 0},
                          "local", "UnitEntry", &UnitEntry<Unit>};
}

template <class Unit>
Unit& Object(CUnitInstance& instance)
{
    // The storage is first taken as an AUBase pointer and only then cast down to Unit, so the
    // base-to-derived pointer adjustment is applied.
    return *static_cast<Unit*>(static_cast<AUBase*>(instance.Unit()->storage));
}

using GainUnit = TWBaseUnit<CCountingGain>;

TEST(HostRate, WholeHertzHeldToThirtyTwoBits)
{
    struct Case {
        double rate;
        uint32_t hertz;
    };
    // Fractions are dropped (44100.5 becomes 44100, 0.9 becomes 0). Negative rates and NaN give 0,
    // while anything from 2^32 up, infinity included, gives 4294967295.
    const Case cases[] = {{44100.0, 44100},          {44100.5, 44100},          {0.9, 0},
                          {0.0, 0},                  {-48000.0, 0},             {4294967295.9, 4294967295u},
                          {4294967296.0, 4294967295u}, {1e12, 4294967295u},
                          {std::numeric_limits<double>::infinity(), 4294967295u},
                          {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Case& c : cases)
        EXPECT_EQ(RateToHertz(c.rate), c.hertz) << c.rate;
}

TEST(Adapter, InitializeSetsTheEffectUpForTheStream)
{
    struct Case {
        Float64 rate;
        UInt32 channels;
        uint32_t hertz;
    };
    // 1e10 exercises the clamp: the effect receives 4294967295 Hz.
    for (const Case& c : {Case{44100.5, 2, 44100}, Case{48000.0, 1, 48000}, Case{1e10, 2, 4294967295u}}) {
        CUnitInstance unit;
        ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
        CCountingGain& effect = *Object<GainUnit>(unit).m_pEffect;
        const int32_t resets = effect.m_lResets;
        ASSERT_EQ(unit.Start(c.rate, c.channels), noErr);
        EXPECT_EQ(effect.m_dwSampleRate, c.hertz) << c.rate;
        EXPECT_EQ(effect.m_dwChannels, c.channels);
        EXPECT_EQ(effect.m_dwBlockSize, 1024u);
        EXPECT_EQ(effect.m_lResets, resets + 1);
        const AudioBuffer& scratch = Object<GainUnit>(unit).m_ScratchBuffer;
        // The scratch is one mono block of floats: 1024 frames times 4 bytes gives 4096 bytes, all
        // zero.
        ASSERT_EQ(scratch.mDataByteSize, 4096u);
        EXPECT_EQ(scratch.mNumberChannels, 1u);
        const unsigned char* bytes = static_cast<const unsigned char*>(scratch.mData);
        EXPECT_EQ(std::count(bytes, bytes + 4096, 0), 4096);

        // An initialised unit is not initialised again.
        EXPECT_EQ(unit.Initialize(), noErr);
        EXPECT_EQ(effect.m_lResets, resets + 1);
    }
}

TEST(Adapter, CleanupRunsOnlyForAnInitialisedUnit)
{
    struct Case {
        bool initialise;
        int32_t resetsAtClose;  // after construction's
    };
    // Counted beyond construction's resets: none when the unit was never started. After Start
    // there are two, the one Initialize makes (see the test above) and one more before
    // destruction.
    for (const Case& c : {Case{false, 0}, Case{true, 2}}) {
        CUnitInstance unit;
        ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
        const int32_t constructed = Object<GainUnit>(unit).m_pEffect->m_lResets;
        if (c.initialise) {
            ASSERT_EQ(unit.Start(44100.0, 2), noErr);
        }
        g_lResetsAtDestruction = -1;
        unit.Close();
        EXPECT_EQ(g_lResetsAtDestruction, constructed + c.resetsAtClose) << "initialised: " << c.initialise;
    }
}

TEST(Adapter, ResetClearsTheScratchAndResetsTheEffectInEitherState)
{
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
    GainUnit& object = Object<GainUnit>(unit);
    const int32_t resets = object.m_pEffect->m_lResets;
    // Reset on an uninitialised unit still resets the effect but allocates no scratch.
    EXPECT_EQ(unit.Reset(), noErr);
    EXPECT_EQ(object.m_ScratchBuffer.mData, nullptr);
    EXPECT_EQ(object.m_pEffect->m_lResets, resets + 1);

    ASSERT_EQ(unit.Start(44100.0, 2), noErr);
    // Filling the scratch with a nonzero byte lets the count below prove that Reset zeroed it.
    std::memset(object.m_ScratchBuffer.mData, 0x5A, object.m_ScratchBuffer.mDataByteSize);
    EXPECT_EQ(unit.Reset(), noErr);
    const unsigned char* bytes = static_cast<const unsigned char*>(object.m_ScratchBuffer.mData);
    EXPECT_EQ(std::count(bytes, bytes + 4096, 0), 4096);

    // Uninitialize frees the scratch and zeroes both its pointer and its size.
    ASSERT_EQ(unit.Uninitialize(), noErr);
    EXPECT_EQ(object.m_ScratchBuffer.mData, nullptr);
    EXPECT_EQ(object.m_ScratchBuffer.mDataByteSize, 0u);
}

// Without memory for its scratch the unit answers memFullErr and stays
// uninitialised; it initialises once memory is there again.
TEST(Adapter, NoMemoryForTheScratchLeavesTheUnitUninitialised)
{
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
    ASSERT_EQ(unit.Start(44100.0, 2), noErr);  // the effect's own buffers, made once
    ASSERT_EQ(unit.Uninitialize(), noErr);
    {
        // Allocations fail while this object lives, so Initialize answers memFullErr.
        AllocationFailure failing;
        EXPECT_EQ(unit.Initialize(), memFullErr);
    }
    float samples[2][64] = {};
    const float* in[2] = {samples[0], samples[1]};
    float* out[2] = {samples[0], samples[1]};
    // The failed Initialize left the unit uninitialised, so Render is refused and no scratch
    // exists.
    EXPECT_EQ(unit.Render(in, out, 2, 64), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(Object<GainUnit>(unit).m_ScratchBuffer.mData, nullptr);
    // Once the failing scope has ended, the same unit initialises and renders normally.
    EXPECT_EQ(unit.Initialize(), noErr);
    EXPECT_EQ(unit.Render(in, out, 2, 64), noErr);
}

// Effects whose construction throws: the open call answers the exception's
// code and nothing is left allocated (the sanitizer build checks leaks).
template <class Thrown>
class CThrowingEffect : public CFilterWrap {
public:
    // Construction throws the specialisation's kValue, so each instantiation tests one thrown
    // type.
    CThrowingEffect() { throw Thrown(kValue); }
    static Thrown kValue;
};
template <>
std::bad_alloc CThrowingEffect<std::bad_alloc>::kValue = std::bad_alloc();
// OSStatus and OSErr are thrown separately, checking that a 32-bit and a 16-bit status each come
// out as their own value.
template <>
OSStatus CThrowingEffect<OSStatus>::kValue = -12345;
template <>
OSErr CThrowingEffect<OSErr>::kValue = -5;
template <>
std::runtime_error CThrowingEffect<std::runtime_error>::kValue = std::runtime_error("no");

// A unit whose PostConstructor throws; counts its destruction.
int g_lPostThrowDestroyed = 0;
// Construction succeeds here and only PostConstructor throws, so a fully built unit has to be
// destroyed on the failure path.
class CPostThrowUnit : public TWBaseUnit<CTestGain> {
public:
    using TWBaseUnit<CTestGain>::TWBaseUnit;
    ~CPostThrowUnit() override { ++g_lPostThrowDestroyed; }
    void PostConstructor() override { throw OSStatus{-777}; }
};

TEST(Adapter, NoExceptionLeavesAnEntry)
{
    struct Case {
        const char* what;
        CUnitComponent component;
        OSStatus result;
    };
    // The mapping is bad_alloc to memFullErr, a thrown status to itself, and anything else to -1.
    const Case cases[] = {
        {"out of memory", LocalComponent<TWBaseUnit<CThrowingEffect<std::bad_alloc>>>(), memFullErr},
        {"32-bit status", LocalComponent<TWBaseUnit<CThrowingEffect<OSStatus>>>(), -12345},
        {"16-bit status", LocalComponent<TWBaseUnit<CThrowingEffect<OSErr>>>(), -5},
        {"anything else", LocalComponent<TWBaseUnit<CThrowingEffect<std::runtime_error>>>(), -1},
        {"PostConstructor", LocalComponent<CPostThrowUnit>(), -777},
    };
    const int destroyed = g_lPostThrowDestroyed;
    for (const Case& c : cases) {
        CUnitInstance unit;
        OSStatus status = noErr;
        EXPECT_FALSE(unit.Open(c.component, &status)) << c.what;
        EXPECT_EQ(status, c.result) << c.what;
        EXPECT_FALSE(unit.IsOpen()) << c.what;
    }
    // Only the PostConstructor case builds a unit, so exactly one destruction shows that unit was
    // not left allocated.
    EXPECT_EQ(g_lPostThrowDestroyed, destroyed + 1);
}

TEST(Adapter, SelectorsTheDispatchDoesNotKnowAnswerItsCode)
{
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
    constexpr SInt16 kScheduleParameters = 17;
    // Selector 17 is outside the dispatch: the call answers badComponentSelector and CanDo answers
    // 0, while the render selector answers 1.
    EXPECT_EQ(CallComponent(unit.Unit(), kScheduleParameters, 0, 0), badComponentSelector);
    EXPECT_EQ(CallComponentCanDo(unit.Unit(), kScheduleParameters), 0);
    EXPECT_EQ(CallComponentCanDo(unit.Unit(), kAudioUnitRenderSelect), 1);
    // The record has a valid entry but null storage, and a call through it answers
    // badComponentInstance.
    ComponentInstanceRecord empty = {&UnitEntry<GainUnit>, {}, nullptr};
    EXPECT_EQ(AudioUnitInitialize(&empty), badComponentInstance);
}

// The effect takes a value whatever the scope and element; the SDK then
// reports the element or parameter it does not have.
TEST(Adapter, SetParameterReachesTheEffectFirst)
{
    struct Case {
        AudioUnitScope scope;
        AudioUnitElement element;
        OSStatus result;
    };
    for (const Case& c : {Case{kAudioUnitScope_Global, 0, noErr}, Case{kAudioUnitScope_Input, 0, kAudioUnitErr_InvalidParameter},
                          Case{kAudioUnitScope_Global, 3, kAudioUnitErr_InvalidElement}}) {
        CUnitInstance unit;
        ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
        EXPECT_EQ(unit.SetParameter(0, 0.125f, c.scope, c.element), c.result) << c.scope << "/" << c.element;
        EXPECT_EQ(Object<GainUnit>(unit).m_pEffect->GetParameter(0), 0.125f);
        // The unit reads 0.125 back only when the SDK accepted the call; otherwise it keeps its
        // own 0.5 while the effect already holds 0.125.
        EXPECT_EQ(unit.GetParameter(0), c.result == noErr ? 0.125f : 0.5f);
    }
}

// A state as a host's session file may hold it, written by hand.
CFMutableDictionaryRef State(SInt32 version, const char* subtype, const std::vector<UInt8>& data, CFTypeRef name,
                             const char* type = "aufx", const char* manufacturer = "TwFx")
{
    CFMutableDictionaryRef state =
        CFDictionaryCreateMutable(nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    auto number = [&](const char* key, SInt32 value) {
        CFStringRef text = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
        CFNumberRef object = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
        CFDictionarySetValue(state, text, object);
        CFRelease(object);
        CFRelease(text);
    };
    number("version", version);
    number("type", static_cast<SInt32>(TextCode(type)));
    number("subtype", static_cast<SInt32>(TextCode(subtype)));
    number("manufacturer", static_cast<SInt32>(TextCode(manufacturer)));
    CFDataRef bytes = CFDataCreate(nullptr, data.data(), static_cast<CFIndex>(data.size()));
    CFDictionarySetValue(state, CFSTR("data"), bytes);
    CFRelease(bytes);
    // The name is a CFTypeRef so that a test can store a value that is not a string.
    if (name != nullptr)
        CFDictionarySetValue(state, CFSTR("name"), name);
    // The caller owns the returned dictionary and must release it.
    return state;
}

// "data": a big-endian count, then id and Float32 bits per parameter.
std::vector<UInt8> Data(const std::vector<std::pair<UInt32, float>>& values)
{
    std::vector<UInt8> bytes;
    auto put = [&](UInt32 word) {
        // Most significant byte first. One value gives 12 bytes: the count word 1, the id word,
        // then the float's bits.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<UInt8>(word >> shift));
    };
    put(static_cast<UInt32>(values.size()));
    for (const auto& value : values) {
        UInt32 bits;
        // memcpy copies the float's bit pattern unchanged, so NaN bits go into the data as they
        // are.
        std::memcpy(&bits, &value.second, sizeof bits);
        put(value.first);
        put(bits);
    }
    return bytes;
}

TEST(Adapter, ARestoredStateReachesTheEffectWithoutItsNonFiniteValues)
{
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
    CCountingGain& effect = *Object<GainUnit>(unit).m_pEffect;
    // The NaN for parameter 0 is skipped, leaving it at 0.5, while parameter 1 takes 0.25.
    CFMutableDictionaryRef state = State(0, "tsg1", Data({{0, kNaN}, {1, 0.25f}, {9, 0.75f}}), CFSTR("Session"));
    EXPECT_EQ(unit.RestoreState(state), noErr);
    CFRelease(state);
    EXPECT_EQ(unit.GetParameter(0), 0.5f);
    EXPECT_EQ(effect.GetParameter(0), 0.5f);
    EXPECT_EQ(unit.GetParameter(1), 0.25f);
    EXPECT_EQ(effect.GetParameter(1), 0.25f);
    // After a restore the present preset is -1, named by the state's "name" entry.
    EXPECT_EQ(unit.PresentPreset(), std::make_pair(-1, std::string("Session")));
}

TEST(Adapter, AMalformedStateChangesNothing)
{
    CFDataRef notADictionary = CFDataCreate(nullptr, nullptr, 0);
    const SInt32 number = 1;
    CFNumberRef notAString = CFNumberCreate(nullptr, kCFNumberSInt32Type, &number);
    // Two values make 20 bytes; dropping the last byte leaves 19, which ends in the middle of a
    // word.
    std::vector<UInt8> truncated = Data({{0, 0.1f}, {1, 0.2f}});
    truncated.pop_back();
    // One value makes 12 bytes; the extra zero makes 13, one byte past the declared count.
    std::vector<UInt8> overlong = Data({{0, 0.1f}});
    overlong.push_back(0);
    std::vector<UInt8> countTooLarge = Data({{0, 0.1f}});
    // The count word becomes 0x40000001, far more entries than 12 bytes can hold.
    countTooLarge[0] = 0x40;
    struct Case {
        const char* what;
        CFTypeRef state;
    };
    const Case cases[] = {
        {"not a dictionary", notADictionary},
        {"another version", State(1, "tsg1", Data({{0, 0.1f}}), nullptr)},
        {"another component", State(0, "tsg2", Data({{0, 0.1f}}), nullptr)},
        {"another type", State(0, "tsg1", Data({{0, 0.1f}, {1, 0.5f}}), nullptr, "aumf")},
        {"another manufacturer", State(0, "tsg1", Data({{0, 0.1f}, {1, 0.5f}}), nullptr, "aufx", "Othr")},
        {"data cut short", State(0, "tsg1", truncated, nullptr)},
        {"data too long", State(0, "tsg1", overlong, nullptr)},
        {"count past the data", State(0, "tsg1", countTooLarge, nullptr)},
        {"empty data", State(0, "tsg1", {}, nullptr)},
        {"name not a string", State(0, "tsg1", Data({{0, 0.1f}}), notAString)},
    };
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
    // Preset 1 sets known values, and every malformed state must leave them and the preset's name
    // in place.
    ASSERT_EQ(unit.SetPreset(1), noErr);
    for (const Case& c : cases) {
        EXPECT_EQ(unit.RestoreState(c.state), kAudioUnitErr_InvalidPropertyValue) << c.what;
        // The preset's values, "Quiet": gain 0.25 and rate 1.
        const float quiet[] = {0.25f, 1.f};
        for (AudioUnitParameterID id = 0; id < 2; ++id) {
            EXPECT_EQ(unit.GetParameter(id), quiet[id]) << c.what << ", parameter " << id;
            EXPECT_EQ(Object<GainUnit>(unit).m_pEffect->GetParameter(static_cast<int32_t>(id)), quiet[id])
                << c.what << ", parameter " << id;
        }
        EXPECT_EQ(unit.PresentPreset(), std::make_pair(1, std::string("Quiet"))) << c.what;
        // Each state is released once used; notAString is released after the loop because the
        // "name not a string" dictionary holds its own retain.
        CFRelease(c.state);
    }
    CFRelease(notAString);
}

// A block longer than the input buffers hold: only what they hold is
// processed, and the output past it is left alone.
TEST(Adapter, RendersNoMoreThanTheInputBuffersHold)
{
    constexpr UInt32 kFrames = 512, kHeld = 100;
    constexpr float kUntouched = 7.f;
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
    ASSERT_EQ(unit.SetInPlace(false), noErr);
    ASSERT_EQ(unit.Start(44100.0, 2), noErr);
    const unittest::StereoSignal input = unittest::Noise(kHeld, TestSeed(3));
    unit.SupplyInput(true);
    // 100 frames of 4 bytes give 400 bytes, so only the first 100 of the 512 frames can be read.
    unit.InputByteSize(kHeld * sizeof(float));
    std::vector<float> out[2] = {std::vector<float>(kFrames, kUntouched), std::vector<float>(kFrames, kUntouched)};
    const float* in[2] = {input.channel[0].data(), input.channel[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    ASSERT_EQ(unit.Render(in, outputs, 2, kFrames), noErr);
    for (int c = 0; c < 2; ++c) {
        for (UInt32 i = 0; i < kHeld; ++i)
            ASSERT_EQ(out[c][i], input.channel[c][i]) << "channel " << c << ", sample " << i;  // unity gain
        EXPECT_EQ(std::count(out[c].begin() + kHeld, out[c].end(), kUntouched), kFrames - kHeld);
    }
}

// A mono block longer than any before grows the scratch to the input's byte
// size, which it then keeps: no block up to that size allocates again.
TEST(Adapter, TheMonoScratchGrowsAndKeepsItsSize)
{
    using GleamUnit = TWBaseUnit<CGleam>;
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GleamUnit>("twgl")));
    ASSERT_EQ(unit.Start(44100.0, 1), noErr);
    const unittest::StereoSignal signal = unittest::Noise(2048, TestSeed(5));
    std::vector<float> out(2048);
    const float* in[1] = {signal.channel[0].data()};
    float* outputs[1] = {out.data()};
    ASSERT_EQ(unit.Render(in, outputs, 1, 2048), noErr);
    // 2048 frames times 4 bytes grow the scratch to 8192 bytes. The effect still runs with two
    // channels even though the stream is mono.
    EXPECT_EQ(Object<GleamUnit>(unit).m_ScratchBuffer.mDataByteSize, 8192u);
    EXPECT_EQ(Object<GleamUnit>(unit).m_pEffect->m_dwChannels, 2u);
    // No allocation may happen while the counter lives, neither for a shorter block nor for one of
    // the kept size.
    AllocationCounter counter;
    ASSERT_EQ(unit.Render(in, outputs, 1, 512), noErr);
    ASSERT_EQ(unit.Render(in, outputs, 1, 2048), noErr);
    EXPECT_EQ(counter.Count(), 0);
    EXPECT_EQ(Object<GleamUnit>(unit).m_ScratchBuffer.mDataByteSize, 8192u);
}

// Input marked silent is still processed (the reverb's tail goes on) and the
// output does not carry the mark.
TEST(Adapter, SilentInputIsProcessedAndTheOutputIsNotMarkedSilent)
{
    using GleamUnit = TWBaseUnit<CGleam>;
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GleamUnit>("twgl")));
    ASSERT_EQ(unit.SetPreset(1), noErr);  // "Add Ambience"
    ASSERT_EQ(unit.Start(44100.0, 2), noErr);
    // 8192 frames of noise in 512-frame blocks fill the reverb, so a tail is still sounding when
    // the silence arrives.
    unittest::RenderBlocks(unit, unittest::Noise(8192, TestSeed(9), 0.8f), 2, 512);

    std::vector<float> silence[2] = {std::vector<float>(512), std::vector<float>(512)};
    std::vector<float> out[2] = {std::vector<float>(512), std::vector<float>(512)};
    const float* in[2] = {silence[0].data(), silence[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    unit.InputIsSilent(true);
    AudioUnitRenderActionFlags flags = 0;
    ASSERT_EQ(unit.Render(in, outputs, 2, 512, &flags), noErr);
    // The output is not flagged silent, and at least one left-channel sample is nonzero.
    EXPECT_EQ(flags & kAudioUnitRenderAction_OutputIsSilence, 0u);
    EXPECT_GT(std::count_if(out[0].begin(), out[0].end(), [](float s) { return s != 0.f; }), 0);
}

TEST(Adapter, BypassPassesTheInputThrough)
{
    CUnitInstance unit;
    ASSERT_TRUE(unit.Open(LocalComponent<GainUnit>()));
    ASSERT_EQ(unit.SetPreset(1), noErr);  // "Quiet": half the level
    ASSERT_EQ(unit.Start(44100.0, 2), noErr);
    const unittest::StereoSignal signal = unittest::Noise(1024, TestSeed(13));
    for (bool inPlace : {true, false}) {
        ASSERT_EQ(unit.SetBypass(true), noErr);
        EXPECT_TRUE(unittest::SameSamples(unittest::RenderBlocks(unit, signal, 2, 256, inPlace), signal, 2));
        ASSERT_EQ(unit.SetBypass(false), noErr);
        const unittest::StereoSignal quiet = unittest::RenderBlocks(unit, signal, 2, 256, inPlace);
        // Once the bypass is off, preset 1 scales sample 100 of channel 1 to exactly half the
        // input.
        EXPECT_EQ(quiet.channel[1][100], 0.5f * signal.channel[1][100]);
    }
}

// Mono into the stereo-only Gleam: the output is the left channel of
// processing the input as both channels of a pair, in place and not.
TEST(MonoGleam, IsTheLeftChannelOfAStereoPairOfTheInput)
{
    const uint32_t seed = TestSeed(17);
    const unittest::StereoSignal noise = unittest::Noise(16384, seed);
    // Both channels of the pair are the noise's left channel, matching what the mono unit
    // processes as its two channels.
    const unittest::StereoSignal pair = {{noise.channel[0], noise.channel[0]}};
    for (bool inPlace : {true, false}) {
        SCOPED_TRACE(std::string(inPlace ? "in place" : "separate buffers") + ", seed " + std::to_string(seed));
        CUnitInstance mono, stereo;
        ASSERT_TRUE(mono.Open(ThisBuildsUnitComponent("twgl")));
        ASSERT_TRUE(stereo.Open(ThisBuildsUnitComponent("twgl")));
        ASSERT_EQ(mono.SetInPlace(inPlace), noErr);
        ASSERT_EQ(stereo.SetInPlace(inPlace), noErr);
        ASSERT_EQ(mono.Start(44100.0, 1), noErr);
        ASSERT_EQ(stereo.Start(44100.0, 2), noErr);
        // Only channel 0 is compared, for a block of 512 frames and for one of 1500 frames.
        for (UInt32 block : {512u, 1500u})
            EXPECT_TRUE(SameSamples(RenderSeeded([&] { return unittest::RenderBlocks(mono, pair, 1, block, inPlace); }),
                                    RenderSeeded([&] { return unittest::RenderBlocks(stereo, pair, 2, block, inPlace); }),
                                    1))
                << "block " << block;
    }
}

}  // namespace
