// The VST shell compiled into this test over the test gain effect: identity,
// set-up, host input, processing and editor notifications, seen through the
// record a host uses and checked on the embedded effect.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "allocationcounter.h"
#include "effect.h"
#include "fourcc.h"
#include "vsttest.h"

// The loader's globals; the shell reads the factory.
CFBundleRef rPakDepot = nullptr;
// Make sets this factory just before it builds a shell, and TearDown puts it back to null so that
// no test's factory reaches a shell built by a later test.
CreatePlugDepotProc fpRoutine = nullptr;

namespace {

// Limit for comparing a processed sample with 0.5 times its input, in
// InPlaceEqualsSeparateBuffersAndProcessAdds.
constexpr float kTolerance = 1e-6f;  // float rounding of a gain of 1 or 0.5

// One call the shell made to the host; only the opcode, index and opt are kept, while value and
// ptr are dropped.
struct CHostCall {
    int32_t opcode;
    int32_t index;
    float opt;
};
// Shared by all tests: SetUp empties it, and a test may empty it again after construction to count
// only later calls.
std::vector<CHostCall> g_HostCalls;

// Answers 2400 to kHostVersion and 0 to every other opcode, kHostCanDo included, which is why
// AsksTheHostForEventsOnlyWhenItOffersThem expects no kHostWantMidi call.
intptr_t RecordingHost(AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt)
{
    g_HostCalls.push_back({opcode, index, opt});
    return opcode == kHostVersion ? 2400 : 0;
}

// A central object whose editor counts what it hears.
struct CNotifications {
    // Number of ProgramChanged calls; a shell built with a depot already adds one for program 0.
    int programs = 0;
    // Every ParameterChanged call in order, so repeated sets with the same value stay visible as
    // separate entries.
    std::vector<std::pair<int32_t, float>> parameters;
    int releases = 0;
    int editorsDestroyed = 0;
} g_Heard;

// Editor that draws nothing and only records each notification into g_Heard.
class CCountingEditor : public CPlugEditor {
public:
    explicit CCountingEditor(AudioEffect* effect) : CPlugEditor(effect) {}
    // Counting destruction shows that the editor dies with its depot, exactly once.
    ~CCountingEditor() override { ++g_Heard.editorsDestroyed; }
    void ParameterChanged(int32_t index, float value) override { g_Heard.parameters.push_back({index, value}); }
    void ProgramChanged() override { ++g_Heard.programs; }
};

// Holds its editor by value, so deleting the depot in ReleaseDepot also destroys the editor.
class CCountingDepot final : public IPlugDepot {
public:
    explicit CCountingDepot(AudioEffect* effect) : m_Editor(effect) {}
    CPlugEditor* GetEditor() override { return &m_Editor; }
    void ReleaseDepot() override
    {
        ++g_Heard.releases;
        // Needs a heap object, which CountingFactory provides with new; nothing may touch the
        // depot after this line.
        delete this;
    }

private:
    CCountingEditor m_Editor;
};

// Checks the product name the shell passes and gives each shell its own new depot.
IPlugDepot* CountingFactory(AudioEffect* effect, const char* product)
{
    EXPECT_STREQ(product, "Tarnwell Quellix");
    return new CCountingDepot(effect);
}

// A factory that is called but yields no depot; the shell must then run as though it had no
// factory at all.
IPlugDepot* NullFactory(AudioEffect*, const char*)
{
    return nullptr;
}

// A shell made with a given factory, reached through its record.
class ShellTest : public ::testing::Test {
protected:
    // Assigning a fresh CNotifications sets the counts to zero and empties the parameter list.
    void SetUp() override
    {
        g_HostCalls.clear();
        g_Heard = CNotifications();
    }
    void TearDown() override { fpRoutine = nullptr; }

    // The shell is never deleted here; each test ends with Close, sent through the dispatcher.
    CEffect* Make(CreatePlugDepotProc factory = nullptr)
    {
        fpRoutine = factory;
        CEffect* shell = new CEffect(RecordingHost);
        // Every later call goes through this record, the way a host reaches the shell, rather than
        // through the C++ object.
        m_pRecord = shell->getAeffect();
        return shell;
    }
    intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.f)
    {
        return m_pRecord->dispatcher(m_pRecord, opcode, index, value, ptr, opt);
    }
    // The buffer starts zeroed, so an opcode that writes nothing gives an empty string, as for
    // parameter 5 below.
    std::string Text(int32_t opcode, int32_t index = 0)
    {
        char text[256] = {};
        Dispatch(opcode, index, 0, text);
        return text;
    }
    void Close() { Dispatch(kEffClose); }

