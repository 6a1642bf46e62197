// Launch Services: the desktop's opener as the help viewer, started with an
// argument array and only descriptors 0-2, reaped without a zombie; no
// opener, no viewer; the record, which keeps the viewer from starting; the
// launch of an application with arguments, and its errors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CarbonEvents.h"
#include "LaunchServices.h"
#include "cftest.h"
#include "launchrecord.h"
#include "waitfor.h"

namespace {

using cftest::CRef;
using cftest::FileURL;
namespace fs = std::filesystem;

// Writes its arguments, then where its standard output goes and where the
// descriptor $QUELLIX_TEST_LEAK_FD goes (empty when closed), and the value of
// $QUELLIX_TEST_MARK, each ended by
// NUL, to $QUELLIX_TEST_LOG.<its pid>, and tells when done by a rename. (The
// tests' $PATH holds only the folder of the opener.)
const char kRecorderScript[] = R"script(#!/bin/sh
PATH=/usr/bin:/bin
out="$QUELLIX_TEST_LOG.$$"
for argument in "$@"; do printf '%s\0' "$argument"; done > "$out.part"
printf 'stdout=%s\0' "$(readlink /proc/$$/fd/1)" >> "$out.part"
printf 'leaked=%s\0' "$(readlink /proc/$$/fd/$QUELLIX_TEST_LEAK_FD 2>/dev/null)" >> "$out.part"
printf 'mark=%s\0' "$QUELLIX_TEST_MARK" >> "$out.part"
mv "$out.part" "$out"
)script";

void Install(const fs::path& program)
{
    cftest::WriteFile(program, kRecorderScript);
    // The owner gets read, write and execute; the execute bit is what makes the script a program.
    // The "not executable" case in LaunchesThatCannotWorkSayWhy writes one without it and expects
    // kLSNoExecutableErr.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

// A process's state letter and parent from /proc; state 0 when it is gone
// (reaped).
struct CProcessStat {
    char state = 0;
    pid_t parent = 0;
};

// The command name in parentheses may itself hold spaces or ')', so the state and parent are
// scanned after the last ')'. For example, "123 (a b) Z 456 ..." gives state 'Z' and parent 456.
CProcessStat ReadProcessStat(pid_t pid)
{
    const std::string stat = cftest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    CProcessStat result;
    // If the text is empty or either field is missing, a default result with state 0 is returned
    // rather than a half-filled one. That is how a reaped process reads as gone.
    if (paren == std::string::npos ||
        std::sscanf(stat.c_str() + paren + 1, " %c %d", &result.state, &result.parent) != 2)
        return CProcessStat();
    return result;
}

// The waits below only need the letter: 'Z' while the process is a zombie, and 0 once it has been
// collected.
char ProcessState(pid_t pid)
{
    return ReadProcessStat(pid).state;
}

// The children of this process, running or ended and not yet collected:
// Launch Services collects a child only in a later call, so a process it
// started is among them until then.
std::set<pid_t> Children()
{
    std::set<pid_t> children;
    // The error_code overload turns a failed listing of /proc into an empty set instead of an
    // exception.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are processes, so entries such as "self" are skipped. A process
        // that vanishes mid-walk reads as parent 0, which never matches getpid().
        if (name.find_first_not_of("0123456789") == std::string::npos &&
            ReadProcessStat(std::stoi(name)).parent == getpid())
            children.insert(std::stoi(name));
    }
    return children;
}

class LaunchServices : public cftest::CLiveObjectsTest {
protected:
    // PATH holds only the bin folder, so the opener found is the installed recorder. The record
    // variable is cleared so nothing is recorded until Record() is called. The log goes into the
    // temporary folder. The mark lets the recorder prove that the host's environment reaches the
    // child.
    LaunchServices()
    {
        m_Environment.Set("PATH", Bin().c_str())
            .Set("QUELLIX_LAUNCH_RECORD", nullptr)
            .Set("QUELLIX_TEST_LOG", (m_Folder.Path() / "log").c_str())
            .Set("QUELLIX_TEST_MARK", "from the host");
    }
    // The folder name holds a space, so both the PATH entry and the program's path must survive
    // one.
    fs::path Bin() const { return m_Folder.Path() / "bin dir"; }
    fs::path RecordFile() const { return m_Folder.Path() / "record"; }
    // After this call, Launch Services calls append entries to RecordFile, which ReadLaunchRecord
    // parses.
    void Record() { m_Environment.Set("QUELLIX_LAUNCH_RECORD", RecordFile().c_str()); }

