// The host controls of a process and the roads a control change takes: to
// the effect (through the shell), to the editor (through the shell's
// notification and the view update) and to the host (the library's report).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "controlconversion.h"
#include "effectshell.h"
#include "filterwrap.h"
#include "fourcc.h"
#include "plugincontrol.h"
#include "suitetest.h"

namespace {

using namespace suitetest;

struct ControlRow {
    char id[5];
    const char* name;
    double defaultValue;
};

void ExpectControls(CNoUIProcessAS& process, const std::vector<ControlRow>& parameters)
{
    ASSERT_EQ(process.GetNumControls(), static_cast<int32_t>(parameters.size()) + 1);
    const CPluginControl* bypass = process.GetControl(1);
    EXPECT_EQ(bypass->GetID(), FourCharCode("bypa"));
    EXPECT_STREQ(bypass->GetName(), "Master Bypass\nBypass");
    EXPECT_FALSE(bypass->IsContinuous());
    EXPECT_EQ(bypass->GetValue(), 0);
    EXPECT_EQ(process.GetMasterBypassControlIndex(), 1);
    for (size_t i = 0; i < parameters.size(); ++i) {
        SCOPED_TRACE(parameters[i].name);
        const CPluginControl* control = process.GetControl(static_cast<int32_t>(i) + 2);
        EXPECT_EQ(control->GetID(), FourCharCode(parameters[i].id));
        EXPECT_STREQ(control->GetName(), parameters[i].name);
        EXPECT_TRUE(control->IsContinuous());
        EXPECT_EQ(control->Minimum(), 0.0);
        EXPECT_EQ(control->Maximum(), 1.0);
        EXPECT_EQ(control->Step(), 0.01);
        EXPECT_STREQ(control->Unit(), "dB");
        // The default is the effect's current value widened, exactly.
        EXPECT_EQ(control->DefaultNumber(), parameters[i].defaultValue);
        EXPECT_EQ(control->GetNumber(), parameters[i].defaultValue);
    }
}

TEST(HostControls, NoiseThinnerHasTheBypassAndOneParameter)
{
    auto process = MakeProcess(NewNoiseThinnerProcess);
    ExpectControls(*process, {{"0djp", "TW0002", static_cast<double>(0.418f)}});
}

// Preset 0, "Remove Noise", which the shell selects when it is made.
TEST(HostControls, GleamParametersDefaultToItsFirstPreset)
{
    auto process = MakeProcess(NewGleamProcess);
    ExpectControls(*process, {{"0djp", "TW0002", static_cast<double>(0.896f)},
                              {"1djp", "TW0003", static_cast<double>(0.642f)},
                              {"2djp", "TW0004", 0.5},
                              {"3djp", "TW0005", static_cast<double>(0.112f)}});
}

CEffectProcess* NewCountingThinnerProcess()
{
    return new CNoUIProcessAS(new CCountingThinner);
}

// The shell's start values and one reset, then the library's channels and
// rate and 512 frames, with no reset after.
TEST(HostControls, SetUpGivesTheEffectTheLibrarysConditions)
{
    auto process = MakeProcess(NewCountingThinnerProcess, 1, 48000);
    auto& effect = static_cast<CCountingThinner&>(*process->GetEffect());
    EXPECT_EQ(effect.m_lResets, 1);
    EXPECT_EQ(effect.m_Rates, (std::vector<uint32_t>{44100, 48000}));
    EXPECT_EQ(effect.m_dwChannels, 1u);
    EXPECT_EQ(effect.m_dwSampleRate, 48000u);
    EXPECT_EQ(effect.m_dwBlockSize, 512u);
    EXPECT_EQ(effect.m_lPreset, 0);
}

// Before NewMachOPlugIn and after CloseMachOPlugIn there is no group.
TEST(HostControls, NoGroupNoCalls)
{
    EXPECT_EQ(gThisGroup, nullptr);
    EXPECT_EQ(DigiPlugInDispatch(kDigiCountTypes, nullptr, 0, 0, nullptr), kDigiErrNoGroup);
}

class ControlRoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pProcess = MakeProcess(NewGleamProcess);
        DigiReporter reporter = {Record, this};
        m_pProcess->SetReporter(&reporter);
        Rect rect;
        m_pProcess->GetViewRect(&rect);  // makes the editor bridge; its editor attaches to the shell
        g_FakeEditor.Take();
    }
    static void Record(void* user, int32_t what, int32_t control, int32_t value)
    {
        static_cast<ControlRoads*>(user)->m_Reports.push_back({what, control, value});
    }
    float Parameter(int32_t index) { return m_pProcess->GetEffect()->GetParameter(index); }

    CPlugInOpen m_Open;
    std::unique_ptr<CNoUIProcessAS> m_pProcess;
    std::vector<std::vector<int32_t>> m_Reports;
};

