// SuitePlugin as a host sees it: its own image, loaded through the host
// driver and reached only through its C entries.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "effectfacts.h"
#include "exportedsymbols.h"
#include "fourcc.h"
#include "suitehost.h"
#include "suitetest.h"

namespace {

// Each test starts with the built bundle loaded through the host driver. A failed load ends SetUp
// with the driver's error text, and gtest then skips the test body.
class SuitePlugin : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_Host.Load(SUITE_PLUGIN_BUNDLE, &error)) << error;
    }
    // This one host is shared by every test of the fixture. The last test unloads and reloads it
    // directly.
    CSuiteHost m_Host;
};

TEST_F(SuitePlugin, ExportsOnlyItsEntries)
{
    // The set is compared exactly, so one extra exported symbol fails the test as surely as a
    // missing one.
    EXPECT_EQ(ExportedSymbols(SUITE_PLUGIN_BUNDLE "/Contents/MacOS/SuitePlugin.so"),
              (std::set<std::string>{"CloseMachOPlugIn", "DigiPlugInDispatch", "GetLibProductInfo", "NewMachOPlugIn"}));
}

TEST_F(SuitePlugin, OffersSixTypesInOrderWithTheirSelectors)
{
    const DigiGroupInfo group = m_Host.GroupInfo();
    EXPECT_STREQ(group.manufacturerName, "Tarnwell, Inc.");
    EXPECT_EQ(group.manufacturerID, FourCharCode("TwFx"));
    EXPECT_STREQ(group.productName, "Tarnwell Audio Quellix");
    EXPECT_EQ(group.productID, 1);
    // ASSERT rather than EXPECT, so the loop below never indexes Effects() past its end when the
    // counts differ.
    ASSERT_EQ(m_Host.TypeCount(), static_cast<int32_t>(Effects().size()));
    for (int32_t i = 0; i < m_Host.TypeCount(); ++i) {
        // Type i is matched to the i-th entry of Effects(), so the test also pins the order in
        // which the types are offered.
        const EffectFacts& facts = Effects()[static_cast<size_t>(i)];
        SCOPED_TRACE(facts.name);
        const DigiTypeInfo info = m_Host.TypeInfo(i);
        EXPECT_EQ(info.typeID, facts.Id());
        EXPECT_STREQ(info.name, facts.name);
        // The unsigned literal converted to int32_t is negative, and every type reports that same
        // product ID.
        EXPECT_EQ(info.productID, static_cast<int32_t>(0xABCDEF00u));
        EXPECT_EQ(info.inputs, 1);
        EXPECT_EQ(info.outputs, 1);
        // Starting at -1 means a call that reports success without writing the answer cannot pass
        // as 6.
        int32_t answer = -1;
        EXPECT_TRUE(m_Host.Capability(i, 32, &answer));
        EXPECT_EQ(answer, 6);
        for (int32_t selector : {7, 8, 29, 55, 61}) {
            // The answer is reset for each selector, so one selector's 1 cannot satisfy the next.
            answer = -1;
            EXPECT_TRUE(m_Host.Capability(i, selector, &answer)) << selector;
            EXPECT_EQ(answer, 1) << selector;
        }
        // The answer is not reset here and still holds 1 from the loop, so reading 0 shows this
        // call wrote it.
        EXPECT_TRUE(m_Host.Capability(i, 21, &answer));
        EXPECT_EQ(answer, 0);
        EXPECT_FALSE(m_Host.Capability(i, 33, &answer));
    }
}