    // What the recorder started as pid wrote, once it has written it.
    std::vector<std::string> Log(pid_t pid) const
    {
        const fs::path log = m_Folder.Path() / ("log." + std::to_string(pid));
        // The final name appears only after the recorder's rename, so a half-written ".part" file
        // is never read here.
        EXPECT_TRUE(WaitFor([&] { return fs::exists(log); })) << "the program did not run";
        std::vector<std::string> parts;
        std::string text = cftest::ReadFile(log);
        // Every field ends in NUL, so splitting at each NUL yields whole fields only. For example,
        // "a\0mark=x\0" gives "a" and "mark=x".
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            parts.push_back(text.substr(start, end - start));
        return parts;
    }

    // The child has ended and waits as a zombie; the next call of Launch
    // Services, or the next poll of Carbon's event queue (a host's idle),
    // reaps it.
    static void ExpectReapedAtTheNextCall(pid_t pid, bool byEventPoll = false)
    {
        // Waiting for 'Z' first makes sure the reaping call comes after the child ended; otherwise
        // the check below could see a still-running child.
        ASSERT_TRUE(WaitFor([&] { return ProcessState(pid) == 'Z'; })) << "state " << ProcessState(pid);
        if (byEventPoll) {
            // The event is preset to a non-null value, so the check after the call proves the poll
            // set it to null rather than leaving it untouched.
            EventRef event = reinterpret_cast<EventRef>(&pid);
            // With no event types and no wait, the poll returns at once with a timeout; only its
            // side effect of reaping matters here.
            EXPECT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationNoWait, false, &event), eventLoopTimedOutErr);
            EXPECT_EQ(event, nullptr);
        } else {
            // A lookup of a bundle id nothing serves; its result is ignored because the call
            // itself does the reaping.
            LSFindApplicationForInfo(kLSUnknownCreator, CFSTR("com.example.none"), nullptr, nullptr, nullptr);
        }
        // State 0 means the /proc entry is gone, that is, the process was collected.
        EXPECT_EQ(ProcessState(pid), 0) << "a zombie was left";
    }

    static CRef<CFArrayRef> List(CFTypeRef item)
    {
        // The array retains its one item through kCFTypeArrayCallBacks, and the returned CRef owns
        // the array.
        const void* items[] = {item};
        return CRef<CFArrayRef>(CFArrayCreate(nullptr, items, 1, &kCFTypeArrayCallBacks));
    }

    CTempFolder m_Folder;
    cftest::CEnvironment m_Environment;
};

TEST_F(LaunchServices, TheHelpViewerIsTheDesktopsOpenerStartedWithAnArgumentArray)
{
    Install(Bin() / "xdg-open");
    // A descriptor the host left open to children must not reach the viewer.
    const int leak = open((m_Folder.Path() / "host file").c_str(), O_CREAT | O_WRONLY, 0600);
    // The descriptor must be 3 or above so it is not one of the standard descriptors the child is
    // meant to keep.
    ASSERT_GE(leak, 3);
    m_Environment.Set("QUELLIX_TEST_LEAK_FD", std::to_string(leak).c_str());

    FSRef viewer;
    CFURLRef viewerURL = nullptr;
    ASSERT_EQ(LSFindApplicationForInfo(kLSUnknownCreator, CFSTR("com.apple.HelpViewer"), nullptr, &viewer, &viewerURL),
              noErr);
    // canonical resolves links, so the URL must name the recorder's real path. The test owns the
    // returned URL and releases it.
    EXPECT_EQ(cftest::Path(viewerURL), fs::canonical(Bin() / "xdg-open").string());
    CFRelease(viewerURL);

    // Spaces, quotes and a semicolon: a shell would split or run this.
    const std::string page = (m_Folder.Path() / "Help Book" / "it's a \"page\"; touch pwned.html").string();
    // Version 0, default flags, the found viewer as the application, and no environment, arguments
    // or event.
    const LSApplicationParameters parameters = {0, kLSLaunchDefaults, &viewer, nullptr, nullptr, nullptr, nullptr};
    ProcessSerialNumber process = {0, 0};
    // The final 1 is how many serial numbers the call may write into process.
    ASSERT_EQ(LSOpenURLsWithRole(List(FileURL(page, false)), kLSRolesViewer, nullptr, &parameters, &process, 1), noErr);
    // The launched child's pid is carried in the low half of the serial number.
    const pid_t pid = static_cast<pid_t>(process.lowLongOfPSN);
    ASSERT_GT(pid, 0);

    const std::vector<std::string> log = Log(pid);
    char output[PATH_MAX] = "";
    // This process's own standard output; the child must write to the same place. sizeof - 1 keeps
    // the zeroed last byte as terminator.
    ASSERT_GT(readlink("/proc/self/fd/1", output, sizeof(output) - 1), 0);
    // One argument plus the three trailing fields: the page arrived as exactly one argument.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], page);
    EXPECT_EQ(log[1], std::string("stdout=") + output);
    // The descriptor's number may be taken by the shell's own use; not by the file.
    EXPECT_NE(log[2], "leaked=" + (m_Folder.Path() / "host file").string());
    EXPECT_EQ(log[3], "mark=from the host");
    // The page never needed to exist, and nothing created its folder on the way.
    EXPECT_FALSE(fs::exists(m_Folder.Path() / "Help Book"));
    // Closed before reaping so the descriptor does not outlive the check.
    close(leak);
    ExpectReapedAtTheNextCall(pid);
}