    AEffect* m_pRecord = nullptr;
};

TEST_F(ShellTest, AnswersIdentityThroughTheDispatcher)
{
    CEffect* shell = Make();
    EXPECT_EQ(m_pRecord->magic, kEffectMagic);
    EXPECT_EQ(m_pRecord->object, shell);
    EXPECT_EQ(m_pRecord->uniqueID, FourCharCode("tsg1"));
    EXPECT_EQ(m_pRecord->numPrograms, 3);
    EXPECT_EQ(m_pRecord->numParams, 2);
    EXPECT_EQ(m_pRecord->numInputs, 2);
    EXPECT_EQ(m_pRecord->numOutputs, 2);
    EXPECT_EQ(m_pRecord->flags, kEffFlagsCanReplacing | kEffFlagsHasVu);
    EXPECT_EQ(Text(kEffGetVendorString), "Tarnwell, Inc.");
    EXPECT_EQ(Dispatch(kEffGetVendorVersion), 1000);
    EXPECT_EQ(Dispatch(kEffGetPlugCategory), 1);
    EXPECT_EQ(Text(kEffGetEffectName), "Test Gain");
    EXPECT_EQ(Text(kEffGetProductString), "Test Gain");
    EXPECT_EQ(Dispatch(kEffGetVstVersion), 2400);
    EXPECT_EQ(Dispatch(kEffGetProgram), 0);
    EXPECT_EQ(Text(kEffGetProgramName), "Unity");
    // Opcodes the shell does not serve answer 0, as the base does.
    for (int32_t opcode : {9, 16, 25, 33, 46, 50, 73, 1000})
        EXPECT_EQ(Dispatch(opcode, 1, 1, nullptr, 1.f), 0) << "opcode " << opcode;
    Close();
}

TEST_F(ShellTest, StartsAt1024FramesAnd44100HzUntilTheHostSendsItsOwn)
{
    CEffect* shell = Make();
    EXPECT_EQ(shell->m_Effect.m_dwBlockSize, 1024u);
    EXPECT_EQ(shell->m_Effect.m_dwSampleRate, 44100u);
    EXPECT_EQ(shell->m_Effect.m_dwChannels, 2u);
    Dispatch(kEffSetBlockSize, 0, 256);
    EXPECT_EQ(shell->m_Effect.m_dwBlockSize, 256u);
    EXPECT_EQ(shell->getBlockSize(), 256);
    Close();
}

TEST_F(ShellTest, HandsTheSampleRateOverAsClampedWholeHertz)
{
    struct Case {
        float rate;
        uint32_t hertz;
    };
    const Case cases[] = {
        {48000.f, 48000u},
        {44100.9f, 44100u},  // fractions are cut off
        {0.5f, 0u},
        {-5.f, 0u},
        {std::numeric_limits<float>::quiet_NaN(), 0u},
        {-std::numeric_limits<float>::infinity(), 0u},
        {4294967040.f, 4294967040u},  // the largest float below 2^32
        {4294967296.f, 4294967295u},
        {1e20f, 4294967295u},
        {std::numeric_limits<float>::infinity(), 4294967295u},
    };
    // One shell takes every case in turn, so each rate must overwrite the last: after NaN gives 0,
    // 4294967040 must be stored exactly.
    CEffect* shell = Make();
    for (const Case& c : cases) {
        Dispatch(kEffSetSampleRate, 0, 0, nullptr, c.rate);
        EXPECT_EQ(shell->m_Effect.m_dwSampleRate, c.hertz) << "rate " << c.rate;
    }
    Close();
}