TEST_F(ControlRoads, AHostChangeReachesEffectAndHostOnceAndTheEditorByBothRoads)
{
    const int32_t value = ParameterToControlValue(0.3f);
    const float parameter = ControlValueToParameter(value);
    EXPECT_EQ(m_pProcess->SetControlValue(3, value), kDigiNoErr);
    EXPECT_EQ(Parameter(1), parameter);
    EXPECT_EQ(m_Reports, (std::vector<std::vector<int32_t>>{{kDigiReportValue, 3, value}}));
    const std::vector<std::string> expected = {"editor ParameterChanged 1 " + ::testing::PrintToString(parameter),
                                               "ui SetControlValue 3 " + std::to_string(value)};
    EXPECT_EQ(g_FakeEditor.Take(), expected);
    int32_t stored = 0;
    EXPECT_EQ(m_pProcess->GetControlValue(3, &stored), kDigiNoErr);
    EXPECT_EQ(stored, value);
}

TEST_F(ControlRoads, TheBypassReachesOnlyTheLibrary)
{
    const float before[4] = {Parameter(0), Parameter(1), Parameter(2), Parameter(3)};
    EXPECT_EQ(m_pProcess->SetControlValue(1, 1), kDigiNoErr);
    EXPECT_TRUE(m_pProcess->IsBypassed());
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Parameter(i), before[i]);
    // The view update still runs; the bridge ignores the bypass itself.
    EXPECT_EQ(g_FakeEditor.Take(), std::vector<std::string>{"ui SetControlValue 1 1"});
}

// The default of a parameter control is the effect's current value, and
// asking for it brings the library's control there without telling the
// effect or the editor.
TEST_F(ControlRoads, DefaultIsTheEffectsCurrentValue)
{
    m_pProcess->GetEffect()->SetParameter(1, 0.25f);
    int32_t value = 0;
    EXPECT_EQ(m_pProcess->GetControlDefaultValue(3, &value), kDigiNoErr);
    EXPECT_EQ(value, ParameterToControlValue(0.25f));
    EXPECT_EQ(m_pProcess->GetControl(3)->GetValue(), value);
    EXPECT_EQ(Parameter(1), 0.25f);
    EXPECT_EQ(g_FakeEditor.Take(), std::vector<std::string>{"ui SetControlValue 3 " + std::to_string(value)});
    // The bypass's default is the library's; a control that does not exist
    // is an error, not a value.
    EXPECT_EQ(m_pProcess->GetControlDefaultValue(1, &value), kDigiNoErr);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(m_pProcess->GetControlDefaultValue(9, &value), kDigiErrBadIndex);
}

TEST_F(ControlRoads, LibraryValueDoesNotComeBackToTheEffect)
{
    const float before = Parameter(0);
    EXPECT_EQ(m_pProcess->SetLibraryControlValue(2, ParameterToControlValue(0.7f)), kDigiNoErr);
    EXPECT_EQ(Parameter(0), before);
    EXPECT_EQ(m_pProcess->GetControl(2)->GetValue(), ParameterToControlValue(0.7f));
    EXPECT_EQ(m_Reports.size(), 1u);
}

// Touches are counted per control: the host hears the first touch and the
// last release only.
TEST_F(ControlRoads, TouchAndReleaseAreCountedPerControl)
{
    m_pProcess->TouchControl(2);
    m_pProcess->TouchControl(2);
    m_pProcess->TouchControl(3);
    m_pProcess->ReleaseControl(2);
    m_pProcess->ReleaseControl(2);
    m_pProcess->ReleaseControl(2);  // one too many: ignored
    m_pProcess->ReleaseControl(3);
    EXPECT_EQ(m_Reports, (std::vector<std::vector<int32_t>>{{kDigiReportTouch, 2, 0},
                                                             {kDigiReportTouch, 3, 0},
                                                             {kDigiReportRelease, 2, 0},
                                                             {kDigiReportRelease, 3, 0}}));
    EXPECT_EQ(m_pProcess->TouchControl(0), kDigiErrBadIndex);
}

TEST_F(ControlRoads, ResourceFilesNestAndTheReservedValueIsZero)
{
    const int16_t host = m_pProcess->UseResourceFile();
    const int16_t plugIn = m_pProcess->UseResourceFile();
    EXPECT_NE(plugIn, host);
    m_pProcess->RestoreResourceFile(plugIn);
    EXPECT_EQ(m_pProcess->UseResourceFile(), plugIn);
    m_pProcess->RestoreResourceFile(host);
    EXPECT_EQ(m_pProcess->GetReservedValue(), 0);
}