TEST_F(LaunchServices, AWebPageOpensWithTheDesktopsOpenerAsOneArgument)
{
    Install(Bin() / "xdg-open");
    // Quotes, semicolon, ampersand and parentheses must reach the opener literally.
    const std::string site = "https://www.example.com/find?q='a';b&c=(d)#top";
    CRef<CFURLRef> url(CFURLCreateWithString(nullptr, cftest::String(site), nullptr));
    // CFURLCreateWithString returns null for text it does not accept as a URL.
    ASSERT_NE(url.Get(), nullptr);
    ASSERT_EQ(LSOpenCFURLRef(url, nullptr), noErr);
    // This call gives no process: the child is known by its finished log.
    pid_t pid = 0;
    ASSERT_TRUE(WaitFor([&] {
        for (const auto& entry : fs::directory_iterator(m_Folder.Path())) {
            const std::string name = entry.path().filename().string();
            // "log.<pid>.part" has the extension ".part" and is skipped, while "log.<pid>" has the
            // extension ".<pid>". substr(4) drops "log.", leaving the pid.
            if (name.rfind("log.", 0) == 0 && entry.path().extension() != ".part")
                pid = std::stoi(name.substr(4));
        }
        return pid != 0;
    }));
    // The stdout field is compared with itself because it is not checked here. "leaked=" is empty
    // because QUELLIX_TEST_LEAK_FD is unset, so the recorder reads a path that is no link.
    EXPECT_EQ(Log(pid), (std::vector<std::string>{site, Log(pid)[1], "leaked=", "mark=from the host"}));
    // This launch is reaped by the event poll instead of a Launch Services call.
    ExpectReapedAtTheNextCall(pid, true);
}

TEST_F(LaunchServices, WithoutAnOpenerOnThePathThereIsNoViewer)
{
    // Not in an absolute folder of $PATH: a relative entry is not searched.
    Install(m_Folder.Path() / "xdg-open");
    // The opener sits in the current folder reached only through ".". Bin() was never created, so
    // it holds nothing.
    m_Environment.Set("PATH", (std::string(".:") + Bin().string()).c_str());
    const fs::path previous = fs::current_path();
    fs::current_path(m_Folder.Path());

    FSRef viewer;
    // Preset to a non-null value to show the failing call sets it to null.
    CFURLRef viewerURL = reinterpret_cast<CFURLRef>(1);
    EXPECT_EQ(LSFindApplicationForInfo(kLSUnknownCreator, CFSTR("com.apple.HelpViewer"), nullptr, &viewer, &viewerURL),
              kLSApplicationNotFoundErr);
    EXPECT_EQ(viewerURL, nullptr);
    // Opening a file also needs the opener, so it fails the same way.
    EXPECT_EQ(LSOpenCFURLRef(FileURL("/tmp/index.html", false), nullptr), kLSApplicationNotFoundErr);
    EXPECT_EQ(LSFindApplicationForInfo(kLSUnknownCreator, CFSTR("com.example.other"), nullptr, &viewer, nullptr),
              kLSApplicationNotFoundErr);
    // EXPECT does not return early, so the working folder is always restored.
    fs::current_path(previous);
}