TEST_F(ShellTest, IgnoresHostInputItCannotUse)
{
    // The counting factory is used so that programsHeard can show that rejected program numbers
    // never reach the editor.
    CEffect* shell = Make(CountingFactory);
    // Taken as a baseline because construction has already told the editor once.
    const int programsHeard = g_Heard.programs;
    // 2^40 does not fit in 32 bits; the size must stay 1024 and not become a truncated value.
    for (intptr_t frames : {intptr_t(0), intptr_t(-1), intptr_t(INT32_MIN), intptr_t(INT64_C(1) << 40)}) {
        Dispatch(kEffSetBlockSize, 0, frames);
        EXPECT_EQ(shell->m_Effect.m_dwBlockSize, 1024u) << "block size " << frames;
        EXPECT_EQ(shell->getBlockSize(), 1024) << "block size " << frames;
    }
    for (intptr_t program : {intptr_t(-1), intptr_t(INT32_MIN), intptr_t(INT64_C(1) << 40)}) {
        Dispatch(kEffSetProgram, 0, program);
        EXPECT_EQ(Dispatch(kEffGetProgram), 0) << "program " << program;
    }
    EXPECT_EQ(g_Heard.programs, programsHeard);

    // Null text pointers.
    for (int32_t opcode : {kEffSetProgramName, kEffGetProgramName, kEffGetParamLabel, kEffGetParamDisplay,
                           kEffGetParamName, kEffGetProgramNameIndexed, kEffGetEffectName, kEffGetVendorString,
                           kEffGetProductString, kEffCanDo, kEffEditGetRect, kEffGetChunk, kEffSetChunk})
        EXPECT_EQ(Dispatch(opcode, 0, 0, nullptr), 0) << "opcode " << opcode;

    // Sample counts of 0 or less and null buffer arrays leave the outputs alone.
    std::vector<float> left(16, 0.25f), right(16, 0.25f), outL(16, 7.f), outR(16, 7.f);
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outL.data(), outR.data()};
    // The outputs start at 7, so a write of any kind would show in the checks below.
    for (int32_t frames : {0, -1, INT32_MIN}) {
        m_pRecord->processReplacing(m_pRecord, in, out, frames);
        m_pRecord->process(m_pRecord, in, out, frames);
    }
    m_pRecord->processReplacing(m_pRecord, nullptr, out, 16);
    m_pRecord->processReplacing(m_pRecord, in, nullptr, 16);
    EXPECT_EQ(outL, std::vector<float>(16, 7.f));
    EXPECT_EQ(outR, std::vector<float>(16, 7.f));
    Close();
}

TEST_F(ShellTest, ServesProgramsAndParameterTexts)
{
    CEffect* shell = Make();
    const char* names[] = {"Unity", "Quiet", "Silent"};
    for (int32_t p = 0; p < 3; ++p) {
        char text[256] = {};
        // Indexed names return 1 for the three programs; index 3, one past the last, returns 0.
        EXPECT_EQ(Dispatch(kEffGetProgramNameIndexed, p, 0, text), 1);
        EXPECT_STREQ(text, names[p]);
    }
    char none[256] = "x";
    EXPECT_EQ(Dispatch(kEffGetProgramNameIndexed, 3, 0, none), 0);

    Dispatch(kEffSetProgram, 0, 1);
    EXPECT_EQ(Dispatch(kEffGetProgram), 1);
    EXPECT_EQ(Text(kEffGetProgramName), "Quiet");
    // The Quiet preset sets gain to 0.25, which displays as "25", and 0.8 later displays as "80":
    // the value times 100.
    EXPECT_FLOAT_EQ(m_pRecord->getParameter(m_pRecord, 0), 0.25f);
    EXPECT_EQ(Text(kEffGetParamName, 0), "Gain");
    EXPECT_EQ(Text(kEffGetParamLabel, 0), "%");
    EXPECT_EQ(Text(kEffGetParamDisplay, 0), "25");

    m_pRecord->setParameter(m_pRecord, 0, 0.8f);
    EXPECT_FLOAT_EQ(shell->m_Effect.GetParameter(0), 0.8f);
    EXPECT_EQ(Text(kEffGetParamDisplay, 0), "80");

    // The frequency display shows half the effect's sample rate at 1 (to
    // float precision): the rate reached the effect.
    constexpr double kDisplayTolHz = 0.05;
    Dispatch(kEffSetSampleRate, 0, 0, nullptr, 48000.f);
    EXPECT_EQ(Text(kEffGetParamName, 1), "Rate");
    // Half of 48000 Hz is 24000; the parse allows for decimals in the text.
    EXPECT_NEAR(std::stod(Text(kEffGetParamDisplay, 1)), 24000.0, kDisplayTolHz);

    char renamed[] = "Mine";
    Dispatch(kEffSetProgramName, 0, 0, renamed);
    EXPECT_EQ(Text(kEffGetProgramName), "Mine");
    // Index 5 is past the two parameters, so nothing is written.
    EXPECT_EQ(Text(kEffGetParamName, 5), "");
    Close();
}