// The two conversions at their edges and through a round trip, compared with
// the round trip itself, never with the control's 0.01 step.
TEST(ControlConversion, EdgesAndRoundTrips)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(ControlValueToParameter(INT32_MIN), 0.f);
    EXPECT_FALSE(std::signbit(ControlValueToParameter(INT32_MIN)));
    EXPECT_EQ(ControlValueToParameter(INT32_MAX), 1.f);
    EXPECT_EQ(ControlValueToParameter(0), 0.5f);
    EXPECT_EQ(ParameterToControlValue(0.f), INT32_MIN);
    EXPECT_EQ(ParameterToControlValue(1.f), INT32_MAX);
    EXPECT_EQ(ParameterToControlValue(0.5f), 0);
    EXPECT_EQ(ParameterToControlValue(1.5f), INT32_MAX);
    EXPECT_EQ(ParameterToControlValue(-0.5f), INT32_MIN);
    EXPECT_EQ(ParameterToControlValue(nan), INT32_MAX);
    EXPECT_EQ(ParameterToControlValue(std::numeric_limits<float>::infinity()), INT32_MAX);
    // 0.112 comes back as the float below it: the value is made a float
    // before the arithmetic.
    EXPECT_EQ(ControlValueToParameter(ParameterToControlValue(0.112f)), 0.111999989f);
    // Every float that comes back stays within one step of its own.
    for (float f = 0.f; f <= 1.f; f += 0.0009765625f) {
        const float back = ControlValueToParameter(ParameterToControlValue(f));
        EXPECT_LE(std::fabs(back - f), std::nextafter(f, 2.f) - f) << f;
    }
}

TEST(EffectShell, ANewShellOverNoiseThinner)
{
    CEffect shell(nullptr, new CCountingThinner);
    AEffect* record = shell.getAeffect();
    EXPECT_EQ(record->numPrograms, 3);
    EXPECT_EQ(record->numParams, 1);
    EXPECT_EQ(record->uniqueID, FourCharCode("twnt"));
    EXPECT_EQ(record->numInputs, 2);
    EXPECT_EQ(record->numOutputs, 2);
    EXPECT_EQ(shell.getProgram(), 0);
    EXPECT_EQ(shell.m_pEffect->m_lPreset, 0);
    EXPECT_EQ(shell.m_pEffect->m_dwBlockSize, 1920u);
    EXPECT_EQ(static_cast<CCountingThinner*>(shell.m_pEffect)->m_lResets, 1);
    char text[64] = {};
    EXPECT_TRUE(shell.getProductString(text));
    EXPECT_STREQ(text, "Tarnwell Noise Thinner");
    EXPECT_TRUE(shell.getEffectName(text));
    EXPECT_STREQ(text, "Tarnwell Noise Thinner");
    EXPECT_TRUE(shell.getVendorString(text));
    EXPECT_STREQ(text, "Tarnwell, Inc.");
    EXPECT_EQ(shell.getVendorVersion(), 1000);
    EXPECT_EQ(shell.getPlugCategory(), 1);
    EXPECT_TRUE(shell.getProgramNameIndexed(0, 2, text));
    EXPECT_STREQ(text, "Overboard");
    EXPECT_FALSE(shell.getProgramNameIndexed(0, 3, text));
}

TEST(EffectShell, RatesReachTheEffectAsWholeHertz)
{
    struct Case {
        float rate;
        uint32_t hertz;
    };
    const Case cases[] = {{-5.f, 0u},           {44100.7f, 44100u},        {48000.f, 48000u},
                          {5e9f, 4294967295u},  {std::numeric_limits<float>::quiet_NaN(), 0u}};
    CEffect shell(nullptr, new CCountingThinner);
    for (const Case& c : cases) {
        shell.setSampleRate(c.rate);
        EXPECT_EQ(static_cast<CCountingThinner*>(shell.m_pEffect)->m_Rates.back(), c.hertz) << c.rate;
    }
}

// An attached editor hears every parameter set and program change; the
// shell never deletes it.
TEST(EffectShell, NotifiesAnAttachedEditorAndLeavesItAlive)
{
    g_FakeEditor.Reset();
    auto* shell = new CEffect(nullptr, new CCountingThinner);
    shell->setParameter(0, 0.3f);
    EXPECT_EQ(shell->getParameter(0), 0.3f);
    EXPECT_TRUE(g_FakeEditor.Take().empty());

    auto* editor = new CTestEditor(shell);
    shell->setParameter(0, 0.3f);
    shell->setProgram(5);  // names no preset: stored and told all the same
    EXPECT_EQ(shell->getProgram(), 5);
    EXPECT_EQ(shell->getParameter(0), 0.3f);
    EXPECT_EQ(g_FakeEditor.Take(), (std::vector<std::string>{"editor ParameterChanged 0 0.3", "editor ProgramChanged"}));
    // The shell goes first, as in a process; its editor is the bridge's to
    // delete (ASan sees a second delete).
    delete shell;
    editor->Forget();
    delete editor;
}

}  // namespace