TEST_F(LaunchServices, RecordingListsTheCallsAndKeepsTheViewerFromStarting)
{
    Install(Bin() / "xdg-open");
    Record();
    FSRef viewer;
    ASSERT_EQ(LSFindApplicationForInfo(kLSUnknownCreator, CFSTR("com.apple.HelpViewer"), nullptr, &viewer, nullptr),
              noErr);
    // The tab in the name must come through unchanged in the record's item field.
    const std::string page = (m_Folder.Path() / "Quellix" / "AudioSuite" / "300\tpage.html").string();
    const LSApplicationParameters parameters = {0, kLSLaunchDefaults, &viewer, nullptr, nullptr, nullptr, nullptr};
    // Preset to nonzero values so the check below shows the call wrote kNoProcess.
    ProcessSerialNumber process = {9, 9};
    // Children before and after the call: any new pid, even one that already ended, would still be
    // listed because it has not yet been collected.
    const std::set<pid_t> before = Children();
    ASSERT_EQ(LSOpenURLsWithRole(List(FileURL(page, false)), kLSRolesViewer, nullptr, &parameters, &process, 1), noErr);
    EXPECT_EQ(process.lowLongOfPSN, kNoProcess) << "nothing was started";
    std::vector<pid_t> started;
    const std::set<pid_t> after = Children();
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(started));
    EXPECT_EQ(started, std::vector<pid_t>()) << "the viewer was started";

    const std::vector<CLaunchRecordEntry> record = ReadLaunchRecord(RecordFile());
    // One entry per call, in call order: the find, then the open.
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].event, "find");
    EXPECT_EQ(record[0].Get("bundle"), "com.apple.HelpViewer");
    EXPECT_EQ(record[0].Get("status"), "0");
    EXPECT_EQ(record[0].Get("application"), fs::canonical(Bin() / "xdg-open").string());
    EXPECT_EQ(record[1].event, "open");
    EXPECT_EQ(record[1].Get("call"), "LSOpenURLsWithRole");
    EXPECT_EQ(record[1].Get("application"), fs::canonical(Bin() / "xdg-open").string());
    EXPECT_EQ(record[1].Get("role"), "viewer");
    EXPECT_EQ(record[1].Get("item"), page);
    EXPECT_EQ(record[1].Get("status"), "0");
}

TEST_F(LaunchServices, AnApplicationLaunchesWithItsArgumentsAndIsRecorded)
{
    Record();
    // The application sits inside another bundle's path that holds a space.
    const fs::path app = m_Folder.Path() / "Suite Plugin.bundle/Contents/MacOS/DialogHelper.app";
    // The program's name matches the application folder's name without ".app".
    Install(app / "Contents" / "MacOS" / "DialogHelper");
    FSRef reference;
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(app.c_str()), &reference, nullptr), noErr);

    // The empty last argument must stay its own argument, and the shell characters must pass
    // literally.
    const std::vector<std::string> arguments = {"--help", "--helpid", "5", "a b;'c' \"d\" $(e)", ""};
    CRef<CFMutableArrayRef> argv(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
    for (const std::string& argument : arguments)
        CFArrayAppendValue(argv, cftest::String(argument));
    const LSApplicationParameters parameters = {
        0, kLSLaunchNewInstance | kLSLaunchDontAddToRecents, &reference, nullptr, nullptr, argv, nullptr};
    ProcessSerialNumber process = {0, 0};
    ASSERT_EQ(LSOpenApplication(&parameters, &process), noErr);
    const pid_t pid = static_cast<pid_t>(process.lowLongOfPSN);
    ASSERT_GT(pid, 0);
    // Bringing the process to front is recorded as the "front" entry below.
    EXPECT_EQ(SetFrontProcess(&process), noErr);

    std::vector<std::string> log = Log(pid);
    // The five arguments plus stdout, leaked and mark make 8 fields.
    ASSERT_EQ(log.size(), arguments.size() + 3);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), arguments);
    EXPECT_EQ(log.back(), "mark=from the host");

    const std::vector<CLaunchRecordEntry> record = ReadLaunchRecord(RecordFile());
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(record[0].event, "launch");
    EXPECT_EQ(record[0].Get("application"), fs::canonical(app).string());
    EXPECT_EQ(record[0].Get("program"), fs::canonical(app / "Contents/MacOS/DialogHelper").string());
    EXPECT_EQ(record[0].Get("flags"), "0x00080100");
    EXPECT_EQ(record[0].All("arg"), arguments);
    EXPECT_EQ(record[0].Get("pid"), std::to_string(pid));
    EXPECT_EQ(record[1].event, "front");
    EXPECT_EQ(record[1].Get("pid"), std::to_string(pid));
    ExpectReapedAtTheNextCall(pid);
    // The call that reaped it recorded how it ended, before its own line.
    const std::vector<CLaunchRecordEntry> after = ReadLaunchRecord(RecordFile());
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[2].event, "exit");
    EXPECT_EQ(after[2].Get("pid"), std::to_string(pid));
    // The recorder's last command, mv, succeeds, so the shell exits with status 0.
    EXPECT_EQ(after[2].Get("wait-status"), "0");
    EXPECT_EQ(after[3].event, "find");
}