TEST_F(ShellTest, InPlaceEqualsSeparateBuffersAndProcessAdds)
{
    // A fixed seed makes the noise the same on every run.
    SeededRandom random(4711);
    constexpr int32_t n = 700;
    const std::vector<float> left = Noise(random, n), right = Noise(random, n);

    CEffect* shell = Make();
    m_pRecord->setParameter(m_pRecord, 0, 0.25f);  // gain 0.5

    std::vector<float> outL(n), outR(n);
    float* in[2] = {const_cast<float*>(left.data()), const_cast<float*>(right.data())};
    float* out[2] = {outL.data(), outR.data()};
    m_pRecord->processReplacing(m_pRecord, in, out, n);
    // ASSERT stops at the first bad sample instead of reporting all 700.
    for (int32_t i = 0; i < n; ++i)
        ASSERT_NEAR(outL[i], 0.5f * left[i], kTolerance) << "sample " << i;

    std::vector<float> placeL = left, placeR = right;
    float* place[2] = {placeL.data(), placeR.data()};
    // The same arrays serve as input and output; the result must match the separate-buffer run bit
    // for bit.
    m_pRecord->processReplacing(m_pRecord, place, place, n);
    EXPECT_EQ(placeL, outL);
    EXPECT_EQ(placeR, outR);

    // The accumulating entry adds the effect's output to what is there.
    std::vector<float> sumL(n, 0.125f), sumR(n, -0.125f);
    float* sum[2] = {sumL.data(), sumR.data()};
    m_pRecord->process(m_pRecord, in, sum, n);
    for (int32_t i = 0; i < n; ++i) {
        // Exact equality: the output is added to the existing 0.125 with nothing else in between.
        ASSERT_EQ(sumL[i], 0.125f + outL[i]) << "sample " << i;
        ASSERT_EQ(sumR[i], -0.125f + outR[i]) << "sample " << i;
    }
    (void)shell;
    Close();
}

TEST_F(ShellTest, SteadyProcessingAllocatesNothing)
{
    CEffect* shell = Make();
    Dispatch(kEffSetBlockSize, 0, 256);
    Dispatch(kEffMainsChanged, 0, 1);
    std::vector<float> l(256, 0.1f), r(256, 0.2f);
    float* io[2] = {l.data(), r.data()};
    // A warm-up call outside the counter's window, so that any allocation made on first use is not
    // counted.
    m_pRecord->processReplacing(m_pRecord, io, io, 256);
    AllocationCounter counter;
    for (int k = 0; k < 8; ++k) {
        m_pRecord->processReplacing(m_pRecord, io, io, 256);
        // The accumulating entry runs with 100 frames, fewer than the 256-frame block, in place on
        // the same buffers.
        m_pRecord->process(m_pRecord, io, io, 100);
    }
    EXPECT_EQ(counter.Count(), 0);
    (void)shell;
    Close();
}

TEST_F(ShellTest, SuspendAndResumeEachResetTheEffect)
{
    CEffect* shell = Make();
    const int32_t before = shell->m_Effect.m_lResets;
    // Suspend and resume are counted as one reset each, and kEffStartProcess adds a third;
    // kEffStopProcess is checked only for its return value.
    Dispatch(kEffMainsChanged, 0, 0);
    Dispatch(kEffMainsChanged, 0, 1);
    EXPECT_EQ(shell->m_Effect.m_lResets - before, 2);
    EXPECT_EQ(Dispatch(kEffStartProcess), 0);
    EXPECT_EQ(shell->m_Effect.m_lResets - before, 3);
    EXPECT_EQ(Dispatch(kEffStopProcess), 0);
    Close();
}

