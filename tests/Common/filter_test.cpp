/*
 * Exercises the CFilter base class and CFilterPreset through gtest: interface lookup and reference
 * counting, the default identity and audio settings, direct parameter access, and the preset
 * bank's add, remove, copy, rename and write-back operations. Most preset tests run on
 * CTestFilter, which in these tests has two parameters starting at 0.25 and 0.5, counts its
 * activations and sets its gain to four times parameter 0 when activated. Two helpers support the
 * tests: a filter that records what held its region while it was destroyed, and a lookup that
 * turns a preset name, or its absence, into a comparable string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "filter.h"
#include "testfilters.h"
#include "threadtesting.h"

namespace {

// Raises a flag when destroyed; checks from another thread that the region is
// free at that moment.
class CWatchedFilter : public CFilter {
public:
    // Both flags belong to the caller and are written from the destructor, so they must outlive
    // the filter.
    CWatchedFilter(bool* destroyed, bool* regionFree) : m_pbDestroyed(destroyed), m_pbRegionFree(regionFree) {}
    ~CWatchedFilter() override
    {
        *m_pbRegionFree = !HeldElsewhere(m_Region);
        *m_pbDestroyed = true;
    }

private:
    bool* m_pbDestroyed;
    bool* m_pbRegionFree;
};

std::string PresetName(CFilter& filter, int32_t index)
{
    // The buffer is prefilled, so a lookup that succeeded without writing shows up as "untouched"
    // instead of reading uninitialised bytes.
    char name[kPresetNameSize] = "untouched";
    return filter.GetPresetNameIndexed(index, name) ? name : "<none>";
}

}  // namespace

// Each case starts from a fresh filter whose count is 1. A known id must return 0, hand back the
// IAudioEffect pointer and add one reference. Any other id must return E_NOINTERFACE, null the
// pointer and leave the count at 1.
TEST(Filter, QueryInterfaceAnswersItsThreeIds)
{
    const _GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        const char* name;
        const _GUID* id;
        bool known;
    } const cases[] = {
        {"IID_IUnknown", &IID_IUnknown, true},
        {"IID_Object", &IID_Object, true},
        {"IID_AudioEffect", &IID_AudioEffect, true},
        {"other", &other, false},
    };
    for (const Case& c : cases) {
        CFilter* filter = new CFilter;
        // out starts as a non-null value, its own address, so the nullptr expectation proves
        // QueryInterface clears the pointer on failure.
        void* out = &out;
        const int32_t result = filter->QueryInterface(*c.id, &out);
        EXPECT_EQ(result, c.known ? 0 : E_NOINTERFACE) << c.name;
        // The filter is cast to IAudioEffect first, because under inheritance that subobject's
        // address need not equal the CFilter pointer.
        EXPECT_EQ(out, c.known ? static_cast<void*>(static_cast<IAudioEffect*>(filter)) : nullptr) << c.name;
        EXPECT_EQ(filter->m_lRefCount, c.known ? 2 : 1) << c.name;
        filter->Delete();
    }
}

// Holds the interface ids to fixed values: the whole 16-byte layout of IID_AudioEffect through
// memcmp, and single fields of the other two.
TEST(Filter, InterfaceIdsAreTheRegistryValues)
{
    const uint8_t audioEffect[16] = {0x31, 0x78, 0x1D, 0xA2, 0x58, 0xE2, 0x66, 0x46,
                                     0xA9, 0xBC, 0x19, 0x90, 0xB0, 0xBC, 0xAF, 0x32};
    EXPECT_EQ(std::memcmp(&IID_AudioEffect, audioEffect, 16), 0);
    EXPECT_EQ(IID_Object.Data1, 0x4BF1EFA0u);
    EXPECT_EQ(IID_IUnknown.Data4[0], 0xC0);
    EXPECT_EQ(IID_IUnknown.Data4[7], 0x46);
}

// AddRef and Release return the new count. The filter starts at 1, so AddRef gives 2, the first
// Release gives 1, and the second Release reaches 0 and destroys it.
TEST(FilterThreads, ReleaseDestroysAtZeroOutsideTheRegion)
{
    bool destroyed = false, regionFree = false;
    CFilter* filter = new CWatchedFilter(&destroyed, &regionFree);
    EXPECT_EQ(filter->AddRef(), 2);
    EXPECT_EQ(filter->Release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(filter->Release(), 0);
    EXPECT_TRUE(destroyed);
    // True means the region was not held when the destructor ran, so Release had already left the
    // region before deleting.
    EXPECT_TRUE(regionFree);
}

TEST(Filter, BaseIdentityAndDefaults)
{
    CFilter filter;
    char name[32];
    filter.GetEffectName(name);
    EXPECT_STREQ(name, "Stinkin' no name filter");
    EXPECT_STREQ(filter.GetName(), "CFilter");
    EXPECT_EQ(filter.Clone(), nullptr);
    EXPECT_EQ(filter.Create(), nullptr);
    EXPECT_EQ(filter.GetUniqueID(), 0);
    EXPECT_EQ(filter.m_dwSampleRate, 48000u);
    EXPECT_EQ(filter.m_fSampleRate, 48000.f);
    EXPECT_EQ(filter.m_dwBlockSize, 512u);
    EXPECT_EQ(filter.m_dwChannels, 2u);
    EXPECT_STREQ(filter.m_Preset.m_szName, "Init");
    float* io[2] = {nullptr, nullptr};
    // The base class refuses this block, here a zero-length one with null channel pointers.
    EXPECT_FALSE(filter.ProcessBlock(io, io, 0, false));
    EXPECT_EQ(filter.Reset(), 0);
}

// Indexes -1 and 2 lie outside CTestFilter's two parameters. Nothing is stored and GetParameter
// reads 0, yet each call still counts one activation, so the counter rises by exactly two.
TEST(Filter, SetParameterOutsideStoresNothingButActivates)
{
    CTestFilter filter;
    const int32_t before = filter.m_lActivations;
    for (int32_t index : {-1, 2}) {
        filter.SetParameter(index, 0.9f);
        EXPECT_EQ(filter.GetParameter(index), 0.f) << index;
    }
    EXPECT_EQ(filter.m_lActivations, before + 2);
    EXPECT_EQ(filter.GetParameter(0), 0.25f);
    EXPECT_EQ(filter.GetParameter(1), 0.5f);
    filter.SetParameter(1, 0.75f);
    EXPECT_EQ(filter.GetParameter(1), 0.75f);
}

// AddPreset returns the new preset's index, and a new preset's parameters all start at 0.
TEST(Filter, AddPresetKeepsTwentyThreeCharactersAndZeros)
{
    CTestFilter filter;
    EXPECT_EQ(filter.AddPreset("First"), 0);
    // The name is 30 characters long, and only its first 23, "A preset name of thirty", are kept.
    EXPECT_EQ(filter.AddPreset("A preset name of thirty chars!"), 1);
    EXPECT_EQ(PresetName(filter, 1), "A preset name of thirty");
    EXPECT_EQ(filter.GetPresetParameterIndexed(1, 0), 0.f);
    EXPECT_EQ(filter.GetPresetParameterIndexed(1, 1), 0.f);

    // SetPresetParameter returns 1 whenever the preset exists, even when the parameter index is
    // outside and the value is dropped. It returns 0 only for a preset index beyond the bank.
    EXPECT_EQ(filter.SetPresetParameter(0, 1, 0.6f), 1);
    EXPECT_EQ(filter.SetPresetParameter(0, 2, 0.7f), 1);  // parameter outside: ignored
    EXPECT_EQ(filter.SetPresetParameter(2, 0, 0.7f), 0);  // no such preset
    EXPECT_EQ(filter.GetPresetParameterIndexed(0, 1), 0.6f);
    EXPECT_EQ(filter.GetPresetParameterIndexed(0, 2), 0.f);
    // A negative preset index, like a parameter index outside, reads as 0.
    EXPECT_EQ(filter.GetPresetParameterIndexed(-1, 0), 0.f);
    EXPECT_EQ(PresetName(filter, 2), "<none>");
}

// SetPreset(1) copies preset 1 into the working preset and activates it: parameter 0 of 1.0 gives
// gain 4. Indexes 2 and -1 change neither the current index nor the gain.
TEST(Filter, SetPresetCopiesAndIgnoresIndexesOutside)
{
    CTestFilter filter;
    filter.AddPreset("Zero");
    filter.AddPreset("Loud");
    filter.SetPresetParameter(1, 0, 1.f);
    filter.SetPreset(1);
    EXPECT_EQ(filter.m_lPreset, 1);
    EXPECT_EQ(filter.m_fGain, 4.f);
    for (int32_t index : {2, -1}) {
        filter.SetPreset(index);
        EXPECT_EQ(filter.m_lPreset, 1) << index;
        EXPECT_EQ(filter.m_fGain, 4.f) << index;
    }

    // SetPresetName without an index renames only the working copy. The bank keeps "Loud" until
    // WritePreset(1) stores the working preset, name and values, back into slot 1.
    filter.SetPresetName("Renamed");
    char name[kPresetNameSize];
    filter.GetPresetName(name);
    EXPECT_STREQ(name, "Renamed");
    EXPECT_EQ(PresetName(filter, 1), "Loud");

    filter.SetParameter(0, 0.5f);
    filter.WritePreset(1);
    EXPECT_EQ(filter.GetPresetParameterIndexed(1, 0), 0.5f);
    EXPECT_EQ(PresetName(filter, 1), "Renamed");
}

// Removing preset 0 moves P1 and P2 down to slots 0 and 1, and P2 keeps its 0.2. m_lPreset is not
// adjusted and stays 2. An index beyond the count removes nothing.
TEST(Filter, RemovePresetShiftsTheRest)
{
    CTestFilter filter;
    for (const char* name : {"P0", "P1", "P2"})
        filter.AddPreset(name);
    filter.SetPresetParameter(2, 0, 0.2f);
    filter.m_lPreset = 2;
    filter.RemovePreset(0);
    EXPECT_EQ(filter.m_lPresetCount, 2);
    EXPECT_EQ(PresetName(filter, 0), "P1");
    EXPECT_EQ(PresetName(filter, 1), "P2");
    EXPECT_EQ(filter.GetPresetParameterIndexed(1, 0), 0.2f);
    EXPECT_EQ(filter.m_lPreset, 2);
    filter.RemovePreset(5);
    EXPECT_EQ(filter.m_lPresetCount, 2);
}

TEST(FilterDeathTest, RemovePresetOfNegativeIndexIsFatal)
{
    CTestFilter filter;
    // EXPECT_DEATH runs the call in a child process and matches the assertion text printed before
    // the process ends.
    EXPECT_DEATH(filter.RemovePreset(-1), "failed assertion `lPreset >= 0'");
}

// SetPresetCount(3) replaces the bank with three presets named "Init", and "Old" is gone.
// CreatePreset and the indexed SetPresetName return 1 for an index below the count and 0 for an
// index equal to it.
TEST(Filter, SetPresetCountAndCreatePreset)
{
    CTestFilter filter;
    filter.AddPreset("Old");
    filter.SetPresetCount(3);
    EXPECT_EQ(filter.m_lPresetCount, 3);
    EXPECT_EQ(PresetName(filter, 0), "Init");
    const float values[] = {0.1f, 0.2f};
    EXPECT_EQ(filter.CreatePreset(2, "Made", values), 1);
    EXPECT_EQ(filter.CreatePreset(3, "Nope", values), 0);
    EXPECT_EQ(PresetName(filter, 2), "Made");
    EXPECT_EQ(filter.GetPresetParameterIndexed(2, 1), 0.2f);
    EXPECT_EQ(filter.SetPresetName(0, "Renamed"), 1);
    EXPECT_EQ(filter.SetPresetName(3, "Renamed"), 0);
    EXPECT_EQ(PresetName(filter, 0), "Renamed");
}

// Copy takes the sample rate as both integer and float, the channel count, the block size through
// the virtual SetBlockSize (recorded in m_BlockSizes) and the working preset, then activates: the
// source's 0.75 gives gain 3. The destination's bank is left as it was.
TEST(Filter, CopyTakesOverRateChannelsBlockSizeAndWorkingPreset)
{
    CTestFilter source, destination;
    source.SetSampleRate(44100);
    source.SetChannels(1);
    source.SetBlockSize(333);
    source.SetParameter(0, 0.75f);
    source.SetPresetName("Source");
    destination.AddPreset("Kept");

    EXPECT_TRUE(destination.Copy(static_cast<CFilter*>(&source)));
    EXPECT_EQ(destination.m_dwSampleRate, 44100u);
    EXPECT_EQ(destination.m_fSampleRate, 44100.f);
    EXPECT_EQ(destination.m_dwChannels, 1u);
    EXPECT_EQ(destination.m_BlockSizes.back(), 333u);  // through the virtual setter
    EXPECT_EQ(destination.m_fGain, 3.f);               // activated
    char name[kPresetNameSize];
    destination.GetPresetName(name);
    EXPECT_STREQ(name, "Source");
    EXPECT_EQ(destination.m_lPresetCount, 1);
    EXPECT_EQ(PresetName(destination, 0), "Kept");
}

namespace {

// An effect that is no CFilter.
class CForeignEffect : public IAudioEffect {
public:
    int32_t QueryInterface(const _GUID&, void**) override { return E_NOINTERFACE; }
    // The counts are fixed and nothing is freed, because the test keeps this object on the stack.
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
    CFilter* Clone() override { return nullptr; }
    CFilter* Create() override { return nullptr; }
    const char* GetName() override { return "Foreign"; }
    void Walk(int32_t) override {}
    void GetEffectName(char*) override {}
    int32_t GetUniqueID() override { return 0; }
    int32_t GetParameterCount() override { return 0; }
    void GetParameterLabel(int32_t, char*) override {}
    void GetParameterDisplay(int32_t, char*) override {}
    void GetParameterName(int32_t, char*) override {}
    bool ProcessBlock(float**, float**, uint32_t, bool) override { return false; }
    int32_t Reset() override { return 0; }
    void StartProcess() override {}
    void StopProcess() override {}
    void Delete() override {}
    void ActivatePreset() override {}
    void SetParameter(int32_t, float) override {}
    float GetParameter(int32_t) override { return 0.f; }
    int32_t SetSampleRate(uint32_t) override { return 0; }
    int32_t SetChannels(uint32_t) override { return 0; }
    int32_t SetBlockSize(uint32_t) override { return 0; }
    bool Copy(IAudioEffect*) override { return false; }
};

}  // namespace

// The IAudioEffect overload of Copy fails for the foreign effect and leaves the rate at 48000.
// Given a CTestFilter viewed as an IAudioEffect, it copies and takes 96000.
TEST(Filter, CopyFromAnInterfaceNeedsACFilter)
{
    CTestFilter source, destination;
    source.SetSampleRate(96000);
    CForeignEffect foreign;
    EXPECT_FALSE(destination.Copy(static_cast<IAudioEffect*>(&foreign)));
    EXPECT_EQ(destination.m_dwSampleRate, 48000u);
    EXPECT_TRUE(destination.Copy(static_cast<IAudioEffect*>(&source)));
    EXPECT_EQ(destination.m_dwSampleRate, 96000u);
}

// Copy construction and assignment give b and c their own values, so changing a afterwards leaves
// both at 0.5.
TEST(FilterPreset, CopiesOwnTheirValues)
{
    CFilterPreset a;
    a.Init(3);
    a.SetParameter(2, 0.5f);
    a.SetName("A");
    CFilterPreset b(a);
    CFilterPreset c;
    c = a;
    a.SetParameter(2, 0.9f);
    EXPECT_EQ(b.GetParameter(2), 0.5f);
    EXPECT_EQ(c.GetParameter(2), 0.5f);
    EXPECT_STREQ(c.m_szName, "A");
    // Self-assignment must keep all three parameters.
    c = c;
    EXPECT_EQ(c.GetParameterCount(), 3);
}

// A fresh preset is named "Init" and has no parameters. AddParameter appends a zero and keeps the
// earlier values, and reading beyond the count gives 0. RemoveParameter drops the last value and
// does nothing at zero. At zero the array pointer is null.
TEST(FilterPreset, GrowsAndShrinksByOne)
{
    CFilterPreset preset;
    EXPECT_STREQ(preset.m_szName, "Init");
    EXPECT_EQ(preset.GetParameterCount(), 0);
    preset.AddParameter();
    preset.SetParameter(0, 0.3f);
    preset.AddParameter();
    EXPECT_EQ(preset.GetParameterCount(), 2);
    EXPECT_EQ(preset.GetParameter(0), 0.3f);
    EXPECT_EQ(preset.GetParameter(1), 0.f);
    EXPECT_EQ(preset.GetParameter(2), 0.f);
    preset.RemoveParameter();
    EXPECT_EQ(preset.GetParameterCount(), 1);
    preset.RemoveParameter();
    preset.RemoveParameter();
    EXPECT_EQ(preset.GetParameterCount(), 0);
    EXPECT_EQ(preset.m_pfParams, nullptr);
}
