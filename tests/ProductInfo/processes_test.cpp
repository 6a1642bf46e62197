// The service across processes: the knob option set through the dialog in
// one process reaches a later process's Init; a dialog still open when a
// process exits is disposed of by the service and still sends its one
// 'iend'; closing the older of two dialogs leaves the newer one the
// service's.
#include <string>

#include <gtest/gtest.h>

#include "servicetest.h"

namespace {

using namespace servicetest;

// The probe's output with the event script (the lines of text) it runs.
std::string Probe(const fs::path& scratch, const std::string& script, const std::vector<std::string>& arguments)
{
    const CEventScript steps(scratch, script);
    std::vector<std::string> command{SERVICE_PROBE, SERVICE_A_BUNDLE};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const cftest::CRun run = cftest::Run(command);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

TEST(ServiceProcesses, TheKnobOptionSetInTheDialogReachesALaterProcess)
{
    CPreferenceFolders preferences;
    preferences.MakeAnyUserReadOnly();
    CTempFolder scratch;
    EXPECT_EQ(Probe(scratch.Path(), "", {"knob"}), "knob no\n");
    EXPECT_EQ(Probe(scratch.Path(), "click KNOB 0\nclick CLOS 0\n", {"dialog", "1"}), "iend\n");
    EXPECT_EQ(Probe(scratch.Path(), "", {"knob"}), "knob yes\n");
    EXPECT_EQ(Probe(scratch.Path(), "click KNOB 0\nclose\n", {"dialog", "1"}), "iend\n");
    EXPECT_EQ(Probe(scratch.Path(), "", {"knob"}), "knob yes\n") << "the close box stores nothing";
    EXPECT_EQ(CPreferenceFolders::Knob(preferences.CurrentUser()), "yes");
}

TEST(ServiceProcesses, EachWindowSendsOneInfoEndAlsoWhenTheServiceDisposesOfItAtExit)
{
    CPreferenceFolders preferences;
    CLaunchRecord record;
    CTempFolder scratch;
    // The script ends with the dialog open: the service closes it at exit.
    EXPECT_EQ(Probe(scratch.Path(), "click HELP 0\n", {"dialog", "1"}), "iend\n");
    // Cancel on the older of two dialogs: the newer stays the service's and
    // is disposed of at exit.
    EXPECT_EQ(Probe(scratch.Path(), "select 1\nclick CLOS 1\n", {"dialogs", "0"}), "iend\niend\n");
    // The newer one closed first: the older is no longer the service's
    // window, and stays open to the end.
    EXPECT_EQ(Probe(scratch.Path(), "click CLOS 1\n", {"dialogs", "0"}), "iend\n");
}

}  // namespace
