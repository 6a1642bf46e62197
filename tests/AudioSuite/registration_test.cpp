// NewMachOPlugIn and the registration of the effect types, in this process:
// the probes each factory makes, tables with gaps and strangers, the status
// codes, and the bundle handed to the library.
#include <gtest/gtest.h>

#include <stdexcept>

#include "CoreFoundation.h"
#include "daeerror.h"
#include "effectfacts.h"
#include "effecttype.h"
#include "nouigroup.h"
#include "suitetest.h"

namespace {

using namespace suitetest;

// A process of another class than the program's.
class CForeignProcess : public CEffectProcess {
public:
    CForeignProcess() { ++s_lLive; }
    ~CForeignProcess() override { --s_lLive; }
    static inline int32_t s_lLive = 0;
};

// Counts its own processes and makes them over counting effects.
class CCountingProcess : public CNoUIProcessAS {
public:
    CCountingProcess() : CNoUIProcessAS(new CCountingThinner) { ++s_lMade, ++s_lLive; }
    ~CCountingProcess() override { --s_lLive; }
    static inline int32_t s_lMade = 0;
    static inline int32_t s_lLive = 0;
};

CEffectProcess* NewCountingProcess()
{
    return new CCountingProcess;
}

CEffectProcess* NewForeignProcess()
{
    return new CForeignProcess;
}

CEffectProcess* NoProcess()
{
    return nullptr;
}

std::vector<int32_t> TypeIDs()
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < gThisGroup->CountTypes(); ++i)
        ids.push_back(gThisGroup->GetType(i)->GetTypeID());
    return ids;
}

TEST(Registration, SixTypesInTableOrderThenTheViewClass)
{
    CPlugInOpen open;
    ASSERT_EQ(open.Status(), kDigiNoErr);
    ASSERT_NE(gThisGroup, nullptr);
    std::vector<int32_t> expected;
    for (const EffectFacts& facts : Effects())
        expected.push_back(facts.Id());
    EXPECT_EQ(TypeIDs(), expected);
    EXPECT_NE(gThisGroup->FindViewClass("NoUIView"), nullptr);
    DigiGroupInfo info;
    gThisGroup->GetInfo(&info);
    EXPECT_STREQ(info.manufacturerName, "Tarnwell, Inc.");
    EXPECT_EQ(info.manufacturerID, FourCharCode("TwFx"));
    EXPECT_STREQ(info.productName, "Tarnwell Audio Quellix");
    EXPECT_EQ(info.productID, 1);
}

TEST(Registration, EachFactoryMakesOneProbeWhichIsDeletedWithItsEffect)
{
    CCountingProcess::s_lMade = 0;
    CPlugInOpen open({NewCountingProcess, NewCountingProcess, NewCountingProcess});
    ASSERT_EQ(open.Status(), kDigiNoErr);
    EXPECT_EQ(gThisGroup->CountTypes(), 3);
    EXPECT_EQ(CCountingProcess::s_lMade, 3);
    EXPECT_EQ(CCountingProcess::s_lLive, 0);
    EXPECT_EQ(CCountingThinner::s_lLive, 0);
    // Probes are never set up: the library's set-up runs for processes the
    // host asks for.
    int32_t status = 0;
    CEffectProcess* process = gThisGroup->NewProcess(0, 2, 44100, &status);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(CCountingProcess::s_lMade, 4);
    EXPECT_EQ(process->GetNumControls(), 2);
    EXPECT_EQ(gThisGroup->DeleteProcess(process), kDigiNoErr);
    EXPECT_EQ(CCountingThinner::s_lLive, 0);
}

// A null entry ends the table; entries without a process of the program's
// class are left out, and a stranger is deleted, not leaked.
TEST(Registration, TableEndsAtTheFirstNullAndSkipsWhatGivesNoEffect)
{
    struct Case {
        const char* what;
        std::vector<EffectFactory> table;
        std::vector<int32_t> ids;
    };
    const int32_t gleam = FourCharCode("twgl"), hush = FourCharCode("twgt"), thinner = FourCharCode("twnt");
    const Case cases[] = {
        {"third entry null", {NewGleamProcess, NewAutoHushProcess, nullptr, NewNoiseThinnerProcess}, {gleam, hush}},
        {"factory gives null", {NoProcess, NewNoiseThinnerProcess}, {thinner}},
        {"process of another class", {NewGleamProcess, NewForeignProcess, NewAutoHushProcess}, {gleam, hush}},
        {"empty table", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlugInOpen open(c.table);
        EXPECT_EQ(open.Status(), kDigiNoErr);
        EXPECT_EQ(TypeIDs(), c.ids);
        EXPECT_EQ(CForeignProcess::s_lLive, 0);
    }
}

CEffectProcess* ThrowsLibraryError()
{
    throw CDAEError(0x1FFFF);
}

CEffectProcess* ThrowsNegativeLibraryError()
{
    throw CDAEError(-7007);
}

CEffectProcess* ThrowsOther()
{
    throw std::runtime_error("factory failed");
}

CEffectProcess* ThrowsInteger()
{
    throw 42;
}

// A library error escaping the set-up gives its code as a 16-bit signed
// value, anything else −7401; the group stays stored for CloseMachOPlugIn.
TEST(Registration, StatusOfAFailedSetUp)
{
    struct Case {
        const char* what;
        EffectFactory factory;
        int32_t status;
    };
    const Case cases[] = {
        {"library error 0x1FFFF", ThrowsLibraryError, -1},
        {"library error -7007", ThrowsNegativeLibraryError, -7007},
        {"other exception", ThrowsOther, kDigiErrUnexpected},
        {"non-class exception", ThrowsInteger, kDigiErrUnexpected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlugInOpen open({NewGleamProcess, c.factory});
        EXPECT_EQ(open.Status(), c.status);
        EXPECT_NE(gThisGroup, nullptr);
    }
}

// The library keeps the host's bundle with a reference of its own and lets
// it go on close; the host's reference stays the host's.
TEST(Registration, TheBundleIsRetainedUntilClose)
{
    const std::string folder = ::testing::TempDir();
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault,
                                                           reinterpret_cast<const UInt8*>(folder.c_str()),
                                                           static_cast<CFIndex>(folder.size()), true);
    CFBundleRef bundle = CFBundleCreate(kCFAllocatorDefault, url);
    CFRelease(url);
    ASSERT_NE(bundle, nullptr);
    {
        CPlugInOpen open(bundle);
        EXPECT_EQ(GetPlugInBundle(), bundle);
    }
    EXPECT_EQ(GetPlugInBundle(), nullptr);
    CFRelease(bundle);  // the last reference: ASan sees any release too many
}

}  // namespace