TEST_F(LaunchServices, LaunchesThatCannotWorkSayWhy)
{
    const fs::path apps = m_Folder.Path() / "apps";
    fs::create_directories(apps / "NoCode.app" / "Contents" / "MacOS");
    // Written without the execute bit, unlike Install.
    cftest::WriteFile(apps / "Plain.app" / "Contents" / "MacOS" / "Plain", "#!/bin/sh\n");  // not executable
    Install(apps / "Good.app" / "Contents" / "MacOS" / "Good");
    auto reference = [&](const char* name) {
        FSRef ref;
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>((apps / name).c_str()), &ref, nullptr), noErr);
        return ref;
    };
    const FSRef noCode = reference("NoCode.app"), plain = reference("Plain.app"), good = reference("Good.app");
    FSRef gone = reference("Good.app");
    // A valid reference has its path rewritten to a folder that was never created.
    std::snprintf(gone.path, sizeof(gone.path), "%s", (apps / "Gone.app").c_str());
    // A NUL inside the string cannot be passed as a C argument.
    const UInt8 withNul[] = {'a', 0, 'b'};
    CRef<CFStringRef> nul(CFStringCreateWithBytes(nullptr, withNul, 3, kCFStringEncodingUTF8, false));
    const void* badArguments[] = {CFSTR("--help"), nul.Get()};
    CRef<CFArrayRef> withNulArgument(CFArrayCreate(nullptr, badArguments, 2, &kCFTypeArrayCallBacks));
    const int32_t five = 5;
    CRef<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberIntType, &five));
    CRef<CFArrayRef> numberArgument = List(number);
    // Even an empty environment dictionary is refused.
    CRef<CFDictionaryRef> environment(CFDictionaryCreate(nullptr, nullptr, nullptr, 0, nullptr, nullptr));

    struct {
        const char* name;
        LSApplicationParameters parameters;
        OSStatus expected;
    } cases[] = {
        {"no executable", {0, 0, &noCode, nullptr, nullptr, nullptr, nullptr}, kLSNoExecutableErr},
        {"not executable", {0, 0, &plain, nullptr, nullptr, nullptr, nullptr}, kLSNoExecutableErr},
        {"gone", {0, 0, &gone, nullptr, nullptr, nullptr, nullptr}, kLSApplicationNotFoundErr},
        {"no application", {0, 0, nullptr, nullptr, nullptr, nullptr, nullptr}, paramErr},
        {"version 1", {1, 0, &good, nullptr, nullptr, nullptr, nullptr}, paramErr},
        {"argument with NUL", {0, 0, &good, nullptr, nullptr, withNulArgument, nullptr}, paramErr},
        {"argument not a string", {0, 0, &good, nullptr, nullptr, numberArgument, nullptr}, paramErr},
        {"environment", {0, 0, &good, nullptr, environment, nullptr, nullptr}, paramErr},
    };
    for (const auto& c : cases) {
        // Preset to nonzero values so each failure must visibly write kNoProcess.
        ProcessSerialNumber process = {7, 7};
        EXPECT_EQ(LSOpenApplication(&c.parameters, &process), c.expected) << c.name;
        EXPECT_EQ(process.lowLongOfPSN, kNoProcess) << c.name;
    }
    EXPECT_EQ(LSOpenApplication(nullptr, nullptr), paramErr);
    const ProcessSerialNumber none = {0, kNoProcess};
    EXPECT_EQ(SetFrontProcess(&none), procNotFound);
}

}  // namespace