// Controls, the chunk with the host's header kept, a block with and without
// bypass, and a rate change, all through the dispatch entry.
TEST_F(SuitePlugin, AProcessOfNoiseThinner)
{
    // The process is made and owned through the host, so every call below goes through the
    // dispatch entry.
    CSuiteProcess process(m_Host);
    std::string error;
    // The arguments are the type index looked up by its code, 2 channels and 44100 Hz.
    ASSERT_TRUE(process.Open(m_Host.FindType(FourCharCode("twnt")), 2, 44100, &error)) << error;
    ASSERT_EQ(process.ControlCount(), 2);
    // Control indices start at 1: index 1 is the bypass and index 2 the strength, and index 0 is
    // refused (see RefusesCallsItCannotServe).
    const DigiControlInfo bypass = process.ControlInfo(1), strength = process.ControlInfo(2);
    EXPECT_EQ(bypass.id, FourCharCode("bypa"));
    EXPECT_EQ(bypass.continuous, 0);
    EXPECT_STREQ(bypass.valueText, "off");
    EXPECT_STREQ(strength.name, "TW0002");
    EXPECT_STREQ(strength.unit, "dB");
    EXPECT_STREQ(strength.valueText, "0.42");
    // The expected value is the float 0.418f widened to double, so the default passes through a
    // float and not through the double 0.418.
    EXPECT_EQ(strength.defaultValue, static_cast<double>(0.418f));

    // Parameter 0 stands behind control 2: setting it yields exactly one report to the host,
    // naming that control.
    process.SetParameter(0, 0.75f);
    EXPECT_EQ(process.GetParameter(0), 0.75f);
    ASSERT_EQ(process.m_Reports.size(), 1u);
    EXPECT_EQ(process.m_Reports[0].control, 2);
    // The 88-byte chunk still holds the fill byte 0x5A in bytes 4 through 55. The plug-in
    // therefore writes around that 52-byte region and leaves it as the host gave it.
    const std::vector<uint8_t> chunk = process.GetChunk(0x5A);
    ASSERT_EQ(chunk.size(), 88u);
    EXPECT_EQ(std::vector<uint8_t>(chunk.begin() + 4, chunk.begin() + 56), std::vector<uint8_t>(52, 0x5A));

    std::vector<float> in[2] = {std::vector<float>(512, 0.25f), std::vector<float>(512, -0.25f)};
    // The outputs are prefilled with 9 so that the count below proves every sample was written.
    std::vector<float> out[2] = {std::vector<float>(512, 9.f), std::vector<float>(512, 9.f)};
    float* inputs[2] = {in[0].data(), in[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    EXPECT_EQ(process.Render(inputs, outputs, 2, 512), 512);
    // The outputs were cleared and written; the delay keeps the start silent.
    EXPECT_EQ(std::count(out[0].begin(), out[0].end(), 9.f), 0);
    EXPECT_EQ(std::vector<float>(out[1].begin(), out[1].begin() + 256), std::vector<float>(256, 0.f));
    // After a render the input connection reports a count of 0 and the output connection reports
    // the 512 samples written.
    EXPECT_EQ(process.Connection(kDigiInput, 0).count, 0);
    EXPECT_EQ(process.Connection(kDigiOutput, 1).count, 512);
    process.SetBypass(true);
    EXPECT_EQ(process.Render(inputs, outputs, 2, 512), 512);
    // While bypassed, the right output is bit-for-bit the right input.
    EXPECT_EQ(out[1], in[1]);
    EXPECT_EQ(process.SetSampleRate(48000), kDigiNoErr);
    process.SetBypass(false);
    // Rendering one channel leaves output 1 unconnected, which Connection reports as a count of
    // -1.
    EXPECT_EQ(process.Render(inputs, outputs, 1, 256), 256);
    EXPECT_EQ(process.Connection(kDigiOutput, 1).count, -1);  // mono: disconnected

    // A restored chunk sets the control as the host did.
    CSuiteProcess second(m_Host);
    // A fresh process of the same type takes the first process's chunk and reads parameter 0 back
    // as 0.75, so the chunk carries the control's value.
    ASSERT_TRUE(second.Open(m_Host.FindType(FourCharCode("twnt")), 2, 44100, &error)) << error;
    EXPECT_EQ(second.SetChunk(chunk), kDigiNoErr);
    EXPECT_EQ(second.GetParameter(0), 0.75f);
}

TEST_F(SuitePlugin, RefusesCallsItCannotServe)
{
    CSuiteProcess process(m_Host);
    std::string error;
    ASSERT_TRUE(process.Open(0, 2, 44100, &error)) << error;
    const DigiProcessRef ref = process.Ref();
    int32_t value = 0;
    DigiTypeInfo type;
    DigiControlInfo control;
    uint8_t small[10];
    // This 10-byte buffer is smaller than the 88-byte controls chunk.
    DigiChunk tooSmall = {small, sizeof small};
    // The fields are type index, channels, rate and a process slot filled on success. Type 6 is
    // one past the six types.
    DigiProcessSetup threeChannels = {0, 3, 44100, nullptr}, noRate = {0, 2, 0, nullptr}, noType = {6, 2, 44100, nullptr};
    // This address never came from the plug-in, so it stands for a process the plug-in did not
    // make.
    DigiProcessRef stranger = reinterpret_cast<DigiProcessRef>(&value);
    struct Case {
        const char* what;
        int32_t selector;
        DigiProcessRef process;
        int32_t index;
        intptr_t value;
        void* data;
        int32_t status;
    };
    // Each row is dispatched raw against the open process made above. The row with index 6 is past
    // the strength control, and a value of 1 << 40 does not fit 32 bits.
    const Case cases[] = {
        {"unknown selector", 999, ref, 0, 0, nullptr, kDigiErrBadSelector},
        {"no process", kDigiCountControls, nullptr, 0, 0, nullptr, kDigiErrBadProcess},
        {"a process the plug-in does not hold", kDigiCountControls, stranger, 0, 0, nullptr, kDigiErrBadProcess},
        {"deleting a stranger", kDigiDeleteProcess, stranger, 0, 0, nullptr, kDigiErrBadProcess},
        {"type index", kDigiGetTypeInfo, nullptr, 6, 0, &type, kDigiErrBadIndex},
        {"type info without a record", kDigiGetTypeInfo, nullptr, 0, 0, nullptr, kDigiErrBadArgument},
        {"control 0", kDigiGetControlInfo, ref, 0, 0, &control, kDigiErrBadIndex},
        {"control past the last", kDigiSetControlValue, ref, 6, 0, nullptr, kDigiErrBadIndex},
        {"control value beyond 32 bits", kDigiSetControlValue, ref, 2, intptr_t{1} << 40, nullptr, kDigiErrBadArgument},
        {"value without a place", kDigiGetControlValue, ref, 1, 0, nullptr, kDigiErrBadArgument},
        {"another chunk", kDigiGetChunkSize, ref, 0, FourCharCode("elcx"), &value, kDigiErrUnknownChunk},
        {"chunk buffer too small", kDigiGetChunk, ref, 0, kDigiControlsChunk, &tooSmall, kDigiErrBufferTooSmall},
        {"three channels", kDigiNewProcess, nullptr, 0, 0, &threeChannels, kDigiErrBadArgument},
        {"rate 0", kDigiNewProcess, nullptr, 0, 0, &noRate, kDigiErrBadArgument},
        {"no such type", kDigiNewProcess, nullptr, 0, 0, &noType, kDigiErrBadIndex},
        {"negative rate", kDigiSetSampleRate, ref, 0, -44100, nullptr, kDigiErrBadArgument},
        {"connection 48", kDigiConnect, ref, 48, kDigiInput, nullptr, kDigiErrBadIndex},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_Host.Dispatch(c.selector, c.process, c.index, c.value, c.data), c.status) << c.what;
    // A refused NewProcess leaves the setup's process slot null.
    EXPECT_EQ(threeChannels.process, nullptr);
}

// Closing the plug-in deletes the processes the host left open (the leak
// check sees any that stayed); it opens again afterwards. One image holds
// one plug-in.
TEST_F(SuitePlugin, ClosesWithProcessesOpenAndOpensAgain)
{
    CSuiteHost second;
    std::string error;
    // A second host on the same image is refused while the first holds the plug-in.
    EXPECT_FALSE(second.Load(SUITE_PLUGIN_BUNDLE, &error));
    EXPECT_NE(error.find("already open"), std::string::npos) << error;

    // One process per type, none deleted, so Unload must clean up all six.
    for (int32_t type = 0; type < 6; ++type) {
        DigiProcessSetup setup = {type, 2, 44100, nullptr};
        ASSERT_EQ(m_Host.Dispatch(kDigiNewProcess, nullptr, 0, 0, &setup), kDigiNoErr);
    }
    m_Host.Unload();
    // The reload must succeed and offer all six types again.
    ASSERT_TRUE(m_Host.Load(SUITE_PLUGIN_BUNDLE, &error)) << error;
    EXPECT_EQ(m_Host.TypeCount(), 6);
}

}  // namespace