TEST_F(ShellTest, TellsTheCentralObjectsEditorOfEveryChange)
{
    CEffect* shell = Make(CountingFactory);
    EXPECT_NE(shell->getEditor(), nullptr);
    EXPECT_EQ(g_Heard.programs, 1);  // program 0 at construction
    m_pRecord->setParameter(m_pRecord, 0, 0.3f);
    m_pRecord->setParameter(m_pRecord, 1, 0.7f);
    // The repeated value is still passed on, so the editor hears three parameter changes, not two.
    m_pRecord->setParameter(m_pRecord, 0, 0.3f);
    Dispatch(kEffSetProgram, 0, 2);
    Dispatch(kEffSetProgram, 0, 9);  // names no preset: stored and told, the effect ignores it
    EXPECT_EQ(Dispatch(kEffGetProgram), 9);
    // Program 2, Silent, sets gain to 0, and program 9 leaves it there; this makes three program
    // changes in all: construction, 2 and 9.
    EXPECT_FLOAT_EQ(shell->m_Effect.GetParameter(0), 0.f);

    const std::vector<std::pair<int32_t, float>> expected = {{0, 0.3f}, {1, 0.7f}, {0, 0.3f}};
    EXPECT_EQ(g_Heard.parameters, expected);
    EXPECT_EQ(g_Heard.programs, 3);
    EXPECT_EQ(g_Heard.releases, 0);
    Close();
    EXPECT_EQ(g_Heard.releases, 1);
    EXPECT_EQ(g_Heard.editorsDestroyed, 1);  // by the central object, not by the base
}

TEST_F(ShellTest, WorksWithoutAnEditor)
{
    // Both cases, no factory and a factory that returns null, must behave the same.
    for (CreatePlugDepotProc factory : {CreatePlugDepotProc(nullptr), NullFactory}) {
        CEffect* shell = Make(factory);
        EXPECT_EQ(shell->getEditor(), nullptr);
        m_pRecord->setParameter(m_pRecord, 0, 0.3f);
        Dispatch(kEffSetProgram, 0, 1);
        // Program 1 still applies its preset without an editor and replaces the 0.3 set just
        // before it.
        EXPECT_FLOAT_EQ(shell->m_Effect.GetParameter(0), 0.25f);
        Close();
    }
    // g_Heard is not reset between the two runs, so both runs together must have told nothing.
    EXPECT_TRUE(g_Heard.parameters.empty());
    EXPECT_EQ(g_Heard.programs, 0);
}

TEST_F(ShellTest, AsksTheHostForEventsOnlyWhenItOffersThem)
{
    // The calls checked are those the shell made during construction.
    Make();
    bool askedCanDo = false, askedEvents = false;
    for (const CHostCall& call : g_HostCalls) {
        askedCanDo |= call.opcode == kHostCanDo;
        askedEvents |= call.opcode == kHostWantMidi;
    }
    EXPECT_TRUE(askedCanDo);
    EXPECT_FALSE(askedEvents);  // this host answers 0
    Close();
}

TEST_F(ShellTest, AutomatedSetsReachTheHost)
{
    CEffect* shell = Make();
    // Drops the construction-time calls, so exactly the three edit calls remain.
    g_HostCalls.clear();
    shell->beginEdit(1);
    shell->setParameterAutomated(1, 0.5f);
    shell->endEdit(1);
    ASSERT_EQ(g_HostCalls.size(), 3u);
    EXPECT_EQ(g_HostCalls[0].opcode, kHostBeginEdit);
    EXPECT_EQ(g_HostCalls[1].opcode, kHostAutomate);
    EXPECT_EQ(g_HostCalls[1].index, 1);
    // Exact comparison: the value passes through unchanged as a float.
    EXPECT_EQ(g_HostCalls[1].opt, 0.5f);
    EXPECT_EQ(g_HostCalls[2].opcode, kHostEndEdit);
    EXPECT_FLOAT_EQ(shell->m_Effect.GetParameter(1), 0.5f);
    Close();
}

TEST(ShellWithoutHost, SkipsHostCalls)
{
    // There is no fixture here, so the factory is cleared by hand; the shell lives on the stack
    // and is destroyed at scope end without Close.
    fpRoutine = nullptr;
    CEffect shell(nullptr);
    shell.setParameterAutomated(0, 0.25f);
    // With no host callback, beginEdit reports false and the master version is 0, yet the
    // parameter is still set.
    EXPECT_FALSE(shell.beginEdit(0));
    EXPECT_EQ(shell.getMasterVersion(), 0);
    EXPECT_FLOAT_EQ(shell.getParameter(0), 0.25f);
}

}  // namespace
